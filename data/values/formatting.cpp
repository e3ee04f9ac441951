// Money, date and display formatting shared by every list, page and print-out.
#include "data/values/formatting.h"

#include "data/records/notecolumns.h"
#include "data/session/appsettings.h"
#include "data/session/printfont.h"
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

namespace {

// The HTML font size (1 to 7) of a font whose lfHeight carries the size in
// tenths of a point.
int HtmlFontSize(const LogFont& font)
{
    // The largest point size of sizes 1 to 6; anything larger is size 7.
    static constexpr int kLargestPoints[] = {9, 11, 13, 15, 19, 27};
    const int points = font.lfHeight / 10;
    int size = 1;
    for (int largest : kLargestPoints) {
        if (points <= largest)
            return size;
        ++size;
    }
    return size;
}

} // namespace

MoneySettings CAppSettings::GetMoneySettings() const
{
    return {m_dCurrencyConversion};
}

qint32 GetDaysInMonth(const COleDateTime& date)
{
    if (date.GetStatus() != COleDateTime::valid)
        return 0;
    const QDate first(date.GetYear(), date.GetMonth(), 1);
    return qint32(first.daysTo(first.addMonths(1)));
}

QString HtmlColor(const QColor& color)
{
    return QString::asprintf("#%.2X%.2X%.2X", unsigned(color.red()), unsigned(color.green()),
                             unsigned(color.blue()));
}

namespace {

// A face name, or a list of them ("Arial, Helvetica, sans-serif"), as a CSS
// font-family value: each name quoted (quotes and backslashes escaped the
// CSS way) except the generic families, which only work unquoted.
QString CssFontFamily(const QString& faceName)
{
    static const QStringList generic = {QStringLiteral("serif"),     QStringLiteral("sans-serif"),
                                        QStringLiteral("monospace"), QStringLiteral("cursive"),
                                        QStringLiteral("fantasy"),   QStringLiteral("system-ui")};
    QStringList families;
    for (const QString& part : faceName.split(u',')) {
        QString name = part.trimmed();
        if (name.isEmpty())
            continue;
        if (generic.contains(name, Qt::CaseInsensitive)) {
            families << name.toLower();
            continue;
        }
        name.replace(u'\\', QStringLiteral("\\\\")).replace(u'"', QStringLiteral("\\\""));
        families << u'"' + name + u'"';
    }
    return families.isEmpty() ? QStringLiteral("\"\"") : families.join(QStringLiteral(", "));
}

} // namespace

// html is markup already (the callers escape plain text); the tags close in
// the reverse order of their opening.
void AppendHtmlFontText(QString& target, const QString& html, const LogFont& font, const QColor& color)
{
    const bool bBold = font.lfWeight == 700;
    if (bBold)
        target += QLatin1String("<strong>");
    if (font.lfItalic)
        target += QLatin1String("<em>");
    if (font.lfUnderline)
        target += QLatin1String("<u>");
    // The face names go into an attribute: escaped, they cannot close the tag.
    target += QStringLiteral("<font style=\"font-family: %1\" size=\"%2\" color=\"%3\">")
                  .arg(CssFontFamily(font.lfFaceName).toHtmlEscaped(), QString::number(HtmlFontSize(font)),
                       HtmlColor(color));
    target += html;
    target += QLatin1String("</font>");
    if (font.lfUnderline)
        target += QLatin1String("</u>");
    if (font.lfItalic)
        target += QLatin1String("</em>");
    if (bBold)
        target += QLatin1String("</strong>");
}

QString GetAlignmentName(qint32 format)
{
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
    painter.drawText(inner, Qt::AlignLeft | Qt::AlignTop, text, &drawn);
    return drawn.height();
}

// The sort column named when a header draws it (off unless enabled through
// QT_LOGGING_RULES="marrowdale.sortheader.debug=true").
Q_LOGGING_CATEGORY(lcSortHeader, "marrowdale.sortheader", QtWarningMsg)

bool DrawSortHeaderItem(qint32 listKind, bool bAscending, QPainter& painter, const QRect& rect,
                        const QString& title)
{
    if (listKind == -1)
        return false;
    constexpr int kIconSize = 16;
    constexpr int kTitleOffset = 18;
    const QIcon icon = ThemeIcon(bAscending ? "view-sort-ascending" : "view-sort-descending");
    icon.paint(&painter, QRect(rect.topLeft(), QSize(kIconSize, kIconSize)));
    const QRect text = rect.adjusted(kTitleOffset, 0, 0, 0);
    painter.drawText(text, int(Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine),
                     painter.fontMetrics().elidedText(title, Qt::ElideRight, text.width()));
    qCDebug(lcSortHeader).noquote() << "SORTED ON" << title;
    return true;
}
