// Pictures of the catalogue windows for the documentation, taken offscreen:
// the Types and Varieties Manager on its Notes page and the variety sheet.
// They go to $MARROWDALE_SCREENSHOT_DIR when it is set (the docs folder),
// else to a temporary folder; either way each must be a real picture.
#include "catalog/addtypedlg.h"
#include "catalog/addtypestree.h"
#include "catalog/picturepages.h"
#include "catalog/varietysheet.h"
#include "catalog/yearslistctrl.h"
#include "platform/ui/propertysheet.h"
#include "tests/catalog/catalog_fixture.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTreeWidget>

using namespace catalogtest;

namespace {

// An unset or empty MARROWDALE_SCREENSHOT_DIR falls back to the temporary folder's path, so each
// caller keeps its QTemporaryDir alive until the shot is saved.
QString ShotFolder(const QTemporaryDir& fallback)
{
    const QString folder = qEnvironmentVariable("MARROWDALE_SCREENSHOT_DIR");
    return folder.isEmpty() ? fallback.path() : folder;
}

// Grabs the widget as it is currently painted; a null pixmap stops the test, and a saved PNG of
// 1000 bytes or less fails the size check.
void SaveShot(QWidget& widget, const QString& path)
{
    const QPixmap shot = widget.grab();
    ASSERT_FALSE(shot.isNull());
    EXPECT_TRUE(shot.save(path, "PNG"));
    EXPECT_GT(QFile(path).size(), 1000);
}

} // namespace

class CatalogScreenshots : public CatalogDb
{
};

TEST_F(CatalogScreenshots, ManagerOnItsNotesPage)
{
    QTemporaryDir fallback;
    // Variety 1000's UseGraphic names the stem of this file, so the manager has a picture to show
    // for it.
    MakePicture(QStringLiteral("Côte d'Ivoire/FR1234+.jpg"), QColor(40, 80, 140));
    ASSERT_NO_FATAL_FAILURE(
        Exec(QStringLiteral("UPDATE [Varieties] SET [UseGraphic] = 'FR1234+' WHERE [VarietyID] = 1000")));
    CAddTypeDlg manager(theSession().Context(), Hooks());
    manager.show();
    // The tree and pages are used only after the dialog reports itself initialised.
    ASSERT_TRUE(manager.IsInitialised());
    CAddDlgTypesTree* tree = manager.GetTree();
    tree->ExpandPath(QStringLiteral("Côte d'Ivoire"), QStringLiteral("500 Francs"));
    const QList<QTreeWidgetItem*> found =
        tree->findItems(QStringLiteral("Bank Note"), Qt::MatchStartsWith | Qt::MatchRecursive);
    ASSERT_FALSE(found.isEmpty());
    tree->setCurrentItem(found.first());
    // The Varieties page is made active before a variety is selected in its list.
    manager.GetSheet()->SetActivePage(manager.GetSheet()->GetPageIndex(manager.GetVarietiesPage()));
    manager.GetVarietiesPage()->GetList()->SelectVariety(kStar);
    // Lets pending events run so the list is filled and painted before it is counted and grabbed.
    QCoreApplication::processEvents();
    EXPECT_EQ(manager.GetVarietiesPage()->GetList()->GetItemCount(), 5);
    ASSERT_NO_FATAL_FAILURE(
        SaveShot(manager, QDir(ShotFolder(fallback)).filePath(QStringLiteral("types-manager.png"))));
    // Closes through Cancel, so nothing shown is stored.
    manager.OnCancel();
}

TEST_F(CatalogScreenshots, VarietySheet)
{
    QTemporaryDir fallback;
    CVarietySheet sheet(theSession().Context(), Hooks(), false,
                        QStringLiteral("Côte d'Ivoire 500 Francs Star Properties"));
    // The sheet must load kStar before it is shown, or the shot would show an empty sheet.
    ASSERT_TRUE(sheet.OpenForEdit(kStar));
    sheet.show();
    QCoreApplication::processEvents();
    ASSERT_NO_FATAL_FAILURE(
        SaveShot(sheet, QDir(ShotFolder(fallback)).filePath(QStringLiteral("variety-sheet.png"))));
    sheet.reject();
}
