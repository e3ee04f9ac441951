/*
 * Tests the table helpers of the collection file: exact-name table lookup, the name-in-use check
 * with its optional message, and CopyTable with its success and failure paths. Each test starts in
 * a fresh temporary home, and SetUp opens a new database there before any test body runs. Count
 * opens a table definition and reads its record count, and ErrorOf runs a statement and returns
 * the DAO error number it raised. ScopedScriptedPrompts holds the messages a test expects, and
 * Satisfied() checks that exactly those were shown, so a test that scripts nothing also checks
 * that no message appeared.
 */
#include "data/file/tabledefs.h"
#include "platform/dao/daoconst.h"
#include "platform/dao/daodatabase.h"
#include "platform/dao/daoexception.h"
#include "platform/dao/daotabledef.h"
#include "platform/ui/scriptedprompts.h"
#include "support/fixtures.h"
#include "support/testdb.h"
#include "support/testsession.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

namespace {

using testsupport::TempHome;

class TableDefs : public TempHome
{
protected:
    void SetUp() override
    {
        TempHome::SetUp();
        // The path of the new file is kept in m_path; a fatal failure here ends the test before
        // the body uses Db().
        ASSERT_NO_FATAL_FAILURE(testsupport::OpenFreshDatabase(m_app, home().dataDir(), false, &m_path));
    }

    // Dereferences the open database without a check, so it is valid only after SetUp has
    // succeeded.
    CDaoDatabase& Db() { return *m_app.File().GetDatabase(); }

    void Exec(const QString& sql) { testsupport::ExecOrFail(Db(), sql); }

    // Rows of "SELECT ... " as text, through the layer's own SQLite file.
    qint64 Count(const QString& table)
    {
        // A table that cannot be opened yields -1 instead of an exception, so a test can count a
        // table that should not exist; the caught exception is released with Delete().
        CDaoTableDef def(&Db());
        try {
            def.Open(table);
            return def.GetRecordCount();
        } catch (CDaoException* e) {
            e->Delete();
            return -1;
        }
    }

    // The DAO error number the statement raises, 0 when it runs.
    int ErrorOf(const QString& sql)
    {
        try {
            // With dbFailOnError a failing statement throws a CDaoException, which the catch below
            // turns into its error number.
            Db().Execute(sql, dbFailOnError);
        } catch (CDaoException* e) {
            // -1 when the exception carries no error info, which keeps it apart from 0, the result
            // for a statement that ran.
            const int code = e->m_pErrorInfo ? e->m_pErrorInfo->m_lErrorCode : -1;
            e->Delete();
            return code;
        }
        return 0;
    }

    TestSession m_app;
    QString m_path;
};

// Matching is exact and case-sensitive: a different case, a prefix, a trailing space, brackets or
// an empty name all fail, while system tables are found; HasTable with a null database returns
// false.
TEST_F(TableDefs, TableExistsMatchesTheWholeNameExactly)
{
    ScopedScriptedPrompts prompts;
    EXPECT_TRUE(m_app.File().TableExists(QStringLiteral("Types")));
    EXPECT_TRUE(m_app.File().TableExists(QStringLiteral("My Collection")));
    EXPECT_TRUE(m_app.File().TableExists(QStringLiteral("MSysQueryDefs"))); // system tables count too
    EXPECT_FALSE(m_app.File().TableExists(QStringLiteral("types")));
    EXPECT_FALSE(m_app.File().TableExists(QStringLiteral("TYPES")));
    EXPECT_FALSE(m_app.File().TableExists(QStringLiteral("Type")));
    EXPECT_FALSE(m_app.File().TableExists(QStringLiteral("Types ")));
    EXPECT_FALSE(m_app.File().TableExists(QStringLiteral("[Types]")));
    EXPECT_FALSE(m_app.File().TableExists(QString()));
    EXPECT_TRUE(HasTable(&Db(), QStringLiteral("Attachments")));
    EXPECT_FALSE(HasTable(&Db(), QStringLiteral("attachments")));
    EXPECT_FALSE(HasTable(nullptr, QStringLiteral("Attachments")));
    EXPECT_TRUE(prompts.Satisfied());
}

TEST_F(TableDefs, TableExistsSeesTablesCreatedAndDroppedByTheirExactName)
{
    ScopedScriptedPrompts prompts;
    Exec(QStringLiteral("CREATE TABLE [Farmers' Values] (VarietyID LONG)"));
    ASSERT_TRUE(m_app.File().CopyTable(QStringLiteral("ValueTemplate"), QStringLiteral("MDVal~7")));
    // Names with apostrophes, doubled quotes and quote-breaking texts must be matched literally;
    // the SQLite catalogue names must not be reported as tables.
    const struct
    {
        const char* name;
        bool exists;
    } cases[] = {
        {"Farmers' Values", true}, {"farmers' values", false},  {"Farmers'' Values", false},
        {"MDVal~7", true},         {"mdval~7", false},          {"MDVal~70", false},
        {"MDVal~", false},         {"Types' OR '1'='1", false}, {"Types\" OR \"1\"=\"1", false},
        {"sqlite_master", false},  {"sqlite_schema", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(m_app.File().TableExists(QString::fromUtf8(c.name)), c.exists) << c.name;
    // Dropping one table removes only that name; the other table created above is still found.
    Exec(QStringLiteral("DROP TABLE [MDVal~7]"));
    EXPECT_FALSE(m_app.File().TableExists(QStringLiteral("MDVal~7")));
    EXPECT_TRUE(m_app.File().TableExists(QStringLiteral("Farmers' Values")));
    EXPECT_TRUE(prompts.Satisfied());
}

TEST_F(TableDefs, WithoutADatabaseNothingExists)
{
    ScopedScriptedPrompts prompts;
    // This session never opened a database, so every call returns false and no message is shown.
    TestSession bare;
    EXPECT_FALSE(bare.File().TableExists(QStringLiteral("Types")));
    EXPECT_FALSE(bare.File().TableNameInUse(QStringLiteral("Types"), true));
    EXPECT_FALSE(bare.File().CopyTable(QStringLiteral("ValueTemplate"), QStringLiteral("MDVal~1100")));
    EXPECT_TRUE(prompts.Satisfied());
}

TEST_F(TableDefs, NameInUseShowsTheMessageOnlyWhenAsked)
{
    ScopedScriptedPrompts prompts;
    // With the flag false the check stays silent; the questions list must still be empty after
    // both calls.
    EXPECT_TRUE(m_app.File().TableNameInUse(QStringLiteral("Dealers"), false));
    EXPECT_FALSE(m_app.File().TableNameInUse(QStringLiteral("Nowhere"), true));
    EXPECT_TRUE(prompts.Questions().isEmpty());

    // With the flag true, one message with exactly this text is expected before the call returns
    // true.
    prompts.AnswerMessage(IDOK, QStringLiteral("A Collection with this name already exists."));
    EXPECT_TRUE(m_app.File().TableNameInUse(QStringLiteral("Dealers"), true));
    EXPECT_TRUE(prompts.Satisfied());
}

TEST_F(TableDefs, CopyTableCopiesFieldsRowsAndIndexes)
{
    ScopedScriptedPrompts prompts;
    // Two rows with different filled columns, so the copy's values can be checked by an exact
    // match below.
    Exec(QStringLiteral(
        "INSERT INTO ValueTemplate (TypeID, VarietyID, [POOR], [GEM CU]) VALUES (5, 101, 1.25, 900)"));
    Exec(QStringLiteral("INSERT INTO ValueTemplate (TypeID, VarietyID, [VF]) VALUES (5, 102, 12.5)"));

    ASSERT_TRUE(m_app.File().CopyTable(QStringLiteral("ValueTemplate"), QStringLiteral("MDVal~1100")));
    EXPECT_TRUE(prompts.Satisfied());
    ASSERT_TRUE(m_app.File().TableExists(QStringLiteral("MDVal~1100")));

    CDaoTableDef src(&Db());
    CDaoTableDef copy(&Db());
    src.Open(QStringLiteral("ValueTemplate"));
    copy.Open(QStringLiteral("MDVal~1100"));
    ASSERT_EQ(copy.GetFieldCount(), src.GetFieldCount());
    for (int i = 0; i < src.GetFieldCount(); ++i) {
        CDaoFieldInfo a, b;
        // Fields are compared by position, so the copy must keep the source's order as well as
        // each name, type, size and required flag.
        src.GetFieldInfo(i, a, AFX_DAO_ALL_INFO);
        copy.GetFieldInfo(i, b, AFX_DAO_ALL_INFO);
        EXPECT_EQ(b.m_strName, a.m_strName);
        EXPECT_EQ(b.m_nType, a.m_nType) << qPrintable(a.m_strName);
        EXPECT_EQ(b.m_lSize, a.m_lSize) << qPrintable(a.m_strName);
        EXPECT_EQ(b.m_bRequired, a.m_bRequired) << qPrintable(a.m_strName);
    }
    ASSERT_EQ(copy.GetIndexCount(), src.GetIndexCount());
    CDaoIndexInfo key;
    // The copy's PrimaryKey index must exist and cover only VarietyID.
    copy.GetIndexInfo(QStringLiteral("PrimaryKey"), key);
    EXPECT_TRUE(key.m_bPrimary || key.m_bUnique);
    ASSERT_EQ(key.m_nFields, 1);
    EXPECT_EQ(key.m_pFieldInfos[0].m_strName, QStringLiteral("VarietyID"));
    src.Close();
    copy.Close();

    EXPECT_EQ(Count(QStringLiteral("MDVal~1100")), 2);
    // The rows came along with their values, and the key index holds.
    EXPECT_EQ(ErrorOf(QStringLiteral("UPDATE [MDVal~1100] SET [POOR] = [POOR] * 2 WHERE VarietyID = 101 AND "
                                     "[GEM CU] = 900 AND [POOR] = 1.25")),
              0);
    EXPECT_EQ(Db().GetRecordsAffected(), 1);
    // A second row with VarietyID 102 must be refused with the error number 3022, which shows the
    // key index was rebuilt on the copy.
    EXPECT_EQ(ErrorOf(QStringLiteral("INSERT INTO [MDVal~1100] (VarietyID) VALUES (102)")), 3022);
    // The source is untouched.
    EXPECT_EQ(Count(QStringLiteral("ValueTemplate")), 2);
}

TEST_F(TableDefs, CopyOntoAnExistingTableFailsAndKeepsThatTable)
{
    Exec(QStringLiteral("INSERT INTO Locations (LocationName) VALUES ('Safe')"));
    const qint64 before = Count(QStringLiteral("Locations"));
    ScopedScriptedPrompts prompts;
    // The failed copy is expected to show one message, scripted by a text containing the error
    // number.
    prompts.AnswerMessage(IDOK, QStringLiteral("(3010)"));
    // After the failure the existing Locations table keeps its row count.
    EXPECT_FALSE(m_app.File().CopyTable(QStringLiteral("ValueTemplate"), QStringLiteral("Locations")));
    EXPECT_TRUE(prompts.Satisfied());
    EXPECT_TRUE(m_app.File().TableExists(QStringLiteral("Locations")));
    EXPECT_EQ(Count(QStringLiteral("Locations")), before);
}

TEST_F(TableDefs, MissingSourceIsReportedAndCreatesNothing)
{
    ScopedScriptedPrompts prompts;
    // A missing source gives one message and no target table.
    prompts.AnswerMessage(IDOK, QStringLiteral("(3265)"));
    EXPECT_FALSE(m_app.File().CopyTable(QStringLiteral("NoSuchTable"), QStringLiteral("MDVal~1101")));
    EXPECT_TRUE(prompts.Satisfied());
    EXPECT_FALSE(m_app.File().TableExists(QStringLiteral("MDVal~1101")));
}

TEST_F(TableDefs, FailureAfterTheRowsLeavesNoPartialTable)
{
    // A source whose rows the copy takes but whose index it cannot
    // rebuild: a non-unique index under the primary key's name holding
    // duplicate values.
    Exec(QStringLiteral("CREATE TABLE [Odd Source] (Code INTEGER4, Label TEXT(20))"));
    // A non-unique index named PrimaryKey lets the two rows with Code 1 below exist in the source.
    Exec(QStringLiteral("CREATE INDEX PrimaryKey ON [Odd Source] (Code)"));
    Exec(QStringLiteral("INSERT INTO [Odd Source] (Code, Label) VALUES (1, 'a')"));
    Exec(QStringLiteral("INSERT INTO [Odd Source] (Code, Label) VALUES (1, 'b')"));

    ScopedScriptedPrompts prompts;
    prompts.AnswerMessage(IDOK, QStringLiteral("(3022)"));
    // The failed copy shows one message, scripted here by its error number.
    EXPECT_FALSE(m_app.File().CopyTable(QStringLiteral("Odd Source"), QStringLiteral("Odd Copy")));
    EXPECT_TRUE(prompts.Satisfied());
    // No partial copy is left behind, and the source keeps both of its rows.
    EXPECT_FALSE(m_app.File().TableExists(QStringLiteral("Odd Copy")));
    EXPECT_EQ(Count(QStringLiteral("Odd Source")), 2);
}

TEST_F(TableDefs, NamesWithBracketsAndApostrophesAreCopied)
{
    ScopedScriptedPrompts prompts;
    // Inside brackets "]]" stands for one "]", so the table's name is "Côte d'Ivoire]s", the exact
    // name passed to CopyTable below.
    Exec(QStringLiteral("CREATE TABLE [Côte d'Ivoire]]s] (Code INTEGER4)"));
    Exec(QStringLiteral("INSERT INTO [Côte d'Ivoire]]s] (Code) VALUES (7)"));
    ASSERT_TRUE(
        m_app.File().CopyTable(QStringLiteral("Côte d'Ivoire]s"), QStringLiteral("Copy of d'Ivoire]s")));
    // Both names contain a bracket and an apostrophe; the copy is found under its exact name and
    // holds the one row.
    EXPECT_EQ(Count(QStringLiteral("Copy of d'Ivoire]s")), 1);
    EXPECT_TRUE(prompts.Satisfied());
}

} // namespace
