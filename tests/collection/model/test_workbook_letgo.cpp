// A workbook export that stops (a Cancel while its rows are written or while
// it is packed) lets its rows and its work folder go on a worker: the
// window's events turn meanwhile, and the target stays as it was with no
// work file beside it.
#include "collection/model/collectionexport.h"
#include "platform/core/workfolder.h"
#include "tests/collection/model/test_nodes_fixture.h"
#include "tests/support/turnedwhileheld.h"

#include <QDir>
#include <QFile>

namespace {

using exportroad::Stage;

class WorkbookLetGo : public nodetest::NodeDb
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(NodeDb::SetUp());
        ASSERT_TRUE(QDir().mkpath(Folder()));
    }
    void TearDown() override
    {
        workfolder::SetRemovalHookForTests({});
        NodeDb::TearDown();
    }
    QString Folder() { return QDir(home().dataDir()).filePath(QStringLiteral("exports")); }
};

TEST_F(WorkbookLetGo, TheWindowTurnsWhileAStoppedWorkbookIsLetGo)
{
    const struct
    {
        const char* name;
        Stage stage;
    } cases[] = {
        {"rows.xlsx", Stage::Rows},
        {"packing.xlsx", Stage::Packing},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::TurnedWhileHeld watch;
        workfolder::SetRemovalHookForTests(watch.Hook());
        const QString path = QDir(Folder()).filePath(QLatin1String(c.name));
        CollectionExport choice;
        choice.path = path;
        choice.collections = {{1, QStringLiteral("My Collection")}};
        const bool exported = ExportCollections(
            {theSession().File(), *Db(), [&](Stage stage, qint64, qint64) { return stage != c.stage; }},
            choice, {});
        workfolder::SetRemovalHookForTests({});

        EXPECT_FALSE(exported);
        EXPECT_TRUE(watch.Held());
        EXPECT_TRUE(watch.Turned()) << "the window's events waited for the work folder's removal";
        EXPECT_FALSE(QFile::exists(path));
        EXPECT_EQ(QDir(Folder())
                      .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)
                      .join(u','),
                  QString());
    }
}

} // namespace
