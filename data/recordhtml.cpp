// The HTML builders of the record pages: caption and value cells, striped
// pairs, section headers, links and the attachment listings. Every page of
// every record set is made of these, so all pages share one look.
#include "data/recordhtml.h"

#include "data/childrowstatements.h"
#include "data/displayrecord.h"
#include "data/formatting.h"
#include "data/guarded.h"
#include "data/webaddresses.h"
#include "platform/dao/daoexception.h"
#include "platform/dao/daorecordset.h"
#include "platform/values/olevariant.h"

#include <QByteArray>
#include <QColor>
#include <QUrl>
#include <cmath>
#include <cstring>

namespace recordhtml {

// Only string values count: a null, a number or a date gives an empty string.
QString FieldText(CDaoRecordset& set, const char* name)
{
    const COleVariant value = set.GetFieldValue(QString::fromLatin1(name));
    return value.vt == VT_BSTR ? value.bstrVal : QString();
}

namespace {

// Background of the value cells AppendRow writes. The stripe colour opens every other pair row in
// ValuePair.
constexpr const char* kValueCellColor = "#E3F0FF";
constexpr const char* kStripeColor = "#D3DFED";
// (1.05 / (L + 0.05)) == ((L + 0.05) / 0.05): white and black contrast alike.
constexpr double kEqualContrastLuminance = 0.179129;

// The characters LinkTarget copies unescaped. The '\0' test is needed because strchr would
// otherwise match the string's terminator.
bool IsUrlCharacter(char c)
{
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
        return true;
    // Unreserved, then the delimiters an address is made of.
    return c != '\0' && std::strchr("-._~:/?#[]@!$&'()*+,;=", c) != nullptr;
}

bool IsHex(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

} // namespace

QString Escape(const QString& text)
{
    return text.toHtmlEscaped();
}

// Works on UTF-8 bytes, so "é" (C3 A9) becomes "%C3%A9". A '"' or space is not a URL character and
// comes out as %22 or %20, so the result cannot end the href attribute early. '&' becomes an HTML
// entity because the result is placed in an attribute.
QString LinkTarget(const QString& address)
{
    const QByteArray bytes = address.toUtf8();
    QByteArray out;
    out.reserve(bytes.size() + 8);
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const char c = bytes.at(i);
        if (c == '%') {
            // An escape already in a stored address stays as it is.
            const bool escape = i + 2 < bytes.size() && IsHex(bytes.at(i + 1)) && IsHex(bytes.at(i + 2));
            // "a%20b" stays as it is, but "50%" becomes "50%25", because a '%' without two hex
            // digits after it is a literal percent sign.
            out += escape ? QByteArray("%") : QByteArray("%25");
        } else if (c == '&') {
            out += "&amp;";
        } else if (c == '\'') {
            out += "%27";
        } else if (IsUrlCharacter(c)) {
            out += c;
        } else {
            out += '%';
            // A tab (9) gives "9", then "09", so "%09". Every escape is two upper-case hex digits.
            out += QByteArray::number(static_cast<unsigned char>(c), 16).toUpper().rightJustified(2, '0');
        }
    }
    // Every byte written is ASCII, so reading it as Latin-1 loses nothing.
    return QString::fromLatin1(out);
}

QString HeaderTextColor(const QString& background)
{
    const QColor colour(background);
    // A name QColor cannot parse gets black text.
    if (!colour.isValid())
        return QStringLiteral("#000000");
    // WCAG relative luminance: white is taken where it contrasts more than
    // black, i.e. below the luminance where both contrast alike.
    const auto channel = [](double c) {
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    // Navy "#000080" gives a blue channel of about 0.216, for a luminance of about 0.016, which is
    // below the threshold, so the text is white. "#CCCCFF" is well above it, so the text is black.
    const double luminance = 0.2126 * channel(colour.redF()) + 0.7152 * channel(colour.greenF()) +
                             0.0722 * channel(colour.blueF());
    return luminance < kEqualContrastLuminance ? QStringLiteral("#FFFFFF") : QStringLiteral("#000000");
}

// The html is already markup: it gets the record's caption font and colour wrapped around it, and
// is not escaped here.
QString CaptionRun(const CDisplayRecord& record, const QString& html)
{
    QString run;
    AppendHtmlFontText(run, html, record.m_CaptionFont, record.m_crCaptionText);
    return run;
}

QString ValueRun(const CDisplayRecord& record, const QString& html)
{
    QString run;
    AppendHtmlFontText(run, html, record.m_ValueFont, record.m_crValueText);
    return run;
}

namespace {

// With bOwnRow the caption and value fill a whole row, split 25/75. Without it, two bare cells
// split 20/30 are written, so that two pairs fill a row that someone else opens and closes.
void AppendRow(const CDisplayRecord& record, QString& page, const QString& captionHtml,
               const QString& valueHtml, bool bOwnRow, QLatin1String rowOpen)
{
    if (bOwnRow)
        page += rowOpen;
    page += QStringLiteral("<td align=\"%1\" bgcolor=\"%2\" width=\"%3%\">")
                .arg(GetAlignmentName(0), HtmlColor(record.m_crCaptionBk),
                     bOwnRow ? QStringLiteral("25") : QStringLiteral("20"));
    page += CaptionRun(record, captionHtml);
    page += QLatin1String("</td>\r\n");
    page += QStringLiteral("<td width=\"%1%\" BGCOLOR=\"%2\">")
                .arg(bOwnRow ? QStringLiteral("75") : QStringLiteral("30"), QLatin1String(kValueCellColor));
    page += ValueRun(record, valueHtml);
    page += QLatin1String("</td>\r\n");
    if (bOwnRow)
        page += QLatin1String("</tr>\r\n");
}

} // namespace

void AppendValueRow(const CDisplayRecord& record, QString& page, const QString& captionHtml,
                    const QString& valueHtml, bool bOwnRow)
{
    AppendRow(record, page, captionHtml, valueHtml, bOwnRow, QLatin1String("<tr>\r\n"));
}

void AppendLinkRow(const CDisplayRecord& record, QString& page, const QString& captionHtml,
                   const QString& linkHtml, bool bOwnRow)
{
    // The one row that opens without a line break.
    AppendRow(record, page, captionHtml, linkHtml, bOwnRow, QLatin1String("<tr>"));
}

// Zebra-stripes pairs two to a row. With nPairs 0, the call opens a striped <TR> and makes it 1.
// The next call opens nothing, makes it 2 and closes the row. An empty value adds nothing and is
// not counted, so the stripes stay in step. After an odd count the last row is left open.
QString ValuePair(const CDisplayRecord& record, int& nPairs, const QString& captionHtml,
                  const QString& valueHtml)
{
    QString fragment;
    if (valueHtml.isEmpty())
        return fragment;
    if (nPairs % 2 == 0)
        fragment += QStringLiteral("<TR BGCOLOR=\"%1\">").arg(QLatin1String(kStripeColor));
    ++nPairs;
    AppendValueRow(record, fragment, captionHtml, valueHtml, false);
    if (nPairs % 2 == 0)
        fragment += QLatin1String("</TR>");
    return fragment;
}

// Both the tooltip and the visible text are the escaped title, so an empty title gives a link with
// no text. Without bLink the href is the bare number.
QString StatusLink(const CDisplayRecord& record, const QString& title, qint32 number, bool bLink)
{
    QString link = QStringLiteral("<a ");
    if (!title.isEmpty())
        link += QStringLiteral(" TITLE=\"") + Escape(title) + QStringLiteral("\" ");
    link += QLatin1String("href=\"");
    if (bLink)
        link += QLatin1String("notestatuslink:");
    link += QString::number(number) + QStringLiteral("\">") + Escape(title) + QStringLiteral("</a>");
    return ValueRun(record, link);
}

} // namespace recordhtml

using namespace recordhtml;

namespace {

// The notes become the tooltip and the description the link text. With bLink the path is put after
// the custom scheme prefix. The path goes through LinkTarget, not Escape, because it sits in an
// href.
QString AttachmentLink(const QString& description, const QString& path, const QString& notes, bool bLink)
{
    QString link = QStringLiteral("<a ");
    if (!notes.isEmpty())
        link += QStringLiteral(" TITLE=\"") + Escape(notes) + QStringLiteral("\" ");
    link += QLatin1String("href=\"");
    if (bLink)
        link += QLatin1String("corvadinelink:");
    link += LinkTarget(path) + QStringLiteral("\">") + Escape(description) + QStringLiteral("</a>");
    return link;
}

// Walks the record's attachments in description order, four to a table row.
// cell writes one attachment. False after a reported database error.
template <class Cell>
bool AppendAttachmentRows(CDaoDatabase* pDatabase, qint32 attachmentType, qint32 parentId, QString& rows,
                          bool& bFound, Cell&& cell)
{
    // RunReported turns a database failure into a false return. With no attachments, neither rows
    // nor bFound is touched. bFound is only ever set, never cleared.
    return RunReported(DaoReport::Own, [&] {
        CDaoRecordset set(pDatabase);
        set.OpenWithValues(dbOpenDynaset, childrowstatements::AttachmentsOfSql(), {parentId, attachmentType});
        if (!set.IsEOF()) {
            bFound = true;
            rows += QLatin1String("<tr>");
            int count = 0;
            for (; !set.IsEOF(); set.MoveNext()) {
                // A new row starts before every fifth attachment, so nine attachments give rows of
                // 4, 4 and 1.
                if (count > 0 && count % 4 == 0)
                    rows += QLatin1String("</tr><tr>");
                cell(recordhtml::FieldText(set, "Description"), recordhtml::FieldText(set, "Path"),
                     recordhtml::FieldText(set, "Notes"));
                ++count;
            }
            rows += QLatin1String("</tr>");
        }
        set.Close();
    });
}

} // namespace

// Caption and value are plain text, and both are escaped before they reach the row.
void CDisplayRecord::AddValueRow(QString& page, const QString& caption, const QString& value, bool bOwnRow)
{
    AppendValueRow(*this, page, Escape(caption), Escape(value), bOwnRow);
}

void CDisplayRecord::AddEmailRow(QString& page, const QString& caption, const QString& address, bool bOwnRow)
{
    // The prefix is dropped whatever its case, so "MAILTO:x@y" works too. The link text keeps the
    // address exactly as stored.
    QString recipient = address;
    if (recipient.startsWith(QLatin1String("mailto:"), Qt::CaseInsensitive))
        recipient = recipient.mid(7);
    // The whole text is the recipient: a '?', '&' or '#' in it must not add
    // fields (a subject, an attachment) to the message.
    recipient.replace(QLatin1Char('?'), QLatin1String("%3F"))
        .replace(QLatin1Char('&'), QLatin1String("%26"))
        .replace(QLatin1Char('#'), QLatin1String("%23"));
    const QString link = QStringLiteral("<a href=\"mailto:") + LinkTarget(recipient) + QStringLiteral("\">") +
                         Escape(address) + QStringLiteral("</a>");
    AppendValueRow(*this, page, Escape(caption), link, bOwnRow);
}

void CDisplayRecord::AddLinkRow(QString& page, const QString& caption, const QString& address, bool bOwnRow)
{
    // Only web addresses become links ("www.x.org" as http); anything else
    // (a script address, a file) is shown as text.
    const QUrl url = weblinks::WebSiteUrl(address);
    if (!weblinks::IsWebUrl(url)) {
        AppendValueRow(*this, page, Escape(caption), Escape(address), bOwnRow);
        return;
    }
    const QString target =
        url.scheme().compare(address.trimmed().section(QLatin1Char(':'), 0, 0), Qt::CaseInsensitive) == 0
            ? address.trimmed()
            : QStringLiteral("http://") + address.trimmed();
    const QString link = QStringLiteral("<a href=\"") + LinkTarget(target) +
                         QStringLiteral("\" target=\"_blank\">") + Escape(address) + QStringLiteral("</a>");
    AppendLinkRow(*this, page, Escape(caption), link, bOwnRow);
}

// Escapes both texts and leaves the striping and counting to ValuePair.
QString CDisplayRecord::AddValuePair(int& nPairs, const QString& caption, const QString& value)
{
    return ValuePair(*this, nPairs, Escape(caption), Escape(value));
}

// Writes two bare cells, 15% and 10% wide, with no row tags, for a row the caller opens.
void CDisplayRecord::AddValueCells(QString& page, const QString& caption, const QString& value)
{
    page += QStringLiteral("<td align=\"%1\" bgcolor=\"%2\" width=\"15%\">")
                .arg(GetAlignmentName(0), HtmlColor(m_crCaptionBk));
    page += CaptionRun(*this, Escape(caption));
    page += QLatin1String("</td>\r\n");
    page += QStringLiteral("<td width=\"10%\" BGCOLOR=\"#E3F0FF\">");
    page += ValueRun(*this, Escape(value));
    page += QLatin1String("</td>\r\n");
}

// An empty title writes nothing at all. The background is escaped because it goes into an
// attribute, and the text colour is chosen against it by HeaderTextColor.
void CDisplayRecord::AddSectionHeader(const QString& bgColor, QString& page, const QString& title, bool bLink)
{
    if (title.isEmpty())
        return;
    QString header = QStringLiteral(
        "<p><table border=\"1\" cellspacing=\"0\" cellpadding=\"1\" width=\"100%\" bordercolor=\"#999999\" "
        "bgcolor=\"#CCCCFF\"><tr><td align=\"center\" bgcolor=\"");
    header += Escape(bgColor);
    header +=
        QStringLiteral("\" width=\"100%\"><font face=\"Arial, Verdana, Helvetica, sans-serif\" size=\"4\" "
                       "color=\"%1\">")
            .arg(HeaderTextColor(bgColor));
    // With bLink the title becomes a link to the builddetails: scheme; without it the title is
    // bold text.
    if (bLink)
        header += QStringLiteral("<a href=\"builddetails:\">") + Escape(title) + QStringLiteral("</a>");
    else
        header += QStringLiteral("<b>") + Escape(title) + QStringLiteral("</b>");
    header += QLatin1String("</font></td></tr></table></p>");
    page += header;
}

// The title row always has fixed colours. Only the text row follows the record's value background
// and font.
void CDisplayRecord::AddTitledBlock(QString& page, const QString& title, const QString& text)
{
    page += QLatin1String(
        "<table border=\"1\" rows=\"2\" cellspacing=\"0\" cellpadding=\"1\" width=\"100%\" "
        "bordercolor=\"#999999\" bgcolor=\"#CCCCFF\"><tr><td align=\"center\" bgcolor=\"#CCCCFF\" "
        "width=\"100%\"><font face=\"Arial, Verdana, Helvetica, sans-serif\" size=\"4\" "
        "color=\"#000000\"><b>");
    page += Escape(title);
    page += QLatin1String("</b></font></td></tr>");
    page += QStringLiteral("<tr><td bgcolor=\"%1\">").arg(HtmlColor(m_crValueBk));
    page += ValueRun(*this, Escape(text));
    page += QLatin1String("</td>\r\n</tr>\r\n</table>");
}

// Ends with </tr>, so the row must already be open. The address goes through LinkTarget, the
// caption through Escape.
void CDisplayRecord::AddLinkCell(QString& page, const QString& caption, const QString& address)
{
    page += QStringLiteral("<td bgcolor=\"%1\">").arg(HtmlColor(m_crValueBk));
    page += ValueRun(*this, QStringLiteral("<a href=\"") + LinkTarget(address) +
                                QStringLiteral("\" target=\"_blank\">") + Escape(caption) +
                                QStringLiteral("</a>"));
    page += QLatin1String("</td>\r\n</tr>\r\n");
}

void CDisplayRecord::AddStatusLink(QString& page, const QString& title, qint32 number, bool bLink)
{
    page += StatusLink(*this, title, number, bLink);
}

// One cell per attachment: the description is the link and the notes are its tooltip.
void CDisplayRecord::AddAttachmentCell(QString& page, const QString& description, const QString& path,
                                       const QString& notes, bool bLink)
{
    page += QLatin1String("<td>");
    page += ValueRun(*this, AttachmentLink(description, path, notes, bLink));
    page += QLatin1String("</td>");
}

// Two cells per attachment, the link and then the notes as visible text, so a row of four
// attachments holds eight cells.
void CDisplayRecord::AddAttachmentCells(QString& page, const QString& description, const QString& path,
                                        const QString& notes, bool bLink)
{
    AddAttachmentCell(page, description, path, notes, bLink);
    page += QLatin1String("<td>");
    page += ValueRun(*this, Escape(notes));
    page += QLatin1String("</td>");
}

// The title cell spans four columns, matching the four attachments per row. The rows are built on
// their own, so a database error throws away any partial rows and returns an empty string with
// bFound unchanged.
QString CDisplayRecord::GetAttachmentsTable(const QString& title, const QString& headerColor, bool& bFound,
                                            qint32 attachmentType, qint32 parentId, bool bLink)
{
    QString table = GetTableStartHtml();
    table += QLatin1String("<tr valign=\"middle\"><td bgcolor=\"");
    table += Escape(headerColor);
    // One colour for the title: a second one would win in the rich-text view.
    table +=
        QStringLiteral("\" height=\"20\" colspan=\"4\" align=\"center\" width=\"100%\">"
                       "<font face=\"Arial, Verdana, Helvetica, sans-serif\" size=\"2\" color=\"%1\"><b>")
            .arg(HeaderTextColor(headerColor));
    table += Escape(title);
    table += QLatin1String("</b></font></td></tr>");

    QString rows;
    bool found = false;
    const bool ok =
        AppendAttachmentRows(OwnOrContextDatabase(), attachmentType, parentId, rows, found,
                             [&](const QString& description, const QString& path, const QString& notes) {
                                 AddAttachmentCell(rows, description, path, notes, bLink);
                             });
    if (!ok)
        return QString();
    // Only ever set, so a caller can gather bFound across several tables.
    if (found)
        bFound = true;
    table += rows;
    table += QLatin1String("</TABLE>\r\n");
    return table;
}

// A whole HTML document with plain attachment links (bLink false), each followed by its notes. A
// database error gives an empty string, and bFound is only ever set, never cleared.
QString CDisplayRecord::GetAttachmentsPage(bool& bFound, qint32 attachmentType, qint32 parentId)
{
    QString page = QStringLiteral("<html><body>") + GetTableStartHtml();
    QString rows;
    bool found = false;
    const bool ok =
        AppendAttachmentRows(OwnOrContextDatabase(), attachmentType, parentId, rows, found,
                             [&](const QString& description, const QString& path, const QString& notes) {
                                 AddAttachmentCells(rows, description, path, notes, false);
                             });
    if (!ok)
        return QString();
    if (found)
        bFound = true;
    page += rows;
    page += QLatin1String("</TABLE></body></html>");
    return page;
}
