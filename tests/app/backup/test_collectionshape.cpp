// The shape check of a database that is to become the collection: every
// table it requires is named when missing, the ones a file may lack are
// not, and a schema object the program never makes is named.
#include "app/backup/collectionshape.h"
#include "platform/dao/daodatabase.h"
#include "support/testdb.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

struct Case
{
    const char* sql;      // run outside the program on a fresh collection
    const char* expected; // the check's sentence; empty: a collection
};

class CollectionShape : public ::testing::TestWithParam<Case>
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_path = testsupport::MakeTestDatabase(m_dir.path(), false);
        ASSERT_FALSE(m_path.isEmpty());
    }
    void Raw(const char* sql) { testsupport::RunScriptOutside(m_path, sql); }
    QString Check()
    {
        CDaoDatabase db;
        db.Open(m_path, false, true, QStringLiteral(";PWD=") + QString::fromLatin1(kDefaultDatabasePassword));
        const QString text = MissingCollectionPart(db);
        db.Close();
        return text;
    }

    QTemporaryDir m_dir;
    QString m_path;
};

TEST_P(CollectionShape, NamesWhatIsMissingOrForeign)
{
    if (*GetParam().sql) {
        ASSERT_NO_FATAL_FAILURE(Raw(GetParam().sql));
    }
    EXPECT_EQ(Check(), QString::fromUtf8(GetParam().expected));
}

const Case kCases[] = {
    {"", ""},
    // Every table the check requires.
    {"DROP TABLE [My Collection]", "It has no table \"My Collection\"."},
    {"DROP TABLE Collections", "It has no table \"Collections\"."},
    {"DROP TABLE Types", "It has no table \"Types\"."},
    {"DROP TABLE Varieties", "It has no table \"Varieties\"."},
    {"DROP TABLE ValueTables", "It has no table \"ValueTables\"."},
    {"DROP TABLE ValueTemplate", "It has no table \"ValueTemplate\"."},
    {"DROP TABLE Customers", "It has no table \"Customers\"."},
    {"DROP TABLE Dealers", "It has no table \"Dealers\"."},
    {"DROP TABLE GradingServices", "It has no table \"GradingServices\"."},
    {"DROP TABLE Locations", "It has no table \"Locations\"."},
    {"DROP TABLE Sets", "It has no table \"Sets\"."},
    {"DROP TABLE NationalData", "It has no table \"NationalData\"."},
    {"DROP TABLE TypesToExpand", "It has no table \"TypesToExpand\"."},
    // Tables a file of an older version may lack, or the layer makes.
    {"DROP TABLE CollectionTemplate", ""},
    {"DROP TABLE Attachments", ""},
    {"DROP TABLE NotebookItems", ""},
    {"DROP TABLE MSysQueryDefs", ""},
    {"DROP TABLE MSysPassword", ""},
    // A column of the program's and one the start-up upgrade adds.
    {"ALTER TABLE Locations DROP COLUMN LocationName",
     "Its table \"Locations\" has no column \"LocationName\"."},
    {"ALTER TABLE [My Collection] DROP COLUMN BarCode", ""},
    // Objects the program never makes, named before anything missing.
    {"CREATE TRIGGER wipe AFTER INSERT ON [My Collection] BEGIN DELETE FROM [My Collection]; END; DROP TABLE "
     "Types",
     "It holds a trigger \"wipe\"."},
    {"CREATE VIEW Everything AS SELECT * FROM Types", "It holds a view \"Everything\"."},
};

INSTANTIATE_TEST_SUITE_P(Files, CollectionShape, ::testing::ValuesIn(kCases));

} // namespace
