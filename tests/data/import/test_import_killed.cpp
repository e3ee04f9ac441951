// An import killed in the middle of its transaction leaves the open file's
// journal beside it; the next start opens the file, and that open rolls the
// journal back: none is left, and the file holds what it held before.
#include "data/collectionfile.h"
#include "import_fixture.h"
#include "support/killedrun.h"

#include <QFileInfo>

using namespace importtest;

namespace {

// Kills the run at the step of that status.
class KillingProgress : public import::IImportProgress
{
public:
    explicit KillingProgress(QString killAt) : m_killAt(std::move(killAt)) {}
    bool Step(const QString& status) override
    {
        if (status == m_killAt)
            testsupport::KillThisProcess();
        return true;
    }

private:
    QString m_killAt;
};

TEST_F(ImportTest, AKilledImportIsRolledBackWhenTheNextStartOpensTheFile)
{
    // The file as the program's own open keeps it (its counters table made).
    ResetTheSession();
    ASSERT_TRUE(theSession().File().OpenDatabase(false));
    const QStringList before = FileContent(m_path);
    ASSERT_FALSE(before.isEmpty());
    const QString journal = m_path + QStringLiteral("-journal");
    // Once the notes are in, and near the end.
    for (const char* killAt : {"Importing Table 'Types'", "Importing Table 'Attachments'"}) {
        SCOPED_TRACE(killAt);
        ASSERT_FALSE(QFileInfo::exists(journal));
        KillingProgress progress{QLatin1String(killAt)};
        ASSERT_TRUE(testsupport::RunKilledAtHook([&] { Import(&progress); }));
        ASSERT_TRUE(QFileInfo(journal).size() > 0) << "the killed run left its journal";

        // The next start: a new run of the program opens its file.
        ResetTheSession();
        ASSERT_TRUE(theSession().File().OpenDatabase(false));
        ASSERT_EQ(QFileInfo(theSession().File().GetDatabasePath()).canonicalFilePath(),
                  QFileInfo(m_path).canonicalFilePath());
        EXPECT_FALSE(QFileInfo::exists(journal));
        EXPECT_EQ(FileContent(m_path), before);
    }
    // The file takes a whole import afterwards.
    const import::ImportSummary summary = Import();
    EXPECT_EQ(summary.notes + summary.legacyNotes, 5);
}

} // namespace
