// A connection reads the column list of one of its tables once, and again
// after any change to the file's schema, its own or another connection's.
#include "platform/dao/daoconnection.h"
#include "platform/dao/daoschema.h"
#include "support/statementtrace.h"
#include "test_dao_support.h"

#include <QFile>
#include <QStringList>
#include <sqlite3.h>

using daotest::DaoFixture;

namespace {

// Each test starts from a Notes table with the three columns ID, Name and Qty and one row, so the
// first column look-up has a known answer before any change.
class DaoColumnCache : public DaoFixture
{
protected:
    void SetUp() override
    {
        DaoFixture::SetUp();
        Exec(QStringLiteral("CREATE TABLE Notes (ID AUTOINCREMENT, Name TEXT(50), Qty LONG)"));
        Exec(QStringLiteral("INSERT INTO Notes (Name, Qty) VALUES ('One', 1)"));
    }
    // Returns, in order, the names of the fields dao::TableFields reports for Notes on the
    // fixture's connection. The tests call it both to check the list and to make sure a list was
    // read before a change.
    QStringList ColumnNames()
    {
        QStringList names;
        for (const dao::FieldDef& f : dao::TableFields(*db.connection(), QStringLiteral("Notes")))
            names << f.name;
        return names;
    }
    static qsizetype ColumnReads(const QStringList& statements)
    {
        return statements.filter(QStringLiteral("pragma_table_info")).size();
    }
};

TEST_F(DaoColumnCache, ATableIsReadOnceForEveryStatementOnIt)
{
    // The first look-up runs before the trace starts, so only reads caused by the loop's
    // statements are counted.
    ASSERT_EQ(ColumnNames(), (QStringList{"ID", "Name", "Qty"}));
    testsupport::StatementTrace trace(db.connection()->handle());
    // Three rounds of a snapshot, a dynaset, an UPDATE and a look-up. None of them changes the
    // schema, so each can reuse the list read above.
    for (int i = 0; i < 3; ++i) {
        CDaoRecordset snapshot(&db);
        snapshot.Open(dbOpenSnapshot, QStringLiteral("SELECT * FROM [Notes] WHERE [Qty] > 0"));
        EXPECT_EQ(snapshot.GetFieldCount(), 3);
        snapshot.Close();
        CDaoRecordset dynaset(&db);
        dynaset.Open(dbOpenDynaset, QStringLiteral("SELECT [Name] FROM [Notes] ORDER BY [Name]"));
        EXPECT_FALSE(dynaset.IsEOF());
        dynaset.Close();
        // An UPDATE changes rows, not the schema, so it must not make the next look-up read the
        // columns again.
        Exec(QStringLiteral("UPDATE [Notes] SET [Qty] = [Qty] + 1 WHERE [Name] = 'One'"));
        EXPECT_EQ(ColumnNames(), (QStringList{"ID", "Name", "Qty"}));
    }
    // On failure the message lists every traced statement, to show which one read the columns.
    EXPECT_EQ(ColumnReads(trace.Statements()), 0) << qPrintable(trace.Statements().join(u'\n'));
}

TEST_F(DaoColumnCache, AChangeOfTheSchemaIsSeenByTheNextStatement)
{
    // Each change, made on the connection itself or on another one, then
    // the columns the next look-up finds.
    struct Case
    {
        const char* what;
        const char* sql;
        bool otherConnection;
        QStringList columns;
    };
    // The cases run in order on the same table, and each builds on the one before. The second adds
    // Note after the Grade added by the first, and the last renames the Kind column made by the
    // fourth.
    const Case cases[] = {
        {"a column added here",
         "ALTER TABLE Notes ADD COLUMN Grade TEXT",
         false,
         {"ID", "Name", "Qty", "Grade"}},
        {"a column added elsewhere",
         "ALTER TABLE Notes ADD COLUMN Note TEXT",
         true,
         {"ID", "Name", "Qty", "Grade", "Note"}},
        {"the table made again here",
         "DROP TABLE Notes; CREATE TABLE Notes (Serial TEXT, Qty INTEGER)",
         false,
         {"Serial", "Qty"}},
        {"the table made again elsewhere",
         "DROP TABLE Notes; CREATE TABLE Notes (Kind TEXT)",
         true,
         {"Kind"}},
        {"a column renamed elsewhere", "ALTER TABLE Notes RENAME COLUMN Kind TO Sort", true, {"Sort"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The list in use is the one read before the change.
        ColumnNames();
        // A raw SQLite connection on the same file changes the schema where the layer's connection
        // does not see the statement. Only the file itself shows the change.
        if (c.otherConnection) {
            sqlite3* other = nullptr;
            ASSERT_EQ(
                sqlite3_open_v2(QFile::encodeName(path).constData(), &other, SQLITE_OPEN_READWRITE, nullptr),
                SQLITE_OK);
            char* error = nullptr;
            const int rc = sqlite3_exec(other, c.sql, nullptr, nullptr, &error);
            // The message is copied before sqlite3_free releases it, and the connection is closed
            // before the assertion can return.
            const QString message = error ? QString::fromUtf8(error) : QString();
            sqlite3_free(error);
            sqlite3_close_v2(other);
            ASSERT_EQ(rc, SQLITE_OK) << qPrintable(message);
        } else {
            // The layer's Exec takes one statement at a time, so the case's text is split at "; ".
            for (const QString& sql : QString::fromLatin1(c.sql).split(QStringLiteral("; ")))
                db.connection()->Exec(sql, dao::Access::Program);
        }
        EXPECT_EQ(ColumnNames(), c.columns);
        CDaoRecordset rows(&db);
        rows.Open(dbOpenSnapshot, QStringLiteral("SELECT * FROM [Notes]"));
        // A SELECT * through a recordset must agree with the look-up. For example, after the third
        // case it has 2 fields.
        EXPECT_EQ(rows.GetFieldCount(), c.columns.size());
        rows.Close();
    }
}

} // namespace
