// What a cell of a list or a printed table shows of a text too wide or too
// long for it: never a text cut off without a mark. A line that does not fit
// keeps its start and ends in "…", so an amount loses no leading digit or
// currency sign unseen; the whole text is the cell's tooltip.
#pragma once

#include <QFont>
#include <QSize>
#include <QString>

class QFontMetrics;

namespace celltext {

// One line width pixels wide: the text whole when it fits, else its start
// and "…".
QString OneLine(const QFontMetrics& metrics, const QString& text, int width);

// The lines a box of size shows: the text wrapped at its words, as many
// whole lines as fit (at least one). When text is left over, or a word (a
// number) is wider than the box, the last line shown holds the rest cut at
// its end with "…": a number is never split or cut unseen. The lines are
// joined by "\n", each fits the width.
QString Wrapped(const QFont& font, const QString& text, const QSize& size);

} // namespace celltext
