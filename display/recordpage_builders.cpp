// The builders of the record pages: caption and value cells, striped pairs,
// section headers, links and the attachment listings.
#include "data/session/guarded.h"
#include "data/session/printfont.h"
#include "data/statements/childrowstatements.h"
#include "data/values/formatting.h"
#include "data/values/webaddresses.h"
#include "display/recordhtml.h"
#include "display/recordpage.h"
#include "platform/dao/daoexception.h"
#include "platform/dao/daorecordset.h"

#include <QUrl>
#include <tuple>
#include <utility>

namespace recordhtml {

namespace {

// The fixed background of every value cell that ValueCellStart opens; it does not follow
// look.valueBack.
constexpr const char* kValueCellColor = "#E3F0FF";
// Opens the shaded row that ValuePair starts before every odd-numbered pair, so that two pairs
// share one striped row.
constexpr const char* kStripeRowStart = "<TR BGCOLOR=\"#D3DFED\">";

} // namespace

namespace {

// The run AppendHtmlFontText writes around a text: what comes before it and
// after it. The marker is the text; the markup after it holds none.
std::pair<QString, QString> FontRunAround(const LogFont& font, const QColor& color)
{
    // AppendHtmlFontText is run once on a one-character text, and the output is split at the last
    // occurrence of that character. The part before it becomes the opening markup and the part
    // after it becomes the closing markup. Rows can then wrap any text in the same font by plain
    // concatenation.
    const QChar marker(0x1);
    QString whole;
    AppendHtmlFontText(whole, QString(marker), font, color);
    const qsizetype at = whole.lastIndexOf(marker);
    return {whole.left(at), whole.mid(at + 1)};
}

// On a row of its own the caption takes 25% and the value takes 75%, which fills the row. A shared
// row uses 20% plus 30%, so the two pairs that ValuePair puts in one row add up to 100%.
QString CaptionCellStart(const PageLook& look, bool bOwnRow)
{
    return QStringLiteral("<td align=\"%1\" bgcolor=\"%2\" width=\"%3%\">")
        .arg(GetAlignmentName(0), HtmlColor(look.captionBack),
             bOwnRow ? QStringLiteral("25") : QStringLiteral("20"));
}

// Widths follow CaptionCellStart: 75% beside a 25% caption, or 30% beside a 20% caption.
QString ValueCellStart(bool bOwnRow)
{
    return QStringLiteral("<td width=\"%1%\" BGCOLOR=\"%2\">")
        .arg(bOwnRow ? QStringLiteral("75") : QStringLiteral("30"), QLatin1String(kValueCellColor));
}

} // namespace

} // namespace recordhtml

// Element 0 of captionCell and valueCell holds the shared-row start and element 1 holds the
// own-row start, matching the index AppendRow picks. The font runs are split once here so that
// rows built from this markup do not call AppendHtmlFontText again.
PageMarkup::PageMarkup(const PageLook& look)
    : captionCell{recordhtml::CaptionCellStart(look, false), recordhtml::CaptionCellStart(look, true)},
      valueCell{recordhtml::ValueCellStart(false), recordhtml::ValueCellStart(true)},
      tableStart(look.TableStartHtml()), captionBack(HtmlColor(look.captionBack)),
      valueBack(HtmlColor(look.valueBack))
{
    // Fills captionOpen/captionClose and valueOpen/valueClose from the split run. This happens in
    // the body because FontRunAround returns both halves together.
    std::tie(captionOpen, captionClose) = recordhtml::FontRunAround(look.captionFont, look.captionText);
    std::tie(valueOpen, valueClose) = recordhtml::FontRunAround(look.valueFont, look.valueText);
}

namespace recordhtml {

// Unlike AppendCaptionRun, this calls AppendHtmlFontText on the text itself for each call.
QString CaptionRun(const PageLook& look, const QString& html)
{
    QString run;
    AppendHtmlFontText(run, html, look.captionFont, look.captionText);
    return run;
}

QString ValueRun(const PageLook& look, const QString& html)
{
    QString run;
    AppendHtmlFontText(run, html, look.valueFont, look.valueText);
    return run;
}

// The html is inserted as given, so callers escape plain text before passing it.
void AppendCaptionRun(const PageMarkup& markup, QString& page, const QString& html)
{
    page += markup.captionOpen;
    page += html;
    page += markup.captionClose;
}

void AppendValueRun(const PageMarkup& markup, QString& page, const QString& html)
{
    page += markup.valueOpen;
    page += html;
    page += markup.valueClose;
}

// The same value run as the PageLook overload, but made from the pre-split markup.
QString ValueRun(const PageMarkup& markup, const QString& html)
{
    QString run;
    AppendValueRun(markup, run, html);
    return run;
}

namespace {

// Only a row of its own writes rowOpen and the closing </tr>. A shared row writes just its two
// cells and relies on the caller for the row tags, as ValuePair does with its stripe.
void AppendRow(const PageMarkup& markup, QString& page, const QString& captionHtml, const QString& valueHtml,
               bool bOwnRow, QLatin1String rowOpen)
{
    if (bOwnRow)
        page += rowOpen;
    page += markup.captionCell[bOwnRow ? 1 : 0];
    AppendCaptionRun(markup, page, captionHtml);
    page += QLatin1String("</td>\r\n");
    page += markup.valueCell[bOwnRow ? 1 : 0];
    AppendValueRun(markup, page, valueHtml);
    page += QLatin1String("</td>\r\n");
    if (bOwnRow)
        page += QLatin1String("</tr>\r\n");
}

} // namespace

// Builds a whole PageMarkup for this one row. The PageMarkup overload avoids that cost when many
// rows are written.
void AppendValueRow(const PageLook& look, QString& page, const QString& captionHtml, const QString& valueHtml,
                    bool bOwnRow)
{
    AppendValueRow(PageMarkup(look), page, captionHtml, valueHtml, bOwnRow);
}

void AppendValueRow(const PageMarkup& markup, QString& page, const QString& captionHtml,
                    const QString& valueHtml, bool bOwnRow)
{
    AppendRow(markup, page, captionHtml, valueHtml, bOwnRow, QLatin1String("<tr>\r\n"));
}

void AppendLinkRow(const PageLook& look, QString& page, const QString& captionHtml, const QString& linkHtml,
                   bool bOwnRow)
{
    AppendLinkRow(PageMarkup(look), page, captionHtml, linkHtml, bOwnRow);
}

void AppendLinkRow(const PageMarkup& markup, QString& page, const QString& captionHtml,
                   const QString& linkHtml, bool bOwnRow)
{
    // The one row that opens without a line break.
    AppendRow(markup, page, captionHtml, linkHtml, bOwnRow, QLatin1String("<tr>"));
}

// Builds a PageMarkup on each call, like the other PageLook overloads.
QString ValuePair(const PageLook& look, int& nPairs, const QString& captionHtml, const QString& valueHtml)
{
    return ValuePair(PageMarkup(look), nPairs, captionHtml, valueHtml);
}

// nPairs counts the pairs written so far across calls. An empty value writes nothing and is not
// counted, so skipped fields leave the striping intact. Trace: with nPairs 0 the fragment opens
// the stripe row and nPairs becomes 1, with no close. The next call sees 1, adds no opening,
// reaches 2 and closes with </TR>. After an odd count the row remains open.
QString ValuePair(const PageMarkup& markup, int& nPairs, const QString& captionHtml, const QString& valueHtml)
{
    QString fragment;
    if (valueHtml.isEmpty())
        return fragment;
    if (nPairs % 2 == 0)
        fragment += QLatin1String(kStripeRowStart);
    ++nPairs;
    AppendValueRow(markup, fragment, captionHtml, valueHtml, false);
    if (nPairs % 2 == 0)
        fragment += QLatin1String("</TR>");
    return fragment;
}

QString StatusLink(const PageLook& look, const QString& title, qint32 number, bool bLink)
{
    return StatusLink(PageMarkup(look), title, number, bLink);
}

// The escaped title serves both as the tooltip and as the link text; an empty title adds no TITLE
// attribute. With bLink the href for number 42 is "notestatuslink:42"; without it the href is the
// bare "42". The anchor is wrapped in the value font.
QString StatusLink(const PageMarkup& markup, const QString& title, qint32 number, bool bLink)
{
    QString link = QStringLiteral("<a ");
    if (!title.isEmpty())
        link += QStringLiteral(" TITLE=\"") + Escape(title) + QStringLiteral("\" ");
    link += QLatin1String("href=\"");
    if (bLink)
        link += QLatin1String("notestatuslink:");
    link += QString::number(number) + QStringLiteral("\">") + Escape(title) + QStringLiteral("</a>");
    return ValueRun(markup, link);
}

} // namespace recordhtml

using namespace recordhtml;

namespace {

// The notes become the tooltip, the description the link text, and the path, through LinkTarget,
// the href. bLink adds the custom scheme prefix. The anchor is returned without a font run, which
// callers add.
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

// The record's attachments of a kind in description order into attachments;
// false after a reported database error.
bool ReadAttachments(const std::function<bool(const std::function<void()>&)>& guarded,
                     CDaoDatabase* pDatabase, qint32 attachmentType, qint32 parentId,
                     QList<AttachmentText>& attachments)
{
    // The read runs inside guarded, and its bool result is returned. The statement's values are
    // given as parent id first, then attachment type. Rows are appended to whatever attachments
    // already holds.
    return guarded([&] {
        CDaoRecordset set(pDatabase);
        set.OpenWithValues(dbOpenForwardOnly, childrowstatements::AttachmentsOfSql(),
                           {parentId, attachmentType});
        for (; !set.IsEOF(); set.MoveNext()) {
            attachments.append({recordhtml::FieldText(set, "Description"), recordhtml::FieldText(set, "Path"),
                                recordhtml::FieldText(set, "Notes")});
        }
        set.Close();
    });
}

// The attachments four to a table row; cell writes one attachment.
template <class Cell>
void AppendAttachmentRows(const QList<AttachmentText>& attachments, QString& rows, Cell&& cell)
{
    // An empty list writes nothing, not even an empty row.
    if (attachments.isEmpty())
        return;
    rows += QLatin1String("<tr>");
    for (qsizetype count = 0; count < attachments.size(); ++count) {
        // Starts a new row before every fourth attachment after the first. Six attachments give
        // <tr> with 0–3, then </tr><tr> with 4–5 and a final </tr>, so the last row may hold fewer
        // than four cells.
        if (count > 0 && count % 4 == 0)
            rows += QLatin1String("</tr><tr>");
        cell(attachments[count]);
    }
    rows += QLatin1String("</tr>");
}

} // namespace

// Both texts are escaped, so markup in a caption or value shows as text.
void CRecordPage::AddValueRow(QString& page, const QString& caption, const QString& value, bool bOwnRow)
{
    AppendValueRow(Markup(), page, Escape(caption), Escape(value), bOwnRow);
}

void CRecordPage::AddEmailRow(QString& page, const QString& caption, const QString& address, bool bOwnRow)
{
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
    AppendValueRow(Markup(), page, Escape(caption), link, bOwnRow);
}

void CRecordPage::AddLinkRow(QString& page, const QString& caption, const QString& address, bool bOwnRow)
{
    // Only web addresses become links ("www.x.org" as http); anything else
    // (a script address, a file) is shown as text.
    const QUrl url = weblinks::WebSiteUrl(address);
    if (!weblinks::IsWebUrl(url)) {
        AppendValueRow(Markup(), page, Escape(caption), Escape(address), bOwnRow);
        return;
    }
    const QString target =
        url.scheme().compare(address.trimmed().section(QLatin1Char(':'), 0, 0), Qt::CaseInsensitive) == 0
            ? address.trimmed()
            : QStringLiteral("http://") + address.trimmed();
    const QString link = QStringLiteral("<a href=\"") + LinkTarget(target) +
                         QStringLiteral("\" target=\"_blank\">") + Escape(address) + QStringLiteral("</a>");
    // Uses the link row, whose own-row opening tag has no line break.
    AppendLinkRow(Markup(), page, Escape(caption), link, bOwnRow);
}

QString CRecordPage::AddValuePair(int& nPairs, const QString& caption, const QString& value)
{
    return ValuePair(Markup(), nPairs, Escape(caption), Escape(value));
}

// Writes narrower cells, 15% and 10%, with no row tags, so the caller wraps them in a row. The
// value background is the fixed stripe colour, not valueBack.
void CRecordPage::AddValueCells(QString& page, const QString& caption, const QString& value)
{
    page += QStringLiteral("<td align=\"%1\" bgcolor=\"%2\" width=\"15%\">")
                .arg(GetAlignmentName(0), Markup().captionBack);
    AppendCaptionRun(Markup(), page, Escape(caption));
    page += QLatin1String("</td>\r\n");
    page += QStringLiteral("<td width=\"10%\" BGCOLOR=\"#E3F0FF\">");
    AppendValueRun(Markup(), page, Escape(value));
    page += QLatin1String("</td>\r\n");
}

// An empty title writes nothing. The text colour comes from HeaderTextColor of the same
// background. With bLink the title becomes a link with the "builddetails:" href; otherwise it is
// bold.
void CRecordPage::AddSectionHeader(const QString& bgColor, QString& page, const QString& title, bool bLink)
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
    if (bLink)
        header += QStringLiteral("<a href=\"builddetails:\">") + Escape(title) + QStringLiteral("</a>");
    else
        header += QStringLiteral("<b>") + Escape(title) + QStringLiteral("</b>");
    header += QLatin1String("</font></td></tr></table></p>");
    page += header;
}

// Writes a two-row table: a title row on a fixed background, and a body row on valueBack. Unlike
// AddSectionHeader, an empty title still writes the block.
void CRecordPage::AddTitledBlock(QString& page, const QString& title, const QString& text)
{
    page += QLatin1String(
        "<table border=\"1\" rows=\"2\" cellspacing=\"0\" cellpadding=\"1\" width=\"100%\" "
        "bordercolor=\"#999999\" bgcolor=\"#CCCCFF\"><tr><td align=\"center\" bgcolor=\"#CCCCFF\" "
        "width=\"100%\"><font face=\"Arial, Verdana, Helvetica, sans-serif\" size=\"4\" "
        "color=\"#000000\"><b>");
    page += Escape(title);
    page += QLatin1String("</b></font></td></tr>");
    page += QStringLiteral("<tr><td bgcolor=\"%1\">").arg(Markup().valueBack);
    AppendValueRun(Markup(), page, Escape(text));
    page += QLatin1String("</td>\r\n</tr>\r\n</table>");
}

// Writes a single cell and then closes the row, so the caller must already have opened it. The
// address goes through LinkTarget without the http prefixing that AddLinkRow applies.
void CRecordPage::AddLinkCell(QString& page, const QString& caption, const QString& address)
{
    page += QStringLiteral("<td bgcolor=\"%1\">").arg(Markup().valueBack);
    AppendValueRun(Markup(), page,
                   QStringLiteral("<a href=\"") + LinkTarget(address) +
                       QStringLiteral("\" target=\"_blank\">") + Escape(caption) + QStringLiteral("</a>"));
    page += QLatin1String("</td>\r\n</tr>\r\n");
}

void CRecordPage::AddStatusLink(QString& page, const QString& title, qint32 number, bool bLink)
{
    page += StatusLink(Markup(), title, number, bLink);
}

void CRecordPage::AddAttachmentCell(QString& page, const QString& description, const QString& path,
                                    const QString& notes, bool bLink)
{
    page += QLatin1String("<td>");
    // The attachment anchor is wrapped in the value font here because AttachmentLink adds no font.
    AppendValueRun(Markup(), page, AttachmentLink(description, path, notes, bLink));
    page += QLatin1String("</td>");
}

// Writes two cells per attachment, the link and then the notes as text. A row of four attachments
// therefore holds eight cells.
void CRecordPage::AddAttachmentCells(QString& page, const QString& description, const QString& path,
                                     const QString& notes, bool bLink)
{
    AddAttachmentCell(page, description, path, notes, bLink);
    page += QLatin1String("<td>");
    AppendValueRun(Markup(), page, Escape(notes));
    page += QLatin1String("</td>");
}

// The lambda adapts the member GuardedRead to the guard ReadAttachments expects. On a failed read
// the result is an empty string and bFound is left as it was.
QString CRecordPage::GetAttachmentsTable(const QString& title, const QString& headerColor, bool& bFound,
                                         qint32 attachmentType, qint32 parentId, bool bLink)
{
    QList<AttachmentText> attachments;
    if (!ReadAttachments([this](const std::function<void()>& read) { return GuardedRead(read); }, Database(),
                         attachmentType, parentId, attachments))
        return QString();
    return GetAttachmentsTable(title, headerColor, bFound, attachments, bLink);
}

// bFound is only ever set to true, never cleared, so the caller initialises it and can collect the
// result over several tables. The title cell spans four columns, matching four attachment cells
// per row.
QString CRecordPage::GetAttachmentsTable(const QString& title, const QString& headerColor, bool& bFound,
                                         const QList<AttachmentText>& attachments, bool bLink)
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
    AppendAttachmentRows(attachments, table, [&](const AttachmentText& attachment) {
        AddAttachmentCell(table, attachment.description, attachment.path, attachment.notes, bLink);
    });
    if (!attachments.isEmpty())
        bFound = true;
    table += QLatin1String("</TABLE>\r\n");
    return table;
}

// Writes a complete HTML document with no title row. Its links are always written without the
// custom scheme prefix.
QString CRecordPage::GetAttachmentsPage(bool& bFound, qint32 attachmentType, qint32 parentId)
{
    QList<AttachmentText> attachments;
    if (!ReadAttachments([this](const std::function<void()>& read) { return GuardedRead(read); }, Database(),
                         attachmentType, parentId, attachments))
        return QString();
    QString page = QStringLiteral("<html><body>") + GetTableStartHtml();
    AppendAttachmentRows(attachments, page, [&](const AttachmentText& attachment) {
        AddAttachmentCells(page, attachment.description, attachment.path, attachment.notes, false);
    });
    if (!attachments.isEmpty())
        bFound = true;
    page += QLatin1String("</TABLE></body></html>");
    return page;
}
