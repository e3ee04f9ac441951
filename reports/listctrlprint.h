// Prints the rows and columns of a list (a QAbstractItemModel and its
// header) as a ruled grid, page by page, with a page header, the column
// headings and a footer. Before the printer dialog the user edits the texts,
// fonts and margins in CListPrintSetup.
#pragma once

#include "reports/printerjob.h"

#include <QFont>
#include <QList>
#include <QPointer>
#include <QSize>
#include <QString>

class QAbstractItemModel;
class QHeaderView;

class CListCtrlPrint : public CPrinterJob
{
public:
    // The message when not even one row fits a page.
    static constexpr const char* kPageTooSmall =
        "The page is too small for one row of the list. Choose smaller margins or fonts.";

    CListCtrlPrint();
    ~CListCtrlPrint() override;

    // The list to print: its model, and the header whose column widths,
    // order and hidden columns are taken (null: equal widths, model order).
    void SetListCtrl(QAbstractItemModel* pModel, QHeaderView* pHeader = nullptr);

    void PrintPage(CDC* pDC, CPrintInfo* pInfo) override;
    void EndPrinting(CDC* pDC, CPrintInfo* pInfo) override {}
    void BeginPrinting(CDC* pDC, CPrintInfo* pInfo) override;
    bool PreparePrinting(CPrintInfo* pInfo, bool bSkipDialog) override;

    // Runs the setup dialog on the current settings and takes them back
    // when confirmed.
    virtual bool RunSetupDialog();

    // ---- settings
    int m_nMarginLeft = 10; // millimetres
    int m_nMarginTop = 10;
    int m_nMarginRight = 10;
    int m_nMarginBottom = 10;
    QString m_strHeader;     // top left
    QString m_strFooter;     // bottom
    QString m_strPageFormat; // top right, with the page number and the page count
    QString m_strHeaderFace = QStringLiteral("Arial");
    QString m_strFooterFace = QStringLiteral("Times New Roman");
    QString m_strContentFace = QStringLiteral("Arial");
    int m_nHeaderSize = 12;
    int m_nFooterSize = 6;
    int m_nContentSize = 8;

    // ---- layout of the job (read by tests)
    QList<int> m_ColumnRights;  // column count + 1 edges, the first 0
    QList<int> m_ColumnFormats; // Qt horizontal alignment of each column
    QStringList m_ColumnCaptions;
    QList<int> m_ColumnSections; // model column of each printed column
    int m_nRowsPerPage = 0;
    int m_nColumns = 0;
    int m_nItems = 0;
    int m_nRowHeight = 0;
    int m_nFooterHeight = 0;
    int m_nPageCount = 0;
    QSize m_ContentX, m_HeaderX, m_FooterX; // extents of "X"

private:
    // Reads the columns of the header (or the model); false without any.
    bool ReadColumns();
    QRect PrintableRect(CDC* pDC, const CPrintInfo* pInfo) const;
    int MillimetresToDevice(int millimetres, int logPixels) const;
    QFont MakeFont(const QString& face, int points, int logPixelsY) const;
    // The page header's height for page (drawn unless measureOnly).
    int PageHeader(CDC* pDC, const QRect& area, int page, bool measureOnly);
    QString CellText(int row, int column) const;

    QPointer<QAbstractItemModel> m_pModel;
    QPointer<QHeaderView> m_pHeader;
    QFont m_ContentFont, m_HeaderFont, m_FooterFont;
};
