// The services behind the shell's commands: emptying the trash can, the
// history file and its import, and a variety's Want List mark.
#include "data/context/appcontext.h"
#include "data/context/dataservices.h"
#include "data/file/historyfile.h"
#include "data/session/appinterfaces.h"
#include "data/session/view.h"
#include "data/work/keyslices.h"
#include "platform/archive/archiveexception.h"
#include "platform/ui/scriptedprompts.h"
#include "support/fixtures.h"
#include "support/testsession.h"
#include "tests/support/cancelwhenheld.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

using testsupport::ExecOrFail;
using testsupport::IntColumn;

// Installed as the session's views for each test: it keeps every hint it is told, in order, so a
// test can check whether the views were updated and with what.
class RecordingViews : public IAppViews
{
public:
    void ReleaseRecordsets() override {}
    void ReloadAll() override {}
    void UpdateAllViews(int hint) override
    {
        hints.append(hint);
        // Overwritten on each update, so this holds whether the services reported an emptying in
        // progress at the last update only; test 110 uses it to see the flag still set while views
        // are told.
        emptyingSeen = theSession().Context().DataServices().IsEmptyingTrash();
    }
    void ShowHtml(const QString&) override {}
    bool IsViewByPaneActive() const override { return false; }
    bool IsDatabasePaneActive() const override { return false; }
    QList<int> hints;
    bool emptyingSeen = false;
};

// Every test starts from the same file: collection 1 with note 1 (variety 11, quantity 2), trash
// can 99 holding notes 2 and 3, want list 98 holding note 4 (variety 14), and notebook items and
// attachments tied to notes 1 to 3.
class ServicesTest : public testsupport::AppDatabaseTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(AppDatabaseTest::SetUp());
        // A prompt that no test scripted fails the test instead of showing, so each expected
        // message must be queued with AnswerMessage.
        testsupport::FailOnUnscripted(m_prompts);
        // The views are set before any service runs so their updates reach m_views; TearDown
        // unsets them before the base tears down, since m_views ends with the fixture.
        theSession().Run().SetViews(&m_views);
        const char* rows[] = {
            "INSERT INTO [Collections] ([CollectionID], [Name], [Type]) VALUES (1, 'Mine', 0)",
            "INSERT INTO [Collections] ([CollectionID], [Name], [Type]) VALUES (98, 'Want List', 7777)",
            "INSERT INTO [Collections] ([CollectionID], [Name], [Type]) VALUES (99, 'Deleted Items', 666)",
            "INSERT INTO [My Collection] ([ID], [TypeID], [VarietyID], [CollectionId], [Quantity]) "
            "VALUES (1, 1, 11, 1, 2)",
            "INSERT INTO [My Collection] ([ID], [TypeID], [VarietyID], [CollectionId], [Quantity]) "
            "VALUES (2, 1, 12, 99, 1)",
            "INSERT INTO [My Collection] ([ID], [TypeID], [VarietyID], [CollectionId], [Quantity]) "
            "VALUES (3, 1, 13, 99, 1)",
            "INSERT INTO [My Collection] ([ID], [TypeID], [VarietyID], [CollectionId], [Quantity]) "
            "VALUES (4, 1, 14, 98, 1)",
            // Notebook items and attachments of a kept note and of trashed ones;
            // a type 9 attachment (a variety's) whose parent number is a
            // trashed note's id.
            "INSERT INTO [NotebookItems] ([Description], [ParentItemID]) VALUES ('kept', 1)",
            "INSERT INTO [NotebookItems] ([Description], [ParentItemID]) VALUES ('gone', 2)",
            "INSERT INTO [NotebookItems] ([Description], [ParentItemID]) VALUES ('gone too', 3)",
            "INSERT INTO [Attachments] ([Description], [ParentItemID], [AttachmentType]) VALUES ('kept', 1, "
            "0)",
            "INSERT INTO [Attachments] ([Description], [ParentItemID], [AttachmentType]) VALUES ('gone', 2, "
            "0)",
            "INSERT INTO [Attachments] ([Description], [ParentItemID], [AttachmentType]) "
            "VALUES ('variety', 2, 9)",
        };
        ASSERT_NO_FATAL_FAILURE(ExecAll(rows));
        // The trash can and want list are known to the file only by these ids, set after their
        // rows exist.
        theSession().File().SetTrashCanID(99);
        theSession().File().SetWantListId(98);
    }
    void TearDown() override
    {
        theSession().Run().SetViews(nullptr);
        // A queued answer left over means a message the test expected never came.
        EXPECT_EQ(m_prompts.PendingAnswers(), 0);
        AppDatabaseTest::TearDown();
    }
    // Gives the query's first column as integers, so it serves both for lists of ids and for
    // Count(*) results.
    QList<qint32> Ids(const char* sql) { return IntColumn(*Db(), QString::fromLatin1(sql)); }

    ScopedScriptedPrompts m_prompts;
    RecordingViews m_views;
};

TEST_F(ServicesTest, EmptyTrashAsksWithTheCountAndNoKeepsEverything)
{
    // Notes 2 and 3 sit in collection 99, so the question counts 2; answering No makes EmptyTrash
    // return false, delete nothing and tell no view.
    m_prompts.AnswerMessage(IDNO, QStringLiteral("Delete the 2 notes in the 'Deleted Items' folder"));
    EXPECT_FALSE(theSession().Context().DataServices().EmptyTrash());
    EXPECT_EQ(Ids("SELECT [ID] FROM [My Collection] ORDER BY [ID]"), (QList<qint32>{1, 2, 3, 4}));
    EXPECT_EQ(Ids("SELECT Count(*) FROM [NotebookItems]"), QList<qint32>{3});
    EXPECT_EQ(Ids("SELECT Count(*) FROM [Attachments]"), QList<qint32>{3});
    EXPECT_TRUE(m_views.hints.isEmpty());
}

TEST_F(ServicesTest, EmptyTrashDeletesTheNotesWithTheirNotebookAndAttachmentsOnly)
{
    // On Yes, notes 2 and 3 go, along with the notebook items with parent 2 or 3 and the type 0
    // attachment of parent 2. The type 9 attachment with parent 2 stays, so attachments are chosen
    // by type as well as by parent number.
    m_prompts.AnswerMessage(IDYES, QStringLiteral("2 notes"));
    EXPECT_TRUE(theSession().Context().DataServices().EmptyTrash());
    EXPECT_EQ(Ids("SELECT [ID] FROM [My Collection] ORDER BY [ID]"), (QList<qint32>{1, 4}));
    EXPECT_EQ(Ids("SELECT [ParentItemID] FROM [NotebookItems]"), QList<qint32>{1});
    EXPECT_EQ(Ids("SELECT [ParentItemID] FROM [Attachments] ORDER BY [ItemID]"), (QList<qint32>{1, 2}));
    EXPECT_EQ(Ids("SELECT [AttachmentType] FROM [Attachments] ORDER BY [ItemID]"), (QList<qint32>{0, 9}));
    EXPECT_EQ(m_views.hints, QList<int>{kHintTrashEmptied});
    EXPECT_TRUE(m_views.emptyingSeen);
    EXPECT_FALSE(theSession().Context().DataServices().IsEmptyingTrash());
}

// A statement that fails halfway (the notes refuse to go) is reported and
// takes back what the statements before it deleted.
TEST_F(ServicesTest, EmptyTrashThatFailsHalfwayDeletesNothing)
{
    // The notes' own delete fails, after their children's, on the connection
    // the change runs on (a trigger would not do: a connection opened on a
    // file that holds one runs none).
    testsupport::HoldInsideStatement failing("My Collection");
    // Every statement naming My Collection is ended while inside it. The expected rows (all 4
    // notes, 3 items, 3 attachments) show the child deletes already run are taken back, while the
    // views are still told once with kHintTrashEmptied.
    failing.EndEveryMatch();
    m_prompts.AnswerMessage(IDYES, QStringLiteral("2 notes"));
    EXPECT_FALSE(theSession().Context().DataServices().EmptyTrash());
    EXPECT_EQ(Ids("SELECT [ID] FROM [My Collection] ORDER BY [ID]"), (QList<qint32>{1, 2, 3, 4}));
    EXPECT_EQ(Ids("SELECT Count(*) FROM [NotebookItems]"), QList<qint32>{3});
    EXPECT_EQ(Ids("SELECT Count(*) FROM [Attachments]"), QList<qint32>{3});
    EXPECT_EQ(m_views.hints, QList<int>{kHintTrashEmptied});
    EXPECT_FALSE(theSession().Context().DataServices().IsEmptyingTrash());
}

TEST_F(ServicesTest, EmptyTrashOfAnEmptyFolderSaysSoAndDeletesNothing)
{
    // With collection 99 emptied, only an OK message saying the folder is empty is shown,
    // EmptyTrash returns false and no notebook item is touched.
    Exec(QStringLiteral("DELETE * FROM [My Collection] WHERE [CollectionId] = 99"));
    m_prompts.AnswerMessage(IDOK, QStringLiteral("is empty"));
    EXPECT_FALSE(theSession().Context().DataServices().EmptyTrash());
    EXPECT_EQ(Ids("SELECT Count(*) FROM [NotebookItems]"), QList<qint32>{3});
}

TEST_F(ServicesTest, OneNoteInTheTrashIsNamedAsOne)
{
    // Only note 2 is left in the trash, so the question names "the note" rather than giving a
    // count.
    Exec(QStringLiteral("DELETE * FROM [My Collection] WHERE [ID] = 3"));
    m_prompts.AnswerMessage(IDYES, QStringLiteral("Delete the note in the 'Deleted Items' folder for good?"));
    EXPECT_TRUE(theSession().Context().DataServices().EmptyTrash());
    EXPECT_EQ(Ids("SELECT [ID] FROM [My Collection] ORDER BY [ID]"), (QList<qint32>{1, 4}));
}

// Notes 100 on in the trash can, more than one statement takes, each with
// a notebook item and a note attachment.
void AddTrashedNotes(int count)
{
    // Note 100 seeds the doubling below; every added note is a copy of a row already numbered from
    // 100.
    ExecOrFail(*theSession().File().GetDatabase(),
               QStringLiteral("INSERT INTO [My Collection] ([ID], [TypeID], [VarietyID], [CollectionId], "
                              "[Quantity]) VALUES (100, 1, 11, 99, 1)"));
    // Each pass copies min(have, count - have) notes from 100 on, offset by have. For count 2500:
    // 1, 2, 4 and so on up to 1024 rows make have 2048, then 452 rows make 2500, so ids 100 to
    // 2599.
    for (int have = 1; have < count; have += qMin(have, count - have))
        ExecOrFail(*theSession().File().GetDatabase(),
                   QStringLiteral("INSERT INTO [My Collection] ([ID], [TypeID], [VarietyID], [CollectionId], "
                                  "[Quantity]) SELECT [ID] + %1, 1, 11, 99, 1 FROM [My Collection] "
                                  "WHERE [ID] >= 100 AND [ID] < %2")
                       .arg(have)
                       .arg(100 + qMin(have, count - have)));
    // One notebook item and one type 0 attachment per added note, each with that note's id as
    // parent.
    for (const char* sql : {"INSERT INTO [NotebookItems] ([Description], [ParentItemID]) SELECT 'n', [ID] "
                            "FROM [My Collection] WHERE [ID] >= 100",
                            "INSERT INTO [Attachments] ([Description], [ParentItemID], [AttachmentType]) "
                            "SELECT 'a', [ID], 0 FROM [My Collection] WHERE [ID] >= 100"})
        ExecOrFail(*theSession().File().GetDatabase(), QString::fromLatin1(sql));
}

// Past the ids one statement takes: every chunk goes with its children, the
// notes of the other collections and the variety's attachment stay.
TEST_F(ServicesTest, EmptyTrashDeletesEveryChunkOfALargeTrashCan)
{
    // 2500 added plus notes 2 and 3 give the 2502 of the question, more ids than one statement
    // takes, so the delete runs in chunks.
    AddTrashedNotes(2500);
    m_prompts.AnswerMessage(IDYES, QStringLiteral("Delete the 2502 notes"));
    EXPECT_TRUE(theSession().Context().DataServices().EmptyTrash());
    EXPECT_EQ(Ids("SELECT [ID] FROM [My Collection] ORDER BY [ID]"), (QList<qint32>{1, 4}));
    EXPECT_EQ(Ids("SELECT [ParentItemID] FROM [NotebookItems]"), QList<qint32>{1});
    EXPECT_EQ(Ids("SELECT [ParentItemID] FROM [Attachments] ORDER BY [ItemID]"), (QList<qint32>{1, 2}));
    EXPECT_EQ(m_views.hints, QList<int>{kHintTrashEmptied});
}

// Cancel pressed in the progress window while the delete runs beside the
// window (held inside its first statement): every note and child stays,
// nothing is told and no message shows.
TEST_F(ServicesTest, EmptyTrashCancelledWhileItDeletesKeepsEveryNote)
{
    AddTrashedNotes(2500);
    const ScopedSlicePacing shownAtOnce({1024, 40, 0, 0});
    testsupport::HoldInsideStatement hold("DELETE");
    // While the first DELETE is held, cancel is pressed in the progress window; no answer beyond
    // the Yes is queued, so a further message would fail the test.
    testsupport::CancelWhenHeld cancel(hold);
    m_prompts.AnswerMessage(IDYES, QStringLiteral("Delete the 2502 notes"));
    EXPECT_FALSE(theSession().Context().DataServices().EmptyTrash());
    EXPECT_TRUE(cancel.Pressed());
    // 4 fixture notes plus 2500 added: nothing was deleted. Items and attachments are each 3 plus
    // 2500.
    EXPECT_EQ(Ids("SELECT Count(*) FROM [My Collection]"), QList<qint32>{2504});
    EXPECT_EQ(Ids("SELECT Count(*) FROM [NotebookItems]"), QList<qint32>{2503});
    EXPECT_EQ(Ids("SELECT Count(*) FROM [Attachments]"), QList<qint32>{2503});
    EXPECT_TRUE(m_views.hints.isEmpty());
    EXPECT_FALSE(theSession().Context().DataServices().IsEmptyingTrash());
}

TEST_F(ServicesTest, WantListMarksAndOwnedCounts)
{
    // Variety 14 has note 4 in collection 98; variety 11 has note 1 only in collection 1.
    EXPECT_TRUE(theSession().Context().DataServices().IsVarietyInWantList(14));
    EXPECT_FALSE(theSession().Context().DataServices().IsVarietyInWantList(11));
    const struct
    {
        qint32 variety;
        const char* text;
    } cases[] = {{11, "2"}, {14, "WL"}, {12, "---"}, {77, "---"}};
    for (const auto& c : cases)
        EXPECT_EQ(theSession().Context().DataServices().GetOwnedCountText(c.variety),
                  QString::fromLatin1(c.text))
            << c.variety;
    qint32 count = 0;
    // All four notes are counted, whatever collection holds them, trash and want list included.
    EXPECT_TRUE(theSession().Context().DataServices().GetNoteRecordCount(count));
    EXPECT_EQ(count, 4);
}

// ------------------------------------------------------------ history file

HistoryLists SampleLists()
{
    HistoryLists lists;
    // The apostrophe, the non-ASCII letters and the empty location test that the file keeps each
    // entry exactly as written.
    lists.dealers = {QStringLiteral("Bob's Notes"), QStringLiteral("Ünïcode Dealer")};
    lists.locations = {QStringLiteral("Safe"), QString(), QStringLiteral("Album 2")};
    lists.gradingServices = {QStringLiteral("PMG")};
    return lists;
}

TEST_F(ServicesTest, HistoryFileRoundTripAndImportAddsEveryName)
{
    const QString path = QDir(home().dataDir()).filePath(QStringLiteral("HISTORY.TND"));
    WriteHistoryFile(path, SampleLists());
    const HistoryLists back = ReadHistoryFile(path);
    EXPECT_EQ(back.dealers, SampleLists().dealers);
    EXPECT_EQ(back.locations, SampleLists().locations);
    EXPECT_EQ(back.gradingServices, SampleLists().gradingServices);

    // Importing adds every name to its table; the dealer is found again by its first letter, so
    // its non-ASCII text reached the database intact.
    EXPECT_TRUE(theSession().Context().DataServices().ImportHistoryFile(path));
    EXPECT_EQ(testsupport::QueryText(*Db(), QStringLiteral("SELECT [DealerName] FROM [Dealers] WHERE "
                                                           "[DealerName] LIKE 'Ü*'")),
              QStringLiteral("Ünïcode Dealer"));
    EXPECT_EQ(Ids("SELECT Count(*) FROM [Dealers]"), QList<qint32>{2});
    // The empty entry adds nothing.
    EXPECT_EQ(Ids("SELECT Count(*) FROM [Locations]"), QList<qint32>{2});
    EXPECT_EQ(Ids("SELECT Count(*) FROM [GradingServices]"), QList<qint32>{1});
}

TEST_F(ServicesTest, DamagedHistoryFilesAreRefusedWholeAndAddNothing)
{
    const QString good = QDir(home().dataDir()).filePath(QStringLiteral("good.tnd"));
    WriteHistoryFile(good, SampleLists());
    QFile file(good);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    file.close();

    // Starts as a copy of the good file so the six-byte prefix below replaces only its first two
    // bytes and the rest of the lists follow unchanged.
    QByteArray hugeCount = bytes;
    // The first list claims 0x7FFFFFFF entries behind a 0xFFFF escape.
    hugeCount = QByteArray("\xFF\xFF\xFF\xFF\xFF\x7F", 6) + bytes.mid(2);
    const struct
    {
        const char* name;
        QByteArray data;
    } cases[] = {
        {"cut in the last list", bytes.left(bytes.size() - 2)},
        {"cut in the first list", bytes.left(5)},
        {"empty", QByteArray()},
        {"huge count", hugeCount},
        {"past 16 MiB", QByteArray((16 << 20) + 1, '\0')},
    };
    // Each damaged file replaces HISTORY.TND; reading it must throw, and importing it must show
    // one message, return false and add no dealer, so a file that fails partway adds none of its
    // names.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = QDir(home().dataDir()).filePath(QStringLiteral("HISTORY.TND"));
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(c.data);
        out.close();
        EXPECT_THROW(ReadHistoryFile(path), CArchiveException);
        m_prompts.AnswerMessage(IDOK);
        EXPECT_FALSE(theSession().Context().DataServices().ImportHistoryFile(path));
        EXPECT_EQ(Ids("SELECT Count(*) FROM [Dealers]"), QList<qint32>{0});
    }
    // A file that does not exist fails the import with no answer queued.
    EXPECT_FALSE(
        theSession().Context().DataServices().ImportHistoryFile(QStringLiteral("/nonexistent/HISTORY.TND")));
}

} // namespace
