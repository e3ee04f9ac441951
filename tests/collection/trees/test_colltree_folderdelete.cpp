// Deleting a country, denomination or listed type folder of a collection:
// its notes of that collection move into the trash can beside the window, a
// chunk of ids per statement, none of it on the window's connection; a
// Cancel or a failure leaves every note, the folder and the folder listed as
// they were; the views hear the collection that changed.
#include "collection/lists/coinlistview.h"
#include "data/session/view.h"
#include "data/work/keyslices.h"
#include "platform/dao/daoconnection.h"
#include "res/commands.h"
#include "tests/collection/model/testdocument.h"
#include "tests/collection/trees/test_colltree_fixture.h"
#include "tests/support/cancelwhenheld.h"
#include "tests/support/holdafterstatement.h"
#include "tests/support/rawsql.h"
#include "tests/support/statementtrace.h"

#include <atomic>
#include <gtest/gtest.h>

namespace colltreetest {
namespace {

// More notes of the 1928 type in "My Collection" than three statements take.
constexpr int kMore = 2501;

class NotesHeard : public CView
{
public:
    void OnUpdate(CView*, int lHint, const CHintObject& hint) override
    {
        if (lHint != kHintNotesChanged)
            return;
        const auto* change = dynamic_cast<const CNotesChange*>(hint.GetObject());
        collections << (change ? change->collectionId : -1);
    }
    QList<qint32> collections;
};

class FolderDeleteTest : public CollTreeTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(CollTreeTest::SetUp());
        const qint32 first = AddNote(kMineId, kType1928, m_v1928);
        for (int have = 1; have < kMore; have += qMin(have, kMore - have))
            Exec(QStringLiteral("INSERT INTO [My Collection] ([CollectionId], [TypeID], [VarietyID], "
                                "[Quantity]) SELECT [CollectionId], [TypeID], [VarietyID], 1 FROM "
                                "[My Collection] WHERE [ID] >= %1 AND [ID] < %2")
                     .arg(first)
                     .arg(first + qMin(have, kMore - have))
                     .toUtf8()
                     .constData());
        m_first = first;
        // The session's document from now on (the fresh file reset it).
        m_doc = std::make_unique<TestDocument>();
        m_list = std::make_unique<CCoinListView>(theSession().Context());
        m_doc->AddView(m_list.get());
        m_doc->AddView(&m_heard);
        m_doc->list = m_list.get();
        Tree().FillTree(1, true);
        m_mine = RootNamed("My Collection");
        Tree().Expand(m_mine);
        m_us = Child(m_mine, "United States");
        Tree().Expand(m_us);
        m_one = Child(m_us, "$1");
        Tree().Expand(m_one);
    }

    static qint32 Count(const QString& where)
    {
        return QueryLong(QStringLiteral("SELECT Count(*) FROM [My Collection] WHERE ") + where).value_or(-1);
    }
    // The 1928 notes of "My Collection" (two, then the many) in collection.
    qint32 Notes1928In(qint32 collection) const
    {
        return Count(
            QStringLiteral("[TypeID] = %1 AND [CollectionId] = %2 AND ([ID] >= %3 OR [ID] IN (%4, %5))")
                .arg(kType1928)
                .arg(collection)
                .arg(m_first)
                .arg(m_notes1928[0])
                .arg(m_notes1928[1]));
    }
    // Every note where the fixture put it.
    void ExpectEveryNoteAsItWas() const
    {
        EXPECT_EQ(Notes1928In(kMineId), kMore + 2);
        EXPECT_EQ(CollectionOf(m_noteTwo), kMineId);
        EXPECT_EQ(CollectionOf(m_noteWant), kWantId);
        EXPECT_EQ(CollectionOf(m_noteCanada), kOtherId);
        EXPECT_EQ(Count(QStringLiteral("[CollectionId] = %1").arg(kTrashId)), 1);
    }
    // The Delete of the tree's context menu on item, Yes to its question;
    // failed: an error is shown after it, answered OK.
    void DeleteFromTheMenu(Handle item, bool failed = false)
    {
        m_prompts.AnswerMessage(
            IDYES, QStringLiteral("Are you sure you want to delete '%1'?").arg(Tree().GetItemText(item)));
        if (failed)
            m_prompts.AnswerMessage(IDOK);
        Tree().SetContextItem(item);
        Tree().OnTreeCommand(cmd::ID_DELETE, nullptr);
    }

public:
    std::unique_ptr<TestDocument> m_doc;
    std::unique_ptr<CCoinListView> m_list;
    NotesHeard m_heard;
    qint32 m_first = 0;
    Handle m_mine = 0;
    Handle m_us = 0;
    Handle m_one = 0;
};

struct Case
{
    const char* what;
    // The folder deleted (null: the 1928 type's item), and whether the list
    // shows it.
    Handle FolderDeleteTest::*item;
    bool listed;
    // Whether the $2 note moves with the 1928 notes.
    bool twoMoves;
};

class FolderDeleteCases : public FolderDeleteTest, public testing::WithParamInterface<Case>
{
};

// Every chunk of the folder's notes of "My Collection" moves, and nothing
// else; the window's connection changes no note; the folder goes and the
// views hear "My Collection" changed.
TEST_P(FolderDeleteCases, EveryChunkOfTheFolderNotesMovesBesideTheWindow)
{
    const Case& c = GetParam();
    const Handle item = c.item ? this->*c.item : TypeItem(kMineId, kType1928);
    ASSERT_NE(item, 0u);
    // What stays above: the collection, or the country with its $2.
    const Handle stays = c.item == &FolderDeleteTest::m_us ? m_mine : m_us;
    m_doc->current = c.listed ? Tree().GetItemData(item) : nullptr;

    QStringList statements;
    std::atomic<int> lookedFor{0};
    {
        // The folder's notes are looked for once, whichever connection.
        testsupport::HoldAfterStatement count([&lookedFor](sqlite3_stmt* statement) {
            const QString sql = QString::fromUtf8(sqlite3_sql(statement));
            if (sql.startsWith(QLatin1String("SELECT")) && sql.contains(QLatin1String("ORDER BY")) &&
                sql.contains(QLatin1String("TypeID")))
                ++lookedFor;
            return false;
        });
        testsupport::StatementTrace trace(Db()->connection()->handle());
        DeleteFromTheMenu(item);
        statements = trace.Statements();
    }
    EXPECT_TRUE(m_prompts.Satisfied());
    EXPECT_EQ(lookedFor.load(), 1);
    EXPECT_TRUE(statements.filter(QStringLiteral("UPDATE"), Qt::CaseInsensitive).isEmpty())
        << qPrintable(statements.join(QLatin1Char('\n')));
    EXPECT_EQ(Notes1928In(kTrashId), kMore + 2);
    EXPECT_EQ(CollectionOf(m_noteTwo), c.twoMoves ? kTrashId : kMineId);
    EXPECT_EQ(CollectionOf(m_noteWant), kWantId);
    EXPECT_EQ(CollectionOf(m_noteCanada), kOtherId);
    EXPECT_EQ(CollectionOf(m_noteTrash), kTrashId);
    EXPECT_EQ(m_doc->current, nullptr);
    EXPECT_EQ(m_heard.collections, QList<qint32>{kMineId});
    EXPECT_EQ(Tree().GetItemData(item), nullptr);
    EXPECT_NE(Tree().GetItemData(stays), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Folders, FolderDeleteCases,
                         testing::Values(Case{"country", &FolderDeleteTest::m_us, false, true},
                                         Case{"denomination, listed", &FolderDeleteTest::m_one, true, false},
                                         Case{"type, listed", nullptr, true, false}),
                         [](const testing::TestParamInfo<Case>& info) {
                             return std::string(info.param.what[0] == 'c'   ? "Country"
                                                : info.param.what[0] == 'd' ? "Denomination"
                                                                            : "Type");
                         });

// Cancel pressed while the notes move (held inside the move): every note,
// the folder and the folder listed stay; nothing is told.
TEST_F(FolderDeleteTest, ACancelLeavesTheFolderAndEveryNote)
{
    CCoinCollObject* node = Tree().GetItemData(m_us);
    m_doc->current = node;
    const ScopedSlicePacing shownAtOnce({1024, 40, 0, 0});
    testsupport::HoldInsideStatement hold("UPDATE");
    testsupport::CancelWhenHeld cancel(hold);
    DeleteFromTheMenu(m_us);
    EXPECT_TRUE(m_prompts.Satisfied());
    EXPECT_TRUE(cancel.Pressed());
    ExpectEveryNoteAsItWas();
    EXPECT_EQ(Child(m_mine, "United States"), m_us);
    EXPECT_EQ(Tree().GetItemData(m_us), node);
    EXPECT_EQ(m_doc->current, node);
    EXPECT_TRUE(m_heard.collections.isEmpty());
}

// The database refuses a note of the third chunk in the trash can (a
// trigger would not do: a connection opened on a file that holds one runs
// none): the command's one guard shows the failure, the chunks before are
// rolled back, the folder stays.
TEST_F(FolderDeleteTest, AFailureIsShownAndLeavesTheFolderAndEveryNote)
{
    ASSERT_NO_FATAL_FAILURE(testsupport::RawExec(
        Db()->GetName(), QStringLiteral("ALTER TABLE \"My Collection\" ADD COLUMN held INTEGER CONSTRAINT "
                                        "refused CHECK (ID <> %1 OR CollectionId <> %2)")
                             .arg(m_first + 2400)
                             .arg(kTrashId)));
    CCoinCollObject* node = Tree().GetItemData(m_one);
    DeleteFromTheMenu(m_one, true);
    EXPECT_TRUE(m_prompts.Satisfied());
    ExpectEveryNoteAsItWas();
    EXPECT_EQ(Child(m_us, "$1"), m_one);
    EXPECT_EQ(Tree().GetItemData(m_one), node);
    EXPECT_TRUE(m_heard.collections.isEmpty());
}

} // namespace
} // namespace colltreetest
