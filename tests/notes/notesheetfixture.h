// The note sheet's file: the reference-list notes, a note type whose name
// carries an apostrophe with four varieties, a second type reached by its
// KL number, and a value table that prices FAIR and F apart. Sheets open
// through the program's opener; what they ask of the main window is
// recorded.
#pragma once

#include "catalog/addtypestree.h"
#include "catalog/valuesmgr.h"
#include "catalog/yearslistctrl.h"
#include "collection/model/collectionmgr.h"
#include "data/file/collectionfile.h"
#include "data/records/collectionitemsset.h"
#include "data/session/folders.h"
#include "notes/coin1page.h"
#include "notes/coinformsheet.h"
#include "notes/notesheetopener.h"
#include "platform/core/settings.h"
#include "platform/jetsql/jetsql.h"
#include "tests/notes/notesfixture.h"

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <sqlite3.h>

namespace notesheettest {

// These ids match the rows inserted in SetUp. Type 200 has varieties 201 to 204; type 300 has only
// variety 301.
constexpr qint32 kType = 200;
constexpr qint32 kOtherType = 300;
constexpr qint32 kVarieties[] = {201, 202, 203, 204};

// Stands in for the main window. Each call from the sheet opener is counted or appended to a
// field, so a test can read back what was asked.
class RecordingShell : public INoteSheetShell
{
public:
    void BeginListUpdate() override { ++begun; }
    void EndListUpdate() override { ++ended; }
    // Each call appends its count to added, but lastAdded and selected keep only the most recent
    // call's note id and select flag.
    void OnNotesAdded(CCollectionItemsSet& lastNote, int count, bool bSelect) override
    {
        added.append(count);
        lastAdded = lastNote.m_ID;
        selected = bSelect;
    }
    void OnNoteEdited(CCollectionItemsSet& note) override { edited.append(note.m_ID); }
    void OnSheetOpened(CCoinFormSheet* pSheet) override { opened.append(pSheet); }
    void OnSheetClosed(CCoinFormSheet* pSheet) override { closed.append(pSheet); }
    // This is null until the fixture's SetUp stores its value manager here; the fixture keeps
    // ownership.
    CValuesMgr* GetValueTables() override { return valueTables; }

    int begun = 0;
    int ended = 0;
    QList<int> added;
    qint32 lastAdded = 0;
    bool selected = false;
    QList<qint32> edited;
    QList<CCoinFormSheet*> opened;
    QList<CCoinFormSheet*> closed;
    CValuesMgr* valueTables = nullptr;
};

// Adds note types 200 and 300, their varieties and the value table "MDVal~1" to the notes-list
// file. It routes the program's note sheets through a recording opener.
class NoteSheetDb : public notestest::NotesListDb
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(NotesListDb::SetUp());
        // Variety 201 carries a CatNum, 202 and 203 get a Variety and PickNum by update, and 204
        // gets neither. Only 201 to 203 have prices: FAIR and F differ per row (3/7, 4/8, 5/9),
        // and 201 also has VF 0. Variety 204 and type 300 have no price row.
        const char* rows[] = {
            "INSERT INTO [Types] ([TypeID], [Country], [Denomination], [Description], [TypeWeight], "
            "[DenomWeight], [SortColumn]) VALUES (200, 'O''Neil Land', '5 Shillings', 'Bank''s Note', 1, 5, "
            "-1)",
            "INSERT INTO [Types] ([TypeID], [Country], [Denomination], [Description], [TypeWeight], "
            "[DenomWeight], [SortColumn]) VALUES (300, 'Elsewhere', '1 Crown', 'Crown Note', 1, 1, -1)",
            "INSERT INTO [Varieties] ([VarietyID], [TypeID], [Series], [KLNum], [FRNum], [CatNum]) "
            "VALUES (201, 200, '1901', 'K1', 'F-1', 'C1')",
            "INSERT INTO [Varieties] ([VarietyID], [TypeID], [Series], [KLNum], [FRNum]) "
            "VALUES (202, 200, '1902', 'K2', 'F-2')",
            "UPDATE [Varieties] SET [Variety] = 'Star', [PickNum] = 'P2' WHERE [VarietyID] = 202",
            "UPDATE [Varieties] SET [Variety] = 'Plain', [PickNum] = 'P1' WHERE [VarietyID] = 201",
            "INSERT INTO [Varieties] ([VarietyID], [TypeID], [Series], [KLNum], [FRNum]) "
            "VALUES (203, 200, '1903', 'K3', 'F-3')",
            "UPDATE [Varieties] SET [Variety] = 'O''Hara signature', [PickNum] = 'P3' WHERE [VarietyID] = "
            "203",
            "INSERT INTO [Varieties] ([VarietyID], [TypeID], [Series], [KLNum], [FRNum]) "
            "VALUES (204, 200, '1904', 'K4', 'F-4')",
            "INSERT INTO [Varieties] ([VarietyID], [TypeID], [Series], [KLNum], [FRNum]) "
            "VALUES (301, 300, '1950', 'K-9', 'F-99')",
            "INSERT INTO [ValueTables] ([TableID], [Name], [TableName]) VALUES (1, 'Dealer''s Prices', "
            "'MDVal~1')",
            "INSERT INTO [MDVal~1] ([TypeID], [VarietyID], [FAIR], [F], [VF]) VALUES (200, 201, 3, 7, 0)",
            "INSERT INTO [MDVal~1] ([TypeID], [VarietyID], [FAIR], [F]) VALUES (200, 202, 4, 8)",
            "INSERT INTO [MDVal~1] ([TypeID], [VarietyID], [FAIR], [F]) VALUES (200, 203, 5, 9)",
        };
        // The value table is copied from "ValueTemplate" before the rows run, because the INSERTs
        // into [MDVal~1] need that table to exist.
        ASSERT_TRUE(
            theSession().File().CopyTable(QStringLiteral("ValueTemplate"), QStringLiteral("MDVal~1")));
        ASSERT_NO_FATAL_FAILURE(ExecAll(rows));
        // The value manager is created after the [ValueTables] row is written; the fixture owns it
        // and the shell only borrows a raw pointer.
        valueTables = CValuesMgr::CreateFor(theSession().Context());
        ASSERT_NE(valueTables, nullptr);
        shell.valueTables = valueTables.get();
        theSession().File().LoadIDSeeds();
        // The collection manager is not kept here; the catalog is loaded after the new types and
        // varieties are written.
        CCollectionMgr* pMgr = CCollectionMgr::CreateFor(theSession().Context());
        ASSERT_NE(pMgr, nullptr);
        pMgr->LoadCatalog();
        // The opener reports to the recording shell and is registered with the session's run
        // state, which TearDown clears again.
        opener.SetShell(&shell);
        theSession().Run().SetNoteSheet(&opener);
        // The notes' images folder is created up front, in case it does not exist yet.
        QDir().mkpath(GetProductFolder(QStringLiteral("NoteImages")));
    }

    void TearDown() override
    {
        // A sheet still open is deleted before deferred deletions are flushed. Only then is the
        // opener unregistered and the value manager destroyed, after the shell's pointer to it has
        // been cleared.
        if (CCoinFormSheet* pSheet = opener.GetOpenSheet())
            delete pSheet;
        Flush();
        theSession().Run().SetNoteSheet(nullptr);
        shell.valueTables = nullptr;
        CValuesMgr::Destroy(valueTables);
        NotesListDb::TearDown();
    }

    // Lets deferred deletions happen.
    static void Flush()
    {
        // Deferred deletions are sent explicitly, then the remaining pending events are processed.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }

    CCoinFormSheet* OpenAdd(CCoinCollObject* pNode = nullptr)
    {
        // EXPECT rather than ASSERT, so the helper still returns whatever sheet is open, possibly
        // null, when opening fails.
        EXPECT_TRUE(opener.OpenForNewNotes(pNode, nullptr));
        return opener.GetOpenSheet();
    }

    static CCoin1Page* General(CCoinFormSheet* pSheet) { return pSheet->GetGeneralPage(); }

    // Picks the type and the varieties at those rows of its list.
    static void Choose(CCoinFormSheet* pSheet, qint32 typeId, const QList<int>& rows)
    {
        // The type is selected by id. The rows are positions in the page's variety list, not
        // variety ids, and replace any earlier selection.
        CCoin1Page* page = General(pSheet);
        ASSERT_TRUE(page->SelectType(typeId));
        CYearsListCtrl* list = page->GetVarietyList();
        list->selectionModel()->clearSelection();
        for (int row : rows)
            list->selectionModel()->select(list->model()->index(row, 0),
                                           QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }

    // Selects one row of the notes list as a click does (it becomes current).
    void ClickRow(int row)
    {
        // ClearAndSelect with setCurrentIndex makes the row both the only selection and the
        // current index. SyncSelRecordSet then moves the view's selection record set to it.
        view->selectionModel()->setCurrentIndex(
            view->model()->index(row, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        view->SyncSelRecordSet();
    }

    // Returns the first integer of the query, or -1 when it returns no row, so an empty result
    // differs from a count of 0.
    static qint32 Count(const QString& sql)
    {
        const QList<qint32> values = Ints(sql);
        return values.isEmpty() ? -1 : values.first();
    }
    static qint32 NoteCount() { return Count(QStringLiteral("SELECT COUNT(*) FROM [My Collection]")); }

    // A row of a child table written for a note not yet saved, as the later
    // pages write them; answers its [ItemID].
    static qint32 AddChild(const char* table, qint32 parentId, const QString& description)
    {
        // For "Attachments" the column list and values gain ", [AttachmentType]" and ", 0". For
        // example, AddChild("Attachments", 5, "x") inserts ParentItemID 5, the quoted "x" and
        // AttachmentType 0. Other tables get only the two columns. The .arg calls fill %1 and %2,
        // then %3, then %4 and %5.
        const QString t = QString::fromLatin1(table);
        Exec(QStringLiteral("INSERT INTO [%1] ([ParentItemID], [Description]%2) VALUES (%3, %4%5)")
                 .arg(t, t == QLatin1String("Attachments") ? QStringLiteral(", [AttachmentType]") : QString())
                 .arg(parentId)
                 .arg(jet::quoteText(description),
                      t == QLatin1String("Attachments") ? QStringLiteral(", 0") : QString()));
        // The answer is the largest [ItemID] in the table after the insert, which is taken as the
        // new row's id.
        return Count(QStringLiteral("SELECT MAX([ItemID]) FROM [%1]").arg(t));
    }

    // Runs raw SQL, such as a CREATE TRIGGER, through a separate SQLite connection on the file at
    // m_path. Any error text is added to the failure message. The error string is freed and the
    // connection closed whether or not the statement succeeded.
    void AddTrigger(const char* sql)
    {
        sqlite3* raw = nullptr;
        ASSERT_EQ(sqlite3_open(QFile::encodeName(m_path).constData(), &raw), SQLITE_OK);
        char* error = nullptr;
        EXPECT_EQ(sqlite3_exec(raw, sql, nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
        sqlite3_free(error);
        sqlite3_close(raw);
    }

    std::unique_ptr<CValuesMgr> valueTables;
    RecordingShell shell;
    // The opener asks for the context through this lambda, which returns the session's current
    // context at each call.
    CNoteSheetOpener opener{[]() -> CAppContext& { return theSession().Context(); }};
};

} // namespace notesheettest
