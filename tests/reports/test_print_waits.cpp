// What a print of a long notes list waits for, it waits for with the
// window's events turning, a progress window and Cancel: the sums of the
// printed totals (taken beside the window), and the list's keys still being
// read in the background when the job is laid out.

#include "collection/columns/headermgr.h"
#include "collection/model/collectionmodels.h"
#include "collection/model/notesquery.h"
#include "data/records/collectionitemsset.h"
#include "platform/dao/daoconnection.h"
#include "platform/dao/daokeyreader.h"
#include "platform/ui/progressdlg.h"
#include "reports/appprinter.h"
#include "reports/modal.h"
#include "reports/ovprintdlg.h"
#include "reports/previewview.h"
#include "reports/printengine.h"
#include "test_print_support.h"
#include "tests/collection/lists/test_keyscome.h"
#include "tests/collection/lists/test_listview_fixture.h"
#include "tests/support/holdinside.h"

#include <QApplication>
#include <QCheckBox>
#include <QFileInfo>
#include <QItemSelection>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>
#include <atomic>
#include <gtest/gtest.h>

using listtest::kBulkCollection;
using listtest::kBulkCount;
using listtest::kBulkFirst;
using listtest::ShownProgress;

namespace {

// Notes added to the bulk folder: a selection of every other row is past
// the few rows read one by one, and the keys are read in the background.
constexpr int kMoreFirst = 1000;
constexpr int kMoreCount = 2700;
constexpr int kRows = kBulkCount + kMoreCount;

int QuantityOf(int id)
{
    return id < kMoreFirst ? listtest::BulkQuantity(id) : id % 9 + 1;
}

class PrintWaits : public listtest::ListFixture
{
protected:
    void CompleteHooks() override
    {
        m_pEngine = std::make_unique<CPrintEngine>(theSession().Context());
        hooks.printEngine = m_pEngine.get();
    }

    void SetUp() override
    {
        ListFixture::SetUp();
        if (HasFatalFailure())
            return;
        m_locale = QLocale();
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        Db()->connection()->Exec(
            QStringLiteral("WITH RECURSIVE n(i) AS (SELECT %1 UNION ALL SELECT i + 1 FROM n WHERE i < %2) "
                           "INSERT INTO [My Collection] (ID, TypeID, VarietyID, CollectionId, Quantity) "
                           "SELECT i, 1, 10, %3, i % 9 + 1 FROM n")
                .arg(kMoreFirst)
                .arg(kMoreFirst + kMoreCount - 1)
                .arg(kBulkCollection));
        ASSERT_NO_FATAL_FAILURE(Exec(QStringLiteral("UPDATE [My Collection] SET [Serial Number] = 'SN' & "
                                                    "[ID], [Amount Paid] = 2, [Current Value] = 3")));
        CHeaderMgr* mgr = CCollectionModels::Of(theSession().Context()).Columns();
        mgr->SetPrintColumns(11, {mgr->FindMasterColumn(79), mgr->FindMasterColumn(0)});
        printtest::InstallLetterPdfPrinter();
        m_path = m_dir.filePath(QStringLiteral("list.pdf"));
        m_prompts.SetFailureHandler([](const QString& message) { ADD_FAILURE() << message.toStdString(); });
    }
    void TearDown() override
    {
        SetAppPrinter(nullptr);
        QLocale::setDefault(m_locale);
        EXPECT_EQ(m_prompts.PendingAnswers(), 0);
        ListFixture::TearDown();
    }

    // The print dialog answered: the table, its totals, the selection or all.
    static int Confirm(QDialog& dialog, bool selection)
    {
        auto* dlg = qobject_cast<COVPrintDlg*>(&dialog);
        EXPECT_NE(dlg, nullptr);
        if (!dlg)
            return int(QDialog::Rejected);
        dlg->m_pTableFormat->setChecked(true);
        dlg->m_pShowTotals->setChecked(true);
        dlg->m_pSelectedOnly->setChecked(selection);
        dlg->m_pTitle->setText(QStringLiteral("Bulk Notes"));
        dlg->accept();
        return int(QDialog::Accepted);
    }

    // Every other row selected; answers the pieces of the selected notes.
    int SelectEveryOtherRow()
    {
        QItemSelection scattered;
        for (int row = 0; row < view->GetItemCount(); row += 2)
            scattered.select(view->GetListModel()->index(row, 0), view->GetListModel()->index(row, 0));
        view->selectionModel()->select(scattered,
                                       QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        int quantity = 0;
        for (int row = 0; row < kRows; row += 2)
            quantity += QuantityOf(row < kBulkCount ? kBulkFirst + row : kMoreFirst + row - kBulkCount);
        return quantity;
    }

    // The bulk folder with the rows whose keys came at once, the rest read
    // in the background as a folder click reads them.
    void ShowWhileKeysCome()
    {
        auto display = std::make_unique<CCollectionItemsSet>(theSession().Context(), Db());
        auto sel = std::make_unique<CCollectionItemsSet>(theSession().Context(), Db());
        NotesQuery query(*display);
        query.AddCondition(QStringLiteral("[My Collection].[CollectionId] = %1").arg(kBulkCollection))
            .SetOrderBy(QStringLiteral("[My Collection].[ID]"));
        query.Open(*display, dbOpenDynaset, dbReadKeysInBackground);
        query.Open(*sel, dbOpenDynaset);
        const int known = display->GetRecordCount();
        view->ResetRecordPositions();
        view->SetRecordSets(display.release(), sel.release(), query);
        view->SetItemCount(known);
    }

    static int AllQuantity()
    {
        int quantity = 0;
        for (int id = kBulkFirst; id < kBulkFirst + kBulkCount; ++id)
            quantity += QuantityOf(id);
        for (int id = kMoreFirst; id < kMoreFirst + kMoreCount; ++id)
            quantity += QuantityOf(id);
        return quantity;
    }

    QTemporaryDir m_dir;
    QString m_path;
    ScopedScriptedPrompts m_prompts;
    std::unique_ptr<CPrintEngine> m_pEngine;
    QLocale m_locale;
};

// The sums of the totals page are held inside their statement: the window's
// timers go on firing meanwhile (the sums run beside it), a progress window
// comes up, and its Cancel stops the print (no file) where the sums are let
// go in the other cases; the page then shows the right pieces.
TEST_F(PrintWaits, TheTotalsPageIsSummedWithTheEventsTurning)
{
    const struct
    {
        const char* label;
        bool selection;
        // Where the sums' statement is told from the list's own.
        const char* needle;
        bool cancel;
    } kCases[] = {
        {"a scattered selection", true, "\"Sold For\" FROM", false},
        {"the whole list", false, "sum(\"Sold For\")", false},
        {"a scattered selection, cancelled", true, "\"Sold For\" FROM", true},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.label);
        QFile::remove(m_path);
        ShowCollection(kBulkCollection);
        BuildHeader();
        ASSERT_EQ(view->GetItemCount(), kRows);
        const int quantity = c.selection ? SelectEveryOtherRow() : AllQuantity();

        testsupport::HoldInsideStatement hold(c.needle, false);
        bool turnedWhileHeld = false;
        bool progressSeen = false;
        QTimer look;
        look.setInterval(0);
        QObject::connect(&look, &QTimer::timeout, [&] {
            if (!hold.Inside())
                return;
            turnedWhileHeld = true;
            CProgressDlg* progress = ShownProgress();
            if (!progress)
                return;
            progressSeen = true;
            if (c.cancel)
                progress->GetCancelButton()->click();
            hold.Release(false);
        });
        look.start();
        {
            ScopedModalDialogRunner runner([&](QDialog& dialog) { return Confirm(dialog, c.selection); });
            m_prompts.AnswerSaveFile(m_path);
            view->PrintList();
        }
        look.stop();
        EXPECT_TRUE(hold.Held());
        EXPECT_TRUE(turnedWhileHeld) << "the window turned while the totals were summed";
        EXPECT_TRUE(progressSeen);
        EXPECT_EQ(ShownProgress(), nullptr);
        if (c.cancel) {
            EXPECT_FALSE(QFileInfo::exists(m_path)) << "a cancelled print leaves no file";
            continue;
        }
        ASSERT_TRUE(QFileInfo::exists(m_path));
        const int pages = printtest::PdfPageCount(m_path);
        const QString last = printtest::PdfText(m_path, pages);
        EXPECT_TRUE(last.contains(QRegularExpression(QStringLiteral("Number of Coins\\s+%1").arg(quantity))))
            << last.toStdString();
    }
}

// The list's keys still being read when the job is laid out: the window's
// timers fire while they come, a progress window with Cancel comes up; once
// they are in every row prints, and Cancel ends the job before its first page.
TEST_F(PrintWaits, TheJobWaitsForTheKeysStillComingWithTheEventsTurning)
{
    const struct
    {
        const char* label;
        bool preview;
        bool cancel;
    } kCases[] = {
        {"print", false, false},
        {"print, cancelled", false, true},
        {"preview", true, false},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.label);
        QFile::remove(m_path);
        // The background read of the list's keys held where it starts.
        listtest::HeldKeyReads keys;
        std::atomic<bool>& reading = keys.state().reading;
        std::atomic<bool>& letGo = keys.state().letGo;
        ShowWhileKeysCome();
        BuildHeader();
        ASSERT_FALSE(view->HasAllRows());

        bool confirmed = false;
        bool turnedWhileComing = false;
        bool progressSeen = false;
        int pages = 0;
        QTimer look;
        look.setInterval(0);
        QObject::connect(&look, &QTimer::timeout, [&] {
            if (!confirmed || !reading || letGo)
                return;
            turnedWhileComing = true;
            if (CProgressDlg* progress = ShownProgress()) {
                progressSeen = true;
                if (c.cancel)
                    progress->GetCancelButton()->click();
                else
                    letGo = true;
            }
        });
        look.start();
        {
            ScopedModalDialogRunner runner([&](QDialog& dialog) {
                if (auto* preview = qobject_cast<CPhonePreviewView*>(&dialog)) {
                    pages = preview->PageCount();
                    return int(QDialog::Rejected);
                }
                confirmed = true;
                return Confirm(dialog, false);
            });
            if (c.preview) {
                EXPECT_TRUE(view->PrintPreview());
            } else {
                m_prompts.AnswerSaveFile(m_path);
                view->PrintList();
            }
        }
        look.stop();
        letGo = true;
        EXPECT_TRUE(turnedWhileComing) << "the window turned while the keys came";
        EXPECT_TRUE(progressSeen);
        EXPECT_EQ(ShownProgress(), nullptr);
        if (c.cancel) {
            EXPECT_FALSE(QFileInfo::exists(m_path));
            continue;
        }
        EXPECT_TRUE(view->HasAllRows());
        EXPECT_EQ(view->GetPrintRows().size(), kRows);
        if (c.preview) {
            EXPECT_EQ(pages, view->GetPrintPageCount());
            EXPECT_GT(pages, 2);
        } else {
            ASSERT_TRUE(QFileInfo::exists(m_path));
            EXPECT_EQ(printtest::PdfPageCount(m_path), view->GetPrintPageCount());
        }
    }
}

} // namespace
