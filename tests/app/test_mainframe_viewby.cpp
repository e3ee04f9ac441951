// The main window's View By page: the page shows the View By tree and, once
// shown, the View By list; the View menu's Dealers, Customers and Grading
// Services select their branch; the status selector lists a status folder; a
// note link falls back on the collections tree when its status has no
// folder. Also the page's picture for the documentation.
#include "app/captionbar.h"
#include "app/mainframe_find.h"
#include "app/navigationbar.h"
#include "collection/columns/headermgr.h"
#include "collection/lists/mdlistview.h"
#include "collection/lists/otherlistview.h"
#include "collection/model/collectionmodels.h"
#include "collection/model/viewbynodes.h"
#include "collection/trees/otherfoldertree.h"
#include "data/file/collectionfile.h"
#include "data/records/attachmentsset.h"
#include "data/records/collectionitemsset.h"
#include "data/statements/savedqueries.h"
#include "notes/querybuilder.h"
#include "platform/ui/scriptedprompts.h"
#include "res/commands.h"
#include "test_mainframe_fixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMap>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>

namespace frametest {
namespace {

class ViewByFrameTest : public FrameTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(FrameTest::SetUp());
        const char* rows[] = {
            "INSERT INTO [Dealers] ([DealerId], [DealerName]) VALUES (501, 'Farmers'' Bank Notes')",
            "INSERT INTO [Customers] ([CustomerID], [CustomerName]) VALUES (601, 'Côte d''Ivoire Traders')",
            "UPDATE [My Collection] SET [Status] = 'A;B', [DealerId] = 501 WHERE [ID] IN (1, 2)",
            "UPDATE [My Collection] SET [Status] = 'Gone' WHERE [ID] = 5",
        };
        ASSERT_NO_FATAL_FAILURE(ExecAll(rows));
        CCollectionModels::Of(theApp().Context()).SetColumnModelFactory(&columns);
        CCollectionModels::Of(theApp().Context()).Columns()->ResetToDefaults();
        ASSERT_NO_FATAL_FAILURE(MakeFrame());
    }
    void TearDown() override
    {
        FrameTest::TearDown();
        CCollectionModels::Of(theApp().Context()).SetColumnModelFactory(nullptr);
    }
    // Saves queries of these names and lists them from the Queries branch.
    void ListQueries(std::initializer_list<const char*> names)
    {
        CCollectionItemsSet notes(theApp().Context(), nullptr);
        const QString sql = querybuilder::Statement(
            notes, {kMine}, querybuilder::Match::All,
            {{QStringLiteral("Quantity"), QStringLiteral("= (Equals)"), QStringLiteral("3")}});
        for (const char* name : names)
            savedqueries::Create(*theApp().File().GetDatabase(), QString::fromLatin1(name), sql);
        COtherFolderTree* pTree = frame->GetOtherFolderTree();
        ASSERT_NE(pTree, nullptr);
        const auto root = pTree->GetBranchItem(COtherFolderTree::kQueries);
        ASSERT_NE(root, 0u);
        frame->ShowViewByPane(true);
        pTree->SelectItem(root);
        ASSERT_NE(ViewByList(), nullptr);
        ASSERT_EQ(ViewByList()->GetListMode(), COtherListView::kModeQueries);
        ASSERT_EQ(ViewByList()->GetItemCount(), int(names.size()));
    }
    COtherListView* ViewByList() const { return dynamic_cast<COtherListView*>(frame->GetActiveListView()); }

    CHeaderMgrFactory columns;
};

TEST_F(ViewByFrameTest, ThePageShowsTheTreeAndItsList)
{
    COtherFolderTree* pTree = frame->GetOtherFolderTree();
    ASSERT_NE(pTree, nullptr);
    EXPECT_EQ(pTree->GetItemText(pTree->GetBranchItem(COtherFolderTree::kDealers)),
              QStringLiteral("Dealers"));
    frame->ShowViewByPane(true);
    ASSERT_NE(ViewByList(), nullptr);
    EXPECT_EQ(doc->GetOtherListView(), ViewByList());
    EXPECT_TRUE(frame->IsOtherListViewActive());
}

TEST_F(ViewByFrameTest, SavedQueriesReachTheTreeAndTheirDialogs)
{
    COtherFolderTree* pTree = frame->GetOtherFolderTree();
    ASSERT_NE(pTree, nullptr);
    // Add Query is offered on the Queries branch: the builder is installed.
    CQuery all;
    std::unique_ptr<QMenu> pMenu(pTree->CreateContextMenu(&all, frame.get()));
    ASSERT_NE(pMenu, nullptr);
    QAction* pAdd = nullptr;
    for (QAction* pAction : pMenu->actions()) {
        if (pAction->data().toInt() == cmd::ID_ADD_QUERY)
            pAdd = pAction;
    }
    ASSERT_NE(pAdd, nullptr);
    EXPECT_TRUE(pAdd->isEnabled());
    // The window edits a query's properties.
    ASSERT_NE(frame->GetQueryRoads(), nullptr);

    // A saved query is shown as the builder shows it: the View By page, the
    // Queries branch read again, the query (its name in any case) selected
    // and its notes listed.
    CCollectionItemsSet notes(theApp().Context(), nullptr);
    const QString sql = querybuilder::Statement(
        notes, {kMine}, querybuilder::Match::All,
        {{QStringLiteral("Quantity"), QStringLiteral("= (Equals)"), QStringLiteral("3")}});
    savedqueries::Create(*theApp().File().GetDatabase(), QStringLiteral("Three of a kind"), sql);
    savedqueries::IQueriesBranch* pBranch = frame->GetQueryRoads();
    frame->ShowCollectionsPane(true);
    pBranch->ShowQuery(QStringLiteral("three OF a kind"));
    EXPECT_TRUE(frame->IsOtherListViewActive());
    const auto item = pTree->GetSelectedItem();
    ASSERT_NE(item, 0u);
    EXPECT_EQ(pTree->GetItemText(item), QStringLiteral("Three of a kind"));
    ASSERT_NE(ViewByList(), nullptr);
    // The list the frame made edits its queries in the frame's editor.
    EXPECT_EQ(ViewByList()->GetQueryEditor(),
              static_cast<savedqueries::IQueryEditor*>(frame->GetQueryRoads()));
    ASSERT_EQ(ViewByList()->GetItemCount(), 1);
    ViewByList()->GetRecordSet()->SetAbsolutePosition(0);
    EXPECT_EQ(ViewByList()->GetRecordSet()->GetID(), 2);
    // A name that is not there selects nothing.
    pBranch->ShowQuery(QStringLiteral("gone"));
    EXPECT_EQ(pTree->GetSelectedItem(), 0u);
}

TEST_F(ViewByFrameTest, DeletingQueriesFromTheListReadsTheOpenBranchAgain)
{
    COtherFolderTree* pTree = frame->GetOtherFolderTree();
    ASSERT_NE(pTree, nullptr);
    ASSERT_NO_FATAL_FAILURE(ListQueries({"Alpha", "Beta", "Gamma"}));
    const auto root = pTree->GetBranchItem(COtherFolderTree::kQueries);
    pTree->Expand(root);
    const auto branchNames = [&] {
        QStringList names;
        for (auto item = pTree->GetChildItem(root); item; item = pTree->GetNextSiblingItem(item))
            names << pTree->GetItemText(item);
        return names;
    };
    ASSERT_EQ(branchNames(),
              (QStringList{QStringLiteral("Alpha"), QStringLiteral("Beta"), QStringLiteral("Gamma")}));
    COtherListView* pList = ViewByList();

    pList->DeselectAll();
    pList->SelectRow(1);
    ASSERT_TRUE(pList->DeleteSelected(false));
    EXPECT_EQ(pList->GetItemCount(), 2);
    EXPECT_EQ(branchNames(), (QStringList{QStringLiteral("Alpha"), QStringLiteral("Gamma")}));
    // The branch stays selected and the list keeps listing the queries.
    EXPECT_EQ(pTree->GetSelectedItem(), root);
    EXPECT_EQ(pList->GetListMode(), COtherListView::kModeQueries);
}

TEST_F(ViewByFrameTest, AQueryNestedTooDeepForTheEngineStillListsAndKeepsItsText)
{
    CCollectionItemsSet notes(theApp().Context(), nullptr);
    const QString fine = querybuilder::Statement(
        notes, {kMine}, querybuilder::Match::All,
        {{QStringLiteral("Quantity"), QStringLiteral("= (Equals)"), QStringLiteral("3")}});
    savedqueries::Create(*theApp().File().GetDatabase(), QStringLiteral("Fine"), fine);
    // As a file from elsewhere holds it: written into the file, not
    // through the layer that refuses it.
    const QString deep = QStringLiteral("SELECT * FROM [My Collection] WHERE ") + QString(1000, u'(') +
                         QStringLiteral("[Quantity] = 3") + QString(1000, u')');
    Exec(
        QStringLiteral("INSERT INTO MSysQueryDefs (Name, SQL, Id) VALUES ('Too Deep', '%1', 900)").arg(deep));

    COtherFolderTree* pTree = frame->GetOtherFolderTree();
    ASSERT_NE(pTree, nullptr);
    const auto root = pTree->GetBranchItem(COtherFolderTree::kQueries);
    frame->ShowViewByPane(true);
    pTree->SelectItem(root);
    pTree->Expand(root);
    QStringList names;
    for (auto item = pTree->GetChildItem(root); item; item = pTree->GetNextSiblingItem(item))
        names << pTree->GetItemText(item);
    EXPECT_EQ(names, (QStringList{QStringLiteral("Fine"), QStringLiteral("Too Deep")}));
    ASSERT_NE(ViewByList(), nullptr);
    EXPECT_EQ(ViewByList()->GetListMode(), COtherListView::kModeQueries);
    EXPECT_EQ(ViewByList()->GetItemCount(), 2);
    // The query keeps its text.
    savedqueries::SavedQuery query;
    ASSERT_TRUE(savedqueries::Find(*theApp().File().GetDatabase(), QStringLiteral("Too Deep"), query));
    EXPECT_EQ(query.sql, deep);
}

// Two saved queries over different notes, their branch read and open; the
// item of each query by its name.
class QueriesFrameTest : public ViewByFrameTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(ViewByFrameTest::SetUp());
        CCollectionItemsSet notes(theApp().Context(), nullptr);
        for (const auto& [name, quantity] : {std::pair{"Alpha", "3"}, std::pair{"Beta", "2"}}) {
            const QString sql = querybuilder::Statement(
                notes, {kMine}, querybuilder::Match::All,
                {{QStringLiteral("Quantity"), QStringLiteral("= (Equals)"), QString::fromLatin1(quantity)}});
            savedqueries::Create(*theApp().File().GetDatabase(), QString::fromLatin1(name), sql);
        }
        frame->ShowViewByPane(true);
        tree = frame->GetOtherFolderTree();
        ASSERT_NE(tree, nullptr);
        root = tree->GetBranchItem(COtherFolderTree::kQueries);
        tree->Expand(root);
        ASSERT_NE(Item("Alpha"), 0u);
        ASSERT_NE(Item("Beta"), 0u);
    }
    ITreeControl::Handle Item(const char* name) const
    {
        for (auto item = tree->GetChildItem(root); item; item = tree->GetNextSiblingItem(item)) {
            if (tree->GetItemText(item) == QLatin1String(name))
                return item;
        }
        return 0;
    }
    QPoint PointOf(ITreeControl::Handle item) const
    {
        return tree->visualItemRect(CTreeCtrlEx::ItemOf(item)).center();
    }
    // A click of the mouse's button on the item, as a person clicks: the
    // right button's press also asks for the context menu (as the desktop
    // does on a press).
    void Click(const char* name, Qt::MouseButton button)
    {
        tree->scrollToItem(CTreeCtrlEx::ItemOf(Item(name)));
        const QPoint point = PointOf(Item(name));
        QTest::mousePress(tree->viewport(), button, {}, point);
        if (button == Qt::RightButton) {
            QContextMenuEvent event(QContextMenuEvent::Mouse, point, tree->viewport()->mapToGlobal(point));
            QApplication::sendEvent(tree->viewport(), &event);
        }
        QTest::mouseRelease(tree->viewport(), button, {}, point);
    }
    // The ids of the notes the View By list lists.
    QList<qint32> Listed() const
    {
        QList<qint32> ids;
        CMDListView* pList = frame->GetActiveListView();
        CDisplayRecord* pSet = pList ? pList->GetRecordSet() : nullptr;
        for (int row = 0; pSet && row < pList->GetItemCount(); ++row) {
            pSet->SetAbsolutePosition(row);
            ids << pSet->GetID();
        }
        if (pList)
            pList->ResetRecordPositions();
        return ids;
    }
    // Waits for the item pane to show the text (summed while idle).
    QString ItemsPane(const QString& text) const
    {
        QElapsedTimer waited;
        waited.start();
        while (frame->GetPaneText(cmd::ID_INDICATOR_ITEMS) != text && waited.elapsed() < 15000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        return frame->GetPaneText(cmd::ID_INDICATOR_ITEMS);
    }
    // Acts on the context menu once it shows (a person looks, then picks).
    static void WhenMenuShows(std::function<void(QMenu&)> act)
    {
        auto* pPoll = new QTimer;
        auto* pWaited = new QElapsedTimer;
        pWaited->start();
        pPoll->setInterval(10);
        QObject::connect(pPoll, &QTimer::timeout, [pPoll, pWaited, act] {
            auto* pMenu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!pMenu && pWaited->elapsed() < 5000)
                return;
            pPoll->stop();
            pPoll->deleteLater();
            delete pWaited;
            if (!pMenu) {
                ADD_FAILURE() << "no context menu";
                return;
            }
            act(*pMenu);
        });
        pPoll->start();
    }
    // Runs the context menu's entry (0: dismisses it).
    static void ChooseInMenu(int id)
    {
        WhenMenuShows([id](QMenu& menu) {
            for (QAction* pAction : menu.actions()) {
                if (id != 0 && pAction->data().toInt() == id)
                    menu.setActiveAction(pAction);
            }
            QTest::keyClick(&menu, id != 0 ? Qt::Key_Return : Qt::Key_Escape);
        });
    }

    COtherFolderTree* tree = nullptr;
    ITreeControl::Handle root = 0;
};

// The status bar follows a query listed by a right-click, with its menu up
// and after it.
TEST_F(QueriesFrameTest, TheStatusBarFollowsAQueryListedByARightClick)
{
    ASSERT_NO_FATAL_FAILURE(Click("Alpha", Qt::LeftButton));
    ASSERT_EQ(Listed(), QList<qint32>({2}));
    ASSERT_EQ(ItemsPane(QStringLiteral("3 Items")), QStringLiteral("3 Items"));

    QString whileMenu;
    WhenMenuShows([&](QMenu& menu) {
        whileMenu = ItemsPane(QStringLiteral("2 Items"));
        QTest::keyClick(&menu, Qt::Key_Escape);
    });
    ASSERT_NO_FATAL_FAILURE(Click("Beta", Qt::RightButton));
    EXPECT_EQ(Listed(), QList<qint32>({1}));
    EXPECT_EQ(whileMenu, QStringLiteral("2 Items"));
    EXPECT_EQ(ItemsPane(QStringLiteral("2 Items")), QStringLiteral("2 Items"));
}

// Deleting the query a right-click listed: the query that stays is selected
// and lists its notes, without another click.
TEST_F(QueriesFrameTest, AfterAQueryIsDeletedTheOneLeftListsItsNotes)
{
    ScopedScriptedPrompts prompts;
    prompts.SetFailureHandler([](const QString& message) { ADD_FAILURE() << qPrintable(message); });
    ASSERT_NO_FATAL_FAILURE(Click("Alpha", Qt::LeftButton));
    ASSERT_EQ(Listed(), QList<qint32>({2}));

    prompts.AnswerMessage(IDYES, QStringLiteral("Beta"));
    ChooseInMenu(cmd::ID_DELETE);
    ASSERT_NO_FATAL_FAILURE(Click("Beta", Qt::RightButton));
    QCoreApplication::processEvents();
    EXPECT_TRUE(prompts.Satisfied());
    EXPECT_EQ(Item("Beta"), 0u);
    ASSERT_NE(Item("Alpha"), 0u);
    EXPECT_EQ(tree->GetSelectedItem(), Item("Alpha"));
    EXPECT_EQ(doc->GetViewByObject(), tree->GetItemData(Item("Alpha")));
    EXPECT_EQ(Listed(), QList<qint32>({2}));
    EXPECT_EQ(ItemsPane(QStringLiteral("3 Items")), QStringLiteral("3 Items"));
}

TEST_F(ViewByFrameTest, AddAnAttachmentJoinsTheSelectedQueries)
{
    ASSERT_NO_FATAL_FAILURE(ListQueries({"Alpha", "Beta", "Gamma"}));
    COtherListView* pList = ViewByList();
    // The frame's attachment dialog answers as the user would.
    frame->SetAttachmentChooser([](QWidget*) -> std::unique_ptr<CAttachmentsSet> {
        auto pChosen = std::make_unique<CAttachmentsSet>(theApp().File().GetDatabase());
        pChosen->m_Description = QStringLiteral("Query notes");
        pChosen->m_Path = QStringLiteral("/notes/query.txt");
        return pChosen;
    });

    pList->DeselectAll();
    pList->SelectRow(0);
    pList->SelectRow(2);
    CCmdUI state(cmd::ID_ADD_ATTACHMENT);
    pList->OnUpdate(nullptr, cmd::ID_ADD_ATTACHMENT, CHintObject(&state));
    EXPECT_TRUE(state.m_bEnabled);
    pList->OnUpdate(nullptr, cmd::ID_ADD_ATTACHMENT, CHintObject());
    frame->SetAttachmentChooser({});

    QList<qint32> expected;
    for (int row : {0, 2}) {
        savedqueries::SavedQuery query;
        ASSERT_TRUE(savedqueries::At(*theApp().File().GetDatabase(), row, query));
        expected << query.id;
    }
    QList<qint32> parents;
    for (int i = 0; i < 3; ++i) {
        savedqueries::SavedQuery query;
        ASSERT_TRUE(savedqueries::At(*theApp().File().GetDatabase(), i, query));
        const QString count = QStringLiteral("SELECT COUNT(*) FROM [Attachments] WHERE [AttachmentType] = 8 "
                                             "AND [Description] = 'Query notes' AND [ParentItemID] = ") +
                              QString::number(query.id);
        if (testsupport::QueryLong(*theApp().File().GetDatabase(), count).value_or(-1) == 1)
            parents << query.id;
    }
    EXPECT_EQ(parents, expected);
}

TEST_F(ViewByFrameTest, ViewMenuSelectorsListTheirBranch)
{
    struct Case
    {
        int command;
        int mode;
        int rows;
    };
    const Case cases[] = {
        {cmd::ID_VIEW_DEALERS, COtherListView::kModeDealers, 1},
        {cmd::ID_VIEW_CUSTOMERS, COtherListView::kModeCustomers, 1},
        {cmd::ID_VIEW_GRADING_SERVICES, COtherListView::kModeGradingServices, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        ASSERT_TRUE(frame->OnCommand(c.command));
        COtherListView* pList = ViewByList();
        ASSERT_NE(pList, nullptr);
        EXPECT_EQ(pList->GetListMode(), c.mode);
        EXPECT_EQ(pList->GetItemCount(), c.rows);
    }
}

TEST_F(ViewByFrameTest, SelectorsFindEntriesAndStatuses)
{
    ASSERT_TRUE(frame->SelectDealerItem(501));
    ASSERT_NE(ViewByList(), nullptr);
    EXPECT_EQ(ViewByList()->GetListMode(), COtherListView::kModeNotes);
    EXPECT_EQ(ViewByList()->GetItemCount(), 2);
    EXPECT_FALSE(frame->SelectDealerItem(999));

    ASSERT_TRUE(frame->SelectViewByTreeItem(QStringLiteral("A;B")));
    EXPECT_EQ(ViewByList()->GetItemCount(), 2);
    // Notes in the trash can make no status folder.
    EXPECT_FALSE(frame->SelectViewByTreeItem(QStringLiteral("Gone")));
}

TEST_F(ViewByFrameTest, ANoteLinkUsesItsStatusFolderElseItsTypeFolder)
{
    struct Case
    {
        qint32 note;
        bool viewBy;
    };
    // Note 1 has a status; note 3 has none.
    for (const Case& c : {Case{1, true}, Case{3, false}}) {
        SCOPED_TRACE(c.note);
        frame->GoToNote(c.note);
        EXPECT_EQ(frame->IsOtherListViewActive(), c.viewBy);
        CMDListView* pList = frame->GetActiveListView();
        ASSERT_NE(pList, nullptr);
        ASSERT_EQ(pList->GetSelectedCount(), 1);
        pList->SyncSelRecordSet();
        EXPECT_EQ(pList->GetSelRecordSet()->GetID(), c.note);
    }
}

// The user lists a collection, then presses the View By page's button while
// no branch of its tree is chosen: nothing is listed there, so the status bar
// counts nothing and neither the caption nor the window title names the
// collection left behind.
TEST_F(ViewByFrameTest, ThePageWithNoBranchChosenShowsNothingOfTheListLeft)
{
    ASSERT_NO_FATAL_FAILURE(ListCollection(kMine));
    frame->UpdateStatusPanes();
    QElapsedTimer waited;
    waited.start();
    while (frame->GetTotalsTicket() != 0 && waited.elapsed() < 30000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    ASSERT_EQ(frame->GetPaneText(cmd::ID_INDICATOR_ITEMS), QStringLiteral("6 Items"));
    ASSERT_EQ(frame->GetCaptionBar()->GetText().trimmed(), QStringLiteral("My Collection"));
    ASSERT_EQ(frame->windowTitle(), QStringLiteral("My Collection - Marrowdale"));

    COtherFolderTree* pTree = frame->GetOtherFolderTree();
    ASSERT_NE(pTree, nullptr);
    ASSERT_EQ(pTree->GetSelectedItem(), 0u);
    QAbstractButton* pButton = frame->GetNavigationBar()->GetPageButton(CMainFrame::kViewByPage);
    ASSERT_NE(pButton, nullptr);
    QTest::mouseClick(pButton, Qt::LeftButton);
    ASSERT_NE(ViewByList(), nullptr);
    ASSERT_EQ(ViewByList()->GetItemCount(), 0);
    // The panes are summed once the change is handled.
    frame->RefreshStatusPanesIfChanged();
    waited.restart();
    while (frame->GetTotalsTicket() != 0 && waited.elapsed() < 30000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_EQ(frame->GetPaneText(cmd::ID_INDICATOR_ITEMS), QStringLiteral("0 Items"));
    EXPECT_EQ(frame->GetPaneText(cmd::ID_INDICATOR_COST), QStringLiteral("---"));
    EXPECT_EQ(frame->GetPaneText(cmd::ID_INDICATOR_VALUE), QStringLiteral("---"));
    EXPECT_EQ(frame->GetCaptionBar()->GetText(), QString());
    EXPECT_EQ(frame->windowTitle(), QStringLiteral("Marrowdale"));
}

// With thumbnails off, a View By folder's notes align each column as a
// collection's notes list does: the amounts centred, the texts left.
TEST_F(ViewByFrameTest, NoteListsAlignTheirColumnsAsTheCollectionListDoes)
{
    theApp().Settings().SetShowThumbnails(false);
    const auto alignments = [this] {
        QMap<QString, int> byTitle;
        const QAbstractItemModel* pModel = frame->GetActiveListView()->model();
        for (int c = 0; c < pModel->columnCount(); ++c)
            byTitle.insert(pModel->headerData(c, Qt::Horizontal).toString(),
                           int(pModel->index(0, c).data(Qt::TextAlignmentRole).value<Qt::Alignment>() &
                               Qt::AlignHorizontal_Mask));
        return byTitle;
    };
    ASSERT_NO_FATAL_FAILURE(ListCollection(kMine));
    const QMap<QString, int> collection = alignments();
    ASSERT_TRUE(frame->SelectViewByTreeItem(QStringLiteral("A;B")));
    ASSERT_EQ(ViewByList()->GetItemCount(), 2);
    const QMap<QString, int> viewBy = alignments();
    const struct
    {
        const char* title;
        int align;
    } expected[] = {{"Current Value", Qt::AlignHCenter}, {"Country", Qt::AlignLeft}};
    for (const auto& e : expected) {
        SCOPED_TRACE(e.title);
        ASSERT_TRUE(viewBy.contains(QString::fromUtf8(e.title)));
        EXPECT_EQ(viewBy.value(QString::fromUtf8(e.title)), e.align);
        EXPECT_EQ(collection.value(QString::fromUtf8(e.title), -1), e.align);
    }
    for (auto it = viewBy.cbegin(); it != viewBy.cend(); ++it) {
        if (collection.contains(it.key())) {
            EXPECT_EQ(it.value(), collection.value(it.key())) << it.key().toStdString();
        }
    }
}

TEST_F(ViewByFrameTest, ScreenshotOfTheViewByPage)
{
    QTemporaryDir fallback;
    ASSERT_TRUE(frame->SelectViewByTreeItem(QStringLiteral("A;B")));
    COtherFolderTree* pTree = frame->GetOtherFolderTree();
    pTree->Expand(pTree->GetBranchItem(COtherFolderTree::kDealers));
    QApplication::processEvents();
    const QString folder = qEnvironmentVariable("MARROWDALE_SCREENSHOT_DIR");
    const QString path =
        QDir(folder.isEmpty() ? fallback.path() : folder).filePath(QStringLiteral("viewby.png"));
    const QPixmap shot = frame->grab();
    ASSERT_FALSE(shot.isNull());
    EXPECT_TRUE(shot.save(path, "PNG"));
    EXPECT_GT(QFile(path).size(), 1000);
}

// Show Totals counts notes: it is offered on a notes list with rows and
// nowhere else. Find searches notes from the Collections and Database pages,
// never from View By. Beside a reference list the item count is its records.
TEST_F(ViewByFrameTest, TotalsAndFindAreOfferedWhereTheyActAndTheCountIsOfTheListedRecords)
{
    struct Case
    {
        const char* list;
        std::function<void()> show;
        bool totals;
        bool find;
        const char* items;
    };
    const Case cases[] = {
        {"a collection's notes", [this] { ListCollection(kMine); }, true, true, "6 Items"},
        {"an empty collection", [this] { ListCollection(kEmpty); }, false, true, "0 Items"},
        {"a dealer's notes", [this] { ASSERT_TRUE(frame->SelectDealerItem(501)); }, true, false, "5 Items"},
        {"the dealers", [this] { ASSERT_TRUE(frame->OnCommand(cmd::ID_VIEW_DEALERS)); }, false, false,
         "1 Item"},
        {"the grading services", [this] { ASSERT_TRUE(frame->OnCommand(cmd::ID_VIEW_GRADING_SERVICES)); },
         false, false, "0 Items"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.list);
        ASSERT_NO_FATAL_FAILURE(c.show());
        frame->UpdateCommandUI();
        EXPECT_EQ(frame->IsCommandEnabled(cmd::ID_SHOW_TOTALS), c.totals);
        EXPECT_EQ(frame->IsCommandEnabled(cmd::ID_FIND), c.find);
        frame->UpdateStatusPanes();
        QElapsedTimer waited;
        waited.start();
        while (frame->GetTotalsTicket() != 0 && waited.elapsed() < 30000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        EXPECT_EQ(frame->GetPaneText(cmd::ID_INDICATOR_ITEMS).toStdString(), c.items);
    }
}

} // namespace
} // namespace frametest
