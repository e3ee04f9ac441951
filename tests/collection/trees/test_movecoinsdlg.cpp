// "Move or Copy Notes": OK waits for a collection; the trash can and the
// collection the list shows are not offered, also while a folder inside it
// is selected.
#include "collection/lists/movecoinsdlg.h"
#include "test_colltree_fixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>
#include <QTest>

using namespace colltreetest;

namespace {

QStringList Offered(const CMoveCoinsDlg& dialog)
{
    QStringList texts;
    for (int i = 0; i < dialog.GetCollectionList()->count(); ++i)
        texts << dialog.GetCollectionList()->item(i)->text();
    return texts;
}

TEST_F(CollTreeTest, MoveDialogOffersTheOtherCollectionsAndWaitsForOne)
{
    Tree().FillTree(1, true);
    for (Handle selected : {RootNamed(QStringLiteral("My Collection")), TypeItem(kMineId, kType1928)}) {
        SCOPED_TRACE(Tree().GetItemText(selected).toStdString());
        Tree().SelectItem(selected);
        CMoveCoinsDlg dialog(theSession().Context());
        EXPECT_FALSE(dialog.GetOkButton()->isEnabled());
        EXPECT_EQ(Offered(dialog),
                  (QStringList{QStringLiteral("Aardvark's Notes"), QStringLiteral("Want List")}));
        dialog.GetCollectionList()->setCurrentRow(1);
        EXPECT_TRUE(dialog.GetOkButton()->isEnabled());
        dialog.GetCopyBox()->setChecked(true);
        dialog.OnOK();
        ASSERT_NE(dialog.m_pTargetCollection, nullptr);
        EXPECT_EQ(dialog.m_pTargetCollection->GetID(), kWantId);
        EXPECT_TRUE(dialog.m_bCopy);
    }
}

// Driven as the user drives it: the list takes the focus (and with it a
// current row) as the dialog opens; that is no choice, so OK stays greyed and
// Enter leaves the dialog open. A click on a collection chooses it, and Enter
// then moves there; a Ctrl+click taking the choice back greys OK again.
TEST_F(CollTreeTest, OnlyACollectionTheUserSelectsEnablesOkAndEnter)
{
    Tree().FillTree(1, true);
    Tree().SelectItem(RootNamed(QStringLiteral("My Collection")));
    CMoveCoinsDlg dialog(theSession().Context());
    dialog.show();
    dialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    QListWidget* pList = dialog.GetCollectionList();
    pList->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(pList->hasFocus());
    // The focus gave the list a current row: the road that used to enable OK.
    ASSERT_EQ(pList->currentRow(), 0);
    EXPECT_TRUE(pList->selectedItems().isEmpty());
    EXPECT_FALSE(dialog.GetOkButton()->isEnabled());

    QTest::keyClick(pList, Qt::Key_Return);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), 0);
    EXPECT_EQ(dialog.m_pTargetCollection, nullptr);

    // Choosing and taking the choice back, then choosing "Want List".
    const struct
    {
        int row;
        Qt::KeyboardModifiers keys;
        bool okEnabled;
    } clicks[] = {{0, Qt::NoModifier, true}, {0, Qt::ControlModifier, false}, {1, Qt::NoModifier, true}};
    for (const auto& click : clicks) {
        SCOPED_TRACE(click.row);
        QTest::mouseClick(pList->viewport(), Qt::LeftButton, click.keys,
                          pList->visualItemRect(pList->item(click.row)).center());
        EXPECT_EQ(dialog.GetOkButton()->isEnabled(), click.okEnabled);
    }
    ASSERT_EQ(pList->selectedItems().size(), 1);
    ASSERT_EQ(pList->selectedItems().first()->text(), QStringLiteral("Want List"));

    QTest::keyClick(pList, Qt::Key_Return);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), int(QDialog::Accepted));
    ASSERT_NE(dialog.m_pTargetCollection, nullptr);
    EXPECT_EQ(dialog.m_pTargetCollection->GetID(), kWantId);
    EXPECT_FALSE(dialog.m_bCopy);
}

// The dialog's picture for the documentation, when a folder is named.
TEST_F(CollTreeTest, ScreenshotOfTheMoveDialog)
{
    Tree().FillTree(1, true);
    Tree().SelectItem(RootNamed(QStringLiteral("My Collection")));
    CMoveCoinsDlg dialog(theSession().Context());
    dialog.GetCollectionList()->setCurrentRow(0);
    dialog.show();
    QApplication::processEvents();
    const QPixmap shot = dialog.grab();
    ASSERT_FALSE(shot.isNull());
    const QString folder = qEnvironmentVariable("MARROWDALE_SCREENSHOT_DIR");
    if (!folder.isEmpty()) {
        EXPECT_TRUE(shot.save(QDir(folder).filePath(QStringLiteral("move-copy-notes.png")), "PNG"));
    }
}

} // namespace
