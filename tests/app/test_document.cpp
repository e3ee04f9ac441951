// The document: the notes query of a selected folder (run against a file whose
// countries, denominations and statuses carry apostrophes and ";"), listing a
// folder in a real notes list, and the update hints reaching the views.
#include "app/collectdoc.h"
#include "collection/columns/headermgr.h"
#include "collection/lists/coinlistview.h"
#include "collection/model/referencenodes.h"
#include "collection/model/viewbynodes.h"
#include "data/collectionitemsset.h"
#include "platform/ui/scriptedprompts.h"
#include "test_document_fixture.h"

#include <functional>
#include <memory>

using namespace doctest;

namespace {

// A view that records every hint it gets, and may act on one.
class RecordingView : public CView
{
public:
    struct Got
    {
        CView* sender;
        int hint;
        CHintObject::Kind kind;
    };
    void OnUpdate(CView* pSender, int lHint, const CHintObject& hint) override
    {
        got.append({pSender, lHint, hint.GetKind()});
        if (onUpdate)
            onUpdate(lHint, hint);
    }
    QList<int> Hints() const
    {
        QList<int> hints;
        for (const Got& g : got)
            hints << g.hint;
        return hints;
    }
    QList<Got> got;
    std::function<void(int, const CHintObject&)> onUpdate;
};

class DocumentTest : public DocUiTest
{
protected:
    // The ids a notes list shows: every row of its display set.
    static QList<qint32> ListedIds(CMDListView& list)
    {
        QList<qint32> ids;
        CDisplayRecord* pSet = list.GetRecordSet();
        if (!pSet)
            return ids;
        EXPECT_EQ(list.GetItemCount(), pSet->GetRecordCount());
        for (int row = 0; row < list.GetItemCount(); ++row) {
            pSet->SetAbsolutePosition(row);
            ids << pSet->GetID();
        }
        std::sort(ids.begin(), ids.end());
        return ids;
    }
};

enum class NodeKind { Collection, Country, Denomination, Type };

struct FolderCase
{
    const char* label;
    NodeKind kind;
    QString country;
    QString denomination;
    qint32 typeId;
    QList<qint32> ids; // notes of that folder in "My Collection"
    const char* caption;
};

QList<FolderCase> FolderCases()
{
    return {
        {"collection", NodeKind::Collection, {}, {}, 0, {1, 3, 4, 5, 7, 9}, " My Collection"},
        {"country with apostrophe",
         NodeKind::Country,
         kIvoire,
         {},
         0,
         {1, 3},
         " My Collection -> Côte d'Ivoire"},
        {"denomination with apostrophes",
         NodeKind::Denomination,
         kIvoire,
         kFrancs,
         0,
         {1},
         " My Collection -> Côte d'Ivoire -> 1000 Francs d'Afrique"},
        // "$1" exists under Canada too: only the United States notes list.
        {"denomination shared by two countries",
         NodeKind::Denomination,
         QStringLiteral("United States"),
         QStringLiteral("$1"),
         0,
         {5, 7, 9},
         " My Collection -> United States -> $1"},
        {"type",
         NodeKind::Type,
         QStringLiteral("United States"),
         QStringLiteral("$1"),
         5,
         {7, 9},
         " My Collection -> United States -> $1 -> Federal Reserve Note"},
        {"type with apostrophes", NodeKind::Type, kIvoire, kFrancs, 1, {1}, nullptr},
    };
}

CCoinCollObject* NodeFor(const DocDb& fixture, CCollection* pColl, const FolderCase& c)
{
    switch (c.kind) {
    case NodeKind::Collection:
        return pColl;
    case NodeKind::Country:
        return fixture.Country(pColl, c.country);
    case NodeKind::Denomination:
        return fixture.Denomination(pColl, c.country, c.denomination);
    case NodeKind::Type:
        return fixture.Type(pColl, c.country, c.denomination, c.typeId);
    }
    return nullptr;
}

} // namespace

// ------------------------------------------------------- the statements

TEST_F(DocumentTest, FolderStatementListsExactlyTheFoldersNotes)
{
    CCollectionItemsSet set(Db());
    for (const FolderCase& c : FolderCases()) {
        SCOPED_TRACE(c.label);
        CCoinCollObject* pNode = NodeFor(*this, mine, c);
        ASSERT_NE(pNode, nullptr);
        const QString sql = CCollectDoc::GetCollectionObjectSql(pNode, &set, kMine);
        EXPECT_FALSE(sql.contains(QLatin1Char(';'))) << qPrintable(sql);
        EXPECT_EQ(Ids(sql), c.ids) << qPrintable(sql);
    }
}

TEST_F(DocumentTest, ItemsSqlOfAFolderMatchesTheListWithAndWithoutOrderBy)
{
    CCollectDoc doc;
    // The notes list teaches the column model to read a type's own columns.
    CCoinListView list;
    doc.AddView(&list);
    list.OnInitialUpdate();
    CCollectionItemsSet set(Db());
    // Each notes kind gets its sort column (the first, ascending).
    for (qint32 kind : {1, 4, 5})
        theApp().GetHeaderMgr()->GetSortDirection(kind);
    for (const FolderCase& c : FolderCases()) {
        SCOPED_TRACE(c.label);
        CCoinCollObject* pNode = NodeFor(*this, mine, c);
        ASSERT_NE(pNode, nullptr);
        for (bool bOrderBy : {false, true}) {
            QString sql;
            doc.GetItemsSql(sql, pNode, &set, bOrderBy);
            EXPECT_EQ(Ids(sql), c.ids) << qPrintable(sql);
            if (bOrderBy && pNode->GetKind() != 3) {
                EXPECT_TRUE(sql.contains(QLatin1String(" ORDER BY "))) << qPrintable(sql);
            }
        }
    }
}

TEST_F(DocumentTest, ItemsSqlOfTheOtherCollectionsFoldersStaysInThatCollection)
{
    CCollectDoc doc;
    CCoinListView list;
    doc.AddView(&list);
    list.OnInitialUpdate();
    CCollectionItemsSet set(Db());
    struct Case
    {
        CCoinCollObject* node;
        QList<qint32> ids;
    } cases[] = {
        {other, {2, 10}},
        {Country(other, kIvoire), {2}},
        {Denomination(other, QStringLiteral("United States"), QStringLiteral("$1")), {10}},
        {Type(other, QStringLiteral("United States"), QStringLiteral("$1"), 4), {10}},
    };
    for (const Case& c : cases) {
        ASSERT_NE(c.node, nullptr);
        QString sql;
        doc.GetItemsSql(sql, c.node, &set, true);
        EXPECT_EQ(Ids(sql), c.ids) << qPrintable(sql);
    }
}

TEST_F(DocumentTest, ItemsSqlWithoutANodeLeavesOutTheTrashCanAndTheWantList)
{
    CCollectDoc doc;
    CCollectionItemsSet set(Db());
    QString sql;
    doc.GetItemsSql(sql, nullptr, &set, true);
    EXPECT_EQ(Ids(sql), (QList<qint32>{1, 2, 3, 4, 5, 7, 9, 10}));
    EXPECT_FALSE(sql.contains(QLatin1String("ORDER BY")));

    // Any other set with no node: its statement as it is.
    CDisplayRecord* pNone = nullptr;
    doc.GetItemsSql(sql, nullptr, pNone, false);
    EXPECT_TRUE(sql.isEmpty());
}

TEST_F(DocumentTest, SavedQueryIsCutAtItsFirstSemicolonOutsideText)
{
    CCollectDoc doc;
    CCollectionItemsSet set(Db());
    const QString kept =
        QStringLiteral("SELECT [My Collection].* FROM [My Collection] WHERE [Status] = 'a;b' OR "
                       "[Status] = 'Collector''s Pick'");
    CQuery query(QStringLiteral("Odd ones"), kept + QStringLiteral(";DELETE * FROM [My Collection]"));
    QString sql;
    doc.GetItemsSql(sql, &query, &set, false);
    EXPECT_EQ(sql, kept);
    EXPECT_EQ(Ids(sql), (QList<qint32>{1, 2}));
    // The rest after the ";" never ran.
    EXPECT_EQ(Ids(QStringLiteral("SELECT * FROM [My Collection]")).size(), 10);
}

TEST_F(DocumentTest, ViewByStatementLeavesOutTheTrashCan)
{
    CCollectionItemsSet set(Db());
    CViewStatus status(QStringLiteral("Collector's Pick"));
    const QString sql = CCollectDoc::GetViewByObjectSql(&status, &set, kTrash);
    EXPECT_EQ(Ids(sql), (QList<qint32>{1}));

    // A status in the trash can only: nothing.
    Exec(QStringLiteral("UPDATE [My Collection] SET [Status] = 'Trashed' WHERE [ID] = 6"));
    CViewStatus trashed(QStringLiteral("Trashed"));
    EXPECT_TRUE(Ids(CCollectDoc::GetViewByObjectSql(&trashed, &set, kTrash)).isEmpty());
    EXPECT_TRUE(CCollectDoc::GetViewByObjectSql(nullptr, &set, kTrash).isEmpty());
}

// ------------------------------------------------------- listing a folder

TEST_F(DocumentTest, ShowingAFolderFillsTheNotesListWithItsNotes)
{
    CCollectDoc doc;
    CCoinListView list;
    doc.AddView(&list);
    list.OnInitialUpdate();
    ASSERT_EQ(doc.GetCoinListView(), &list);

    for (const FolderCase& c : FolderCases()) {
        SCOPED_TRACE(c.label);
        CCoinCollObject* pNode = NodeFor(*this, mine, c);
        ASSERT_NE(pNode, nullptr);
        ASSERT_TRUE(doc.ShowCollectionObject(pNode, true));
        EXPECT_EQ(doc.GetCurrentObject(), pNode);
        EXPECT_EQ(ListedIds(list), c.ids);
        if (c.caption) {
            EXPECT_EQ(doc.GetTitle(), QString::fromUtf8(c.caption)) << qPrintable(doc.GetTitle());
        }
        EXPECT_GT(list.GetListModel()->columnCount(), 0);
        // Select first: row 0 selected and the selection set on it.
        EXPECT_EQ(list.GetSelectedRows(), QList<int>{0});
        ASSERT_NE(list.GetSelRecordSet(), nullptr);
        EXPECT_EQ(list.GetSelRecordSet()->GetID(), c.ids.first());
    }
}

TEST_F(DocumentTest, ShowingAFolderSendsTheFirstRowOrClearsWhenEmpty)
{
    CCollectDoc doc;
    CCoinListView list;
    RecordingView details;
    doc.AddView(&list);
    doc.AddView(&details);
    list.OnInitialUpdate();
    qint32 shownId = -1;
    details.onUpdate = [&](int hint, const CHintObject& object) {
        if (hint == kHintShowRecord)
            if (auto* pSet = dynamic_cast<CDisplayRecord*>(object.GetRecordset()))
                shownId = pSet->GetID();
    };

    CCountry* pCanada = Country(mine, QStringLiteral("Canada"));
    ASSERT_NE(pCanada, nullptr);
    ASSERT_TRUE(doc.ShowCollectionObject(pCanada, true));
    EXPECT_TRUE(details.Hints().contains(kHintShowRecord));
    EXPECT_EQ(shownId, 4);

    // Without select first no row is shown.
    details.got.clear();
    ASSERT_TRUE(doc.ShowCollectionObject(mine, false));
    EXPECT_FALSE(details.Hints().contains(kHintShowRecord));
    EXPECT_TRUE(list.GetSelectedRows().isEmpty());

    // The folder's notes all leave: an empty list clears the views.
    Exec(QStringLiteral("UPDATE [My Collection] SET [CollectionId] = 99 WHERE [ID] = 4"));
    details.got.clear();
    ASSERT_TRUE(doc.ShowCollectionObject(pCanada, true));
    EXPECT_EQ(list.GetItemCount(), 0);
    EXPECT_EQ(details.Hints(), QList<int>{kHintClear});
}

TEST_F(DocumentTest, ShowingAFolderFailsWithoutANotesList)
{
    CCollectDoc doc;
    EXPECT_FALSE(doc.ShowCollectionObject(mine, true));
    EXPECT_EQ(doc.GetCurrentObject(), nullptr);
}

TEST_F(DocumentTest, ADatabaseErrorKeepsTheListsOldSets)
{
    CCollectDoc doc;
    CCoinListView list;
    doc.AddView(&list);
    list.OnInitialUpdate();
    ASSERT_TRUE(doc.ShowCollectionObject(mine, false));
    CDisplayRecord* pOld = list.GetRecordSet();
    ASSERT_NE(pOld, nullptr);

    Exec(QStringLiteral("DROP TABLE [Varieties]"));
    QStringList reported;
    const DaoErrorReporter previous = SetDaoErrorReporter([&](const QString& message, unsigned) {
        reported << message;
        return IDOK;
    });
    EXPECT_FALSE(doc.ShowCollectionObject(mine, true));
    SetDaoErrorReporter(previous);
    ASSERT_EQ(reported.size(), 1);
    EXPECT_TRUE(reported[0].contains(QLatin1String("Varieties"))) << qPrintable(reported[0]);
    EXPECT_EQ(list.GetRecordSet(), pOld);
}

TEST_F(DocumentTest, ReleasingAndReloadingTheSets)
{
    CCollectDoc doc;
    CCoinListView list;
    RecordingView other;
    doc.AddView(&list);
    doc.AddView(&other);
    list.OnInitialUpdate();
    ASSERT_TRUE(doc.ShowCollectionObject(mine, false));

    // A note added behind the list's back appears after the reload.
    Exec(QStringLiteral("INSERT INTO [My Collection] ([ID], [TypeID], [VarietyID], [CollectionId]) "
                        "VALUES (11, 3, 13, 1)"));
    doc.ReloadAll();
    EXPECT_EQ(ListedIds(list), (QList<qint32>{1, 3, 4, 5, 7, 9, 11}));
    // The nodes were rebuilt: the document forgot the old ones.
    EXPECT_EQ(doc.GetCurrentObject(), nullptr);
    ASSERT_NE(theApp().GetCollectionMgr()->FindCollection(kMine), nullptr);

    other.got.clear();
    doc.ReleaseRecordsets();
    EXPECT_EQ(other.Hints(), QList<int>{kHintClear});
    EXPECT_EQ(list.GetRecordSet(), nullptr);
    EXPECT_EQ(list.GetSelRecordSet(), nullptr);
    EXPECT_EQ(list.GetItemCount(), 0);
}

TEST_F(DocumentTest, ViewByFolderListsItsNotesOutsideTheTrashCan)
{
    CCollectDoc doc;
    CCoinListView notes;
    CCoinListView viewBy;
    doc.AddView(&notes);
    doc.AddView(&viewBy);
    notes.OnInitialUpdate();
    doc.SetOtherListView(&viewBy);

    Exec(QStringLiteral("UPDATE [My Collection] SET [Status] = 'Collector''s Pick' WHERE [ID] IN (6, 10)"));
    CViewStatus status(QStringLiteral("Collector's Pick"));
    ASSERT_TRUE(doc.ShowViewByObject(&status));
    EXPECT_EQ(ListedIds(viewBy), (QList<qint32>{1, 10}));
    EXPECT_EQ(doc.GetViewByObject(), &status);
    EXPECT_EQ(doc.GetOtherListMode(), CCollectDoc::kModeNotes);
    EXPECT_EQ(doc.GetTitle(), status.GetCaption());
    EXPECT_EQ(notes.GetRecordSet(), nullptr);

    // The dealers' own folder lists dealers, not notes: the list is left alone.
    CDealer dealers;
    ASSERT_EQ(dealers.GetID(), -1);
    CDisplayRecord* pBefore = viewBy.GetRecordSet();
    EXPECT_FALSE(doc.ShowViewByObject(&dealers));
    EXPECT_EQ(doc.GetOtherListMode(), CCollectDoc::kModeDealers);
    EXPECT_EQ(viewBy.GetRecordSet(), pBefore);

    EXPECT_FALSE(doc.ShowViewByObject(nullptr));
}

// ------------------------------------------------------------------ hints

TEST_F(DocumentTest, HintsReachEveryViewButTheSender)
{
    CCollectDoc doc;
    RecordingView a, b, c;
    doc.AddView(&a);
    doc.AddView(&b);
    doc.AddView(&c);
    doc.AddView(&b); // once only
    EXPECT_EQ(doc.GetViews().size(), 3);
    EXPECT_EQ(b.GetDocument(), &doc);

    CCountry node(QStringLiteral("Canada"));
    const struct
    {
        int hint;
        CHintObject object;
        CHintObject::Kind kind;
    } cases[] = {
        {kHintShowRecord, CHintObject(static_cast<CObject*>(&node)), CHintObject::Object},
        {kHintClear, CHintObject(), CHintObject::None},
        {kHintValuesApplied, CHintObject(), CHintObject::None},
        {kHintTrashEmptied, CHintObject(), CHintObject::None},
        {kHintRedrawDetails, CHintObject(), CHintObject::None},
        {kHintTypeRemoved, CHintObject::FromNumber(4), CHintObject::Number},
    };
    for (const auto& c0 : cases) {
        a.got.clear();
        b.got.clear();
        c.got.clear();
        doc.UpdateAllViews(&b, c0.hint, c0.object);
        ASSERT_EQ(a.got.size(), 1);
        EXPECT_EQ(a.got[0].hint, c0.hint);
        EXPECT_EQ(a.got[0].sender, &b);
        EXPECT_EQ(a.got[0].kind, c0.kind);
        EXPECT_TRUE(b.got.isEmpty());
        EXPECT_EQ(c.Hints(), QList<int>{c0.hint});
    }
    // Through the data side's road: no sender, every view.
    a.got.clear();
    b.got.clear();
    c.got.clear();
    theApp().GetViews()->UpdateAllViews(kHintTrashEmptied);
    EXPECT_EQ(a.Hints(), QList<int>{kHintTrashEmptied});
    EXPECT_EQ(b.Hints(), QList<int>{kHintTrashEmptied});
    EXPECT_EQ(c.Hints(), QList<int>{kHintTrashEmptied});
}

TEST_F(DocumentTest, CommandsGoToTheViewsWithOrWithoutAnEnableState)
{
    CCollectDoc doc;
    RecordingView list, details;
    doc.AddView(&list);
    doc.AddView(&details);
    list.onUpdate = [](int hint, const CHintObject& object) {
        if (hint == 32776 && object.GetCmdUI())
            object.GetCmdUI()->Enable(true);
    };

    CCmdUI remove(32776);
    EXPECT_TRUE(doc.RouteCommandUI(&remove));
    EXPECT_EQ(list.got.last().kind, CHintObject::CmdUI);
    // Nobody answers: disabled.
    CCmdUI properties(32777);
    EXPECT_FALSE(doc.RouteCommandUI(&properties));
    EXPECT_FALSE(properties.m_bHandled);

    list.got.clear();
    doc.RouteCommand(32776);
    ASSERT_EQ(list.got.size(), 1);
    EXPECT_EQ(list.got[0].hint, 32776);
    EXPECT_EQ(list.got[0].kind, CHintObject::None);
}

TEST_F(DocumentTest, ViewsLeavingDuringAnUpdateAreSkipped)
{
    CCollectDoc doc;
    RecordingView first;
    auto second = std::make_unique<RecordingView>();
    RecordingView third;
    doc.AddView(&first);
    doc.AddView(second.get());
    doc.AddView(&third);
    first.onUpdate = [&](int, const CHintObject&) { second.reset(); };
    doc.UpdateAllViews(nullptr, kHintClear);
    EXPECT_EQ(doc.GetViews().size(), 2);
    EXPECT_EQ(third.Hints(), QList<int>{kHintClear});
}

TEST_F(DocumentTest, DocumentInstallsItselfAndViewsOutliveIt)
{
    RecordingView view;
    {
        CCollectDoc doc;
        EXPECT_EQ(theApp().GetViews(), static_cast<IAppViews*>(&doc));
        EXPECT_TRUE(doc.OnNewDocument());
        EXPECT_EQ(theApp().GetDocument(), &doc);
        doc.AddView(&view);
        CCountry node(QStringLiteral("Canada"));
        doc.SetCurrentObject(&node);
        doc.ForgetObject(&node);
        EXPECT_EQ(doc.GetCurrentObject(), nullptr);
    }
    EXPECT_EQ(theApp().GetViews(), nullptr);
    EXPECT_EQ(theApp().GetDocument(), nullptr);
    EXPECT_EQ(view.GetDocument(), nullptr);
}

TEST_F(DocumentTest, CaptionAndPaneTestsWithoutAFrame)
{
    CCollectDoc doc;
    doc.ShowCaption(QStringLiteral(" Bob's Box -> Canada"));
    EXPECT_EQ(doc.GetTitle(), QStringLiteral(" Bob's Box -> Canada"));
    EXPECT_FALSE(doc.IsCollectionsPaneActive());
    EXPECT_FALSE(doc.IsDatabasePaneActive());
    EXPECT_FALSE(doc.IsViewByPaneActive());
    doc.SetCurrentObject(mine);
    EXPECT_EQ(doc.GetActivePaneObject(), nullptr);
}
