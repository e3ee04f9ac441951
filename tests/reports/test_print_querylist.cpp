// The saved-queries list of the View By page on the page engine: the
// queries print in the list's order with the chosen columns, all of them or
// the selection; a query gone since the list was filled aborts the job; the
// preview shows the pages the job prints; an empty list leaves Print and
// Print Preview off and starts nothing.

#include "collection/columns/columninfo.h"
#include "collection/columns/headermgr.h"
#include "collection/lists/otherlistview.h"
#include "collection/model/collectionmodels.h"
#include "collection/model/viewbynodes.h"
#include "data/records/querydisplayset.h"
#include "data/session/view.h"
#include "data/statements/savedqueries.h"
#include "platform/ui/scriptedprompts.h"
#include "reports/appprinter.h"
#include "reports/modal.h"
#include "reports/ovprintdlg.h"
#include "reports/previewview.h"
#include "reports/printengine.h"
#include "res/commands.h"
#include "support/fixtures.h"
#include "test_print_support.h"
#include "tests/collection/model/testdocument.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <utility>

namespace {

struct QueryRow
{
    const char* name;
    const char* sql;
};

// Stored in this order; the list shows them by name.
constexpr QueryRow kQueries[] = {
    {"Ohio nationals", "SELECT * FROM [My Collection] WHERE [NationalState] = 'Ohio'"},
    {"Big notes", "SELECT * FROM [My Collection] WHERE [Quantity] > 1"},
    {"Dealer's picks", "SELECT * FROM [My Collection] WHERE [DealerId] > 0"},
};

class QueriesListPrintTest : public testsupport::AppDatabaseTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(AppDatabaseTest::SetUp());
        m_locale = QLocale();
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        CCollectionModels::Of(theSession().Context()).SetColumnModelFactory(&m_columns);
        CCollectionModels::Of(theSession().Context()).Columns()->ResetToDefaults();
        for (const QueryRow& row : kQueries)
            savedqueries::Create(*Db(), QString::fromUtf8(row.name), QString::fromUtf8(row.sql));
        m_doc = std::make_unique<TestDocument>();
        m_doc->SetCurrentObject(&m_folder);
        ListHooks hooks;
        m_pEngine = std::make_unique<CPrintEngine>(theSession().Context());
        hooks.printEngine = m_pEngine.get();
        list = std::make_unique<COtherListView>(theSession().Context(), hooks);
        list->resize(600, 400);
        m_doc->AddView(list.get());
        // The View By page is shown: its list is the active one.
        m_doc->list = list.get();
        list->SetListMode(COtherListView::kModeQueries);
        ASSERT_TRUE(FillQueriesList(*list));
        printtest::InstallLetterPdfPrinter();
        m_path = m_dir.filePath(QStringLiteral("queries.pdf"));
        m_prompts.SetFailureHandler([](const QString& message) { ADD_FAILURE() << message.toStdString(); });
    }
    void TearDown() override
    {
        SetAppPrinter(nullptr);
        EXPECT_EQ(m_prompts.PendingAnswers(), 0);
        list.reset();
        m_doc.reset();
        CCollectionModels::Of(theSession().Context()).SetColumnModelFactory(nullptr);
        QLocale::setDefault(m_locale);
        AppDatabaseTest::TearDown();
    }

    // The print set of the queries list: these columns, wide enough for
    // their texts (widths in screen pixels).
    static void SetPrintColumns(const QList<int>& codes)
    {
        CHeaderMgr* mgr = CCollectionModels::Of(theSession().Context()).Columns();
        CColumnArray columns;
        for (const int code : codes) {
            CColumnInfo* column = code == CQueryDisplaySet::kCodeName ? mgr->FindContactColumn(code)
                                                                      : mgr->FindMasterColumn(code);
            ASSERT_NE(column, nullptr) << code;
            column->SetWidth(code == CQueryDisplaySet::kCodeName ? 192 : 528);
            columns.append(column);
        }
        mgr->SetPrintColumns(COtherListView::PrintFieldKindOf(COtherListView::kModeQueries), columns);
    }

    // Confirms the list print dialog in the table layout.
    static ModalDialogRunner Confirm(bool selection, bool totals = false,
                                     const std::function<void()>& afterAccept = {})
    {
        return [=](QDialog& dialog) {
            auto* dlg = qobject_cast<COVPrintDlg*>(&dialog);
            EXPECT_NE(dlg, nullptr);
            if (!dlg)
                return int(QDialog::Rejected);
            dlg->m_pTableFormat->setChecked(true);
            dlg->m_pShowTotals->setChecked(totals);
            dlg->m_pSelectedOnly->setChecked(selection);
            dlg->accept();
            if (afterAccept)
                afterAccept();
            return int(QDialog::Accepted);
        };
    }

    void SelectRows(const QList<int>& rows)
    {
        list->DeselectAll();
        for (const int row : rows)
            list->SelectRow(row);
        list->SyncSelRecordSet();
    }

    // The queries as the list shows them, row by row.
    static QList<savedqueries::SavedQuery> Listed() { return savedqueries::List(*Db()); }

    // The state of a command as the main window asks the views for it:
    // whether the list answered, and whether it enabled the command.
    std::pair<bool, bool> CommandState(int id)
    {
        CCmdUI ui(id);
        m_doc->UpdateAllViews(nullptr, id, CHintObject(&ui));
        return {ui.m_bHandled, ui.m_bEnabled};
    }

    QTemporaryDir m_dir;
    QString m_path;
    ScopedScriptedPrompts m_prompts;
    std::unique_ptr<CPrintEngine> m_pEngine;
    CHeaderMgrFactory m_columns;
    CQuery m_folder;
    std::unique_ptr<TestDocument> m_doc;
    std::unique_ptr<COtherListView> list;
    QLocale m_locale;
};

TEST_F(QueriesListPrintTest, QueriesPrintInListOrderWithTheChosenColumns)
{
    const QList<savedqueries::SavedQuery> listed = Listed();
    ASSERT_EQ(listed.size(), 3);
    ASSERT_EQ(list->GetItemCount(), 3);
    EXPECT_EQ(listed[0].name, QStringLiteral("Big notes"));
    EXPECT_EQ(listed[1].name, QStringLiteral("Dealer's picks"));
    EXPECT_EQ(listed[2].name, QStringLiteral("Ohio nationals"));
    struct Case
    {
        QList<int> columns;
        QList<int> selected; // none: the whole list
        QList<int> printed;
    };
    const int name = CQueryDisplaySet::kCodeName, sql = CQueryDisplaySet::kCodeSql;
    for (const Case& c : {Case{{name, sql}, {}, {0, 1, 2}}, Case{{name}, {}, {0, 1, 2}},
                          Case{{name, sql}, {2, 0}, {0, 2}}, Case{{sql}, {1}, {1}}}) {
        SCOPED_TRACE(testing::Message()
                     << "columns " << c.columns.size() << ", selected " << c.selected.size());
        ASSERT_NO_FATAL_FAILURE(SetPrintColumns(c.columns));
        SelectRows(c.selected.isEmpty() ? QList<int>{0} : c.selected);
        QFile::remove(m_path);
        {
            ScopedModalDialogRunner runner(Confirm(!c.selected.isEmpty()));
            m_prompts.AnswerSaveFile(m_path);
            list->PrintList();
        }
        ASSERT_EQ(printtest::PdfPageCount(m_path), 1);
        EXPECT_EQ(list->GetPrintRows(), c.printed);
        const QString text = printtest::PdfText(m_path);
        EXPECT_TRUE(text.contains(m_folder.GetLabel()));
        EXPECT_TRUE(text.contains(QStringLiteral("Page 1 of 1")));
        const bool names = c.columns.contains(name), sqls = c.columns.contains(sql);
        // Each printed query on its row, name then statement, in list order.
        qsizetype last = -1;
        for (int row = 0; row < listed.size(); ++row) {
            const savedqueries::SavedQuery& query = listed[row];
            const bool printed = c.printed.contains(row);
            EXPECT_EQ(text.contains(query.name), printed && names) << query.name.toStdString();
            EXPECT_EQ(text.contains(query.sql), printed && sqls) << query.sql.toStdString();
            if (!printed)
                continue;
            const QString pattern = names && sqls
                                        ? QRegularExpression::escape(query.name) + QStringLiteral("[ \\t]+") +
                                              QRegularExpression::escape(query.sql)
                                        : QRegularExpression::escape(names ? query.name : query.sql);
            const qsizetype at = text.indexOf(QRegularExpression(pattern));
            EXPECT_GT(at, last) << query.name.toStdString();
            last = at;
        }
    }
}

TEST_F(QueriesListPrintTest, AQueryGoneSinceTheListWasFilledAbortsTheJob)
{
    ASSERT_NO_FATAL_FAILURE(SetPrintColumns({CQueryDisplaySet::kCodeName}));
    {
        // The last row's query is deleted while the dialog is open.
        ScopedModalDialogRunner runner(
            Confirm(false, false, [] { savedqueries::Delete(*Db(), {QStringLiteral("Ohio nationals")}); }));
        m_prompts.AnswerSaveFile(m_path);
        m_prompts.AnswerMessage(IDOK, QStringLiteral("No current record. (3021)"));
        list->PrintList();
    }
    EXPECT_FALSE(QFile::exists(m_path));
    // The rows left still print.
    ASSERT_TRUE(FillQueriesList(*list));
    ScopedModalDialogRunner runner(Confirm(false));
    m_prompts.AnswerSaveFile(m_path);
    list->PrintList();
    const QString text = printtest::PdfText(m_path);
    EXPECT_TRUE(text.contains(QStringLiteral("Dealer's picks")));
    EXPECT_FALSE(text.contains(QStringLiteral("Ohio nationals")));
}

TEST_F(QueriesListPrintTest, PreviewShowsThePagesTheJobPrints)
{
    ASSERT_NO_FATAL_FAILURE(SetPrintColumns({CQueryDisplaySet::kCodeName, CQueryDisplaySet::kCodeSql}));
    // With the totals: the queries' page and the totals' page.
    const ModalDialogRunner confirmWithTotals = Confirm(false, true);
    int pages = -1;
    bool previewed = false;
    {
        ScopedModalDialogRunner runner([&](QDialog& dialog) {
            if (auto* preview = qobject_cast<CPhonePreviewView*>(&dialog)) {
                previewed = true;
                preview->show();
                QApplication::processEvents();
                QApplication::processEvents();
                pages = preview->PageCount();
                preview->hide();
                return int(QDialog::Rejected);
            }
            return confirmWithTotals(dialog);
        });
        EXPECT_TRUE(list->PrintPreview());
    }
    EXPECT_TRUE(previewed);
    EXPECT_EQ(pages, 2);
    EXPECT_EQ(pages, list->GetPrintPageCount());
    // The job prints as many pages, the queries on the first.
    ScopedModalDialogRunner runner(confirmWithTotals);
    m_prompts.AnswerSaveFile(m_path);
    list->PrintList();
    ASSERT_EQ(printtest::PdfPageCount(m_path), pages);
    const QString first = printtest::PdfText(m_path, 1);
    for (const savedqueries::SavedQuery& query : Listed())
        EXPECT_TRUE(first.contains(query.name)) << query.name.toStdString();
    EXPECT_TRUE(first.contains(QStringLiteral("Page 1 of 2")));
}

TEST_F(QueriesListPrintTest, PrintCommandsFollowTheRowsOfTheActiveList)
{
    // No dialog may open but where a case says so.
    int dialogs = 0;
    ScopedModalDialogRunner runner([&](QDialog& dialog) {
        ++dialogs;
        dialog.reject();
        return int(QDialog::Rejected);
    });
    const auto deleteAll = [] {
        QStringList names;
        for (const savedqueries::SavedQuery& query : Listed())
            names << query.name;
        savedqueries::Delete(*Db(), names);
    };
    struct Case
    {
        const char* what;
        bool active;
        bool empty;
        bool answered;
        bool enabled;
    };
    for (const Case& c : {Case{"rows, active", true, false, true, true},
                          Case{"rows, another page shown", false, false, false, false},
                          Case{"no rows, active", true, true, true, false}}) {
        SCOPED_TRACE(c.what);
        if (c.empty) {
            deleteAll();
            ASSERT_TRUE(FillQueriesList(*list));
            ASSERT_EQ(list->GetItemCount(), 0);
        }
        m_doc->list = c.active ? list.get() : nullptr;
        for (const int id : {cmd::ID_FILE_PRINT, cmd::ID_FILE_PRINT_PREVIEW}) {
            EXPECT_EQ(CommandState(id), std::make_pair(c.answered, c.enabled)) << id;
            // The command itself: the print dialog opens only when enabled.
            dialogs = 0;
            m_doc->UpdateAllViews(nullptr, id, CHintObject());
            EXPECT_EQ(dialogs, c.enabled ? 1 : 0) << id;
        }
    }
    EXPECT_FALSE(QFile::exists(m_path));
}

} // namespace
