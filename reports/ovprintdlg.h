// The print dialog of the list views: the printer and copies, and the fields
// to print (with their order and widths), the print font, a title, Show
// Totals, Print Selected Items Only and the report format. The chosen fields
// and widths go into the column model only at OK.
#pragma once

#include "display/printing.h"

#include <QDialog>
#include <QTableWidget>

class CAppContext;
class CHeaderMgr;
class CPrinterChooser;
class QCheckBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QSpinBox;

// The list of the fields to print: Width and Heading, one row per field,
// each row's first cell carrying its column of the column model.
class CPrintFieldsListCtrl : public QTableWidget
{
    Q_OBJECT
public:
    explicit CPrintFieldsListCtrl(QWidget* parent = nullptr);
    // The selected rows in ascending order; the first, or -1.
    QList<int> SelectedRows() const;
    int SelectedRow() const;
    // Selects only this row and gives it the focus (-1: nothing).
    void SelectOnly(int row);
};

class COVPrintDlg : public QDialog, public IListPrintDialog
{
    Q_OBJECT
public:
    // Column-model kinds of the notes and the contact lists.
    static constexpr int kNotesAvailable = 10;
    static constexpr int kNotesPrint = 11;
    static constexpr int kContactAvailable = 26;

    // The column model defaults to the context's; the print font is the
    // context's session's. The context must outlive the dialog.
    COVPrintDlg(CAppContext& context, bool bPreview, bool bSetupOnly, int availableKind, int printKind,
                unsigned flags, QWidget* parent = nullptr, CHeaderMgr* pHeaderMgr = nullptr);
    ~COVPrintDlg() override;

    // Shows the dialog over the printer; true after OK, with the printer's
    // choice written back.
    bool DoModal(QPrinter& printer, CPrintInfo& info) override;

    // ---- IListPrintDialog
    void SetTitle(const QString& title) override { m_strTitle = title; }
    QString GetTitle() const override { return m_strTitle; }
    bool GetShowTotals() const override { return m_bShowTotals; }
    bool GetSelectedOnly() const override { return m_bSelectedOnly; }
    bool IsCatalogFormat() const override { return m_bCatalog; }
    bool IsTableFormat() const override { return m_bTable; }
    bool IsDetailedFormat() const override { return m_bDetailed; }

    // ---- the choices, read after OK
    QString m_strTitle;
    bool m_bPreview = false;
    int m_nAvailableKind = kNotesAvailable;
    int m_nPrintKind = kNotesPrint;
    bool m_bCatalog = false;
    bool m_bTable = true;
    bool m_bDetailed = false;
    bool m_bShowTotals = true;
    bool m_bSelectedOnly = false;

    // ---- controls
    QListWidget* m_pAvailable = nullptr;       // 1068
    CPrintFieldsListCtrl* m_pFields = nullptr; // 2140
    QPushButton* m_pSelect = nullptr;          // 1069
    QPushButton* m_pUnselect = nullptr;        // 1070
    QPushButton* m_pMoveUp = nullptr;          // 2073
    QPushButton* m_pMoveDown = nullptr;        // 2074
    QSpinBox* m_pWidth = nullptr;              // 1009
    QPushButton* m_pFont = nullptr;            // 2072
    QLineEdit* m_pTitle = nullptr;             // 2075
    QCheckBox* m_pShowTotals = nullptr;        // 2139
    QCheckBox* m_pSelectedOnly = nullptr;      // 1246
    QRadioButton* m_pCatalog = nullptr;        // 1243
    QRadioButton* m_pDetailed = nullptr;       // 1244
    QRadioButton* m_pTableFormat = nullptr;    // 1245
    CPrinterChooser* m_pPrinter = nullptr;
    // The pages' orientation, as Print Setup offers it.
    QRadioButton* m_pPortrait = nullptr;
    QRadioButton* m_pLandscape = nullptr;

    // Fills the lists and shows the choices (done by DoModal; tests call it
    // to work on the dialog directly).
    void OnInitDialog();
    // OK: refused with no field chosen.
    void accept() override;

    // ---- the buttons and notifications
    void OnSelect();
    void OnUnselect();
    void OnMoveUp();
    void OnMoveDown();
    void OnFont();
    void OnFormatChanged();
    void UpdateButtons();

private:
    void OnWidthChanged(int width);
    void OnFieldSelectionChanged();
    void MoveRow(int from, int to);
    void EnableChooser(bool enable);
    // The row's width as the dialog shows it.
    static int RowWidth(const QTableWidget* table, int row);

    CAppContext& m_context;
    CHeaderMgr* m_pHeaderMgr;
    bool m_bUpdatingWidth = false;
};
