// Deleting a collection of more notes than one statement takes: its notes
// move into the trash can with its row, beside the window; a Cancel leaves
// both; the views hear where the notes went.
#include "collection/model/collection.h"
#include "collection/model/collectionmgr.h"
#include "collection/model/collectionmodels.h"
#include "data/session/view.h"
#include "data/work/keyslices.h"
#include "platform/ui/scriptedprompts.h"
#include "support/fixtures.h"
#include "support/testdatadocument.h"
#include "support/testsession.h"
#include "tests/support/cancelwhenheld.h"

#include <gtest/gtest.h>
#include <memory>
#include <optional>

namespace {

// Ids of the starter rows: trash can and "My Collection".
constexpr qint32 kTrashId = 1;
constexpr qint32 kMyCollectionId = 3;
// Notes of the collection deleted, ids kFirstNote on.
constexpr int kNotes = 2500;
constexpr qint32 kFirstNote = 1000;

// The collection change the views heard.
struct HeardChange
{
    int hint = 0;
    qint32 collection = -1;
    QSet<qint32> types;
};

class HintRecorder : public CView
{
public:
    void OnUpdate(CView*, int lHint, const CHintObject& hint) override
    {
        const auto* change = dynamic_cast<const CNotesChange*>(hint.GetObject());
        heard.append({lHint, change ? change->collectionId : -1, change ? change->typeIds : QSet<qint32>()});
    }
    QList<HeardChange> heard;
};

class CollectionDeleteTest : public testsupport::AppDatabaseTest
{
protected:
    CollectionDeleteTest() : AppDatabaseTest(true) {}

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(AppDatabaseTest::SetUp());
        testsupport::FailOnUnscripted(m_prompts);
        Exec(
            QStringLiteral("INSERT INTO [Collections] ([Name], [Type], [Comments]) VALUES ('Alpha', 0, '')"));
        m_alpha = Number(QStringLiteral("SELECT MAX([CollectionID]) FROM [Collections]"));
        Exec(QStringLiteral(
                 "INSERT INTO [My Collection] ([ID], [CollectionId], [Quantity]) VALUES (%1, %2, 1)")
                 .arg(kFirstNote)
                 .arg(m_alpha));
        for (int have = 1; have < kNotes; have += qMin(have, kNotes - have))
            Exec(QStringLiteral(
                     "INSERT INTO [My Collection] ([ID], [CollectionId], [Quantity]) SELECT [ID] + %1, "
                     "[CollectionId], 1 FROM [My Collection] WHERE [ID] >= %2 AND [ID] < %3")
                     .arg(have)
                     .arg(kFirstNote)
                     .arg(kFirstNote + qMin(have, kNotes - have)));
        Exec(QStringLiteral(
                 "INSERT INTO [My Collection] ([ID], [CollectionId], [Quantity]) VALUES (10, %1, 1)")
                 .arg(kMyCollectionId));
        ASSERT_NE(CCollectionMgr::CreateFor(theSession().Context()), nullptr);
        ASSERT_TRUE(Mgr().AddCollectionsToTree(nullptr, 0, true));
        // The session's document from now on (the fresh file reset it).
        m_doc = std::make_unique<TestDataDocument>();
        m_doc->AddView(&m_views);
    }

    static CCollectionMgr& Mgr() { return *CCollectionModels::Of(theSession().Context()).Manager(); }
    static qint32 Number(const QString& sql) { return testsupport::QueryLong(*Db(), sql).value_or(-1); }
    static qint32 NotesIn(qint32 collection)
    {
        return Number(
            QStringLiteral("SELECT Count(*) FROM [My Collection] WHERE [CollectionId] = %1").arg(collection));
    }
    qint32 AlphaRows() const
    {
        return Number(
            QStringLiteral("SELECT Count(*) FROM [Collections] WHERE [CollectionID] = %1").arg(m_alpha));
    }

    ScopedScriptedPrompts m_prompts;
    std::unique_ptr<TestDataDocument> m_doc;
    HintRecorder m_views;
    qint32 m_alpha = 0;
};

// Every chunk of notes moves with the row; the views hear that notes came
// into the trash can, no type named: the tree reads no branch.
TEST_F(CollectionDeleteTest, EveryNoteMovesWithTheRowAndTheViewsHearTheTrashCan)
{
    ASSERT_TRUE(Mgr().DeleteCollection(m_alpha));
    EXPECT_EQ(AlphaRows(), 0);
    EXPECT_EQ(NotesIn(m_alpha), 0);
    EXPECT_EQ(
        Number(QStringLiteral("SELECT Count(*) FROM [My Collection] WHERE [CollectionId] = %1 AND [ID] >= %2 "
                              "AND [ID] < %3")
                   .arg(kTrashId)
                   .arg(kFirstNote)
                   .arg(kFirstNote + kNotes)),
        kNotes);
    EXPECT_EQ(NotesIn(kMyCollectionId), 1);
    EXPECT_EQ(Mgr().FindCollection(m_alpha), nullptr);
    ASSERT_EQ(m_views.heard.size(), 1);
    EXPECT_EQ(m_views.heard.first().hint, kHintNotesChanged);
    EXPECT_EQ(m_views.heard.first().collection, kTrashId);
    EXPECT_TRUE(m_views.heard.first().types.isEmpty());
}

// Cancel pressed in the progress window while the notes move (held inside
// the move): the row, every note and the collection's node stay, nothing is
// told and no message shows.
TEST_F(CollectionDeleteTest, ACancelLeavesTheCollectionAndEveryNote)
{
    const ScopedSlicePacing shownAtOnce({1024, 40, 0, 0});
    testsupport::HoldInsideStatement hold("UPDATE");
    testsupport::CancelWhenHeld cancel(hold);
    EXPECT_FALSE(Mgr().DeleteCollection(m_alpha));
    EXPECT_TRUE(cancel.Pressed());
    EXPECT_EQ(AlphaRows(), 1);
    EXPECT_EQ(NotesIn(m_alpha), kNotes);
    EXPECT_NE(Mgr().FindCollection(m_alpha), nullptr);
    EXPECT_TRUE(m_views.heard.isEmpty());
}

} // namespace
