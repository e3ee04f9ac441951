// The list views' print dialog over a real column model: its start state,
// choosing, removing and ordering fields, widths that reach the model only
// at OK, the formats, the contact lists, the fixed sets and the font.

#include "collection/columns/headermgr.h"
#include "reports/modal.h"
#include "reports/ovprintdlg.h"
#include "reports/printsetupdlg.h"
#include "support/listedcolumns.h"
#include "support/testsession.h"

#include <QCheckBox>
#include <QFontDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Maps each column of the set to its code, with -1 for a null entry, so one list comparison
// catches both a changed order and a removed or added column.
QList<int> Codes(const CColumnArray* set)
{
    QList<int> codes;
    for (const CColumnInfo* c : *set)
        codes.append(c ? int(c->GetCode()) : -1);
    return codes;
}

// Reads the text in column 1 of each row. Column 0 of the fields table holds the width, whose
// header StartState checks, so column 1 is where the heading sits.
QStringList Headings(const QTableWidget* table)
{
    QStringList headings;
    for (int row = 0; row < table->rowCount(); ++row)
        headings.append(table->item(row, 1)->text());
    return headings;
}

// Each test gets its own CHeaderMgr, reset to its defaults in SetUp, so changes written at OK
// never carry into the next test.
class PrintDialogTest : public ::testing::Test
{
protected:
    void SetUp() override { m_mgr.ResetToDefaults(); }

    // Default arguments pass 10 and 11 through to the dialog, and the tests read the column set
    // for 11 through m_mgr.GetColumnArray(11). The title is set before OnInitDialog so that the
    // title field starts with it.
    std::unique_ptr<COVPrintDlg> Make(int available = 10, int print = 11)
    {
        auto dlg = std::make_unique<COVPrintDlg>(theSession().Context(), false, false, available, print, 0,
                                                 nullptr, &m_mgr);
        dlg->m_strTitle = QStringLiteral("My Collection");
        dlg->OnInitDialog();
        return dlg;
    }
    // Selects the available fields with these headings.
    static void SelectAvailable(COVPrintDlg& dlg, const QStringList& headings)
    {
        // The old selection is cleared first, so only the named headings end up selected. A
        // heading that appears more than once is selected every time it occurs.
        dlg.m_pAvailable->clearSelection();
        for (int i = 0; i < dlg.m_pAvailable->count(); ++i)
            if (headings.contains(dlg.m_pAvailable->item(i)->text()))
                dlg.m_pAvailable->item(i)->setSelected(true);
    }

    // The dialogs keep a pointer to this model. They are created inside each test, so they are
    // destroyed before the fixture that owns m_mgr.
    CHeaderMgr m_mgr;
};

} // namespace

TEST_F(PrintDialogTest, StartState)
{
    auto dlg = Make();
    EXPECT_EQ(dlg->windowTitle(), QStringLiteral("Print"));
    EXPECT_EQ(dlg->m_pAvailable->count(), testsupport::ListedNoteColumns());
    EXPECT_EQ(dlg->m_pFields->rowCount(), int(m_mgr.GetColumnArray(11)->size()));
    EXPECT_EQ(dlg->m_pFields->horizontalHeaderItem(0)->text(), QStringLiteral("Width"));
    EXPECT_EQ(dlg->m_pTitle->text(), QStringLiteral("My Collection"));
    EXPECT_TRUE(dlg->m_pShowTotals->isChecked());
    EXPECT_TRUE(dlg->m_pShowTotals->isEnabled());
    EXPECT_FALSE(dlg->m_pSelectedOnly->isChecked());
    EXPECT_TRUE(dlg->m_pTableFormat->isChecked());
    // Nothing is selected in either list at the start, so all four buttons that act on a selection
    // begin disabled.
    for (QPushButton* b : {dlg->m_pSelect, dlg->m_pUnselect, dlg->m_pMoveUp, dlg->m_pMoveDown})
        EXPECT_FALSE(b->isEnabled()) << b->text().toStdString();

    // Here the second constructor argument is true, and the same dialog shows a different window
    // title.
    COVPrintDlg preview(theSession().Context(), true, false, 10, 11, 0, nullptr, &m_mgr);
    preview.OnInitDialog();
    EXPECT_EQ(preview.windowTitle(), QStringLiteral("Print Preview"));
}

TEST_F(PrintDialogTest, ContactListsHaveNoTotalsAndNoCatalog)
{
    // With the contact available set and print kind 30, totals start unchecked and cannot be
    // turned on, and the catalog format cannot be chosen.
    auto dlg = Make(COVPrintDlg::kContactAvailable, 30);
    EXPECT_FALSE(dlg->m_pShowTotals->isChecked());
    EXPECT_FALSE(dlg->m_pShowTotals->isEnabled());
    EXPECT_FALSE(dlg->m_pCatalog->isEnabled());
    EXPECT_EQ(dlg->m_pAvailable->count(), 13);
}

TEST_F(PrintDialogTest, FixedSetsCannotBeChosen)
{
    for (int kind : {31, 33, 35}) {
        auto dlg = Make(COVPrintDlg::kContactAvailable, kind);
        EXPECT_FALSE(dlg->m_pAvailable->isEnabled()) << kind;
        EXPECT_FALSE(dlg->m_pSelect->isEnabled());
        EXPECT_FALSE(dlg->m_pUnselect->isEnabled());
        EXPECT_FALSE(dlg->m_pDetailed->isEnabled());
    }
    // Kind 30 is the contrast case: the same available set with a print kind that still lets
    // fields be chosen.
    auto open = Make(COVPrintDlg::kContactAvailable, 30);
    EXPECT_TRUE(open->m_pAvailable->isEnabled());
}

TEST_F(PrintDialogTest, SelectingFields)
{
    auto dlg = Make();
    const QStringList before = Headings(dlg->m_pFields);
    ASSERT_FALSE(before.isEmpty());
    // A field already listed adds nothing.
    SelectAvailable(*dlg, {before.first()});
    EXPECT_TRUE(dlg->m_pSelect->isEnabled());
    dlg->OnSelect();
    EXPECT_EQ(Headings(dlg->m_pFields), before);

    // Without a selected row new fields go to the end.
    QStringList extra;
    // Takes the first three available headings that are not yet rows. The later steps need exactly
    // three, which the assertion below enforces.
    for (int i = 0; i < dlg->m_pAvailable->count() && extra.size() < 3; ++i)
        if (!before.contains(dlg->m_pAvailable->item(i)->text()))
            extra.append(dlg->m_pAvailable->item(i)->text());
    ASSERT_EQ(extra.size(), 3);
    SelectAvailable(*dlg, {extra[0]});
    dlg->OnSelect();
    EXPECT_EQ(Headings(dlg->m_pFields), before + QStringList{extra[0]});

    // With a selected row they go in at its index, one after the other.
    dlg->m_pFields->SelectOnly(1);
    SelectAvailable(*dlg, {extra[1], extra[2]});
    dlg->OnSelect();
    const QStringList after = Headings(dlg->m_pFields);
    EXPECT_EQ(after.mid(1, 3), (QStringList{extra[1], extra[2], before[1]}));
    // The new row shows the column's width.
    EXPECT_EQ(
        dlg->m_pFields->item(1, 0)->text().toInt(),
        CColumnInfo::FromItemData(dlg->m_pFields->item(1, 0)->data(CColumnInfo::kItemDataRole))->GetWidth());
}

TEST_F(PrintDialogTest, UnselectAndMove)
{
    auto dlg = Make();
    // The table is cut to three rows, so the last row is index 2 for the move-down and unselect
    // checks.
    while (dlg->m_pFields->rowCount() > 3)
        dlg->m_pFields->removeRow(3);
    const QStringList three = Headings(dlg->m_pFields);

    dlg->m_pFields->SelectOnly(0);
    EXPECT_TRUE(dlg->m_pMoveDown->isEnabled());
    // Moving down swaps rows 0 and 1, and the selection follows the moved row to index 1. OnMoveUp
    // then puts the order back.
    dlg->OnMoveDown();
    EXPECT_EQ(Headings(dlg->m_pFields), (QStringList{three[1], three[0], three[2]}));
    EXPECT_EQ(dlg->m_pFields->SelectedRow(), 1);
    dlg->OnMoveUp();
    EXPECT_EQ(Headings(dlg->m_pFields), three);

    dlg->m_pFields->SelectOnly(2);
    EXPECT_FALSE(dlg->m_pMoveDown->isEnabled()); // the last row
    // Unselecting the last of three leaves two and selects nothing.
    dlg->OnUnselect();
    EXPECT_EQ(Headings(dlg->m_pFields), three.mid(0, 2));
    EXPECT_EQ(dlg->m_pFields->SelectedRow(), -1);
    EXPECT_FALSE(dlg->m_pUnselect->isEnabled());
    // Unselecting the first selects the row that moved into its place.
    dlg->m_pFields->SelectOnly(0);
    dlg->OnUnselect();
    EXPECT_EQ(Headings(dlg->m_pFields), QStringList{three[1]});
    EXPECT_EQ(dlg->m_pFields->SelectedRow(), 0);
}

TEST_F(PrintDialogTest, FormatsTurnTheChooserOffAndOn)
{
    auto dlg = Make();
    // Catalog turns off the field table and the font button. Detailed also turns off the available
    // list. Table turns all three back on.
    dlg->m_pCatalog->setChecked(true);
    EXPECT_FALSE(dlg->m_pFields->isEnabled());
    EXPECT_FALSE(dlg->m_pFont->isEnabled());
    dlg->m_pDetailed->setChecked(true);
    EXPECT_FALSE(dlg->m_pFields->isEnabled());
    EXPECT_FALSE(dlg->m_pAvailable->isEnabled());
    dlg->m_pTableFormat->setChecked(true);
    EXPECT_TRUE(dlg->m_pFields->isEnabled());
    EXPECT_TRUE(dlg->m_pAvailable->isEnabled());
    EXPECT_TRUE(dlg->m_pFont->isEnabled());

    dlg->m_pDetailed->setChecked(true);
    // Accept turns the chosen radio button into the three format flags, with only the detailed
    // flag set.
    dlg->accept();
    EXPECT_TRUE(dlg->m_bDetailed);
    EXPECT_FALSE(dlg->m_bTable);
    EXPECT_FALSE(dlg->m_bCatalog);
}

TEST_F(PrintDialogTest, WidthsReachTheModelOnlyAtOk)
{
    const QList<int> codes = Codes(m_mgr.GetColumnArray(11));
    // Two widths are taken: the first print column's own width and the width of the master column
    // with the same code. This shows later that OK changes only the print column's width.
    const quint16 firstWidth = m_mgr.GetColumnArray(11)->first()->GetWidth();
    const quint16 tableWidth = m_mgr.FindMasterColumn(codes.first())->GetWidth();

    // Cancel: the model is as it was.
    {
        auto dlg = Make();
        dlg->m_pFields->SelectOnly(0);
        // The width spin box writes to the selected row's cell at once, but the model keeps its
        // old width until OK.
        dlg->m_pWidth->setValue(firstWidth + 40);
        EXPECT_EQ(dlg->m_pFields->item(0, 0)->text().toInt(), firstWidth + 40);
        EXPECT_EQ(m_mgr.GetColumnArray(11)->first()->GetWidth(), firstWidth);
        dlg->m_pFields->removeRow(1);
        // Reject throws away both the width change and the removed row. Codes and width match the
        // snapshot.
        dlg->reject();
        EXPECT_EQ(Codes(m_mgr.GetColumnArray(11)), codes);
        EXPECT_EQ(m_mgr.GetColumnArray(11)->first()->GetWidth(), firstWidth);
    }
    // OK: the rows, in order, with their widths; the table column keeps its own.
    {
        auto dlg = Make();
        dlg->m_pFields->SelectOnly(0);
        dlg->m_pWidth->setValue(firstWidth + 40);
        dlg->m_pFields->removeRow(1);
        dlg->m_pTitle->setText(QStringLiteral("Inventory"));
        dlg->m_pSelectedOnly->setChecked(true);
        dlg->accept();
        EXPECT_EQ(dlg->result(), QDialog::Accepted);
        QList<int> expected = codes;
        // removeAt(1) mirrors removeRow(1), so the expected codes are the old order without the
        // second column.
        expected.removeAt(1);
        EXPECT_EQ(Codes(m_mgr.GetColumnArray(11)), expected);
        EXPECT_EQ(m_mgr.GetColumnArray(11)->first()->GetWidth(), firstWidth + 40);
        EXPECT_EQ(m_mgr.FindMasterColumn(codes.first())->GetWidth(), tableWidth);
        EXPECT_EQ(dlg->m_strTitle, QStringLiteral("Inventory"));
        EXPECT_TRUE(dlg->m_bSelectedOnly);
        EXPECT_TRUE(dlg->m_bShowTotals);
    }
}

TEST_F(PrintDialogTest, OkWithoutFieldsIsIgnored)
{
    auto dlg = Make();
    // Accept with an empty field table is refused and leaves the model's column set unchanged.
    dlg->m_pFields->setRowCount(0);
    const QList<int> codes = Codes(m_mgr.GetColumnArray(11));
    dlg->accept();
    EXPECT_NE(dlg->result(), QDialog::Accepted);
    EXPECT_EQ(Codes(m_mgr.GetColumnArray(11)), codes);
}

TEST_F(PrintDialogTest, DoModalWritesThePrinterChoice)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    CPrintInfo info;
    COVPrintDlg dlg(theSession().Context(), false, false, 10, 11, 0, nullptr, &m_mgr);
    // The same dialog and printer are used for both passes. The rejected pass runs first, so the
    // copy count of 1 is the printer's own value. The accepted pass then writes the 3 set in the
    // spin box.
    for (bool confirm : {false, true}) {
        ScopedModalDialogRunner runner([&](QDialog& dialog) {
            EXPECT_EQ(&dialog, &dlg);
            dlg.m_pPrinter->m_pCopies->setValue(3);
            if (confirm)
                dlg.accept();
            return confirm ? int(QDialog::Accepted) : int(QDialog::Rejected);
        });
        EXPECT_EQ(dlg.DoModal(printer, info), confirm);
        EXPECT_EQ(printer.copyCount(), confirm ? 3 : 1);
    }
}

TEST_F(PrintDialogTest, FontBecomesTheApplicationsPrintFont)
{
    auto dlg = Make();
    QString family;
    ScopedModalDialogRunner runner([&family](QDialog& dialog) {
        auto* fonts = qobject_cast<QFontDialog*>(&dialog);
        EXPECT_NE(fonts, nullptr);
        if (fonts) {
            // The family is read back from the font dialog and not taken from the request, because
            // the dialog may resolve to another family. The stored point size is checked as 10,
            // not the 14 chosen.
            fonts->setCurrentFont(QFont(QStringLiteral("Liberation Serif"), 14));
            family = fonts->currentFont().family();
        }
        return int(QDialog::Accepted);
    });
    dlg->OnFont();
    ASSERT_NE(theSession().Settings().GetPrintFont(), nullptr);
    EXPECT_FALSE(family.isEmpty());
    EXPECT_EQ(theSession().Settings().GetPrintFont()->family(), family);
    EXPECT_EQ(theSession().Settings().GetPrintFont()->pointSize(), 10);
    // Clears the session's print font so that later tests start without one.
    theSession().Settings().SetPrintFont(nullptr);
}

// The font chosen goes to the session of the context the dialog was made
// with; another session's font stays as it was.
TEST_F(PrintDialogTest, FontGoesToTheSessionOfTheDialogsContext)
{
    TestSession other;
    // The main session's font is cleared first, so the final null check shows that OnFont left it
    // alone.
    theSession().Settings().SetPrintFont(nullptr);
    COVPrintDlg dlg(other.Context(), false, false, 10, 11, 0, nullptr, &m_mgr);
    ScopedModalDialogRunner runner([](QDialog& dialog) {
        if (auto* fonts = qobject_cast<QFontDialog*>(&dialog))
            fonts->setCurrentFont(QFont(QStringLiteral("Liberation Serif"), 14));
        return int(QDialog::Accepted);
    });
    dlg.OnFont();
    ASSERT_NE(other.Settings().GetPrintFont(), nullptr);
    EXPECT_EQ(other.Settings().GetPrintFont()->pointSize(), 10);
    EXPECT_EQ(theSession().Settings().GetPrintFont(), nullptr);
}
