// Money, date and display formatting shared by every list, page and print-out.
#include "data/values/formatting.h"

#include "data/values/money.h"
#include "platform/ui/icons.h"
#include "platform/values/olecurrency.h"
#include "platform/values/oledatetime.h"
#include "res/stringids.h"
#include "res/strings.h"

#include <QColor>
#include <QDate>
#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QLocale>
#include <QLoggingCategory>
#include <QPainter>
#include <QPushButton>
#include <QRect>
#include <QWidget>

qint32 GetDaysInMonth(const COleDateTime& date)
{
    if (date.GetStatus() != COleDateTime::valid)
        return 0;
    // Counts the days from the first of the month to the first of the next, so a leap-year
    // February gives 29 and December rolls over into the next January.
    const QDate first(date.GetYear(), date.GetMonth(), 1);
    return qint32(first.daysTo(first.addMonths(1)));
}

QString HtmlColor(const QColor& color)
{
    // %.2X pads each channel to two upper-case hex digits; alpha is dropped.
    return QString::asprintf("#%.2X%.2X%.2X", unsigned(color.red()), unsigned(color.green()),
                             unsigned(color.blue()));
}

QString GetAlignmentName(qint32 format)
{
    // Only the low two bits count; the value 3 names no alignment and gives an empty string.
    switch (format & 3) {
    case 0:
        return QStringLiteral("left");
    case 1:
        return QStringLiteral("right");
    case 2:
        return QStringLiteral("center");
    default:
        return QString();
    }
}

int DrawEllipsisText(QPainter& painter, const QFontMetrics& metrics, QString& text, const QRect& rect,
                     int columnWidth)
{
    const QRect inner = rect.adjusted(1, 0, -1, 0);
    bool first = true;
    // The first pass only appends "..."; later passes chop four characters (the dots and one
    // letter) and append the dots again. "Hello" becomes "Hello...", then "Hell...", then "Hel",
    // which is drawn without dots once fewer than four characters remain.
    while (columnWidth - 2 < metrics.horizontalAdvance(text)) {
        if (first) {
            text += QLatin1String("...");
            first = false;
            continue;
        }
        text.chop(4);
        if (text.size() < 4)
            break;
        text += QLatin1String("...");
    }
    QRect drawn;
    // Returns the height of the rectangle the drawn text actually took.
    painter.drawText(inner, Qt::AlignLeft | Qt::AlignTop, text, &drawn);
    return drawn.height();
}

// The sort column named when a header draws it (off unless enabled through
// QT_LOGGING_RULES="marrowdale.sortheader.debug=true").
Q_LOGGING_CATEGORY(lcSortHeader, "marrowdale.sortheader", QtWarningMsg)

bool DrawSortHeaderItem(qint32 listKind, bool bAscending, QPainter& painter, const QRect& rect,
                        const QString& title)
{
    // For -1, nothing is drawn and no icon is looked up.
    if (listKind == -1)
        return false;
    return DrawSortHeaderItem(listKind,
                              ThemeIcon(bAscending ? "view-sort-ascending" : "view-sort-descending"), painter,
                              rect, title);
}

bool DrawSortHeaderItem(qint32 listKind, const QIcon& icon, QPainter& painter, const QRect& rect,
                        const QString& title)
{
    if (listKind == -1)
        return false;
    constexpr int kIconSize = 16;
    constexpr int kTitleOffset = 18;
    // The icon fills a 16-pixel square at the top-left, and the title starts 18 pixels in, two
    // pixels clear of it.
    icon.paint(&painter, QRect(rect.topLeft(), QSize(kIconSize, kIconSize)));
    const QRect text = rect.adjusted(kTitleOffset, 0, 0, 0);
    // The title is elided on the right to the remaining width.
    painter.drawText(text, int(Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine),
                     painter.fontMetrics().elidedText(title, Qt::ElideRight, text.width()));
    qCDebug(lcSortHeader).noquote() << "SORTED ON" << title;
    return true;
}
