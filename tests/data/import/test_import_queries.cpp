// The other file's saved queries are copied one at a time with a turn for the
// caller's events after each: a Cancel while they are copied is answered,
// and leaves the open file as it was.
#include "data/file/collectionfile.h"
#include "import_fixture.h"
#include "platform/dao/daoconnection.h"

#include <QStringList>
#include <sqlite3.h>

using namespace importtest;

namespace {

// Answers false at a turn that comes once the open file holds the other
// file's query "Good Query" and not yet its "Zed Query".
class CancelAfterAQuery : public import::IImportProgress
{
public:
    explicit CancelAfterAQuery(CDaoDatabase& db) : m_db(db) {}
    bool Step(const QString&) override { return true; }
    bool Turn() override
    {
        if (sqlite3_table_column_metadata(m_db.connection()->handle(), "main", "MSysQueryDefs", "Name",
                                          nullptr, nullptr, nullptr, nullptr, nullptr) != SQLITE_OK)
            return true;
        const auto has = [this](const char* name) {
            return testsupport::QueryLong(
                       m_db, QStringLiteral("SELECT COUNT(*) FROM MSysQueryDefs WHERE Name = '%1'")
                                 .arg(QLatin1String(name)))
                       .value_or(0) > 0;
        };
        // Between the two queries: the copy is under way.
        const bool between = has("Good Query") && !has("Zed Query");
        m_cancelled = m_cancelled || between;
        return !between;
    }
    bool m_cancelled = false;

private:
    CDaoDatabase& m_db;
};

using ImportQueriesTest = ImportTest;

TEST_F(ImportQueriesTest, ACancelWhileTheQueriesAreCopiedIsAnsweredAndLeavesTheFileAsItWas)
{
    AddToOther({QStringLiteral(
        "INSERT INTO MSysQueryDefs (Name, SQL, Id) VALUES ('Zed Query', 'SELECT * FROM [Types]', 901)")});
    const QStringList before = FileContent(m_path);
    ASSERT_FALSE(before.isEmpty());
    CancelAfterAQuery progress(*Db());
    EXPECT_THROW(Import(&progress), import::ImportCancelled);
    EXPECT_TRUE(progress.m_cancelled);
    EXPECT_TRUE(FileContent(m_path) == before);
}

} // namespace
