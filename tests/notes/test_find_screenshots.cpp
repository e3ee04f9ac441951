// Pictures of the Find dialog with results and of the query builder for the
// documentation, taken offscreen. They go to $MARROWDALE_SCREENSHOT_DIR when
// it is set (the docs folder), else to a temporary folder.
#include "collection/model/collectionmgr.h"
#include "collection/model/collectionmodels.h"
#include "notes/finddlg.h"
#include "notes/itemlst.h"
#include "notes/querybuilderdlg.h"
#include "tests/notes/findfixture.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QTemporaryDir>

namespace {

// Fixture that adds to the find database a folder for grabbed pictures and a helper that writes
// one dialog to it.
class FindScreenshots : public findtest::FindDb
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(FindDb::SetUp());
        const QString folder = qEnvironmentVariable("MARROWDALE_SCREENSHOT_DIR");
        // An unset and an empty variable both pick m_fallback, which is deleted with the fixture,
        // so pictures kept there last only for the test.
        m_folder = folder.isEmpty() ? m_fallback.path() : folder;
    }

    // Shows the dialog and runs pending events so that it is laid out and painted before the grab.
    // QImage picks the format from the file name's extension, and the dialog is hidden again
    // afterwards.
    void Keep(QWidget& dialog, const char* name)
    {
        dialog.show();
        QApplication::processEvents();
        const QImage image = dialog.grab().toImage();
        const QString path = QDir(m_folder).filePath(QLatin1String(name));
        ASSERT_TRUE(image.save(path)) << path.toStdString();
        // Reading the file back checks that what was saved has the dialog's size.
        EXPECT_EQ(QImage(path).size(), dialog.size()) << name;
        dialog.hide();
    }

    QTemporaryDir m_fallback;
    QString m_folder;
};

TEST_F(FindScreenshots, FindWithResults)
{
    CSearchDlg dlg(theSession().Context(), nullptr);
    dlg.resize(760, 560);
    // The search text is a single quote, and the list must hold at least one result before the
    // picture is taken.
    dlg.GetSearchEdit()->setText(QStringLiteral("'"));
    ASSERT_NO_FATAL_FAILURE(findtest::SearchToEnd(dlg));
    ASSERT_GT(dlg.GetResultList()->GetResultCount(), 0);
    Keep(dlg, "find.png");
}

TEST_F(FindScreenshots, QueryBuilder)
{
    auto mgr = std::make_shared<CCollectionMgr>(theSession().Context());
    // The manager is set on the models before the collections are loaded and the dialog is made.
    // It is cleared after the dialog's block ends, so the dialog is destroyed while the manager is
    // still set.
    CCollectionModels::Of(theSession().Context()).SetManager(mgr);
    ASSERT_TRUE(mgr->LoadCollections());
    {
        CQueryDlg dlg(theSession().Context());
        dlg.GetNameEdit()->setText(QStringLiteral("Fine notes bought in 2021"));
        dlg.GetWhereCombo()->setCurrentText(QStringLiteral("all"));
        // On a combo that cannot be edited, setCurrentText picks the item with that text. Indexes
        // 0 and 1 are the first two condition rows.
        dlg.GetFieldCombo(0)->setCurrentText(QStringLiteral("Grade"));
        dlg.GetOperatorCombo(0)->setCurrentText(QStringLiteral("Starts With"));
        dlg.GetValueEdit(0)->setText(QStringLiteral("VF"));
        dlg.GetFieldCombo(1)->setCurrentText(QStringLiteral("Date Purchased"));
        dlg.GetOperatorCombo(1)->setCurrentText(QStringLiteral("> (Greater than)"));
        dlg.GetValueEdit(1)->setText(QStringLiteral("01/01/2021"));
        Keep(dlg, "querybuilder.png");
    }
    CCollectionModels::Of(theSession().Context()).SetManager(nullptr);
}

} // namespace
