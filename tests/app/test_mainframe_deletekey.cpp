// Del pressed on the main window deletes what has the focus: the selected
// notes from the list, a folder from the tree (after asking), nothing where
// the focused control has nothing to delete. The keys are real key presses,
// so that the frame's Del shortcut sees them as it does a user's.
#include "app/captionbar.h"
#include "appcommands_fixture.h"
#include "collection/lists/mdlistview.h"
#include "collection/trees/collfoldertree.h"

#include <QLineEdit>
#include <QTest>

namespace frametest {
namespace {

enum class Focus { List, Tree, Editor };

struct DelCase
{
    const char* what;
    qint32 collection;
    qint32 type; // the type folder listed; 0: the collection's folder
    Focus focus;
    const char* asked; // the question answered Yes; null: none asked
    QList<qint32> trashed;
    QList<qint32> kept;
};

class DeleteKeyTest : public CommandsTest, public ::testing::WithParamInterface<DelCase>
{
protected:
    QList<const char*> FileRows() const override
    {
        QList<const char*> rows = FrameTest::FileRows();
        // A note in the Want List, which the tree never deletes.
        rows << "INSERT INTO [My Collection] ([ID], [TypeID], [VarietyID], [CollectionId], [Quantity]) "
                "VALUES (6, 1, 11, 98, 1)";
        return rows;
    }

    static qint32 CollectionOf(qint32 note)
    {
        return testsupport::QueryLong(
                   *Db(),
                   QStringLiteral("SELECT [CollectionId] FROM [My Collection] WHERE [ID] = %1").arg(note))
            .value_or(-1);
    }
};

TEST_P(DeleteKeyTest, DelDeletesWhatHasTheFocus)
{
    const DelCase& c = GetParam();
    frame->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame.get()));
    if (c.type != 0) {
        ASSERT_TRUE(frame->SelectCollectionTreeItem(c.collection, c.type, false));
    } else {
        // The collection's own folder, as a click selects it.
        CCollFolderTree* tree = frame->GetCollectionTree();
        ITreeControl::Handle folder = 0;
        for (auto h = tree->GetRootItem(); h && !folder; h = tree->GetNextSiblingItem(h)) {
            if (CCoinCollObject* node = tree->GetItemData(h); node && node->GetID() == c.collection)
                folder = h;
        }
        ASSERT_NE(folder, 0u);
        tree->SelectItem(folder);
        QApplication::processEvents();
        if (frame->GetActiveListView()->GetItemCount() == 0) {
            ASSERT_TRUE(doc->ShowCollectionObject(tree->GetItemData(folder), false));
        }
    }
    CMDListView* list = frame->GetActiveListView();
    ASSERT_NE(list, nullptr);
    ASSERT_GT(list->GetItemCount(), 0);
    list->SelectRow(0);
    list->SyncSelRecordSet();
    ASSERT_TRUE(Enabled(cmd::ID_DELETE)) << "a note is selected";

    QLineEdit* editor = nullptr;
    QWidget* target = list;
    if (c.focus == Focus::Tree) {
        target = frame->GetCollectionTree();
    } else if (c.focus == Focus::Editor) {
        editor = new QLineEdit(QStringLiteral("abc"), frame->GetCaptionBar());
        editor->show();
        target = editor;
    }
    target->setFocus(Qt::MouseFocusReason);
    ASSERT_EQ(QApplication::focusWidget(), target);
    if (editor)
        editor->setCursorPosition(0);
    if (c.asked)
        m_prompts.AnswerMessage(IDYES, QString::fromUtf8(c.asked));
    QTest::keyClick(target, Qt::Key_Delete);
    EXPECT_EQ(m_prompts.Questions().size(), c.asked ? 1 : 0);
    for (qint32 id : c.trashed)
        EXPECT_EQ(CollectionOf(id), kTrash) << id;
    for (qint32 id : c.kept)
        EXPECT_EQ(CollectionOf(id), c.collection) << id;
    if (editor) {
        EXPECT_EQ(editor->text(), QStringLiteral("bc")) << "the editor deleted a character";
        delete editor;
    }
}

INSTANTIATE_TEST_SUITE_P(Focus, DeleteKeyTest,
                         ::testing::Values(
                             // The Want List's folder stays; its selected note stays too.
                             DelCase{"WantListFolder", kWant, 0, Focus::Tree, nullptr, {}, {6}},
                             // A type folder goes with all its notes, not only the selected one.
                             DelCase{"TypeFolder", kMine, 2, Focus::Tree, "Silver Certificate", {2, 3}, {1}},
                             // In the list only its selected note goes.
                             DelCase{"List", kMine, 2, Focus::List, "1 Item", {2}, {1, 3}},
                             // An editor of the window keeps the key for its text.
                             DelCase{"Editor", kMine, 2, Focus::Editor, nullptr, {}, {1, 2, 3}}),
                         [](const ::testing::TestParamInfo<DelCase>& info) {
                             return std::string(info.param.what);
                         });

} // namespace
} // namespace frametest
