// The notes list's own commands: Del, Enter and the context menu on the
// selected notes, and the table-name question of an export.
#include "collection/columns/columnsets.h"
#include "collection/lists/exporttabledlg.h"
#include "collection/model/collectionmodels.h"
#include "data/file/collectionfile.h"
#include "platform/ui/scriptedprompts.h"
#include "res/commands.h"
#include "test_listview_fixture.h"

#include <QAction>
#include <QApplication>
#include <QFontMetrics>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSet>

namespace listtest {
namespace {

// Id given to the trash can in SetUp; after a confirmed Del outside it, the selected notes'
// [CollectionId] becomes this value.
constexpr qint32 kTrash = 99;

// Fixture for the list's commands: a trash can id is set on the file for each test and cleared
// again in TearDown, so no later test finds one.
class ListCommands : public ListFixture
{
protected:
    void SetUp() override
    {
        ListFixture::SetUp();
        // A failed ASSERT inside ListFixture::SetUp only leaves that function, so the fatal
        // failure is checked here before the session and header are touched.
        if (HasFatalFailure())
            return;
        theSession().File().SetTrashCanID(kTrash);
        BuildHeader();
    }
    void TearDown() override
    {
        // Sets the trash can id back to zero before the base fixture tears down.
        theSession().File().SetTrashCanID(0);
        ListFixture::TearDown();
    }

    void PressKey(Qt::Key key)
    {
        // sendEvent delivers the key synchronously, so any prompt and delete have already run when
        // PressKey returns; the checks right after it depend on that.
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QCoreApplication::sendEvent(view.get(), &press);
    }

    // Returns the [CollectionId] of each note in ids (a comma-separated list pasted into IN), in
    // [ID] order, so it can be compared against a list of expected collections.
    QList<qint32> CollectionsOf(const QString& ids)
    {
        return Column(
            QStringLiteral("SELECT [CollectionId] FROM [My Collection] WHERE [ID] IN (%1) ORDER BY [ID]")
                .arg(ids));
    }

    // The enabled state of each entry of the context menu, by command.
    QMap<int, bool> MenuStates()
    {
        QMap<int, bool> states;
        // The menu is deleted when this returns; only the collected states outlive it.
        std::unique_ptr<QMenu> menu(view->CreateContextMenu());
        // Recurses into submenus, skips separators and keys each entry by the command id in its
        // data; a command listed twice keeps the state of the last one walked.
        const std::function<void(QMenu*)> walk = [&](QMenu* m) {
            for (QAction* action : m->actions()) {
                if (action->menu())
                    walk(action->menu());
                else if (!action->isSeparator())
                    states.insert(action->data().toInt(), action->isEnabled());
            }
        };
        walk(menu.get());
        return states;
    }
};

// Answering No leaves both notes in the bulk folder; answering Yes moves both into the trash can
// and removes their rows from the list.
TEST_F(ListCommands, DelAsksThenMovesTheSelectedNotesToTheTrashCan)
{
    ShowCollection(kBulkCollection);
    ASSERT_EQ(view->GetItemCount(), kBulkCount);
    view->SelectRow(0);
    view->selectionModel()->select(view->GetListModel()->index(1, 0),
                                   QItemSelectionModel::Select | QItemSelectionModel::Rows);
    ASSERT_EQ(view->GetSelectedCount(), 2);

    ScopedScriptedPrompts prompts;
    // Scripts the confirmation's answer; Satisfied below shows a message mentioning the two items
    // was actually asked.
    prompts.AnswerMessage(IDNO, QStringLiteral("2 Items"));
    PressKey(Qt::Key_Delete);
    EXPECT_TRUE(prompts.Satisfied());
    EXPECT_EQ(CollectionsOf(QStringLiteral("100, 101")), (QList<qint32>{kBulkCollection, kBulkCollection}));

    prompts.AnswerMessage(IDYES, QStringLiteral("2 Items"));
    PressKey(Qt::Key_Delete);
    EXPECT_TRUE(prompts.Satisfied());
    EXPECT_EQ(CollectionsOf(QStringLiteral("100, 101")), (QList<qint32>{kTrash, kTrash}));
    EXPECT_EQ(view->GetItemCount(), kBulkCount - 2);
    // The row at the first deleted one is selected now.
    EXPECT_EQ(view->GetSelectedRows(), QList<int>{0});
}

// What the collections tree hears of a delete.
class NotesChangeRecorder : public CView
{
public:
    // Ignores every hint but kHintNotesChanged and keeps a copy of each change it carries.
    void OnUpdate(CView*, int lHint, const CHintObject& hint) override
    {
        if (lHint != kHintNotesChanged)
            return;
        if (auto* pChange = dynamic_cast<CNotesChange*>(hint.GetObject()))
            changes.append(*pChange);
    }
    QList<CNotesChange> changes;
};

// A delete into the trash can tells the collection the notes left which of
// their types it still holds, read beside the window with the change: the
// tree does not ask them on the window's thread. A list of no collection
// names the one the notes left.
TEST_F(ListCommands, DeleteTellsTheTypesTheCollectionStillHolds)
{
    // Collection 1 in [ID] order: notes 1 and 2 (type 1), 5 (type 3), 6 (type 4).
    CCollection mine(theSession().Context(), QStringLiteral("My Collection"), QString(), quint16(0), 1);
    // The shown collection is made the document's current object, so the hint can name it; heard
    // receives the document's updates until RemoveView at the end.
    doc->SetCurrentObject(&mine);
    NotesChangeRecorder heard;
    doc->AddView(&heard);
    const struct
    {
        const char* what;
        QList<int> rows;
        QSet<qint32> types;
        // held is the part of types still present among the notes left behind: deleting notes 1
        // and 5 (types 1 and 3) leaves notes 2 (type 1) and 6 (type 4), so held is {1}; type 4
        // never counts because no deleted note had it.
        QSet<qint32> held;
    } kCases[] = {
        {"note 1: note 2 keeps type 1", {0}, {1}, {1}},
        {"notes 1 and 5: type 3 goes", {0, 2}, {1, 3}, {1}},
        {"notes 5 and 6: both types go", {2, 3}, {3, 4}, {}},
        {"every note", {0, 1, 2, 3}, {1, 3, 4}, {}},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.what);
        ShowCollection(1);
        ASSERT_EQ(view->GetItemCount(), 4);
        view->DeselectAll();
        for (int row : c.rows)
            view->SelectRow(row);
        heard.changes.clear();
        ScopedScriptedPrompts prompts;
        prompts.AnswerMessage(IDYES);
        EXPECT_TRUE(view->DeleteSelected(true));
        EXPECT_TRUE(prompts.Satisfied());
        ASSERT_EQ(heard.changes.size(), 1);
        const CNotesChange& change = heard.changes.first();
        EXPECT_EQ(change.collectionId, 1);
        EXPECT_EQ(change.typeIds, c.types);
        ASSERT_TRUE(change.typesHeld.has_value());
        EXPECT_EQ(*change.typesHeld, c.held);
        // Brings the deleted notes back into collection 1, so every case starts from the same four
        // rows.
        ASSERT_NO_FATAL_FAILURE(
            Exec(QStringLiteral("UPDATE [My Collection] SET [CollectionId] = 1 WHERE [ID] IN (1, 2, 5, 6)")));
    }

    // Listed under no collection: the hint names the one the notes left.
    doc->SetCurrentObject(nullptr);
    // With neither a current object nor a current tree node, the collection named in the hint can
    // only come from the notes themselves; row 2 is note 5, the only type-3 note, so nothing of
    // type 3 is held.
    CCollectionModels::Of(theSession().Context()).SetCurrentNode(nullptr);
    ShowCollection(1);
    view->DeselectAll();
    view->SelectRow(2);
    heard.changes.clear();
    ScopedScriptedPrompts prompts;
    prompts.AnswerMessage(IDYES);
    EXPECT_TRUE(view->DeleteSelected(true));
    ASSERT_EQ(heard.changes.size(), 1);
    EXPECT_EQ(heard.changes.first().collectionId, 1);
    EXPECT_EQ(heard.changes.first().typeIds, QSet<qint32>{3});
    EXPECT_EQ(heard.changes.first().typesHeld, std::optional<QSet<qint32>>(QSet<qint32>{}));

    doc->RemoveView(&heard);
    // Restores the fixture's other collection as current in both the document and the models.
    doc->SetCurrentObject(other.get());
    CCollectionModels::Of(theSession().Context()).SetCurrentNode(other.get());
}

TEST_F(ListCommands, DeletingInTheTrashCanDeletesForGood)
{
    // A collection of the trash-can type with the trash id; note 4 is its only note, and a delete
    // here removes its row from the table instead of moving it.
    CCollection trash(theSession().Context(), QStringLiteral("Deleted Items"), QString(),
                      CCollection::kTrashCanType, kTrash);
    doc->SetCurrentObject(&trash);
    CCollectionModels::Of(theSession().Context()).SetCurrentNode(&trash);
    ShowCollection(kTrash);
    ASSERT_EQ(view->GetItemCount(), 1);
    view->SelectRow(0);
    ScopedScriptedPrompts prompts;
    prompts.AnswerMessage(IDYES, QStringLiteral("'1 Item'"));
    EXPECT_TRUE(view->DeleteSelected(true));
    EXPECT_EQ(Column(QStringLiteral("SELECT [ID] FROM [My Collection] WHERE [ID] = 4")), QList<qint32>{});
    EXPECT_EQ(view->GetItemCount(), 0);
    doc->SetCurrentObject(other.get());
    CCollectionModels::Of(theSession().Context()).SetCurrentNode(other.get());
}

// Every listed command is present even while disabled; only its enabled state follows the
// selection.
TEST_F(ListCommands, ContextMenuOffersEveryEntryAndEnablesWhatCanRun)
{
    ShowCollection(kBulkCollection);
    QMap<int, bool> states = MenuStates();
    for (int id :
         {cmd::ID_ADD_NOTES, cmd::ID_PROPERTIES, cmd::ID_DELETE, cmd::ID_ADD_IMAGE, cmd::ID_ADD_ATTACHMENT,
          cmd::ID_EBAY_BOTH, cmd::ID_MARKETPLACE, cmd::ID_PRINT_FILE_CARDS, cmd::ID_REPORT_DETAILED})
        EXPECT_TRUE(states.contains(id)) << id;
    // Nothing selected: nothing to delete; no note sheet: no Properties.
    EXPECT_FALSE(states.value(cmd::ID_DELETE));
    EXPECT_FALSE(states.value(cmd::ID_PROPERTIES));

    // One selected note enables Delete, but Properties stays off with no note sheet.
    view->SelectRow(3);
    states = MenuStates();
    EXPECT_TRUE(states.value(cmd::ID_DELETE));
    EXPECT_FALSE(states.value(cmd::ID_PROPERTIES));
    // A picture can go to the selected note; the searches and report dialogs
    // are the main window's, and there is none here.
    EXPECT_TRUE(states.value(cmd::ID_ADD_IMAGE));
    EXPECT_FALSE(states.value(cmd::ID_MARKETPLACE));
    EXPECT_TRUE(states.value(cmd::ID_REPORT_DETAILED));

    // The menu's Delete runs the same command.
    ScopedScriptedPrompts prompts;
    prompts.AnswerMessage(IDYES, QStringLiteral("'1 Item'"));
    // The menu command asks the same single-item question and drops one row.
    view->DoContextCommand(cmd::ID_DELETE);
    EXPECT_TRUE(prompts.Satisfied());
    EXPECT_EQ(view->GetItemCount(), kBulkCount - 1);
}

TEST_F(ListCommands, TheIdColumnShowsFiveDigitsWhateverItsStoredWidth)
{
    ShowCollection(kBulkCollection);
    const int column = ColumnOfCode(kIdColumnCode);
    ASSERT_GE(column, 0);
    QHeaderView* header = view->horizontalHeader();
    // Width of five nines in the header's font; the section must be wider than this and no
    // narrower than the model's stored width.
    const int needed = QFontMetrics(header->font()).horizontalAdvance(QStringLiteral("99999"));
    EXPECT_GT(header->sectionSize(column), needed);
    // Never narrower than its stored width.
    EXPECT_GE(header->sectionSize(column), view->GetListModel()->GetColumnWidth(column));
}

// The table and file names contain quotes, markup and an ampersand: the heading keeps them
// verbatim and every label shows plain text, so the <b> is never rendered.
TEST(ExportTableName, ShowsTheNamesAsTextAndHandsBackTheNewName)
{
    const QString table = QStringLiteral("O'Brien <b>notes</b>");
    const QString file = QStringLiteral("/tmp/a&b.mdb");
    CExportTableDlg dialog(table, file);
    EXPECT_EQ(dialog.GetHeading(), QLatin1Char('\'') + table + QStringLiteral("' already exists in ") + file +
                                       QStringLiteral("\r\nEnter another name and then click OK"));
    for (QLabel* label : dialog.findChildren<QLabel*>())
        EXPECT_EQ(label->textFormat(), Qt::PlainText) << qPrintable(label->text());
    // The name is empty until the edit is typed into, then returned exactly as typed, apostrophe
    // included.
    EXPECT_TRUE(dialog.GetTableName().isEmpty());
    dialog.GetNameEdit()->setText(QStringLiteral("Second's"));
    EXPECT_EQ(dialog.GetTableName(), QStringLiteral("Second's"));
}

} // namespace
} // namespace listtest
