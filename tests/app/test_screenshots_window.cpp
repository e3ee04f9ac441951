// Pictures of the main window and its small dialogs for the documentation,
// taken offscreen. They go to $MARROWDALE_SCREENSHOT_DIR when it is set (the
// docs folder), else to a temporary folder; each must be a real picture.
#include "app/compactdlg.h"
#include "collection/columns/headermgr.h"
#include "collection/lists/exporttabledlg.h"
#include "collection/lists/mdlistview.h"
#include "collection/model/collectionmodels.h"
#include "collection/trees/collectiondlgs.h"
#include "test_mainframe_fixture.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

namespace frametest {
namespace {

QString ShotPath(const QTemporaryDir& fallback, const char* name)
{
    const QString folder = qEnvironmentVariable("MARROWDALE_SCREENSHOT_DIR");
    return QDir(folder.isEmpty() ? fallback.path() : folder).filePath(QString::fromLatin1(name));
}

void SaveShot(QWidget& widget, const QString& path)
{
    QApplication::processEvents();
    const QPixmap shot = widget.grab();
    ASSERT_FALSE(shot.isNull());
    EXPECT_TRUE(shot.save(path, "PNG"));
    EXPECT_GT(QFile(path).size(), 1000);
}

TEST_F(FrameTest, ScreenshotOfTheMainWindow)
{
    QTemporaryDir fallback;
    // The program's column model, so the list has its columns.
    CHeaderMgrFactory columns;
    CCollectionModels::Of(theApp().Context()).SetColumnModelFactory(&columns);
    ASSERT_NO_FATAL_FAILURE(MakeFrame());
    ASSERT_TRUE(frame->SelectCollectionTreeItem(kMine, 2));
    if (CMDListView* list = frame->GetActiveListView())
        list->SelectRecord(2, true, false);
    // The window as a user sees it: the totals summed in the background and
    // the command states of the idle pass shown.
    QTest::qWait(500);
    frame->UpdateCommandUI();
    SaveShot(*frame, ShotPath(fallback, "screenshot.png"));
    frame.reset();
    CCollectionModels::Of(theApp().Context()).SetColumnModelFactory(nullptr);
}

TEST(Screenshots, WaitExportAndNewCollectionDialogs)
{
    QTemporaryDir fallback;
    {
        CCompactDlg wait(123);
        wait.show();
        SaveShot(wait, ShotPath(fallback, "compact-wait.png"));
        wait.DestroyWindow();
    }
    {
        CExportTableDlg dialog(QStringLiteral("My Collection"),
                               QStringLiteral("/home/anna/Exports/notes.mdb"));
        dialog.GetNameEdit()->setText(QStringLiteral("My Collection 2"));
        dialog.show();
        SaveShot(dialog, ShotPath(fallback, "export-table-name.png"));
    }
    {
        CCollectionnameDlg dialog(134, nullptr);
        dialog.GetNameEdit()->setText(QStringLiteral("Nationals"));
        dialog.GetDescriptionEdit()->setText(QStringLiteral("National bank notes, large size"));
        dialog.show();
        SaveShot(dialog, ShotPath(fallback, "new-collection.png"));
    }
}

} // namespace
} // namespace frametest
