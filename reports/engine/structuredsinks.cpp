#include "reports/engine/structuredsinks.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <algorithm>

namespace rpt {

namespace {

const char* AlignCss(HAlign a)
{
    return a == HAlign::Center ? "center" : a == HAlign::Right ? "right" : "left";
}

// Pictures go into the page itself, so that it shows them on any computer
// it is moved to: scaled into this box, which is sharp at the size a table
// cell or a card shows them.
constexpr int kEmbeddedBox = 480;
// A file larger than this is no picture a report shows.
constexpr qint64 kMaxPictureBytes = 256ll * 1024 * 1024;

// The picture at path as a data URL; empty when there is no readable
// picture (a missing file, a folder, a device, a damaged file).
QString EmbeddedPicture(const QString& path)
{
    const QFileInfo fi(path);
    if (path.isEmpty() || !fi.isFile() || fi.size() > kMaxPictureBytes)
        return QString();
    QImageReader reader(path);
    reader.setAutoTransform(true);
    const QSize size = reader.size();
    if (size.isValid() && (size.width() > kEmbeddedBox || size.height() > kEmbeddedBox))
        reader.setScaledSize(size.scaled(kEmbeddedBox, kEmbeddedBox, Qt::KeepAspectRatio));
    QImage image = reader.read();
    if (image.isNull())
        return QString();
    if (image.width() > kEmbeddedBox || image.height() > kEmbeddedBox)
        image = image.scaled(kEmbeddedBox, kEmbeddedBox, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    const bool alpha = image.hasAlphaChannel();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, alpha ? "PNG" : "JPEG", alpha ? -1 : 85))
        return QString();
    return QLatin1String(alpha ? "data:image/png;base64," : "data:image/jpeg;base64,") +
           QString::fromLatin1(bytes.toBase64());
}

} // namespace

void CColumnGrid::Set(const QList<RowCell>& cells)
{
    m_starts.clear();
    m_widths.clear();
    qint32 x = 0;
    for (const RowCell& c : cells) {
        m_starts.append(x);
        m_widths.append(c.width);
        x += c.width;
    }
}

CColumnGrid::Place CColumnGrid::PlaceOf(qint32 x, qint32 width) const
{
    Place p;
    if (m_starts.isEmpty())
        return p;
    for (int i = 0; i < m_starts.size() && m_starts[i] <= x; ++i)
        p.column = i;
    int span = 0;
    for (int i = p.column; i < m_starts.size() && m_starts[i] < x + width; ++i)
        ++span;
    p.span = qMax(1, span);
    return p;
}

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
        m_error = reason; // the cause: the job names the file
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
        m_error = reason; // the cause: the job names the file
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

QString CHtmlSink::PictureData(const QString& path)
{
    // A picture shown again and again (a catalogue picture, the placeholder)
    // is read once.
    if (const auto it = m_pictures.constFind(path); it != m_pictures.constEnd())
        return *it;
    const QString data = EmbeddedPicture(path);
    if (m_pictures.size() >= kPictureMemory)
        m_pictures.clear();
    m_pictures.insert(path, data);
    return data;
}

void CHtmlSink::Picture(const QRect&, const QString& path, bool)
{
    if (m_kind == ProjectKind::List)
        return;
    const QString data = PictureData(path);
    if (!data.isEmpty())
        m_html.Line(QStringLiteral("<img src=\"") + data + QStringLiteral("\" style=\"max-width:40%\">"));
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
    // A header lays out the columns of its table; without one the first
    // data line does.
    if (header || (kind == RowKind::Data && !m_grid.IsSet()))
        m_grid.Set(cells);
    const char* cls = kind == RowKind::GroupHeader || kind == RowKind::GroupFooter ? " class=\"group\""
                      : kind == RowKind::Footer                                    ? " class=\"footer\""
                                                                                   : "";
    QString row = QStringLiteral("<tr") + QLatin1String(cls) + QLatin1Char('>');
    int next = 0;
    qint32 x = 0; // cells lie side by side from the table's left edge
    for (const RowCell& c : cells) {
        CColumnGrid::Place at = m_grid.IsSet() ? m_grid.PlaceOf(x, c.width) : CColumnGrid::Place{next, 1};
        x += c.width;
        if (at.column < next) {
            at.span = qMax(1, at.column + at.span - next);
            at.column = next;
        }
        if (at.column > next)
            row += QStringLiteral("<td colspan=\"%1\"></td>").arg(at.column - next);
        next = at.column + at.span;
        row += QLatin1String(header ? "<th" : "<td");
        if (at.span > 1)
            row += QStringLiteral(" colspan=\"%1\"").arg(at.span);
        row += QStringLiteral(" style=\"width:") + QString::number(c.width / 1000) +
               QStringLiteral("mm;text-align:") + QLatin1String(AlignCss(c.align)) +
               QLatin1String(c.bold && !header ? ";font-weight:bold" : "") + QStringLiteral("\">");
        if (c.value.type == ValueType::Picture) {
            const QString data = c.value.null ? QString() : PictureData(c.value.text);
            if (!data.isEmpty())
                row += QStringLiteral("<img src=\"") + data + QStringLiteral("\" style=\"max-width:100%\">");
        } else
            row += output::CHtmlPage::Escape(c.value.ToDisplayText());
        row += QLatin1String(header ? "</th>" : "</td>");
    }
    m_html.Line(row + QStringLiteral("</tr>"));
}

void CHtmlSink::Abandon()
{
    m_html.Discard();
}

CXlsxSink::CXlsxSink(const QString& path, const QString& title, ProjectKind kind) : m_book(path), m_kind(kind)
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

void CXlsxSink::Text(const QRect& r, const QString& text, const FontSpec& font, HAlign, bool, bool)
{
    // A card or label is laid out freely: its texts are placed by where
    // they stand when the page ends.
    if (m_kind != ProjectKind::List && m_error.isEmpty() && !text.isEmpty())
        m_pageTexts.append({r, text, font.bold});
}

void CXlsxSink::EndPage()
{
    if (m_pageTexts.isEmpty())
        return;
    std::stable_sort(m_pageTexts.begin(), m_pageTexts.end(), [](const PlacedText& a, const PlacedText& b) {
        return a.r.top() != b.r.top() ? a.r.top() < b.r.top() : a.r.left() < b.r.left();
    });
    // Texts whose tops lie within a millimetre share a row, left to right.
    constexpr qint32 kSameRow = 1000;
    qint32 rowTop = m_pageTexts.first().r.top();
    QList<const PlacedText*> line;
    const auto flush = [&] {
        std::stable_sort(line.begin(), line.end(),
                         [](const PlacedText* a, const PlacedText* b) { return a->r.left() < b->r.left(); });
        for (int c = 0; c < line.size(); ++c)
            m_book.Text(m_row, c, line[c]->text,
                        line[c]->bold ? output::CWorkbookWriter::Look::Bold
                                      : output::CWorkbookWriter::Look::Plain);
        if (!line.isEmpty())
            ++m_row;
        line.clear();
    };
    for (const PlacedText& t : m_pageTexts) {
        if (t.r.top() - rowTop > kSameRow) {
            flush();
            rowTop = t.r.top();
        }
        line.append(&t);
    }
    flush();
    m_pageTexts.clear();
    ++m_row; // an empty row between cards
}

void CXlsxSink::FreeText(const QString& text, const FontSpec& font)
{
    if (!m_error.isEmpty() || text.isEmpty() || m_kind != ProjectKind::List || m_page > 1 || m_tableStarted)
        return;
    m_book.Text(m_row++, 0, text,
                font.bold ? output::CWorkbookWriter::Look::Bold : output::CWorkbookWriter::Look::Plain);
}

void CXlsxSink::TableRow(RowKind kind, const QList<RowCell>& cells)
{
    if (!m_error.isEmpty() || kind == RowKind::RepeatedHeader)
        return;
    if (!m_tableStarted) {
        m_tableStarted = true;
        if (m_row > 0)
            ++m_row;
    }
    if (kind == RowKind::Header || (kind == RowKind::Data && !m_grid.IsSet())) {
        const bool first = !m_grid.IsSet();
        m_grid.Set(cells);
        // Rows past a sheet's last continue under the header again.
        if (kind == RowKind::Header)
            m_book.SetHeaderRow(m_row);
        if (first) {
            for (int c = 0; c < m_grid.Count(); ++c)
                m_book.SetColumnWidth(c, qBound(4.0, m_grid.Width(c) / 2300.0, 80.0));
        }
    }
    const bool boldRow = kind == RowKind::Header || kind == RowKind::GroupHeader ||
                         kind == RowKind::GroupFooter || kind == RowKind::Footer;
    int next = 0;
    qint32 x = 0;
    for (const RowCell& cell : cells) {
        // A cell over several columns stands in its first, or, aligned
        // right (a total), in its last: under the column it sums.
        int col = next;
        if (m_grid.IsSet()) {
            const CColumnGrid::Place at = m_grid.PlaceOf(x, cell.width);
            col = cell.align == HAlign::Right ? at.column + at.span - 1 : at.column;
            col = qMax(col, next);
        }
        next = col + 1;
        x += cell.width;
        WriteValue(col, cell.value, boldRow || cell.bold);
    }
    ++m_row;
}

void CXlsxSink::WriteValue(int col, const Value& v, bool bold)
{
    using Look = output::CWorkbookWriter::Look;
    const Look look = bold ? Look::Bold : Look::Plain;
    if (v.null)
        return;
    if (v.money) {
        m_book.Money(m_row, col, v.number, look);
    } else if (v.type == ValueType::Number) {
        m_book.Number(m_row, col, v.number, look);
    } else if (v.type == ValueType::Date) {
        m_book.Date(m_row, col,
                    output::CWorkbookWriter::DateSerial(v.date.year(), v.date.month(), v.date.day()));
    } else {
        const QString s = v.ToDisplayText();
        if (!s.isEmpty())
            m_book.Text(m_row, col, s, look);
    }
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
