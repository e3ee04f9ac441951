// Moving and copying the notes selected in a list into another collection:
// the rows, the pictures, the target's type branch, the progress window and
// the failure paths.

#include "collection/model/catalognodes.h"
#include "collection/model/collection.h"
#include "collection/model/notebatchwork.h"
#include "data/records/collectionitemsset.h"
#include "data/session/folders.h"
#include "platform/dao/dao.h"
#include "platform/dao/daoconnection.h"
#include "platform/jetsql/jetsql.h"
#include "platform/ui/scriptedprompts.h"
#include "support/fixtures.h"
#include "support/testsession.h"
#include "tests/collection/model/test_heldcancel.h"
#include "tests/collection/model/test_selected_notes.h"

#include <QDir>
#include <QFile>
#include <algorithm>
#include <gtest/gtest.h>
#include <optional>
#include <sqlite3.h>
#include <utility>

namespace {

// The collection, type and variety ids of the file this fixture opens. The move test below expects
// kType1928 under United States "$1" and kTypeTwo under United States "$2".
constexpr qint32 kTrashId = 1;
constexpr qint32 kWantId = 2;
constexpr qint32 kMyCollectionId = 3;
constexpr qint32 kType1928 = 100001;
constexpr qint32 kVariety1928 = 5000001;
constexpr qint32 kTypeTwo = 100010;

// A record of everything the code under test did to its progress window, kept outside the window
// so that the test can read it after the window is gone.
struct ProgressLog
{
    int kind = 0;
    std::pair<int, int> range{-1, -1};
    QStringList statuses;
    int steps = 0;
    int pos = 0;
    bool destroyed = false;
    // When this is 0 or more, the window reports Cancel once that many steps have been taken. At 0
    // it is cancelled from the first look.
    int cancelAfterSteps = -1; // -1: never
};

class LoggedProgress : public IProgressDialog
{
public:
    explicit LoggedProgress(ProgressLog& log) : m_log(log) {}
    // The window stops being a window once DestroyWindow is called, as a closed window would.
    bool IsWindow() const override { return !m_log.destroyed; }
    void SetRange(int lower, int upper) override { m_log.range = {lower, upper}; }
    void SetStatus(const QString& text) override { m_log.statuses << text; }
    // Returns the step count from before the increment.
    int StepIt() override { return m_log.steps++; }
    // Stores the new position and returns the previous one.
    int SetPos(int pos) override { return std::exchange(m_log.pos, pos); }
    bool IsCancelled() const override
    {
        return m_log.cancelAfterSteps >= 0 && m_log.steps >= m_log.cancelAfterSteps;
    }
    void DestroyWindow() override { m_log.destroyed = true; }

private:
    ProgressLog& m_log;
};

// The selected notes, logging the progress window the move or copy opens.
class NoteList : public testsupport::SelectedNotes
{
public:
    using SelectedNotes::SelectedNotes;
    // Each window the code asks for starts a fresh log, so a test sees only the last window. The
    // log stays empty when no window was opened at all.
    std::unique_ptr<IProgressDialog> CreateProgress(int kind) override
    {
        progress.emplace();
        progress->kind = kind;
        return std::make_unique<LoggedProgress>(*progress);
    }

    std::optional<ProgressLog> progress;
};

// The type ids of the rows that statements reading [Types] by [TypeID]
// yield on a connection while it is traced.
class TypeRowTrace
{
public:
    // Registers a row callback on the raw connection for as long as this object lives. The
    // destructor clears it with a mask of 0. Copying is deleted because SQLite keeps the this
    // pointer as the callback's context.
    explicit TypeRowTrace(sqlite3* db) : m_db(db) { sqlite3_trace_v2(m_db, SQLITE_TRACE_ROW, &Row, this); }
    ~TypeRowTrace() { sqlite3_trace_v2(m_db, 0, nullptr, nullptr); }
    TypeRowTrace(const TypeRowTrace&) = delete;
    TypeRowTrace& operator=(const TypeRowTrace&) = delete;
    QList<qint32> SortedTypeIds() const
    {
        QList<qint32> ids = m_typeIds;
        std::sort(ids.begin(), ids.end());
        return ids;
    }

private:
    // Called for each row a traced statement yields. A type id is recorded only when the
    // statement's first column is named TypeID and its SQL text selects from the double-quoted
    // "Types" table. Other reads of the connection are passed over.
    static int Row(unsigned, void* context, void* statement, void*)
    {
        auto* st = static_cast<sqlite3_stmt*>(statement);
        const char* sql = sqlite3_sql(st);
        const char* first = sqlite3_column_count(st) > 0 ? sqlite3_column_name(st, 0) : nullptr;
        if (sql && first && qstrcmp(first, "TypeID") == 0 && QByteArray(sql).contains("FROM \"Types\""))
            static_cast<TypeRowTrace*>(context)->m_typeIds << sqlite3_column_int(st, 0);
        return 0;
    }
    sqlite3* m_db;
    QList<qint32> m_typeIds;
};

class MoveCopyTest : public testsupport::AppDatabaseTest
{
protected:
    MoveCopyTest() : AppDatabaseTest(true) {}

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(AppDatabaseTest::SetUp());
        // Any question or message the test did not script fails the test instead of waiting for an
        // answer.
        testsupport::FailOnUnscripted(m_prompts);
        // The picture folder must exist and lie under the test's home path, because the copy tests
        // write and read picture files in it.
        m_images = GetProductFolder(QStringLiteral("NoteImages"));
        ASSERT_TRUE(QDir(m_images).exists());
        ASSERT_TRUE(m_images.startsWith(home().home()));
        // The lowest variety of kTypeTwo, used for every note of that type.
        m_varietyTwo = *QueryLong(
            QStringLiteral("SELECT MIN([VarietyID]) FROM [Varieties] WHERE [TypeID] = %1").arg(kTypeTwo));
    }
    // Statement failures throw here, as the code under test sees them.
    void Exec(const QString& sql) { Db()->Execute(sql, dbFailOnError); }
    std::optional<qint32> QueryLong(const QString& sql) { return testsupport::QueryLong(*Db(), sql); }
    QString QueryText(const QString& sql) { return testsupport::QueryText(*Db(), sql); }
    // Each note gets the same values: quantity 2, grade "VF", serial "A123" and 12.5 paid. Only
    // the comments vary, and they are quoted. The new note's id is read back as the largest [ID].
    qint32 AddNote(qint32 collectionId, qint32 typeId, qint32 varietyId, const QString& comments = QString())
    {
        Exec(QStringLiteral(
                 "INSERT INTO [My Collection] ([CollectionId], [TypeID], [VarietyID], [Quantity], [Grade], "
                 "[Comments], [Serial Number], [Amount Paid]) VALUES (%1, %2, %3, 2, 'VF', %4, 'A123', "
                 "12.5)")
                 .arg(collectionId)
                 .arg(typeId)
                 .arg(varietyId)
                 .arg(jet::quoteText(comments)));
        return *QueryLong(QStringLiteral("SELECT MAX([ID]) FROM [My Collection]"));
    }
    // Answers -1 when no note has that id.
    qint32 CollectionOf(qint32 noteId)
    {
        return QueryLong(
                   QStringLiteral("SELECT [CollectionId] FROM [My Collection] WHERE [ID] = %1").arg(noteId))
            .value_or(-1);
    }
    // A type with a variety that no test moves.
    qint32 TypeNotMoved()
    {
        // The lowest type with a variety other than the two types the tests move, so that notes of
        // this type are already in the target before a move.
        return *QueryLong(
            QStringLiteral("SELECT MIN([TypeID]) FROM [Varieties] WHERE [TypeID] NOT IN (%1, %2)")
                .arg(kType1928)
                .arg(kTypeTwo));
    }
    qint32 VarietyOf(qint32 typeId)
    {
        return *QueryLong(
            QStringLiteral("SELECT MIN([VarietyID]) FROM [Varieties] WHERE [TypeID] = %1").arg(typeId));
    }
    QString PicturePath(qint32 noteId, int slot) const
    {
        // For note 7 and slot 2 this is "BankNote7(2).jpg" in the picture folder.
        return QDir(m_images).filePath(QStringLiteral("BankNote%1(%2).jpg").arg(noteId).arg(slot));
    }
    void WritePicture(qint32 noteId, int slot, const QByteArray& bytes)
    {
        QFile file(PicturePath(noteId, slot));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    static QByteArray ReadFile(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // Changes the schema through a second, raw SQLite connection on the file at m_path, leaving
    // the connection under test alone. Errors are reported with SQLite's message.
    void AddConstraint(const char* sql)
    {
        sqlite3* raw = nullptr;
        ASSERT_EQ(sqlite3_open(QFile::encodeName(m_path).constData(), &raw), SQLITE_OK);
        char* error = nullptr;
        EXPECT_EQ(sqlite3_exec(raw, sql, nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
        sqlite3_free(error);
        sqlite3_close(raw);
    }

    QString m_images;
    qint32 m_varietyTwo = 0;
    ScopedScriptedPrompts m_prompts;
};

TEST_F(MoveCopyTest, MoveChangesOnlyTheSelectedNotesAndPutsTheListBack)
{
    const qint32 n1 = AddNote(kMyCollectionId, kType1928, kVariety1928);
    const qint32 n2 = AddNote(kMyCollectionId, kType1928, kVariety1928);
    const qint32 n3 = AddNote(kMyCollectionId, kTypeTwo, m_varietyTwo);
    const qint32 before = *QueryLong(QStringLiteral("SELECT COUNT(*) FROM [My Collection]"));

    CCollection target(theSession().Context(), QStringLiteral("Want List"), QString(),
                       CCollection::kWantListType, kWantId);
    // Rows 0 and 2 of the list are selected, which are n1 and n3. The list is left showing row 1,
    // n2, so the test can check it is shown again after the move.
    NoteList list(Db(), kMyCollectionId, {0, 2});
    list.GetDisplaySet()->SetAbsolutePosition(1);

    ASSERT_TRUE(target.MoveCopyItems(&list, false));
    EXPECT_EQ(CollectionOf(n1), kWantId);
    EXPECT_EQ(CollectionOf(n2), kMyCollectionId);
    EXPECT_EQ(CollectionOf(n3), kWantId);
    // A move changes the notes' collection and adds no rows.
    EXPECT_EQ(*QueryLong(QStringLiteral("SELECT COUNT(*) FROM [My Collection]")), before);
    EXPECT_EQ(list.GetDisplaySet()->GetAbsolutePosition(), 1);
    EXPECT_EQ(list.GetDisplaySet()->m_ID, n2);
    // Two notes open no progress window. The progress test below shows the window first opens at
    // 21 notes.
    EXPECT_FALSE(list.progress.has_value());

    // Both types are new to the target: their levels were added.
    CCountry* us = target.FindCountry(QStringLiteral("United States"));
    ASSERT_NE(us, nullptr);
    ASSERT_NE(us->FindDenomination(QStringLiteral("$1")), nullptr);
    ASSERT_NE(us->FindDenomination(QStringLiteral("$2")), nullptr);
    EXPECT_NE(us->FindDenomination(QStringLiteral("$1"))->FindType(kType1928), nullptr);
    EXPECT_NE(us->FindDenomination(QStringLiteral("$2"))->FindType(kTypeTwo), nullptr);
}

TEST_F(MoveCopyTest, MovingIntoTheTrashCanAddsNoTypes)
{
    const qint32 n1 = AddNote(kMyCollectionId, kType1928, kVariety1928);
    CCollection trash(theSession().Context(), QStringLiteral("Deleted Items"), QString(),
                      CCollection::kTrashCanType, kTrashId);
    NoteList list(Db(), kMyCollectionId, {0});
    ASSERT_TRUE(trash.MoveCopyItems(&list, false));
    EXPECT_EQ(CollectionOf(n1), kTrashId);
    // Notes moved into the trash can add no country, denomination or type to its branch.
    EXPECT_TRUE(trash.GetCountries().isEmpty());
}

// The target's branch takes the types of the notes moved or copied, their
// rows read beside the window with the change: the window's connection
// reads no type's row, not those of every note the target holds (it may
// hold most of the file); the trash can and a branch not yet read take none.
TEST_F(MoveCopyTest, TheBranchTakesTheMovedTypesWithoutTheWindowReadingTypes)
{
    const qint32 typeHeld = TypeNotMoved();
    // Notes of a type no test moves are already in the Want List and the trash. The branch must
    // not take this type when other notes are moved in.
    AddNote(kWantId, typeHeld, VarietyOf(typeHeld));
    AddNote(kTrashId, typeHeld, VarietyOf(typeHeld));
    const struct
    {
        const char* what;
        qint32 target;
        quint16 type;
        bool copy;
        bool branchRead;
    } kCases[] = {
        {"move", kWantId, CCollection::kWantListType, false, true},
        {"copy", kWantId, CCollection::kWantListType, true, true},
        {"move into the trash can", kTrashId, CCollection::kTrashCanType, false, true},
        {"move into a branch not read", kWantId, CCollection::kWantListType, false, false},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.what);
        // The count of notes still in My Collection gives the list rows of the two notes added
        // next. The copy case leaves its notes behind, so the count is read again in every case.
        const int listed =
            int(*QueryLong(QStringLiteral("SELECT COUNT(*) FROM [My Collection] WHERE [CollectionId] = %1")
                               .arg(kMyCollectionId)));
        const qint32 n1 = AddNote(kMyCollectionId, kType1928, kVariety1928);
        const qint32 n2 = AddNote(kMyCollectionId, kTypeTwo, m_varietyTwo);
        CCollection target(theSession().Context(), QStringLiteral("Target"), QString(), c.type, c.target);
        if (!c.branchRead) {
            // The branch is added without its contents being read, so moved types must not appear
            // in it afterwards.
            ASSERT_TRUE(target.AddToTreeUnfilled(nullptr));
        }
        NoteList list(Db(), kMyCollectionId, {listed, listed + 1});
        QList<qint32> read;
        {
            // The trace ends with this block, before the checks, so that only the move or copy
            // itself is traced.
            TypeRowTrace trace(Db()->connection()->handle());
            ASSERT_TRUE(target.MoveCopyItems(&list, c.copy));
            read = trace.SortedTypeIds();
        }
        EXPECT_EQ(read, QList<qint32>{});
        if (!c.copy) {
            EXPECT_EQ(CollectionOf(n1), c.target);
            EXPECT_EQ(CollectionOf(n2), c.target);
        }
        // Moved types appear in the branch only when it was read and is not the trash can.
        const bool shown = c.target != kTrashId && c.branchRead;
        EXPECT_EQ(target.FindTypeNode(kType1928) != nullptr, shown);
        EXPECT_EQ(target.FindTypeNode(kTypeTwo) != nullptr, shown);
        // The type already held never appears, because the branch takes only the types moved in.
        EXPECT_EQ(target.FindTypeNode(typeHeld), nullptr);
    }
}

// The rows handed back are those of the notes' types alone, whatever else
// the target holds, and only when the job asks for them.
TEST_F(MoveCopyTest, TheChangeReadsTheRowsOfTheMovedTypesAlone)
{
    const qint32 typeHeld = TypeNotMoved();
    AddNote(kWantId, typeHeld, VarietyOf(typeHeld));
    const struct
    {
        const char* what;
        notebatchwork::Change change;
        bool typeRows;
        QList<qint32> read;
    } kCases[] = {
        {"move", notebatchwork::Change::Move, true, {kType1928, kTypeTwo}},
        {"copy", notebatchwork::Change::Copy, true, {kType1928, kTypeTwo}},
        {"move without the rows", notebatchwork::Change::Move, false, {}},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.what);
        notebatchwork::Job job;
        job.change = c.change;
        job.target = kWantId;
        job.typeRows = c.typeRows;
        job.ids = {AddNote(kMyCollectionId, kType1928, kVariety1928),
                   AddNote(kMyCollectionId, kTypeTwo, m_varietyTwo),
                   AddNote(kMyCollectionId, kType1928, kVariety1928)};
        // Runs the change's steps directly, on the test's connection, with a callback that answers
        // true every time.
        const notebatchwork::Outcome outcome =
            notebatchwork::RunSteps(*Db(), job, [](qint32) { return true; });
        EXPECT_EQ(outcome.done, 3);
        QList<qint32> read;
        for (const typestatements::TreeRow& row : outcome.typeRows) {
            read << row.typeId;
            EXPECT_EQ(row.description.isEmpty(), false);
        }
        std::sort(read.begin(), read.end());
        // Three notes of two types give one row for each type. When the job does not ask for type
        // rows, none are given back.
        EXPECT_EQ(read, c.read);
    }
}

TEST_F(MoveCopyTest, CopyAddsANewNoteWithItsValuesAndPictures)
{
    const QString comments = QStringLiteral("Farmers' National Bank; star note");
    const qint32 source = AddNote(kMyCollectionId, kType1928, kVariety1928, comments);
    // The source note gets a notebook row, so the test can check the copy does not get one.
    Exec(QStringLiteral("INSERT INTO [NotebookItems] ([ParentItemID], [Description]) VALUES (%1, 'bought')")
             .arg(source));
    WritePicture(source, 1, "front picture");
    WritePicture(source, 2, "back picture");
    // Slot 3 has no picture, so the picture in slot 4 must not be copied.
    WritePicture(source, 4, "never reached: slot 3 is missing");

    CCollection target(theSession().Context(), QStringLiteral("Want List"), QString(),
                       CCollection::kWantListType, kWantId);
    NoteList list(Db(), kMyCollectionId, {0});
    ASSERT_TRUE(target.MoveCopyItems(&list, true));

    // The copy is the note with the largest [ID], which is a new id, not the source's.
    const qint32 copy = *QueryLong(QStringLiteral("SELECT MAX([ID]) FROM [My Collection]"));
    ASSERT_NE(copy, source);
    EXPECT_EQ(CollectionOf(source), kMyCollectionId);
    EXPECT_EQ(CollectionOf(copy), kWantId);
    const QString where = QStringLiteral(" FROM [My Collection] WHERE [ID] = %1").arg(copy);
    EXPECT_EQ(QueryText(QStringLiteral("SELECT [Comments]") + where), comments);
    EXPECT_EQ(QueryText(QStringLiteral("SELECT [Grade]") + where), QStringLiteral("VF"));
    EXPECT_EQ(QueryText(QStringLiteral("SELECT [Serial Number]") + where), QStringLiteral("A123"));
    EXPECT_EQ(*QueryLong(QStringLiteral("SELECT [Quantity]") + where), 2);
    // The amount paid is compared in hundredths as an integer: 12.5 gives 1250.
    EXPECT_EQ(*QueryLong(QStringLiteral("SELECT [Amount Paid] * 100") + where), 1250);
    EXPECT_EQ(*QueryLong(QStringLiteral("SELECT [VarietyID]") + where), kVariety1928);

    // Pictures follow the new id; the copy stops at the first missing one.
    EXPECT_EQ(ReadFile(PicturePath(copy, 1)), QByteArray("front picture"));
    EXPECT_EQ(ReadFile(PicturePath(copy, 2)), QByteArray("back picture"));
    EXPECT_FALSE(QFile::exists(PicturePath(copy, 3)));
    EXPECT_FALSE(QFile::exists(PicturePath(copy, 4)));
    EXPECT_EQ(ReadFile(PicturePath(source, 1)), QByteArray("front picture"));

    // The notebook stays with the source note.
    EXPECT_EQ(*QueryLong(
                  QStringLiteral("SELECT COUNT(*) FROM [NotebookItems] WHERE [ParentItemID] = %1").arg(copy)),
              0);
    EXPECT_NE(target.FindCountry(QStringLiteral("United States")), nullptr);
    // The list still shows the source note after the copy.
    EXPECT_EQ(list.GetDisplaySet()->m_ID, source);
}

TEST_F(MoveCopyTest, CopyIntoTheSameCollectionAddsASecondNote)
{
    const qint32 source = AddNote(kMyCollectionId, kType1928, kVariety1928);
    CCollection mine(theSession().Context(), QStringLiteral("My Collection"), QString(), 0, kMyCollectionId);
    NoteList list(Db(), kMyCollectionId, {0});
    ASSERT_TRUE(mine.MoveCopyItems(&list, true));
    // A copy into its own collection adds a second note there and leaves the source in place.
    EXPECT_EQ(*QueryLong(QStringLiteral("SELECT COUNT(*) FROM [My Collection] WHERE [CollectionId] = %1")
                             .arg(kMyCollectionId)),
              2);
    EXPECT_EQ(CollectionOf(source), kMyCollectionId);
}

TEST_F(MoveCopyTest, ProgressWindowAboveTwentyNotes)
{
    struct Case
    {
        const char* what;
        int notes;
        bool copy;
        bool expectProgress;
        int kind;
        const char* lastStatus;
    };
    // 20 notes open no window and 21 open one. The kind numbers and status texts are the values
    // each case expects for a move and for a copy.
    const Case cases[] = {
        {"20 moved: no window", 20, false, false, 0, ""},
        {"21 moved", 21, false, true, 6, "Moving record 21 of 21"},
        {"21 copied", 21, true, true, 5, "Copying record 21 of 21"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Empties the notes table so each case's list rows start at 0.
        Exec(QStringLiteral("DELETE * FROM [My Collection]"));
        QList<int> rows;
        for (int i = 0; i < c.notes; ++i) {
            AddNote(kMyCollectionId, kType1928, kVariety1928);
            rows << i;
        }
        CCollection target(theSession().Context(), QStringLiteral("Want List"), QString(),
                           CCollection::kWantListType, kWantId);
        NoteList list(Db(), kMyCollectionId, rows);
        ASSERT_TRUE(target.MoveCopyItems(&list, c.copy));
        EXPECT_EQ(*QueryLong(QStringLiteral("SELECT COUNT(*) FROM [My Collection] WHERE [CollectionId] = %1")
                                 .arg(kWantId)),
                  c.notes);
        ASSERT_EQ(list.progress.has_value(), c.expectProgress);
        if (!c.expectProgress)
            continue;
        EXPECT_EQ(list.progress->kind, c.kind);
        // The range runs from 0 to the number of notes, and the position ends at that number.
        EXPECT_EQ(list.progress->range, std::make_pair(0, c.notes));
        // The notes are done a chunk at a time beside the window: the
        // status tells the notes done so far, and all of them at the end.
        ASSERT_FALSE(list.progress->statuses.isEmpty());
        EXPECT_EQ(list.progress->statuses.last(), QString::fromLatin1(c.lastStatus));
        EXPECT_EQ(list.progress->pos, c.notes);
        // The window is closed at the end.
        EXPECT_TRUE(list.progress->destroyed);
    }
}

// The move runs in one transaction beside the window: a cancel leaves every
// note where it was, or, when it came after the commit, every note moved.
TEST_F(MoveCopyTest, CancellingTheProgressLeavesEveryNoteOrMovesAll)
{
    QList<int> rows;
    for (int i = 0; i < 25; ++i) {
        AddNote(kMyCollectionId, kType1928, kVariety1928);
        rows << i;
    }
    CCollection target(theSession().Context(), QStringLiteral("Want List"), QString(),
                       CCollection::kWantListType, kWantId);
    NoteList list(Db(), kMyCollectionId, rows);
    // The progress window exists once created; cancelled at once.
    class CancellingList : public INoteListSource
    {
    public:
        explicit CancellingList(NoteList& inner) : m_inner(inner) {}
        int GetSelectedCount() const override { return m_inner.GetSelectedCount(); }
        int GetNextSelectedItem(int after) const override { return m_inner.GetNextSelectedItem(after); }
        CCollectionItemsSet* GetDisplaySet() override { return m_inner.GetDisplaySet(); }
        std::unique_ptr<IProgressDialog> CreateProgress(int kind) override
        {
            log.cancelAfterSteps = 0;
            return std::make_unique<LoggedProgress>(log);
        }
        ProgressLog log;

    private:
        NoteList& m_inner;
    } cancelling(list);
    const bool changed = target.MoveCopyItems(&cancelling, false);
    const qint32 moved = *QueryLong(
        QStringLiteral("SELECT COUNT(*) FROM [My Collection] WHERE [CollectionId] = %1").arg(kWantId));
    // The move is never partial: either all 25 notes moved or none did.
    EXPECT_TRUE(moved == 0 || moved == 25) << moved;
    // True only when the notes moved: the list is read again for nothing else.
    EXPECT_EQ(changed, moved == 25);
    EXPECT_TRUE(cancelling.log.destroyed);
}

// Cancel pressed while the change's first write runs (held there): every
// note as it was. A move or copy that changed no note answers false, also
// one whose every note the database refused (each told), so that the list
// the notes came from is not read again for it.
TEST_F(MoveCopyTest, AMoveOrCopyThatChangesNoNoteAnswersFalse)
{
    const struct
    {
        const char* what;
        bool copy;
        bool cancel;
        bool refuseAll;
    } kCases[] = {
        {"move cancelled", false, true, false},
        {"copy cancelled", true, true, false},
        {"move of notes the database refuses", false, false, true},
    };
    QList<int> rows;
    for (int i = 0; i < 25; ++i) {
        AddNote(kMyCollectionId, kType1928, kVariety1928);
        rows << i;
    }
    const qint32 before = *QueryLong(QStringLiteral("SELECT COUNT(*) FROM [My Collection]"));
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.what);
        if (c.refuseAll) {
            // The constraint refuses every note placed in the Want List. It stays in the file for
            // the rest of the test, which is why this case comes last.
            const QByteArray check = QStringLiteral("ALTER TABLE \"My Collection\" ADD COLUMN locked INTEGER "
                                                    "CHECK (CollectionId <> %1)")
                                         .arg(kWantId)
                                         .toUtf8();
            AddConstraint(check.constData());
            // One refusal told per note.
            for (int i = 0; i < 25; ++i)
                m_prompts.AnswerMessage(IDOK);
        }
        CCollection target(theSession().Context(), QStringLiteral("Want List"), QString(),
                           CCollection::kWantListType, kWantId);
        NoteList list(Db(), kMyCollectionId, rows);
        // The first write of the change waits inside its run until Cancel
        // interrupted it.
        std::optional<testsupport::HoldInsideStatement> hold;
        if (c.cancel)
            hold.emplace("My Collection");
        // Uses the held window when a hold is set, and the list's logged window otherwise.
        class HeldList : public INoteListSource
        {
        public:
            HeldList(NoteList& inner, testsupport::HoldInsideStatement* pHold)
                : m_inner(inner), m_pHold(pHold)
            {
            }
            int GetSelectedCount() const override { return m_inner.GetSelectedCount(); }
            int GetNextSelectedItem(int after) const override { return m_inner.GetNextSelectedItem(after); }
            CCollectionItemsSet* GetDisplaySet() override { return m_inner.GetDisplaySet(); }
            std::unique_ptr<IProgressDialog> CreateProgress(int kind) override
            {
                if (!m_pHold)
                    return m_inner.CreateProgress(kind);
                // The held window sets pressed when it answers Cancel, so the test can check
                // Cancel was really pressed.
                return std::make_unique<testsupport::HeldCancelProgress>(*m_pHold, pressed);
            }
            bool pressed = false;

        private:
            NoteList& m_inner;
            testsupport::HoldInsideStatement* m_pHold;
        } held(list, hold ? &*hold : nullptr);

        EXPECT_FALSE(target.MoveCopyItems(&held, c.copy));
        EXPECT_TRUE(m_prompts.Satisfied());
        if (hold) {
            // The write was held and Cancel was pressed, so the cancel landed inside the write
            // rather than before or after it.
            EXPECT_TRUE(hold->Held());
            EXPECT_TRUE(held.pressed);
        }
        // No row was added and all 25 notes are still in My Collection, for the copy as well as
        // the move.
        EXPECT_EQ(*QueryLong(QStringLiteral("SELECT COUNT(*) FROM [My Collection]")), before);
        EXPECT_EQ(*QueryLong(QStringLiteral("SELECT COUNT(*) FROM [My Collection] WHERE [CollectionId] = %1")
                                 .arg(kMyCollectionId)),
                  25);
        // A change that moved nothing adds no type to the target's branch.
        EXPECT_EQ(target.FindTypeNode(kType1928), nullptr);
    }
}

TEST_F(MoveCopyTest, AFailedMoveOfOneNoteIsReportedAndTheOthersMove)
{
    const qint32 n1 = AddNote(kMyCollectionId, kType1928, kVariety1928);
    const qint32 locked = AddNote(kMyCollectionId, kType1928, kVariety1928);
    const qint32 n3 = AddNote(kMyCollectionId, kType1928, kVariety1928);
    // The database refuses that note in the target (a trigger would not do:
    // a connection opened on a file that holds one runs none).
    const QByteArray check = QStringLiteral("ALTER TABLE \"My Collection\" ADD COLUMN locked INTEGER "
                                            "CHECK (ID <> %1 OR CollectionId <> %2)")
                                 .arg(locked)
                                 .arg(kWantId)
                                 .toUtf8();
    AddConstraint(check.constData());

    CCollection target(theSession().Context(), QStringLiteral("Want List"), QString(),
                       CCollection::kWantListType, kWantId);
    NoteList list(Db(), kMyCollectionId, {0, 1, 2});
    // A single refusal is reported, so exactly one answer is scripted.
    m_prompts.AnswerMessage(IDOK);
    // The answer is true because the other two notes moved.
    ASSERT_TRUE(target.MoveCopyItems(&list, false));
    EXPECT_TRUE(m_prompts.Satisfied());
    EXPECT_EQ(CollectionOf(n1), kWantId);
    EXPECT_EQ(CollectionOf(locked), kMyCollectionId);
    EXPECT_EQ(CollectionOf(n3), kWantId);
}

TEST_F(MoveCopyTest, AFailedCopyEndsTheWalkAndPutsTheListBack)
{
    QList<int> rows;
    // 22 notes are more than 20, so a progress window opens.
    for (int i = 0; i < 22; ++i) {
        AddNote(kMyCollectionId, kType1928, kVariety1928);
        rows << i;
    }
    const qint32 before = *QueryLong(QStringLiteral("SELECT COUNT(*) FROM [My Collection]"));
    const QByteArray check = QStringLiteral("ALTER TABLE \"My Collection\" ADD COLUMN locked INTEGER "
                                            "CHECK (CollectionId <> %1)")
                                 .arg(kWantId)
                                 .toUtf8();
    // No note may go into the target.
    AddConstraint(check.constData());

    CCollection target(theSession().Context(), QStringLiteral("Want List"), QString(),
                       CCollection::kWantListType, kWantId);
    NoteList list(Db(), kMyCollectionId, rows);
    // Row 5 is shown before the copy, so the test can check the list is put back on the same note.
    list.GetDisplaySet()->SetAbsolutePosition(5);
    const qint32 shown = list.GetDisplaySet()->m_ID;

    // The copy ends at its first refused note, so only one message is scripted, not one per note.
    m_prompts.AnswerMessage(IDOK);
    EXPECT_FALSE(target.MoveCopyItems(&list, true));
    EXPECT_TRUE(m_prompts.Satisfied());
    EXPECT_EQ(*QueryLong(QStringLiteral("SELECT COUNT(*) FROM [My Collection]")), before);
    EXPECT_EQ(list.GetDisplaySet()->GetAbsolutePosition(), 5);
    EXPECT_EQ(list.GetDisplaySet()->m_ID, shown);
    ASSERT_TRUE(list.progress.has_value());
    EXPECT_TRUE(list.progress->destroyed);
    // The walk ended before any chunk was done, so the window got no status text.
    EXPECT_TRUE(list.progress->statuses.isEmpty());
}

} // namespace
