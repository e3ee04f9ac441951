// With a note selected, every command the menus, the toolbar and the context
// menus offer for it is live, and each runs what its handler does: Clone,
// Add an Image, Add an Attachment, and the file cards, labels and reports of
// the listed folder.
#include "app/mainframe_notesheet.h"
#include "appcommands_fixture.h"
#include "collection/lists/coinlistview.h"
#include "collection/lists/otherlistview.h"
#include "collection/model/collectionmodels.h"
#include "collection/model/folderroutines.h"
#include "collection/trees/collfoldertree.h"
#include "data/file/collectionfile.h"
#include "data/records/attachmentsset.h"
#include "data/records/collectionitemsset.h"
#include "data/session/appinterfaces.h"
#include "data/session/reportcommands.h"
#include "notes/notesheetopener.h"
#include "res/commands.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <functional>
#include <map>
#include <memory>

namespace frametest {
namespace {

// What the report commands asked for, instead of printing.
class RecordingReports : public IReportRoutines, public IFolderReports
{
public:
    // Each override appends one text to calls in place of printing, so a test can compare the
    // whole ordered list with the strings it expects; the view argument is ignored.
    void PrintListReport(const QString& project, CView*) override
    {
        calls << QStringLiteral("list ") + project;
    }
    void PrintListCard(const QString& project, CView*) override
    {
        calls << QStringLiteral("card ") + project;
    }
    // The project and the node's caption both go into the text: project "P" over a folder
    // captioned "F" records "report P F".
    void PrintReportForObject(const QString& project, CCoinCollObject* pNode) override
    {
        calls << QStringLiteral("report %1 %2").arg(project, Name(pNode));
    }
    void PrintCardForObject(const QString& project, CCoinCollObject* pNode) override
    {
        calls << QStringLiteral("cards %1 %2").arg(project, Name(pNode));
    }
    void PrintReportUsing(CCoinCollObject* pNode) override
    {
        calls << QStringLiteral("using ") + Name(pNode);
    }
    // Type 3 is recorded as file cards and any other type as labels; the tests expect
    // ID_PRINT_FILE_CARDS to record "file cards using" and ID_PRINT_LABELS_USING "labels using",
    // so the two handlers must pass different types.
    void PrintCardsOrLabelsUsing(CCoinCollObject* pNode, int type) override
    {
        calls << QStringLiteral("%1 using %2").arg(type == 3 ? "file cards" : "labels", Name(pNode));
    }
    // A null node is recorded as "all"; the tests also build their expected folder caption with
    // this function, so both sides render a missing folder the same way.
    static QString Name(CCoinCollObject* pNode)
    {
        return pNode ? pNode->GetCaption() : QStringLiteral("all");
    }

    // Grows across a whole test unless cleared, as the tree test does before each command.
    QStringList calls;
};

// The actions of a menu and its submenus, by command id.
void CollectActions(QMenu* menu, std::multimap<int, QAction*>& actions)
{
    // Recurses into submenus so nested entries are found; separators and actions whose data is not
    // a nonzero int are skipped. A multimap keeps every copy, since one command id can sit in
    // several menus.
    for (QAction* action : menu->actions()) {
        if (action->menu())
            CollectActions(action->menu(), actions);
        else if (!action->isSeparator() && action->data().toInt() != 0)
            actions.insert({action->data().toInt(), action});
    }
}

// Points the images directory at a new Pictures folder under the test home, installs the recording
// reports as both the run's report routines and the models' folder reports, and installs the
// frame's note sheet; TearDown restores each of these.
class SelectionCommands : public CommandsTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(CommandsTest::SetUp());
        // The Add an Image step writes its picture into this folder.
        pictures = QDir(home().home()).filePath(QStringLiteral("Pictures"));
        ASSERT_TRUE(QDir().mkpath(pictures));
        ASSERT_TRUE(theApp().Settings().SetImagesDirectory(pictures));
        // The replaced routines are kept so TearDown can put them back before the fixture, and
        // with it the recording object, is destroyed.
        previousReports = theApp().Run().GetReportRoutines();
        theApp().Run().SetReportRoutines(&reports);
        previousNodeReports = Models().Reports();
        Models().SetReports(&reports);
        // The note sheet the shell installs: Properties opens a note in it.
        theApp().Run().SetNoteSheet(&MainFrameNoteSheets());
    }
    void TearDown() override
    {
        // The attachment chooser is reset only when a frame exists, so a set-up that failed before
        // making one does not dereference null.
        theApp().Run().SetNoteSheet(nullptr);
        if (frame)
            frame->SetAttachmentChooser({});
        theApp().Run().SetReportRoutines(previousReports);
        Models().SetReports(previousNodeReports);
        CommandsTest::TearDown();
    }

    // Selects the first row of the active list; answers the note's id.
    qint32 SelectFirstNote()
    {
        // EXPECT is used because ASSERT cannot appear in a function that returns a value; 0 is
        // returned when there is no list or no row, and callers treat 0 as failure.
        CMDListView* pList = frame->GetActiveListView();
        EXPECT_NE(pList, nullptr);
        if (!pList || pList->GetItemCount() == 0)
            return 0;
        // Clearing first leaves row 0 as the only selection; SyncSelRecordSet then loads the
        // record set for that row, and its ID is the answer, or 0 if none was loaded.
        pList->DeselectAll();
        pList->SelectRow(0);
        pList->SyncSelRecordSet();
        return pList->GetSelRecordSet() ? pList->GetSelRecordSet()->GetID() : 0;
    }

    // The commands of the menu bar and the toolbar, by id.
    std::multimap<int, QAction*> WindowActions() const
    {
        // Only menu-bar entries that own a menu are walked; toolbar buttons are one level deep, so
        // the same id can appear once from a menu and once from the toolbar.
        std::multimap<int, QAction*> actions;
        for (QAction* top : frame->menuBar()->actions()) {
            if (top->menu())
                CollectActions(top->menu(), actions);
        }
        for (QAction* button : frame->GetToolBar()->actions()) {
            if (!button->isSeparator())
                actions.insert({button->data().toInt(), button});
        }
        return actions;
    }

    // A query that yields no value gives -1, which no expected count equals.
    qint32 Count(const QString& sql)
    {
        return testsupport::QueryLong(*theApp().File().GetDatabase(), sql).value_or(-1);
    }

    QString pictures;
    RecordingReports reports;
    IReportRoutines* previousReports = nullptr;
    IFolderReports* previousNodeReports = nullptr;

private:
    static CCollectionModels& Models() { return CCollectionModels::Of(theApp().Context()); }
};

TEST_F(SelectionCommands, WithANoteSelectedNoneOfItsCommandsIsGrey)
{
    // Notes 1 and 2 get dealer 501 so that the View By page's dealer item lists a note to select.
    ASSERT_NO_FATAL_FAILURE(
        Exec(QStringLiteral("INSERT INTO [Dealers] ([DealerId], [DealerName]) VALUES (501, 'Bank')")));
    ASSERT_NO_FATAL_FAILURE(
        Exec(QStringLiteral("UPDATE [My Collection] SET [DealerId] = 501 WHERE [ID] IN (1, 2)")));
    // The expected sets differ per page: View By's context menu is expected to offer only Delete
    // and Properties, and Move/Copy is expected only on the Collections page's window actions.
    const struct
    {
        const char* page;
        std::function<bool()> list;
        // Live in the menus and on the toolbar.
        QList<int> window;
        // Live in the list's context menu.
        QList<int> context;
    } pages[] = {
        {"Collections",
         [this] { return frame->SelectCollectionTreeItem(kMine, 2); },
         {cmd::ID_CLONE, cmd::ID_ADD_IMAGE, cmd::ID_ADD_ATTACHMENT, cmd::ID_DELETE, cmd::ID_PROPERTIES,
          cmd::ID_MOVE_COPY, cmd::ID_PRINT_FILE_CARDS, cmd::ID_OUTPUT_REPORT_USING,
          cmd::ID_PRINT_LABELS_USING},
         {cmd::ID_CLONE, cmd::ID_ADD_IMAGE, cmd::ID_ADD_ATTACHMENT, cmd::ID_DELETE, cmd::ID_PROPERTIES,
          cmd::ID_PRINT_FILE_CARDS, cmd::ID_OUTPUT_REPORT_USING, cmd::ID_PRINT_LABELS_USING}},
        {"View By",
         [this] { return frame->SelectDealerItem(501); },
         {cmd::ID_CLONE, cmd::ID_ADD_IMAGE, cmd::ID_ADD_ATTACHMENT, cmd::ID_DELETE, cmd::ID_PROPERTIES,
          cmd::ID_PRINT_FILE_CARDS, cmd::ID_OUTPUT_REPORT_USING, cmd::ID_PRINT_LABELS_USING},
         {cmd::ID_DELETE, cmd::ID_PROPERTIES}},
    };
    for (const auto& page : pages) {
        SCOPED_TRACE(page.page);
        ASSERT_TRUE(page.list());
        ASSERT_NE(SelectFirstNote(), 0);
        // Enabled states follow the new selection only after this update, so it must run before
        // isEnabled is read.
        frame->UpdateCommandUI();
        const std::multimap<int, QAction*> actions = WindowActions();
        for (int id : page.window) {
            SCOPED_TRACE(id);
            EXPECT_GT(actions.count(id), 0u) << "not offered";
            // Every copy of an id must be enabled, a menu entry and a toolbar button alike.
            for (auto [it, end] = actions.equal_range(id); it != end; ++it)
                EXPECT_TRUE(it->second->isEnabled()) << qPrintable(it->second->text());
        }
        CMDListView* pList = frame->GetActiveListView();
        std::unique_ptr<QMenu> menu;
        // Either list class may be active; if it is neither, menu stays null and the assertion
        // below stops the page.
        if (auto* pNotes = dynamic_cast<CCoinListView*>(pList))
            menu.reset(pNotes->CreateContextMenu());
        else if (auto* pOther = dynamic_cast<COtherListView*>(pList))
            menu.reset(pOther->CreateContextMenu());
        ASSERT_NE(menu, nullptr);
        std::multimap<int, QAction*> entries;
        CollectActions(menu.get(), entries);
        for (int id : page.context) {
            SCOPED_TRACE(id);
            ASSERT_GT(entries.count(id), 0u) << "not in the context menu";
            // Only the first entry with the id is checked here, unlike the window actions where
            // every copy is.
            EXPECT_TRUE(entries.find(id)->second->isEnabled());
        }
    }
}

TEST_F(SelectionCommands, EachLiveCommandDoesWhatItsHandlerSays)
{
    ASSERT_TRUE(frame->SelectCollectionTreeItem(kMine, 2));
    const qint32 note = SelectFirstNote();
    ASSERT_NE(note, 0);
    CMDListView* pList = frame->GetActiveListView();
    const int rows = pList->GetItemCount();
    // The folder caption the report handlers are expected to record, or "all" when the document
    // has no current object.
    const QString folder = RecordingReports::Name(doc->GetCurrentObject());

    // Clone, from the toolbar: one more note in the folder.
    QAction* clone = nullptr;
    // The last toolbar button with the Clone id is kept; it stays null if none has it.
    for (QAction* button : frame->GetToolBar()->actions())
        clone = button->data().toInt() == cmd::ID_CLONE ? button : clone;
    ASSERT_NE(clone, nullptr);
    frame->UpdateCommandUI();
    clone->trigger();
    // The new note must show both in the list and in the table, where the count of the folder's
    // notes is expected to match the list's new row count.
    EXPECT_EQ(pList->GetItemCount(), rows + 1);
    EXPECT_EQ(Count(QStringLiteral(
                  "SELECT COUNT(*) FROM [My Collection] WHERE [CollectionId] = 1 AND [TypeID] = 2")),
              rows + 1);

    // Add an Image: the chosen picture goes into the note's first slot.
    ASSERT_EQ(SelectFirstNote(), note);
    // An 8x8 red PNG saved under the images directory gives the open-file prompt a real file to
    // answer with.
    const QString picture = QDir(pictures).filePath(QStringLiteral("chosen.png"));
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(picture));
    QString slot;
    {
        // The note's first image slot is read through a separate record set, scoped so it closes
        // before the command runs; removing the file there means its existence afterwards can only
        // come from Add an Image.
        CCollectionItemsSet shown(theApp().Context(), theApp().File().GetDatabase());
        ASSERT_TRUE(shown.OpenByID(note));
        slot = shown.GetImagePath(1);
    }
    QFile::remove(slot);
    // The next open-file prompt answers with the saved picture.
    m_prompts.AnswerOpenFile(picture);
    Trigger(cmd::ID_ADD_IMAGE);
    EXPECT_TRUE(QFile::exists(slot)) << qPrintable(slot);

    // Add an Attachment: the attachment the dialog gives goes to the note.
    frame->SetAttachmentChooser([](QWidget*) {
        // The chooser takes the place of the attachment dialog and hands back this set, owned by
        // the caller through the unique_ptr.
        auto pChosen = std::make_unique<CAttachmentsSet>(theApp().File().GetDatabase());
        pChosen->m_Description = QStringLiteral("receipt");
        pChosen->m_Path = QStringLiteral("/scans/receipt.pdf");
        return pChosen;
    });
    ASSERT_EQ(SelectFirstNote(), note);
    Trigger(cmd::ID_ADD_ATTACHMENT);
    // Exactly one attachment of type 0 described "receipt" must be linked to the selected note.
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM [Attachments] WHERE [ParentItemID] = %1 AND "
                                   "[AttachmentType] = 0 AND [Description] = 'receipt'")
                        .arg(note)),
              1);

    // The file cards, labels and reports of the listed folder, from the
    // Reporting menu and from the notes list's context menu.
    ASSERT_EQ(SelectFirstNote(), note);
    // The two menu commands and the context menu's file cards each record one call against the
    // listed folder, in this order.
    Trigger(cmd::ID_PRINT_FILE_CARDS);
    Trigger(cmd::ID_PRINT_LABELS_USING);
    auto* pNotes = dynamic_cast<CCoinListView*>(pList);
    ASSERT_NE(pNotes, nullptr);
    // Runs the context-menu handler directly, without showing the menu.
    pNotes->DoContextCommand(cmd::ID_PRINT_FILE_CARDS);
    EXPECT_EQ(reports.calls, (QStringList{QStringLiteral("file cards using ") + folder,
                                          QStringLiteral("labels using ") + folder,
                                          QStringLiteral("file cards using ") + folder}));
}

TEST_F(SelectionCommands, TheCollectionsTreeRunsTheReportsOfAFolder)
{
    ASSERT_TRUE(frame->SelectCollectionTreeItem(kMine, 2));
    CCollFolderTree* pTree = frame->GetCollectionTree();
    const auto item = pTree->GetSelectedItem();
    ASSERT_NE(item, 0u);
    const QString folder = RecordingReports::Name(pTree->GetItemData(item));
    pTree->EnsureVisible(item);
    // EnsureVisible comes first so the centre of the item's row is on screen and the right-click
    // lands on the selected folder.
    const QPoint at = pTree->visualItemRect(CTreeCtrlEx::ItemOf(item)).center();
    bool bFileCard = false;
    // The project expected in the series report's call; bFileCard is an out value this test does
    // not check.
    const QString seriesProject = GetReportProject(cmd::ID_REPORT_BY_SERIES, bFileCard);

    const struct
    {
        int id;
        QString call;
    } commands[] = {
        {cmd::ID_OUTPUT_REPORT_USING, QStringLiteral("using ") + folder},
        {cmd::ID_PRINT_LABELS_USING, QStringLiteral("labels using ") + folder},
        {cmd::ID_PRINT_FILE_CARDS, QStringLiteral("file cards using ") + folder},
        {cmd::ID_REPORT_BY_SERIES, QStringLiteral("report %1 %2").arg(seriesProject, folder)},
    };
    for (const auto& c : commands) {
        SCOPED_TRACE(c.id);
        reports.calls.clear();
        bool offered = false;
        // The callback is handed the built menu in place of running it and returns the id to
        // execute, or 0 when the entry is missing or greyed, in which case no report call is
        // recorded.
        pTree->OnRightClick(at, [&](QMenu& menu) -> unsigned {
            std::multimap<int, QAction*> entries;
            CollectActions(&menu, entries);
            const auto it = entries.find(c.id);
            offered = it != entries.end() && it->second->isEnabled();
            return offered ? unsigned(c.id) : 0u;
        });
        EXPECT_TRUE(offered) << "greyed or missing";
        EXPECT_EQ(reports.calls, QStringList{c.call});
        // After the command runs, the tree must hold no context node.
        EXPECT_EQ(pTree->GetContextNode(), nullptr);
    }
}

} // namespace
} // namespace frametest
