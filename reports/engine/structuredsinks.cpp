#include "reports/engine/structuredsinks.h"

#include <QUrl>
#include <xlsxwriter.h>

namespace rpt {

namespace {

const char* AlignCss(HAlign a)
{
    return a == HAlign::Center ? "center" : a == HAlign::Right ? "right" : "left";
}

} // namespace

CHtmlSink::CHtmlSink(const QString& path, const QString& title, ProjectKind kind)
    : m_file(path), m_title(title), m_kind(kind)
{
}

void CHtmlSink::Open()
{
    if (m_open || !m_error.isEmpty())
        return;
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        m_error =
            QStringLiteral("The file %1 cannot be written: %2").arg(m_file.fileName(), m_file.errorString());
        return;
    }
    m_out.setDevice(&m_file);
    m_out.setEncoding(QStringConverter::Utf8);
    m_out
        << "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>" << m_title.toHtmlEscaped()
        << "</title>\n<style>body{font-family:sans-serif}table{border-collapse:collapse}"
           "td,th{padding:2px 6px;vertical-align:top}th{text-align:left;background:#ccf}"
           ".group td{font-weight:bold;padding-top:8px}.footer td{font-weight:bold;border-top:1px solid #000}"
           ".record{border:1px solid #999;margin:8px;padding:8px}</style></head><body>\n";
    m_open = true;
}

bool CHtmlSink::BeginPage(int page, const PageSetup&)
{
    Open();
    m_page = page;
    if (m_kind != ProjectKind::List && m_open)
        m_out << "<div class=\"record\">\n";
    return m_error.isEmpty();
}

void CHtmlSink::EndPage()
{
    if (m_kind != ProjectKind::List && m_open)
        m_out << "</div>\n";
}

bool CHtmlSink::Finish()
{
    Open();
    if (!m_open)
        return false;
    if (m_inTable)
        m_out << "</table>\n";
    m_out << "</body></html>\n";
    m_out.flush();
    m_file.close();
    if (m_file.error() != QFileDevice::NoError)
        m_error =
            QStringLiteral("The file %1 cannot be written: %2").arg(m_file.fileName(), m_file.errorString());
    if (m_error.isEmpty())
        m_written = QStringList{m_file.fileName()};
    return m_error.isEmpty();
}

void CHtmlSink::FreeText(const QString& text, const FontSpec& font)
{
    if (!m_open || text.isEmpty() || (m_kind == ProjectKind::List && (m_page > 1 || m_inTable)))
        return;
    const char* tag = font.pointSize >= 14 ? "h1" : font.bold ? "h3" : "p";
    m_out << '<' << tag << '>' << text.toHtmlEscaped() << "</" << tag << ">\n";
}

void CHtmlSink::Picture(const QRect&, const QString& path, bool)
{
    if (m_open && !path.isEmpty() && m_kind != ProjectKind::List)
        m_out << "<img src=\"" << QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded).toHtmlEscaped()
              << "\" style=\"max-width:40%\">\n";
}

void CHtmlSink::Barcode(const QRect&, const QString& text, Symbology, bool)
{
    if (m_open && m_kind != ProjectKind::List)
        m_out << "<p>" << text.toHtmlEscaped() << "</p>\n";
}

void CHtmlSink::TableRow(RowKind kind, const QList<RowCell>& cells)
{
    if (!m_open || kind == RowKind::RepeatedHeader)
        return;
    if (!m_inTable) {
        m_out << "<table>\n";
        m_inTable = true;
    }
    const bool header = kind == RowKind::Header;
    const char* cls = kind == RowKind::GroupHeader || kind == RowKind::GroupFooter ? " class=\"group\""
                      : kind == RowKind::Footer                                    ? " class=\"footer\""
                                                                                   : "";
    m_out << "<tr" << cls << '>';
    for (const RowCell& c : cells) {
        m_out << (header ? "<th" : "<td") << " style=\"width:" << c.width / 1000
              << "mm;text-align:" << AlignCss(c.align) << (c.bold && !header ? ";font-weight:bold" : "")
              << "\">";
        if (c.value.type == ValueType::Picture && !c.value.null && !c.value.text.isEmpty())
            m_out << "<img src=\""
                  << QUrl::fromLocalFile(c.value.text).toString(QUrl::FullyEncoded).toHtmlEscaped()
                  << "\" style=\"max-width:100%\">";
        else
            m_out << c.value.ToDisplayText().toHtmlEscaped();
        m_out << (header ? "</th>" : "</td>");
    }
    m_out << "</tr>\n";
}

CXlsxSink::CXlsxSink(const QString& path, const QString& title) : m_path(path)
{
    m_book = workbook_new(path.toUtf8().constData());
    if (!m_book) {
        m_error = QStringLiteral("The workbook %1 cannot be created").arg(path);
        return;
    }
    QString sheetName = title.left(31);
    for (const QChar bad : QStringLiteral("[]:*?/\\"))
        sheetName.replace(bad, QLatin1Char(' '));
    m_sheet = workbook_add_worksheet(
        m_book, sheetName.trimmed().isEmpty() ? nullptr : sheetName.trimmed().toUtf8().constData());
    if (!m_sheet)
        m_sheet = workbook_add_worksheet(m_book, nullptr);
    m_bold = workbook_add_format(m_book);
    format_set_bold(m_bold);
    m_date = workbook_add_format(m_book);
    format_set_num_format(m_date, "yyyy-mm-dd");
}

CXlsxSink::~CXlsxSink()
{
    if (m_book)
        workbook_close(m_book);
}

bool CXlsxSink::BeginPage(int page, const PageSetup&)
{
    m_page = page;
    return m_book != nullptr;
}

void CXlsxSink::FreeText(const QString& text, const FontSpec& font)
{
    if (!m_sheet || text.isEmpty() || m_page > 1 || m_tableStarted)
        return;
    worksheet_write_string(m_sheet, m_row++, 0, text.toUtf8().constData(), font.bold ? m_bold : nullptr);
}

void CXlsxSink::TableRow(RowKind kind, const QList<RowCell>& cells)
{
    if (!m_sheet || kind == RowKind::RepeatedHeader)
        return;
    if (!m_tableStarted) {
        m_tableStarted = true;
        if (m_row > 0)
            ++m_row;
    }
    if (!m_widthsSet) {
        for (int c = 0; c < cells.size(); ++c)
            worksheet_set_column(m_sheet, c, c, qBound(4.0, cells[c].width / 2300.0, 80.0), nullptr);
        m_widthsSet = true;
    }
    const bool boldRow = kind == RowKind::Header || kind == RowKind::GroupHeader ||
                         kind == RowKind::GroupFooter || kind == RowKind::Footer;
    for (int c = 0; c < cells.size(); ++c) {
        const Value& v = cells[c].value;
        lxw_format* fmt = boldRow || cells[c].bold ? m_bold : nullptr;
        if (v.null)
            continue;
        if (v.type == ValueType::Number) {
            worksheet_write_number(m_sheet, m_row, c, v.number, fmt);
        } else if (v.type == ValueType::Date) {
            lxw_datetime dt = {v.date.year(), v.date.month(), v.date.day(), 0, 0, 0};
            worksheet_write_datetime(m_sheet, m_row, c, &dt, m_date);
        } else {
            const QString s = v.ToDisplayText();
            if (!s.isEmpty())
                worksheet_write_string(m_sheet, m_row, c, s.toUtf8().constData(), fmt);
        }
    }
    ++m_row;
}

bool CXlsxSink::Finish()
{
    if (!m_book)
        return false;
    const lxw_error err = workbook_close(m_book);
    m_book = nullptr;
    if (err != LXW_NO_ERROR)
        m_error = QStringLiteral("The workbook %1 cannot be written: %2")
                      .arg(m_path, QString::fromUtf8(lxw_strerror(err)));
    if (m_error.isEmpty())
        m_written = QStringList{m_path};
    return m_error.isEmpty();
}

} // namespace rpt
