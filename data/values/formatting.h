// Display formatting shared by the lists, pages and print-outs: HTML
// colours and font markup, alignment names, texts drawn into a cell, and the
// days of a date's month.
#pragma once

#include <QIcon>
#include <QString>
#include <QtGlobal>

class COleDateTime;
class QColor;
class QFontMetrics;
class QPainter;
class QRect;

// The days of the date's month; 0 for an invalid date.
qint32 GetDaysInMonth(const COleDateTime& date);
// "#RRGGBB".
QString HtmlColor(const QColor& color);
// "left", "right" or "center" from a column format's justification bits.
QString GetAlignmentName(qint32 format);
// Shortens text with "..." until it fits columnWidth - 2 as metrics
// measure it, then draws it into rect (one pixel in from each side).
int DrawEllipsisText(QPainter& painter, const QFontMetrics& metrics, QString& text, const QRect& rect,
                     int columnWidth);
// The header item of a sorted list's sort column: the direction's icon at
// the top-left of rect, the title 18 pixels to the right, centred on one
// line. A kind of -1 draws nothing and answers false.
bool DrawSortHeaderItem(qint32 listKind, bool bAscending, QPainter& painter, const QRect& rect,
                        const QString& title);
// The same with the direction's icon given: a header paints often, and an
// icon made anew reads its picture again each time.
bool DrawSortHeaderItem(qint32 listKind, const QIcon& icon, QPainter& painter, const QRect& rect,
                        const QString& title);
