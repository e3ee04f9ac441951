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
        CMoveCoinsDlg dialog(theApp().Context());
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

// The dialog's picture for the documentation, when a folder is named.
TEST_F(CollTreeTest, ScreenshotOfTheMoveDialog)
{
    Tree().FillTree(1, true);
    Tree().SelectItem(RootNamed(QStringLiteral("My Collection")));
    CMoveCoinsDlg dialog(theApp().Context());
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
