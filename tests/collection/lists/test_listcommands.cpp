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

namespace listtest {
namespace {

constexpr qint32 kTrash = 99;

class ListCommands : public ListFixture
{
protected:
    void SetUp() override
    {
        ListFixture::SetUp();
        if (HasFatalFailure())
            return;
        theSession().File().SetTrashCanID(kTrash);
        BuildHeader();
    }
    void TearDown() override
    {
        theSession().File().SetTrashCanID(0);
        ListFixture::TearDown();
    }

    void PressKey(Qt::Key key)
    {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QCoreApplication::sendEvent(view.get(), &press);
    }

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
        std::unique_ptr<QMenu> menu(view->CreateContextMenu());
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

TEST_F(ListCommands, DelAsksThenMovesTheSelectedNotesToTheTrashCan)
{
    ShowCollection(kBulkCollection);
    ASSERT_EQ(view->GetItemCount(), kBulkCount);
    view->SelectRow(0);
    view->selectionModel()->select(view->GetListModel()->index(1, 0),
                                   QItemSelectionModel::Select | QItemSelectionModel::Rows);
    ASSERT_EQ(view->GetSelectedCount(), 2);

    ScopedScriptedPrompts prompts;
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

TEST_F(ListCommands, DeletingInTheTrashCanDeletesForGood)
{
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
    const int needed = QFontMetrics(header->font()).horizontalAdvance(QStringLiteral("99999"));
    EXPECT_GT(header->sectionSize(column), needed);
    // Never narrower than its stored width.
    EXPECT_GE(header->sectionSize(column), view->GetListModel()->GetColumnWidth(column));
}

TEST(ExportTableName, ShowsTheNamesAsTextAndHandsBackTheNewName)
{
    const QString table = QStringLiteral("O'Brien <b>notes</b>");
    const QString file = QStringLiteral("/tmp/a&b.mdb");
    CExportTableDlg dialog(table, file);
    EXPECT_EQ(dialog.GetHeading(), QLatin1Char('\'') + table + QStringLiteral("' already exists in ") + file +
                                       QStringLiteral("\r\nEnter another name and then click OK"));
    for (QLabel* label : dialog.findChildren<QLabel*>())
        EXPECT_EQ(label->textFormat(), Qt::PlainText) << qPrintable(label->text());
    EXPECT_TRUE(dialog.GetTableName().isEmpty());
    dialog.GetNameEdit()->setText(QStringLiteral("Second's"));
    EXPECT_EQ(dialog.GetTableName(), QStringLiteral("Second's"));
}

} // namespace
} // namespace listtest
