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
#include "platform/dao/daoconnection.h"
#include "platform/dao/daodatabase.h"
#include "platform/ui/scriptedprompts.h"
#include "reports/appprinter.h"
#include "reports/modal.h"
#include "reports/ovprintdlg.h"
#include "reports/paintthread.h"
#include "reports/previewview.h"
#include "reports/printengine.h"
#include "res/commands.h"
#include "support/fixtures.h"
#include "test_print_support.h"
#include "tests/collection/model/testdocument.h"

#include <QApplication>
#include <QCheckBox>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPrinter>
#include <QProcess>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <atomic>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <sqlite3.h>
#include <utility>

namespace {

// One saved query as seeded: its name and its SQL text.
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

// Fixture: an app database seeded with three saved queries, a document whose active list is the
// queries list, filled, and a Letter PDF printer installed; any prompt not scripted fails the test
// with its text.
class QueriesListPrintTest : public testsupport::AppDatabaseTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(AppDatabaseTest::SetUp());
        // Saves the default locale and sets US English so printed numbers and texts do not depend
        // on the machine; TearDown restores it.
        m_locale = QLocale();
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        // The fixture's factory is installed first, then the columns are reset to defaults, so
        // each test starts from the same print columns.
        CCollectionModels::Of(theSession().Context()).SetColumnModelFactory(&m_columns);
        CCollectionModels::Of(theSession().Context()).Columns()->ResetToDefaults();
        for (const QueryRow& row : kQueries)
            savedqueries::Create(*Db(), QString::fromUtf8(row.name), QString::fromUtf8(row.sql));
        m_doc = std::make_unique<TestDocument>();
        m_doc->SetCurrentObject(&m_folder);
        ListHooks hooks;
        // The engine is owned by the fixture and handed to the list through its hooks; the list is
        // declared later and reset first in TearDown, so it never outlives the engine.
        m_pEngine = std::make_unique<CPrintEngine>(theSession().Context());
        hooks.printEngine = m_pEngine.get();
        list = std::make_unique<COtherListView>(theSession().Context(), hooks);
        list->resize(600, 400);
        m_doc->AddView(list.get());
        // The View By page is shown: its list is the active one.
        m_doc->list = list.get();
        // Queries mode is set before filling, so the list fills with saved queries.
        list->SetListMode(COtherListView::kModeQueries);
        ASSERT_TRUE(FillQueriesList(*list));
        printtest::InstallLetterPdfPrinter();
        m_path = m_dir.filePath(QStringLiteral("queries.pdf"));
        m_prompts.SetFailureHandler([](const QString& message) { ADD_FAILURE() << message.toStdString(); });
    }
    // Order: printer cleared, leftover answers checked, list destroyed before the document, then
    // factory and locale restored before the base closes the database.
    void TearDown() override
    {
        SetAppPrinter(nullptr);
        // A leftover answer means a prompt the test scripted never came.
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
        // The name column is looked up among the contact columns, every other code among the
        // master columns; names get 192 pixels, statements 528.
        CHeaderMgr* mgr = CCollectionModels::Of(theSession().Context()).Columns();
        CColumnArray columns;
        for (const int code : codes) {
            CColumnInfo* column = code == CQueryDisplaySet::kCodeName ? mgr->FindContactColumn(code)
                                                                      : mgr->FindMasterColumn(code);
            ASSERT_NE(column, nullptr) << code;
            column->SetWidth(code == CQueryDisplaySet::kCodeName ? 192 : 528);
            columns.append(column);
        }
        // Stores the columns as the print set of the field kind used by queries mode.
        mgr->SetPrintColumns(COtherListView::PrintFieldKindOf(COtherListView::kModeQueries), columns);
    }

    // Confirms the list print dialog in the table layout.
    static ModalDialogRunner Confirm(bool selection, bool totals = false,
                                     const std::function<void()>& afterAccept = {})
    {
        // Any dialog that is not the list print dialog fails and is rejected. The table layout is
        // checked, totals and selection-only follow the arguments, and afterAccept runs after
        // accept, letting a test change the data after the user confirms but before the rows are
        // printed.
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

    // The selected set is synced after selecting, so a selection-only print sees these rows.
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
        // Sends a command UI for id to every view as an update hint; the view that handles it sets
        // m_bHandled and decides m_bEnabled.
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

// The list sorts by name, so rows 0, 1, 2 are "Big notes", "Dealer's picks", "Ohio nationals", not
// the stored order.
TEST_F(QueriesListPrintTest, QueriesPrintInListOrderWithTheChosenColumns)
{
    const QList<savedqueries::SavedQuery> listed = Listed();
    ASSERT_EQ(listed.size(), 3);
    ASSERT_EQ(list->GetItemCount(), 3);
    EXPECT_EQ(listed[0].name, QStringLiteral("Big notes"));
    EXPECT_EQ(listed[1].name, QStringLiteral("Dealer's picks"));
    EXPECT_EQ(listed[2].name, QStringLiteral("Ohio nationals"));
    // printed holds the rows expected from GetPrintRows, in list order.
    struct Case
    {
        QList<int> columns;
        QList<int> selected; // none: the whole list
        QList<int> printed;
    };
    const int name = CQueryDisplaySet::kCodeName, sql = CQueryDisplaySet::kCodeSql;
    // The third case selects rows 2 then 0 and expects {0, 2}: printing follows list order, not
    // the order of selection.
    for (const Case& c : {Case{{name, sql}, {}, {0, 1, 2}}, Case{{name}, {}, {0, 1, 2}},
                          Case{{name, sql}, {2, 0}, {0, 2}}, Case{{sql}, {1}, {1}}}) {
        SCOPED_TRACE(testing::Message()
                     << "columns " << c.columns.size() << ", selected " << c.selected.size());
        ASSERT_NO_FATAL_FAILURE(SetPrintColumns(c.columns));
        // For a whole-list print row 0 stays selected while the selection-only box is off, showing
        // the selection is ignored.
        SelectRows(c.selected.isEmpty() ? QList<int>{0} : c.selected);
        // Removes the previous case's file so page count and text come from this job only.
        QFile::remove(m_path);
        {
            ScopedModalDialogRunner runner(Confirm(!c.selected.isEmpty()));
            m_prompts.AnswerSaveFile(m_path);
            list->PrintList();
        }
        // Three short queries fit on one page in every case.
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
            // A name shows only if its row printed and the name column was chosen; the statement
            // likewise.
            EXPECT_EQ(text.contains(query.name), printed && names) << query.name.toStdString();
            EXPECT_EQ(text.contains(query.sql), printed && sqls) << query.sql.toStdString();
            if (!printed)
                continue;
            // With both columns, name then whitespace then statement on one line; escaped because
            // names hold an apostrophe and statements brackets.
            const QString pattern = names && sqls
                                        ? QRegularExpression::escape(query.name) + QStringLiteral("[ \\t]+") +
                                              QRegularExpression::escape(query.sql)
                                        : QRegularExpression::escape(names ? query.name : query.sql);
            const qsizetype at = text.indexOf(QRegularExpression(pattern));
            // Each printed row starts after the previous one, proving list order.
            EXPECT_GT(at, last) << query.name.toStdString();
            last = at;
        }
    }
}

TEST_F(QueriesListPrintTest, AQueryGoneSinceTheListWasFilledAbortsTheJob)
{
    // Only the name column.
    ASSERT_NO_FATAL_FAILURE(SetPrintColumns({CQueryDisplaySet::kCodeName}));
    {
        // The last row's query is deleted while the dialog is open.
        ScopedModalDialogRunner runner(
            Confirm(false, false, [] { savedqueries::Delete(*Db(), {QStringLiteral("Ohio nationals")}); }));
        // The error text is matched too, so only that database error satisfies the script.
        m_prompts.AnswerSaveFile(m_path);
        m_prompts.AnswerMessage(IDOK, QStringLiteral("No current record. (3021)"));
        list->PrintList();
    }
    // The aborted job leaves no file behind.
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
    // Start values that fail both checks if the preview never opens.
    int pages = -1;
    bool previewed = false;
    {
        // One runner serves both dialogs: the preview is shown, events processed twice so it can
        // lay out and render, its page count read, and it is closed by rejecting; any other dialog
        // is the print dialog confirmed with totals.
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
    // The preview's count equals the list's own page count.
    EXPECT_EQ(pages, list->GetPrintPageCount());
    // The job prints as many pages, the queries on the first.
    ScopedModalDialogRunner runner(confirmWithTotals);
    m_prompts.AnswerSaveFile(m_path);
    list->PrintList();
    // The printed file has as many pages as the preview showed.
    ASSERT_EQ(printtest::PdfPageCount(m_path), pages);
    const QString first = printtest::PdfText(m_path, 1);
    for (const savedqueries::SavedQuery& query : Listed())
        EXPECT_TRUE(first.contains(query.name)) << query.name.toStdString();
    // The footer's total counts the totals page.
    EXPECT_TRUE(first.contains(QStringLiteral("Page 1 of 2")));
}

TEST_F(QueriesListPrintTest, PrintCommandsFollowTheRowsOfTheActiveList)
{
    // No dialog may open but where a case says so.
    int dialogs = 0;
    // Counts and rejects every dialog, so one opening where a case expects none shows as a count
    // mismatch.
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
    // answered: the list handled the update; enabled: it turned the command on.
    struct Case
    {
        const char* what;
        bool active;
        bool empty;
        bool answered;
        bool enabled;
    };
    // Cases run in order and the third empties the database, so it must come last; in the second
    // the list is not active, so it neither answers nor enables.
    for (const Case& c : {Case{"rows, active", true, false, true, true},
                          Case{"rows, another page shown", false, false, false, false},
                          Case{"no rows, active", true, true, true, false}}) {
        SCOPED_TRACE(c.what);
        if (c.empty) {
            deleteAll();
            ASSERT_TRUE(FillQueriesList(*list));
            ASSERT_EQ(list->GetItemCount(), 0);
        }
        // The document's active-list pointer decides whether the list answers; null stands for
        // another page being shown.
        m_doc->list = c.active ? list.get() : nullptr;
        for (const int id : {cmd::ID_FILE_PRINT, cmd::ID_FILE_PRINT_PREVIEW}) {
            EXPECT_EQ(CommandState(id), std::make_pair(c.answered, c.enabled)) << id;
            // The command itself: the print dialog opens only when enabled.
            dialogs = 0;
            // An empty hint sends the command itself rather than asking for its state.
            m_doc->UpdateAllViews(nullptr, id, CHintObject());
            EXPECT_EQ(dialogs, c.enabled ? 1 : 0) << id;
        }
    }
    // Every dialog was rejected, so no case wrote the file.
    EXPECT_FALSE(QFile::exists(m_path));
}

// Each page of a PDF file drawn at 30 dots an inch, as the hash of its
// pixels.
QStringList PageHashes(const QString& pdf)
{
    // Renders each page at 30 dots an inch with pdftoppm, which must be on the path and exit with
    // 0, into page*.png files in a temporary folder.
    QTemporaryDir dir;
    EXPECT_EQ(QProcess::execute(QStringLiteral("pdftoppm"),
                                {QStringLiteral("-r"), QStringLiteral("30"), QStringLiteral("-png"), pdf,
                                 dir.filePath(QStringLiteral("page"))}),
              0);
    QStringList hashes;
    const QDir pages(dir.path());
    // Sorted by name to take the pages in order.
    for (const QString& name : pages.entryList({QStringLiteral("page*.png")}, QDir::Files, QDir::Name)) {
        QImage image(pages.filePath(name));
        // In 32-bit RGB every pixel is 4 bytes; hashing width*4 bytes of each scan line skips any
        // line padding, so the hash depends only on the pixels.
        image.convertTo(QImage::Format_RGB32);
        QCryptographicHash hash(QCryptographicHash::Md5);
        for (int y = 0; y < image.height(); ++y)
            hash.addData(
                QByteArrayView(reinterpret_cast<const char*>(image.constScanLine(y)), image.width() * 4));
        hashes << QString::fromLatin1(hash.result().toHex());
    }
    return hashes;
}

// Forty queries more, whose names and statements hold letters outside ASCII
// and markup, printed whole in each layout: every page as it was before
// the rows were read beside the window.
TEST_F(QueriesListPrintTest, PagesOfManyQueriesInEachLayoutStayAsTheyWere)
{
    // Numbers are zero-padded to two digits, 00 to 39, so the names sort in number order after the
    // three seeded ones.
    for (int n = 0; n < 40; ++n)
        savedqueries::Create(
            *Db(),
            QStringLiteral("\u00c4rger <i>%1</i> & \"Z\u00fcrich\" \u20ac").arg(n, 2, 10, QLatin1Char('0')),
            QStringLiteral("SELECT * FROM [My Collection] WHERE [Quantity] < %1 AND [Notes] <> "
                           "'<b>\u00fc & \u00df</b>'")
                .arg(n));
    ASSERT_TRUE(FillQueriesList(*list));
    // The three seeded queries plus forty.
    ASSERT_EQ(list->GetItemCount(), 43);
    ASSERT_NO_FATAL_FAILURE(SetPrintColumns({CQueryDisplaySet::kCodeName, CQueryDisplaySet::kCodeSql}));
    struct Case
    {
        const char* layout;
        QStringList pages;
    };
    // Expected MD5 of each page in order: one page for table, eleven for catalog, twenty-two for
    // detailed; any change in layout, fonts or the renderer changes them.
    const Case kCases[] = {
        {"table", {QStringLiteral("ede43671f79e28b06f1601be826e8f8e")}},
        {"catalog", QStringLiteral("67c565251adf695da4748bfca2fe99d1 8bcc91f5c7afa1e2e0bbe694d7e533c6 "
                                   "8d88cf08b7f1d83c11dbf20690227961 c116118e85be77d4ea0a455264b23a8a "
                                   "77aa20a7d24c5945f78162d955cadb42 25ffdf6814be04570d42c58ca9a7c239 "
                                   "8d7cfc6648ba103b15bc6d50a513a89b 78c8075f5b292bf52734cb513344e4d5 "
                                   "374aa66de66e5f492bf0c13c9ba044c8 14e9b4eb9e4fe1168b62618bc91b9f75 "
                                   "2da0cab7590c2679e72a447e374680d2")
                        .split(u' ')},
        {"detailed", QStringLiteral("75ed56dacf7a8975584dcbf3543433dd 3047194123a992d433cf9cae4d499773 "
                                    "c7d4e7ca2dc0dab82f5ef22f6b00f617 cdb4c5ceb81a176b6a6c7d1563b1a1de "
                                    "7a3f4c17281c4d2d8808d15071752cf2 adf25d9788fa28a718f1d8374a2a08ad "
                                    "4e98c589cb9cacf4de992fcb957d0be7 0c32aeb5126341b3b3feb149d5c13395 "
                                    "e3f712bd7d490e3ae5d5f4efe7543be3 b59f1a3df9ebda8ca26b6f237554be4b "
                                    "35967dba1f3d702166a4346914492d49 3553905bf9f80e8b2fb24e8fe4a48849 "
                                    "b57b5121a7c202c608a7cf298ff97e4f 095e8ba476b19c242741bdf4c6d86825 "
                                    "17db5bbfefe041636e3f7d18b6c04f50 fdbd47014461bc77315e212c484a6b12 "
                                    "f2a93343fdf41048e98909cf752f78eb 26d9267f1bfd45b2f8bab6b674772410 "
                                    "24dbbeb11632eae63bf3ccc880fc412e 9ae731b29beca840bcf0cc255edc8c91 "
                                    "8059a6c7cfd425a330a8f6f6d766b96c b7bd700f9a28c1e2e62940c4af5bbdb1")
                         .split(u' ')},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.layout);
        QFile::remove(m_path);
        {
            // Layout chosen by the case's name; the title also holds non-ASCII letters and markup
            // characters.
            ScopedModalDialogRunner runner([&](QDialog& dialog) {
                auto* dlg = qobject_cast<COVPrintDlg*>(&dialog);
                EXPECT_NE(dlg, nullptr);
                if (!dlg)
                    return int(QDialog::Rejected);
                const QString layout = QString::fromLatin1(c.layout);
                (layout == QLatin1String("table")     ? dlg->m_pTableFormat
                 : layout == QLatin1String("catalog") ? dlg->m_pCatalog
                                                      : dlg->m_pDetailed)
                    ->setChecked(true);
                dlg->m_pShowTotals->setChecked(false);
                dlg->m_pSelectedOnly->setChecked(false);
                dlg->m_pTitle->setText(QStringLiteral("Saved \u00c4rger <b>&</b>"));
                dlg->accept();
                return int(QDialog::Accepted);
            });
            m_prompts.AnswerSaveFile(m_path);
            list->PrintList();
        }
        const QStringList hashes = PageHashes(m_path);
        // Compared as joined strings so a failure shows every page's hash at once.
        EXPECT_EQ(hashes.join(u' ').toStdString(), c.pages.join(u' ').toStdString());
    }
}

// The rows a connection steps onto while it is watched, on any thread.
struct RowsStepped
{
    // Registers a per-row trace callback on the connection for the object's lifetime; the
    // destructor removes it by passing mask 0.
    explicit RowsStepped(sqlite3* db) : db(db) { sqlite3_trace_v2(db, SQLITE_TRACE_ROW, &Row, this); }
    ~RowsStepped() { sqlite3_trace_v2(db, 0, nullptr, nullptr); }
    // SQLite calls this for each row stepped, on whatever thread steps it; the counter is atomic
    // for that reason.
    static int Row(unsigned, void* context, void*, void*)
    {
        ++static_cast<RowsStepped*>(context)->rows;
        return 0;
    }
    sqlite3* db;
    std::atomic<int> rows{0};
};

// A print loop whose preparation only runs the print dialog modally with its own high-resolution
// printer; the test then drives the pages itself.
class HandLoop : public IPrintLoop
{
public:
    bool DoPreparePrinting(CPrintInfo* pInfo) override { return pInfo->m_pPD->DoModal(m_printer, *pInfo); }
    QPrinter m_printer{QPrinter::HighResolution};
};

// Every page of the queries, in the table and the catalogue layouts, is
// painted on a worker from rows read on a connection of its own: the
// window's connection reads no row for the job, and the pages show the
// queries in the list's order.
TEST_F(QueriesListPrintTest, PagesArePaintedOnAWorkerFromRowsReadOnTheirOwnConnection)
{
    ASSERT_NO_FATAL_FAILURE(SetPrintColumns({CQueryDisplaySet::kCodeName, CQueryDisplaySet::kCodeSql}));
    // Runs the table layout, then the catalogue layout.
    for (const bool table : {true, false}) {
        SCOPED_TRACE(table ? "table" : "catalogue");
        CPrintInfo info;
        HandLoop loop;
        info.m_pLoop = &loop;
        QList<QThread*> threads;
        ScopedModalDialogRunner runner([&](QDialog& dialog) {
            auto* dlg = qobject_cast<COVPrintDlg*>(&dialog);
            EXPECT_NE(dlg, nullptr);
            if (!dlg)
                return int(QDialog::Rejected);
            (table ? dlg->m_pTableFormat : dlg->m_pCatalog)->setChecked(true);
            dlg->m_pShowTotals->setChecked(false);
            dlg->m_pSelectedOnly->setChecked(false);
            dlg->accept();
            return int(QDialog::Accepted);
        });
        // Preparation opens the dialog through HandLoop; the runner confirms it.
        ASSERT_TRUE(list->OnPreparePrinting(&info));
        // Watching starts after preparation, so only rows read for the job itself are counted;
        // optional lets the trace be removed at reset.
        std::optional<RowsStepped> window(std::in_place, Db()->connection()->handle());
        QFile::remove(m_path);
        {
            // A Letter page with quarter-inch margins at 600 dots an inch.
            printtest::PdfPage pdf(m_path, QPageSize(QPageSize::Letter), QMarginsF(0.25, 0.25, 0.25, 0.25),
                                   600);
            info.m_rectDraw = pdf.Rect();
            // Begin printing must not abort and must set m_pBeside, the painter used on the worker
            // below.
            list->OnBeginPrinting(&pdf.DC(), &info);
            ASSERT_FALSE(info.m_bAbort);
            const int pages = list->GetPrintPageCount();
            ASSERT_GE(pages, 1);
            ASSERT_NE(info.m_pBeside, nullptr);
            CPaintThread worker;
            // The worker paints every page, starting a new PDF page before each after the first,
            // and records the thread it ran on.
            const beside::Outcome painted = worker.Run(
                [&] {
                    for (int page = 1; page <= pages; ++page) {
                        if (page > 1)
                            pdf.NewPage();
                        info.m_nCurPage = unsigned(page);
                        EXPECT_TRUE(info.m_pBeside->Paints(unsigned(page))) << page;
                        threads << QThread::currentThread();
                        info.m_pBeside->Paint(&pdf.DC(), &info);
                    }
                },
                {});
            EXPECT_FALSE(painted.failure);
            // End printing runs on this thread after the worker returns; the PDF is then finished
            // through the worker too.
            list->OnEndPrinting(&pdf.DC(), &info);
            worker.Run([&] { pdf.Finish(); }, {});
        }
        // No row was stepped on the window's connection between preparation and the end of the
        // job.
        EXPECT_EQ(window->rows, 0) << "rows read on the window's connection";
        window.reset();
        ASSERT_FALSE(threads.isEmpty());
        // Every page was painted off the GUI thread.
        for (QThread* thread : threads)
            EXPECT_NE(thread, QCoreApplication::instance()->thread());
        // Each query's name once, in the list's order.
        const QString text = printtest::PdfText(m_path);
        qsizetype last = -1;
        for (const savedqueries::SavedQuery& query : Listed()) {
            const qsizetype at = text.indexOf(query.name);
            EXPECT_GT(at, last) << query.name.toStdString();
            // Each name exactly once: no query is lost or repeated across pages.
            EXPECT_EQ(text.count(query.name), 1) << query.name.toStdString();
            last = at;
        }
    }
}

} // namespace
