// A note whose quantity is empty counts no pieces and adds no value to the
// sums of its list: the list's own sums, the printed totals block and the
// Totals dialog give the same figures, for all the rows and for a selection.
#include "collection/columns/headermgr.h"
#include "collection/lists/mdlistview.h"
#include "data/records/collectionitemsset.h"
#include "notes/totalsdlg.h"
#include "platform/ui/scriptedprompts.h"
#include "reports/appprinter.h"
#include "reports/modal.h"
#include "reports/ovprintdlg.h"
#include "res/commands.h"
#include "test_mainframe_fixture.h"
#include "tests/reports/test_print_support.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>

namespace frametest {
namespace {

class EmptyQuantity : public FrameTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(FrameTest::SetUp());
        UseDefaultColumns();
        // The print columns are set here, before the notes are added, so that every print in the
        // test uses the same two-column table.
        CHeaderMgr* columns = CCollectionModels::Of(theApp().Context()).Columns();
        // Two columns that fit across the page.
        columns->SetPrintColumns(11, {columns->FindMasterColumn(79), columns->FindMasterColumn(0)});
        // The current default locale is kept so TearDown can restore it; US English makes the
        // money figures come out as "$4.00" in the PDF and the dialog.
        m_previous = QLocale();
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        // PrintedTotals reads back the text of the PDF this printer writes; TearDown clears the
        // printer again before the frame goes.
        printtest::InstallLetterPdfPrinter();
        // In the empty box: two notes of two and five pieces, and between
        // them a note whose quantity was never given.
        const char* const notes[] = {
            "INSERT INTO [My Collection] ([ID], [TypeID], [VarietyID], [CollectionId], [Quantity], "
            "[Amount Paid], [Current Value], [Sold For]) VALUES (6, 1, 11, 3, 2, 1.5, 10, 4)",
            "INSERT INTO [My Collection] ([ID], [TypeID], [VarietyID], [CollectionId], [Quantity], "
            "[Amount Paid], [Current Value]) VALUES (7, 2, 12, 3, NULL, 2.25, 7)",
            "INSERT INTO [My Collection] ([ID], [TypeID], [VarietyID], [CollectionId], [Quantity], "
            "[Amount Paid], [Current Value], [Sold For]) VALUES (8, 2, 12, 3, 5, 0.25, 3, 1)",
        };
        // Note 7 is stored with a NULL quantity but a paid amount and a current value, so it tests
        // which sums ignore a missing quantity and which do not.
        for (const char* sql : notes)
            ASSERT_NO_FATAL_FAILURE(Exec(QString::fromLatin1(sql)));
    }
    void TearDown() override
    {
        SetAppPrinter(nullptr);
        FrameTest::TearDown();
        QLocale::setDefault(m_previous);
    }

    // The rows of the notes, in the list's order.
    QList<int> RowsOf(CMDListView& list, const QList<qint32>& ids)
    {
        // Rows come back in list order, not in the order of ids; ids with no row are skipped, and
        // a record set of another type gives an empty list. The record set is left at the last row
        // visited.
        QList<int> rows;
        auto* notes = dynamic_cast<CCollectionItemsSet*>(list.GetRecordSet());
        for (int row = 0; notes && row < list.GetItemCount(); ++row) {
            notes->SetAbsolutePosition(row);
            if (ids.contains(notes->m_ID))
                rows.append(row);
        }
        return rows;
    }

    // The totals block of the list printed (all its rows, or the selection)
    // in the table layout: "count|cost|value|sales".
    QString PrintedTotals(CMDListView& list, bool selection)
    {
        const QString path =
            m_dir.filePath(selection ? QStringLiteral("sel.pdf") : QStringLiteral("all.pdf"));
        // The scripted prompt answers the save dialog with the PDF path, so the print goes to this
        // file without a real file chooser.
        ScopedScriptedPrompts prompts;
        prompts.AnswerSaveFile(path);
        {
            // Only the print options dialog is accepted, with table layout, totals and the
            // selection flag set; any other modal dialog is rejected.
            ScopedModalDialogRunner runner([=](QDialog& dialog) {
                auto* dlg = qobject_cast<COVPrintDlg*>(&dialog);
                if (!dlg)
                    return int(QDialog::Rejected);
                dlg->m_pTableFormat->setChecked(true);
                dlg->m_pShowTotals->setChecked(true);
                dlg->m_pSelectedOnly->setChecked(selection);
                dlg->accept();
                return int(QDialog::Accepted);
            });
            // PrintList runs inside the runner's scope so that its modal dialog meets the runner.
            list.PrintList();
        }
        const int pages = printtest::PdfPageCount(path);
        // With no pages the result is a fixed string, so the comparison in the test fails with a
        // readable value.
        if (pages < 1)
            return QStringLiteral("no pages");
        const QString text = printtest::PdfText(path, pages);
        QStringList figures;
        for (const char* caption : {"Number of Coins", "Total Cost", "Total Value", "Total Sales"}) {
            // Each caption is followed by whitespace and then one non-space token; for example
            // "Total Cost   $4.00" gives "$4.00". A caption that is not found gives "?".
            const QRegularExpressionMatch m =
                QRegularExpression(QLatin1String(caption) + QStringLiteral("\\s+(\\S+)")).match(text);
            figures << (m.hasMatch() ? m.captured(1) : QStringLiteral("?"));
        }
        return figures.join(QLatin1Char('|'));
    }

    // The Totals dialog of Ctrl+T: the selection's texts, then the list's.
    QPair<QString, QString> DialogTotals()
    {
        QPair<QString, QString> texts;
        const auto join = [](const CTotalsDlg& dialog, std::initializer_list<int> ids) {
            QStringList parts;
            for (int id : ids)
                parts << dialog.GetText(id);
            return parts.join(QLatin1Char('|'));
        };
        QTimer look;
        look.setInterval(0);
        // The zero-interval timer fires inside the dialog's modal loop, reads both rows of texts
        // in count|cost|value|sales order and closes the dialog so OnCommand returns. If no dialog
        // appears, both texts stay empty.
        QObject::connect(&look, &QTimer::timeout, [&] {
            if (auto* totals = dynamic_cast<CTotalsDlg*>(QApplication::activeModalWidget())) {
                texts = {join(*totals, {158, 160, 159, 161}), join(*totals, {162, 164, 163, 165})};
                totals->close();
            }
        });
        look.start();
        EXPECT_TRUE(frame->OnCommand(cmd::ID_SHOW_TOTALS));
        look.stop();
        return texts;
    }

    QLocale m_previous;
    QTemporaryDir m_dir;
};

std::string Figures(qint64 quantity, const COleCurrency& cost, const COleCurrency& value,
                    const COleCurrency& sales)
{
    const auto money = [](const COleCurrency& c) {
        // Amounts are printed as the raw m_cur integer, in ten-thousandths: 4.00 becomes 40000.
        return c.GetStatus() == COleCurrency::valid ? QString::number(c.m_cur) : QStringLiteral("not valid");
    };
    return QStringLiteral("%1|%2|%3|%4")
        .arg(quantity)
        .arg(money(cost), money(value), money(sales))
        .toStdString();
}

TEST_F(EmptyQuantity, CountsNothingAndAddsNoValueWhereverTheListIsSummed)
{
    ASSERT_NO_FATAL_FAILURE(MakeFrame());
    ASSERT_NO_FATAL_FAILURE(ListCollection(kEmpty));
    CMDListView* list = frame->GetActiveListView();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->GetItemCount(), 3);

    const struct
    {
        const char* label;
        QList<qint32> selected;
        // Ten-thousandths: count|cost|value|sales.
        const char* members;
        // As printed and shown: count|cost|value|sales.
        const char* shown;
    } kCases[] = {
        // 2 + 5 pieces; 1.50 + 2.25 + 0.25; 2 x 10 + 5 x 3; 4 + 1.
        {"every note", {6, 7, 8}, "7|40000|350000|50000", "7|$4.00|$35.00|$5.00"},
        {"the empty one and the five", {7, 8}, "5|25000|150000|10000", "5|$2.50|$15.00|$1.00"},
        {"the empty one alone", {7}, "0|22500|0|0", "0|$2.25|$0.00|$0.00"},
    };
    const char* const kAllMembers = "7|40000|350000|50000";
    const char* const kAllShown = "7|$4.00|$35.00|$5.00";

    // The all-rows sums are checked twice, through the Totals getters and through Reported(false),
    // with the cost taken from Compute.
    const COleCurrency cost = list->Totals().Compute();
    // Every note: the count is 2 + 5 = 7 because NULL adds nothing, and the value is 2 x 10 + 5 x
    // 3 = 35. The 7 stored for note 7 is left out, yet its 2.25 paid still counts toward the cost
    // of 4.00.
    EXPECT_EQ(Figures(list->Totals().Quantity(), list->Totals().Cost(), list->Totals().Value(),
                      list->Totals().Reported(false).sales),
              std::string(kAllMembers));
    EXPECT_EQ(Figures(list->Totals().Reported(false).quantity, cost, list->Totals().Reported(false).value,
                      list->Totals().Reported(false).sales),
              std::string(kAllMembers));
    EXPECT_EQ(PrintedTotals(*list, false).toStdString(), kAllShown);

    for (const auto& c : kCases) {
        SCOPED_TRACE(c.label);
        // Each case starts from an empty selection, so the selected rows are exactly the case's
        // notes.
        list->DeselectAll();
        for (int row : RowsOf(*list, c.selected))
            list->SelectRow(row);
        ASSERT_EQ(list->GetSelectedCount(), c.selected.size());
        EXPECT_EQ(Figures(list->Totals().Reported(true).quantity, list->Totals().Reported(true).cost,
                          list->Totals().Reported(true).value, list->Totals().Reported(true).sales),
                  std::string(c.members));
        EXPECT_EQ(PrintedTotals(*list, true).toStdString(), c.shown);
        // The command state is refreshed before Show Totals is checked, so the check sees the
        // current selection.
        frame->UpdateCommandUI();
        ASSERT_TRUE(frame->IsCommandEnabled(cmd::ID_SHOW_TOTALS));
        const QPair<QString, QString> dialog = DialogTotals();
        EXPECT_EQ(dialog.first.toStdString(), c.shown);
        // Whatever is selected, the second row of the dialog must still show the totals of every
        // row.
        EXPECT_EQ(dialog.second.toStdString(), kAllShown);
    }
}

} // namespace
} // namespace frametest
