// Outputs that keep the structure of a report rather than its pages: an HTML
// page and an .xlsx workbook. Both take the table lines as rows (a header
// repeated on a later page is left out) and the free texts of the first page.
// The page is written to its file as it grows; the workbook's rows go to
// temporary files as they come and the close packs them on a worker.
#pragma once

#include "platform/output/htmlpage.h"
#include "platform/output/workbookwriter.h"
#include "reports/engine/rendersink.h"

#include <QHash>

namespace rpt {

// The columns of a table as its header (or first data line) lays them out,
// its cells side by side from the table's left edge: a line whose cells are
// wider (a total under three columns) still puts each cell under the column
// at its left edge.
class CColumnGrid
{
public:
    struct Place
    {
        int column = 0;
        int span = 1;
    };
    bool IsSet() const { return !m_starts.isEmpty(); }
    void Set(const QList<RowCell>& cells);
    int Count() const { return static_cast<int>(m_starts.size()); }
    qint32 Width(int column) const { return m_widths[column]; }
    // Where a cell starting at x and width wide stands.
    Place PlaceOf(qint32 x, qint32 width) const;

private:
    QList<qint32> m_starts;
    QList<qint32> m_widths;
};

class CHtmlSink : public IRenderSink
{
public:
    CHtmlSink(const QString& path, const QString& title, ProjectKind kind);

    bool BeginPage(int page, const PageSetup& setup) override;
    void EndPage() override;
    bool Finish() override;
    void Abandon() override;
    QString ErrorText() const override { return m_error; }
    QStringList WrittenFiles() const override { return m_written; }
    void Picture(const QRect& r, const QString& path, bool keepAspect) override;
    void Barcode(const QRect& r, const QString& text, Symbology symbology, bool showText) override;
    bool WantsRows() const override { return true; }
    void TableRow(RowKind kind, const QList<RowCell>& cells) override;
    void FreeText(const QString& text, const FontSpec& font) override;

private:
    // The picture as the page embeds it; empty when it cannot be read.
    QString PictureData(const QString& path);
    static constexpr int kPictureMemory = 32;

    QString m_path;
    output::CHtmlPage m_html;
    QHash<QString, QString> m_pictures;
    ProjectKind m_kind;
    QString m_error;
    QStringList m_written;
    CColumnGrid m_grid;
    bool m_inTable = false;
    int m_page = 0;
};

class CXlsxSink : public IRenderSink
{
public:
    CXlsxSink(const QString& path, const QString& title, ProjectKind kind);

    bool BeginPage(int page, const PageSetup& setup) override;
    void EndPage() override;
    void Text(const QRect& r, const QString& text, const FontSpec& font, HAlign align, bool wrap,
              bool vcenter) override;
    bool Finish() override;
    void Abandon() override;
    QString ErrorText() const override { return m_error; }
    QStringList WrittenFiles() const override { return m_written; }
    bool WantsRows() const override { return true; }
    void TableRow(RowKind kind, const QList<RowCell>& cells) override;
    void FreeText(const QString& text, const FontSpec& font) override;

private:
    struct PlacedText
    {
        QRect r;
        QString text;
        bool bold;
    };
    void WriteValue(int col, const Value& v, bool bold);

    output::CWorkbookWriter m_book;
    ProjectKind m_kind;
    QString m_error;
    QStringList m_written;
    CColumnGrid m_grid;
    QList<PlacedText> m_pageTexts; // a card's or label sheet's texts, written when the page ends
    int m_row = 0;
    int m_page = 0;
    bool m_tableStarted = false;
};

} // namespace rpt
