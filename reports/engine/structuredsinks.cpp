#include "reports/engine/structuredsinks.h"

#include <QFile>
#include <QUrl>

namespace rpt {

namespace {

const char* AlignCss(HAlign a)
{
    return a == HAlign::Center ? "center" : a == HAlign::Right ? "right" : "left";
}

// A picture file as a link the page may carry.
QString PictureUrl(const QString& path)
{
    return output::CHtmlPage::Escape(QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded));
}

} // namespace

CHtmlSink::CHtmlSink(const QString& path, const QString& title, ProjectKind kind)
    : m_path(path),
      m_html(title,
             QStringLiteral("body{font-family:sans-serif}table{border-collapse:collapse}"
                            "td,th{padding:2px 6px;vertical-align:top}th{text-align:left;background:#ccf}"
                            ".group td{font-weight:bold;padding-top:8px}"
                            ".footer td{font-weight:bold;border-top:1px solid #000}"
                            ".record{border:1px solid #999;margin:8px;padding:8px}")),
      m_kind(kind)
{
    // The page goes to its file as the rows come: no long write at the end.
    QString reason;
    if (!m_html.Open(m_path, &reason))
        m_error = QStringLiteral("The file %1 cannot be written: %2").arg(m_path, reason);
}

bool CHtmlSink::BeginPage(int page, const PageSetup&)
{
    if (!m_error.isEmpty())
        return false;
    m_page = page;
    if (m_kind != ProjectKind::List)
        m_html.Line(QStringLiteral("<div class=\"record\">"));
    return true;
}

void CHtmlSink::EndPage()
{
    if (m_kind != ProjectKind::List)
        m_html.Line(QStringLiteral("</div>"));
}

bool CHtmlSink::Finish()
{
    if (m_inTable)
        m_html.Line(QStringLiteral("</table>"));
    m_inTable = false;
    if (!m_error.isEmpty())
        return false;
    QString reason;
    if (!m_html.Commit(&reason)) {
        m_error = QStringLiteral("The file %1 cannot be written: %2").arg(m_path, reason);
        return false;
    }
    m_written = QStringList{m_path};
    return true;
}

void CHtmlSink::FreeText(const QString& text, const FontSpec& font)
{
    if (text.isEmpty() || (m_kind == ProjectKind::List && (m_page > 1 || m_inTable)))
        return;
    const QString tag = QLatin1String(font.pointSize >= 14 ? "h1" : font.bold ? "h3" : "p");
    m_html.Line(QLatin1Char('<') + tag + QLatin1Char('>') + output::CHtmlPage::Escape(text) +
                QStringLiteral("</") + tag + QLatin1Char('>'));
}

void CHtmlSink::Picture(const QRect&, const QString& path, bool)
{
    if (!path.isEmpty() && m_kind != ProjectKind::List)
        m_html.Line(QStringLiteral("<img src=\"") + PictureUrl(path) +
                    QStringLiteral("\" style=\"max-width:40%\">"));
}

void CHtmlSink::Barcode(const QRect&, const QString& text, Symbology, bool)
{
    if (m_kind != ProjectKind::List)
        m_html.Line(QStringLiteral("<p>") + output::CHtmlPage::Escape(text) + QStringLiteral("</p>"));
}

void CHtmlSink::TableRow(RowKind kind, const QList<RowCell>& cells)
{
    if (kind == RowKind::RepeatedHeader)
        return;
    if (!m_inTable) {
        m_html.Line(QStringLiteral("<table>"));
        m_inTable = true;
    }
    const bool header = kind == RowKind::Header;
    const char* cls = kind == RowKind::GroupHeader || kind == RowKind::GroupFooter ? " class=\"group\""
                      : kind == RowKind::Footer                                    ? " class=\"footer\""
                                                                                   : "";
    QString row = QStringLiteral("<tr") + QLatin1String(cls) + QLatin1Char('>');
    for (const RowCell& c : cells) {
        row += QLatin1String(header ? "<th" : "<td") + QStringLiteral(" style=\"width:") +
               QString::number(c.width / 1000) + QStringLiteral("mm;text-align:") +
               QLatin1String(AlignCss(c.align)) +
               QLatin1String(c.bold && !header ? ";font-weight:bold" : "") + QStringLiteral("\">");
        if (c.value.type == ValueType::Picture && !c.value.null && !c.value.text.isEmpty())
            row += QStringLiteral("<img src=\"") + PictureUrl(c.value.text) +
                   QStringLiteral("\" style=\"max-width:100%\">");
        else
            row += output::CHtmlPage::Escape(c.value.ToDisplayText());
        row += QLatin1String(header ? "</th>" : "</td>");
    }
    m_html.Line(row + QStringLiteral("</tr>"));
}

void CHtmlSink::Abandon()
{
    m_html.Discard();
}

CXlsxSink::CXlsxSink(const QString& path, const QString& title) : m_book(path)
{
    if (!m_book.IsOpen())
        m_error = m_book.ErrorText();
    else if (!m_book.AddSheet(title))
        m_error = QStringLiteral("%1 could not be created.").arg(path);
}

bool CXlsxSink::BeginPage(int page, const PageSetup&)
{
    m_page = page;
    return m_error.isEmpty();
}

void CXlsxSink::FreeText(const QString& text, const FontSpec& font)
{
    if (!m_error.isEmpty() || text.isEmpty() || m_page > 1 || m_tableStarted)
        return;
    m_book.Text(m_row++, 0, text,
                font.bold ? output::CWorkbookWriter::Look::Bold : output::CWorkbookWriter::Look::Plain);
}

void CXlsxSink::TableRow(RowKind kind, const QList<RowCell>& cells)
{
    using Look = output::CWorkbookWriter::Look;
    if (!m_error.isEmpty() || kind == RowKind::RepeatedHeader)
        return;
    if (!m_tableStarted) {
        m_tableStarted = true;
        if (m_row > 0)
            ++m_row;
    }
    if (!m_widthsSet) {
        for (int c = 0; c < cells.size(); ++c)
            m_book.SetColumnWidth(c, qBound(4.0, cells[c].width / 2300.0, 80.0));
        m_widthsSet = true;
    }
    const bool boldRow = kind == RowKind::Header || kind == RowKind::GroupHeader ||
                         kind == RowKind::GroupFooter || kind == RowKind::Footer;
    for (int c = 0; c < cells.size(); ++c) {
        const Value& v = cells[c].value;
        const Look look = boldRow || cells[c].bold ? Look::Bold : Look::Plain;
        if (v.null)
            continue;
        if (v.type == ValueType::Number) {
            m_book.Number(m_row, c, v.number, look);
        } else if (v.type == ValueType::Date) {
            m_book.Date(m_row, c,
                        output::CWorkbookWriter::DateSerial(v.date.year(), v.date.month(), v.date.day()));
        } else {
            const QString s = v.ToDisplayText();
            if (!s.isEmpty())
                m_book.Text(m_row, c, s, look);
        }
    }
    ++m_row;
}

bool CXlsxSink::Finish()
{
    if (!m_error.isEmpty())
        return false;
    // Packing a large workbook takes seconds: a worker packs it while the
    // window turns.
    const auto closed = m_book.Close(TurnFunction());
    if (closed == output::CWorkbookWriter::Closed::Written)
        m_written = QStringList{m_book.Path()};
    else if (closed == output::CWorkbookWriter::Closed::Failed)
        m_error = m_book.ErrorText();
    // A cancelled close has removed its file; the job abandons the output.
    return closed != output::CWorkbookWriter::Closed::Failed;
}

void CXlsxSink::Abandon()
{
    // The writer can only close its workbook (the rows so far): close it
    // and remove the file. A close cancelled under way was waited for and
    // its file removed already.
    if (m_book.IsOpen())
        m_book.Close();
    m_written.clear();
    QFile::remove(m_book.Path());
}

} // namespace rpt
