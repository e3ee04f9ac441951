// The document: the notes query of a selected folder (run against a file whose
// countries, denominations and statuses carry apostrophes and ";"), listing a
// folder in a real notes list, and the update hints reaching the views.
#include "app/collectapp.h"
#include "app/collectdoc.h"
#include "collection/columns/headermgr.h"
#include "collection/lists/coinlistview.h"
#include "collection/model/collectionmodels.h"
#include "collection/model/referencenodes.h"
#include "collection/model/viewbynodes.h"
#include "data/records/collectionitemsset.h"
#include "platform/dao/daoconnection.h"
#include "platform/ui/scriptedprompts.h"
#include "res/commands.h"
#include "support/statementtrace.h"
#include "tests/collection/model/test_folders_fixture.h"

#include <QSet>
#include <functional>
#include <memory>

using namespace foldertest;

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

class DocumentTest : public FolderUiTest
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

} // namespace

// ------------------------------------------------------- listing a folder

TEST_F(DocumentTest, ShowingAFolderFillsTheNotesListWithItsNotes)
{
    // The list is added to the document before its initial update, and the assertion below
    // confirms the document has picked it up as its notes list, which every later step relies on.
    CCollectDoc doc;
    CCoinListView list(theApp().Context());
    doc.AddView(&list);
    list.OnInitialUpdate();
    ASSERT_EQ(doc.GetCoinListView(), &list);

    // Each folder case is shown in turn on the same document and list, so each pass also checks
    // that the previous folder's rows are replaced rather than added to; SCOPED_TRACE names the
    // failing case.
    for (const FolderCase& c : FolderCases()) {
        SCOPED_TRACE(c.label);
        CCoinCollObject* pNode = NodeFor(*this, mine, c);
        ASSERT_NE(pNode, nullptr);
        // The second argument asks for the first row to be selected, which the selection checks at
        // the end of the loop depend on.
        ASSERT_TRUE(doc.ShowCollectionObject(pNode, true));
        EXPECT_EQ(doc.GetCurrentObject(), pNode);
        EXPECT_EQ(ListedIds(list), c.ids);
        // A case with a null caption skips the title check.
        if (c.caption) {
            EXPECT_EQ(doc.GetTitle(), QString::fromUtf8(c.caption)) << qPrintable(doc.GetTitle());
        }
        EXPECT_GT(list.GetListModel()->columnCount(), 0);
        // Select first: row 0 selected and the selection set on it.
        EXPECT_EQ(list.GetSelectedRows(), QList<int>{0});
        ASSERT_NE(list.GetSelRecordSet(), nullptr);
        // The selection record set must be positioned on the note in row 0, which here is expected
        // to be the smallest id of the case.
        EXPECT_EQ(list.GetSelRecordSet()->GetID(), c.ids.first());
    }
}

TEST_F(DocumentTest, ShowingAFolderSendsTheFirstRowOrClearsWhenEmpty)
{
    CCollectDoc doc;
    CCoinListView list(theApp().Context());
    RecordingView details;
    doc.AddView(&list);
    doc.AddView(&details);
    list.OnInitialUpdate();
    // The value -1 stays only if no show-record hint carrying a CDisplayRecord arrives, so the
    // check for id 4 cannot pass by accident.
    qint32 shownId = -1;
    // The details view reads the id from the record set inside the show-record hint, the record
    // the document asks it to display.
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
    // Showing a folder with select first off must not send a show-record hint, and must leave no
    // list row selected.
    ASSERT_TRUE(doc.ShowCollectionObject(mine, false));
    EXPECT_FALSE(details.Hints().contains(kHintShowRecord));
    EXPECT_TRUE(list.GetSelectedRows().isEmpty());

    // The folder's notes all leave: an empty list clears the views.
    Exec(QStringLiteral("UPDATE [My Collection] SET [CollectionId] = 99 WHERE [ID] = 4"));
    details.got.clear();
    ASSERT_TRUE(doc.ShowCollectionObject(pCanada, true));
    EXPECT_EQ(list.GetItemCount(), 0);
    // Cleared only (once for each set that went).
    const QList<int> hints = details.Hints();
    // The hints are compared as a set because several clear hints may arrive, one for each record
    // set that is freed; the check is that nothing other than clear arrives, and in particular no
    // show-record hint.
    EXPECT_EQ(QSet<int>(hints.begin(), hints.end()), QSet<int>{kHintClear});
}

TEST_F(DocumentTest, ShowingAFolderFailsWithoutANotesList)
{
    CCollectDoc doc;
    // With no notes list attached the document has nowhere to show the folder, so it returns false
    // and does not take the node as current.
    EXPECT_FALSE(doc.ShowCollectionObject(mine, true));
    EXPECT_EQ(doc.GetCurrentObject(), nullptr);
}

TEST_F(DocumentTest, ADatabaseErrorKeepsTheListsOldSets)
{
    CCollectDoc doc;
    CCoinListView list(theApp().Context());
    doc.AddView(&list);
    list.OnInitialUpdate();
    // The first show, before the table is dropped, gives the list a record set to compare against
    // afterwards.
    ASSERT_TRUE(doc.ShowCollectionObject(mine, false));
    CDisplayRecord* pOld = list.GetRecordSet();
    ASSERT_NE(pOld, nullptr);

    // Dropping [Varieties] makes the folder query fail when the folder is shown again.
    Exec(QStringLiteral("DROP TABLE [Varieties]"));
    QStringList reported;
    // The reporter collects the message and answers IDOK instead of prompting; the previous
    // reporter is put back right after the call, before any assertion can end the test.
    const DaoErrorReporter previous = SetDaoErrorReporter([&](const QString& message, unsigned) {
        reported << message;
        return IDOK;
    });
    EXPECT_FALSE(doc.ShowCollectionObject(mine, true));
    SetDaoErrorReporter(previous);
    // The failure must be reported exactly once, and the message must name the missing table.
    ASSERT_EQ(reported.size(), 1);
    EXPECT_TRUE(reported[0].contains(QLatin1String("Varieties"))) << qPrintable(reported[0]);
    // After a failed query the list keeps the record set it had before.
    EXPECT_EQ(list.GetRecordSet(), pOld);
}

TEST_F(DocumentTest, ReleasingAndReloadingTheSets)
{
    CCollectDoc doc;
    CCoinListView list(theApp().Context());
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
    ASSERT_NE(CCollectionModels::Of(theApp().Context()).Manager()->FindCollection(kMine), nullptr);

    other.got.clear();
    // Releasing the record sets sends the other views only clear hints and leaves the list with no
    // sets and no rows.
    doc.ReleaseRecordsets();
    const QList<int> otherHints = other.Hints();
    EXPECT_EQ(QSet<int>(otherHints.begin(), otherHints.end()), QSet<int>{kHintClear});
    EXPECT_EQ(list.GetRecordSet(), nullptr);
    EXPECT_EQ(list.GetSelRecordSet(), nullptr);
    EXPECT_EQ(list.GetItemCount(), 0);
}

TEST_F(DocumentTest, ViewByFolderListsItsNotesOutsideTheTrashCan)
{
    CCollectDoc doc;
    CCoinListView notes(theApp().Context());
    CCoinListView viewBy(theApp().Context());
    doc.AddView(&notes);
    doc.AddView(&viewBy);
    notes.OnInitialUpdate();
    doc.SetOtherListView(&viewBy);

    // The doubled quote in the SQL literal stores the status Collector's Pick, so the status match
    // is tested with an apostrophe in the value.
    Exec(QStringLiteral("UPDATE [My Collection] SET [Status] = 'Collector''s Pick' WHERE [ID] IN (6, 10)"));
    CViewStatus status(QStringLiteral("Collector's Pick"));
    ASSERT_TRUE(doc.ShowViewByObject(&status));
    // Note 6 was given the status but is not listed; going by the test's name, notes in the trash
    // can are left out of this folder.
    EXPECT_EQ(ListedIds(viewBy), (QList<qint32>{1, 10}));
    EXPECT_EQ(doc.GetViewByObject(), &status);
    EXPECT_EQ(doc.GetOtherListMode(), CCollectDoc::kModeNotes);
    EXPECT_EQ(doc.GetTitle(), status.GetCaption());
    // Showing a view-by folder fills the other list and leaves the notes list without a record
    // set.
    EXPECT_EQ(notes.GetRecordSet(), nullptr);

    // The dealers' own folder lists dealers, not notes: the list is left alone.
    CDealer dealers;
    // An id of -1 marks the dealers' own folder, which lists dealers rather than notes.
    ASSERT_EQ(dealers.GetID(), -1);
    CDisplayRecord* pBefore = viewBy.GetRecordSet();
    // The call returns false but switches the mode to dealers, and the other list keeps the set it
    // had.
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
    // Adding a view that is already present is ignored, so b receives each hint once and the count
    // stays 3.
    doc.AddView(&b); // once only
    EXPECT_EQ(doc.GetViews().size(), 3);
    EXPECT_EQ(b.GetDocument(), &doc);

    CCountry node(QStringLiteral("Canada"));
    // Each row gives a hint, the object sent with it, and the kind that object must report when it
    // reaches the views.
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
        // Because b is the sender it must get nothing, while a and c each get the hint exactly
        // once.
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
    // The app's views interface takes a hint with no sender, so every view, b included, receives
    // it.
    theApp().Run().GetViews()->UpdateAllViews(kHintTrashEmptied);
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
    // The list enables the delete command only when the hint carries a command UI object.
    list.onUpdate = [](int hint, const CHintObject& object) {
        if (hint == cmd::ID_DELETE && object.GetCmdUI())
            object.GetCmdUI()->Enable(true);
    };

    CCmdUI remove(cmd::ID_DELETE);
    // Routing the command UI returns true because a view enabled it, and the list saw it as a
    // CmdUI hint.
    EXPECT_TRUE(doc.RouteCommandUI(&remove));
    EXPECT_EQ(list.got.last().kind, CHintObject::CmdUI);
    // Nobody answers: disabled.
    CCmdUI properties(cmd::ID_PROPERTIES);
    // When no view enables the command, routing returns false and the command UI is not marked
    // handled.
    EXPECT_FALSE(doc.RouteCommandUI(&properties));
    EXPECT_FALSE(properties.m_bHandled);

    list.got.clear();
    // Routing the command itself sends its id as a hint with an empty object.
    doc.RouteCommand(cmd::ID_DELETE);
    ASSERT_EQ(list.got.size(), 1);
    EXPECT_EQ(list.got[0].hint, cmd::ID_DELETE);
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
    // Destroying second while the first view is being updated removes it from the document, as the
    // view count of 2 shows; the update must still go on and reach third.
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
        // Constructing the document installs it as the app's views interface; OnNewDocument also
        // makes it the app's document.
        EXPECT_EQ(theApp().Run().GetViews(), static_cast<IAppViews*>(&doc));
        doc.OnNewDocument();
        EXPECT_EQ(theApp().Run().GetDocument(), &doc);
        doc.AddView(&view);
        CCountry node(QStringLiteral("Canada"));
        doc.SetCurrentObject(&node);
        // Forgetting the current node clears the pointer, so nothing refers to the node after it
        // goes out of scope.
        doc.ForgetObject(&node);
        EXPECT_EQ(doc.GetCurrentObject(), nullptr);
    }
    // When the document is destroyed it uninstalls itself from the app and detaches the view,
    // which outlives it.
    EXPECT_EQ(theApp().Run().GetViews(), nullptr);
    EXPECT_EQ(theApp().Run().GetDocument(), nullptr);
    EXPECT_EQ(view.GetDocument(), nullptr);
}

TEST_F(DocumentTest, CaptionAndPaneTestsWithoutAFrame)
{
    CCollectDoc doc;
    // With no frame the caption is kept as the title unchanged, including its leading space and
    // apostrophe.
    doc.ShowCaption(QStringLiteral(" Bob's Box -> Canada"));
    EXPECT_EQ(doc.GetTitle(), QStringLiteral(" Bob's Box -> Canada"));
    EXPECT_FALSE(doc.IsCollectionsPaneActive());
    EXPECT_FALSE(doc.IsDatabasePaneActive());
    EXPECT_FALSE(doc.IsViewByPaneActive());
    // With no frame no pane is active, so the document has no active pane object even though a
    // current object is set.
    doc.SetCurrentObject(mine);
    EXPECT_EQ(doc.GetActivePaneObject(), nullptr);
}

// A type folder keeps its own columns and sort in its [Types] row: one click
// reads that row once, for both the order of the notes and the header.
TEST_F(DocumentTest, ATypeFolderReadsItsColumnRowOnce)
{
    CCollectDoc doc;
    CCoinListView list(theApp().Context());
    doc.AddView(&list);
    list.OnInitialUpdate();
    CType* pType = Type(mine, QStringLiteral("United States"), QStringLiteral("$1"), 5);
    ASSERT_NE(pType, nullptr);

    // The trace records every SQL statement run on this connection while the folder is shown.
    testsupport::StatementTrace trace(Db()->connection()->handle());
    ASSERT_TRUE(doc.ShowCollectionObject(pType, false));
    const QStringList reads = trace.Statements().filter(QStringLiteral("ColumnsToShow"));
    // The column row is read once for both the sort and the header; on failure the matching
    // statements are printed.
    EXPECT_EQ(reads.size(), 1) << qPrintable(reads.join(QLatin1Char('\n')));
    EXPECT_EQ(ListedIds(list), (QList<qint32>{7, 9}));
    EXPECT_GT(list.GetListModel()->columnCount(), 0);
}
