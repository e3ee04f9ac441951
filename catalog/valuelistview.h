// CValueListView: the value list in the main window's upper pane while the
// Database page is shown. Rows are varieties with their grade prices (two
// CValueItemsSet, one painting, one on the selected row); a price is edited
// in its cell and written straight into the value table. The first three
// columns are descriptive and never edited.
#pragma once

#include "catalog/valuelistpaint.h"
#include "collection/lists/mdlistview.h"
#include "platform/ui/inplaceedit.h"
#include "res/commands.h"

#include <QString>
#include <memory>

class CValueItemsSet;
namespace listprint {
class IRowTexts;
}
class QMenu;
class QPainter;

class CValueListView : public CMDListView, public ICellTextCheck
{
    Q_OBJECT
public:
    // Context menu commands.
    static constexpr int kAddNote = cmd::ID_ADD_NOTES;
    static constexpr int kQuickAdd = cmd::ID_QUICK_ADD;
    static constexpr int kViewInBrowser = cmd::ID_VIEW_IN_BROWSER;
    static constexpr int kMarketplace = cmd::ID_MARKETPLACE;
    static constexpr int kCurrentAuctions = cmd::ID_EBAY_CURRENT;
    static constexpr int kCompletedAuctions = cmd::ID_EBAY_COMPLETED;
    static constexpr int kBothAuctions = cmd::ID_EBAY_BOTH;
    static constexpr int kProperties = cmd::ID_PROPERTIES;

    // A list of the context's run.
    explicit CValueListView(CAppContext& context, ListHooks hooks = {}, QWidget* parent = nullptr);
    ~CValueListView() override;

    // ---- CMDListView
    int UpdateTotals() override;
    // The first column that takes a price; the ones before it are shown only.
    static constexpr int kFirstPriceColumn = 3;
    bool IsCellEditable(int row, int column) override { return column >= kFirstPriceColumn; }
    QString GetCellEditText(int row, int column) override;
    void SetCellEditText(int row, int column, const QString& text) override;
    // A price cell takes an amount of money typed in the user's locale, or
    // nothing; any other text is refused as the note sheet refuses it.
    bool AcceptsCellText(int row, int column, const QString& text, bool quiet) override;
    // Prices show "----" for an empty cell. While thumbnails are shown, the
    // catalogue number's read also reads what the collection holds of the
    // row's variety.
    QString GetCellText(int row, int code) override;
    void OnRowsForgotten() override;
    // The catalogue number's cells with their owned/wanted marks.
    bool PaintOwnCell(QPainter& painter, const QStyleOptionViewItem& option,
                      const QModelIndex& index) override;
    // The marks read with a row; none when the row was not read.
    std::optional<CValueRowMarks> GetRowMarks(int row) const { return m_rowMarks.Find(row); }
    CValueListDelegate* GetValueDelegate() const { return m_pDelegate; }
    void OnInitialUpdate() override;
    void OnUpdate(CView* pSender, int lHint, const CHintObject& hint) override;
    // Reads the listed rows again from the database, the selected rows
    // staying selected.
    void ReadRowsAgain();

    // ---- cell editing (the editor is the base's)
    // One move of the editor: the next cell it opens on.
    void OnCellEditMove(int message, int wParam) override;
    // Copies the row above into the selected row from column c0 on.
    void OnCellEditFill(int c0);
    // Find by typed catalogue number: the row, or the first selected row.
    int OnFindItem(const QString& text);

    // ---- printing (the list's own layout, in 0.01-inch units)
    struct PrintLayout
    {
        int lineHeight = 0;  // H: the text height
        int pitch = 0;       // L = H + H / 3
        int rowsPerPage = 1; // R
        int pageCount = 1;
        int pageWidth = 0;  // printable width
        int pageHeight = 0; // P
        QList<int> widths;  // printed column widths, screen pixels
        QList<int> codes;   // printed column codes
        QStringList titles; // printed column titles
        double scale = 1.0; // PA / SA: paper units per screen pixel
    };
    // Measures the job: rows per page (at least 1), the page count ((rows +
    // R) / R) and the printed columns (the value list's kind-6 columns).
    PrintLayout BeginValuePrinting(QPainter& painter, const QRect& pageRect) const;
    // Paints page p (1-based) of the job.
    void PaintValuePage(QPainter& painter, const QRect& pageRect, const PrintLayout& layout, int page);
    // The page engine's job (File Print, Print Preview): the same layout.
    bool OnPreparePrinting(CPrintInfo* pInfo) override;
    void OnBeginPrinting(CDC* pDC, CPrintInfo* pInfo) override;
    void OnPrint(CDC* pDC, CPrintInfo* pInfo) override;
    void OnEndPrinting(CDC* pDC, CPrintInfo* pInfo) override;
    // Prints the whole list to a PDF file; false when nothing was printed.
    bool PrintToPdf(const QString& path);
    // Fits a text into a column of screen width w.
    static QString FitText(const QFontMetrics& metrics, const QString& text, int avail);
    // The printed title: the listed value table's name.
    QString PrintTitle() const;

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    CValueItemsSet* DisplaySet() const;
    // A reader of every row's printed texts beside the window (null when
    // the rows cannot be read so).
    std::unique_ptr<listprint::IRowTexts> OpenPrintRows(const QList<int>& codes);
    int ColumnCode(int column) const;

    std::unique_ptr<QMenu> m_pMenu;
    CValueListDelegate* m_pDelegate = nullptr;
    CValueRowMarksCache m_rowMarks;
    PrintLayout m_printLayout;
    // Device pixels per 0.01 inch of the job.
    double m_printScale = 1.0;
    // The type whose header the list shows (kHintShowRecord rebuilds it only for
    // another type).
    qint32 m_nHeaderTypeId = -1;
};
