// Outputs that keep the structure of a report rather than its pages: an HTML
// page and an .xlsx workbook. Both take the table lines as rows (a header
// repeated on a later page is left out) and the free texts of the first page.
// The page is written to its file as it grows; the workbook's rows go to
// temporary files as they come and the close packs them on a worker.
#pragma once

#include "platform/output/htmlpage.h"
#include "platform/output/workbookwriter.h"
#include "reports/engine/rendersink.h"

namespace rpt {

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
    QString m_path;
    output::CHtmlPage m_html;
    ProjectKind m_kind;
    QString m_error;
    QStringList m_written;
    bool m_inTable = false;
    int m_page = 0;
};

class CXlsxSink : public IRenderSink
{
public:
    CXlsxSink(const QString& path, const QString& title);

    bool BeginPage(int page, const PageSetup& setup) override;
    bool Finish() override;
    void Abandon() override;
    QString ErrorText() const override { return m_error; }
    QStringList WrittenFiles() const override { return m_written; }
    bool WantsRows() const override { return true; }
    void TableRow(RowKind kind, const QList<RowCell>& cells) override;
    void FreeText(const QString& text, const FontSpec& font) override;

private:
    output::CWorkbookWriter m_book;
    QString m_error;
    QStringList m_written;
    int m_row = 0;
    int m_page = 0;
    bool m_widthsSet = false;
    bool m_tableStarted = false;
};

} // namespace rpt
