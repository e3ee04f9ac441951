// Numbered parameters written as plain '?' where SQLite gives them the same
// number: the rewritten text must bind every value where the original does.
#include "platform/dao/daoconnection.h"
#include "platform/jetsql/jetparameters.h"
#include "platform/jetsql/jetsql.h"

#include <QDir>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <ostream>
#include <sqlite3.h>

namespace {

// name becomes the test's name through the instantiation's last argument.
struct ParameterCase
{
    const char* name;
    QByteArray sql;
    QByteArray rewritten; // what the text becomes
};

// gtest prints a failing case by its name alone, not by its two QByteArrays.
void PrintTo(const ParameterCase& c, std::ostream* os)
{
    *os << c.name;
}

// A list of ids numbered from base + 1, as a chunk of keys is read.
QByteArray IdList(int base, int count)
{
    // IdList(1000, 3) is "?1001, ?1002, ?1003".
    QByteArray list;
    for (int i = 1; i <= count; ++i)
        list += (i > 1 ? ", ?" : "?") + QByteArray::number(base + i);
    return list;
}

QByteArray PlainIdList(int base, int count)
{
    // PlainIdList(1000, 3) is "?1001, ?, ?". SQLite numbers a bare '?' one past the largest number
    // so far, so the bare ones take 1002 and 1003.
    return "?" + QByteArray::number(base + 1) + QByteArray(", ?").repeated(count - 1);
}

class PlainParametersTest : public ::testing::TestWithParam<ParameterCase>
{
protected:
    void SetUp() override
    {
        // Each case gets a fresh in-memory database.
        ASSERT_EQ(sqlite3_open(":memory:", &m_db), SQLITE_OK);
        // The columns "?2", [?3] and x$1 look like parameters. Both texts must prepare against
        // them, and the rewrite must leave them alone.
        Exec("CREATE TABLE t (id INTEGER PRIMARY KEY, name TEXT, \"?2\" TEXT, [?3] TEXT, x$1 TEXT)");
        // 3000 rows, so the id lists based at 1000 and 2000 match real rows.
        for (int id = 1; id <= 3000; ++id)
            Exec("INSERT INTO t VALUES (" + QByteArray::number(id) + ", 'n" + QByteArray::number(id) +
                 "', 'q2-" + QByteArray::number(id) + "', 'q3-" + QByteArray::number(id) + "', 'x" +
                 QByteArray::number(id % 7) + "')");
    }
    void TearDown() override { sqlite3_close(m_db); }

    void Exec(const QByteArray& sql)
    {
        ASSERT_EQ(sqlite3_exec(m_db, sql.constData(), nullptr, nullptr, nullptr), SQLITE_OK)
            << sql.constData() << ": " << sqlite3_errmsg(m_db);
    }

    // The statement's parameter count and its rows, parameter i bound to i
    // (so that a value bound at another number reads another id).
    QStringList Rows(const QByteArray& sql)
    {
        sqlite3_stmt* st = nullptr;
        // A prepare failure returns a single line, which the size > 1 assertion in the test then
        // reports.
        if (sqlite3_prepare_v2(m_db, sql.constData(), int(sql.size()), &st, nullptr) != SQLITE_OK)
            return {QStringLiteral("error: ") + QString::fromUtf8(sqlite3_errmsg(m_db))};
        const int count = sqlite3_bind_parameter_count(st);
        // Binding parameter i to i makes each value show its number. If the rewrite moved a value
        // to another number, a column or matched id would differ.
        for (int i = 1; i <= count; ++i)
            sqlite3_bind_int(st, i, i);
        // The count comes first, so the rewrite must also keep the number of parameters the same.
        QStringList rows{QStringLiteral("parameters %1").arg(count)};
        while (sqlite3_step(st) == SQLITE_ROW) {
            QStringList row;
            for (int col = 0; col < sqlite3_column_count(st); ++col)
                row << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, col)));
            rows << row.join(u'|');
        }
        sqlite3_finalize(st);
        return rows;
    }

    sqlite3* m_db = nullptr;
};

TEST_P(PlainParametersTest, TheRewrittenTextBindsTheSameValues)
{
    const ParameterCase& c = GetParam();
    // The rewrite is checked as text first, then run against the original.
    const QByteArray rewritten = jet::PlainParameters(c.sql);
    EXPECT_EQ(rewritten.toStdString(), c.rewritten.toStdString());
    const QStringList before = Rows(c.sql);
    // More than one line means the original prepared and returned at least one row.
    ASSERT_GT(before.size(), 1) << before.join(u'\n').toStdString();
    EXPECT_EQ(Rows(rewritten).join(u'\n').toStdString(), before.join(u'\n').toStdString());
}

// In out_of_order, ?4 follows a largest number of 3, so a bare '?' gives it 4 and it is written
// plainly. ?6 stays, because a bare '?' would be 5, and ?7 after ?6 becomes '?'. A repeated ?1
// keeps its number.
INSTANTIATE_TEST_SUITE_P(
    Statements, PlainParametersTest,
    ::testing::Values(
        ParameterCase{"plain", "SELECT id, ? FROM t WHERE id IN (?, ?)",
                      "SELECT id, ? FROM t WHERE id IN (?, ?)"},
        ParameterCase{"in_order", "SELECT name FROM t WHERE id IN (?1, ?2, ?3) ORDER BY id",
                      "SELECT name FROM t WHERE id IN (?, ?, ?) ORDER BY id"},
        ParameterCase{"out_of_order", "SELECT ?3, ?1, ?2, ?4, ?6, ?5, ?7 FROM t WHERE id = ?2",
                      "SELECT ?3, ?1, ?2, ?, ?6, ?5, ? FROM t WHERE id = ?2"},
        ParameterCase{"repeated", "SELECT ?1, ?2, ?1, ?2, ?3, ?3 FROM t WHERE id IN (?3, ?1)",
                      "SELECT ?, ?, ?1, ?2, ?, ?3 FROM t WHERE id IN (?3, ?1)"},
        ParameterCase{"plain_among_numbered", "SELECT ?, ?2, ?, ?5, ?4, ?, ?007 FROM t WHERE id = ?",
                      "SELECT ?, ?, ?, ?5, ?4, ?, ? FROM t WHERE id = ?"},
        ParameterCase{"literal_and_quoted_names",
                      "SELECT '?1 ''?2'' ?3', \"?2\", [?3], `?2`, ?1, ?2 FROM t WHERE id = ?3 -- ?4\n"
                      "AND /* ?4 ?5 */ ?4 > 0",
                      "SELECT '?1 ''?2'' ?3', \"?2\", [?3], `?2`, ?, ? FROM t WHERE id = ? -- ?4\n"
                      "AND /* ?4 ?5 */ ? > 0"},
        ParameterCase{"dollar_inside_a_name", "SELECT x$1, ?1 FROM t WHERE id = ?2",
                      "SELECT x$1, ? FROM t WHERE id = ?"},
        ParameterCase{"named_parameter_left_as_it_is", "SELECT :a, ?2, ?3 FROM t WHERE id = ?1",
                      "SELECT :a, ?2, ?3 FROM t WHERE id = ?1"},
        ParameterCase{"base_of_1000_after_the_sets_own",
                      "SELECT t.id FROM t WHERE t.rowid > ?1 AND t.id IN (" + IdList(1000, 1000) +
                          ") AND t.name <> ?1",
                      "SELECT t.id FROM t WHERE t.rowid > ? AND t.id IN (" + PlainIdList(1000, 1000) +
                          ") AND t.name <> ?1"},
        ParameterCase{"base_of_1000_and_a_find_at_2000",
                      "SELECT id FROM t WHERE id IN (" + IdList(1000, 3) + ") OR id = ?2001 OR id = ?2002",
                      "SELECT id FROM t WHERE id IN (?1001, ?, ?) OR id = ?2001 OR id = ?"}),
    [](const ::testing::TestParamInfo<ParameterCase>& info) { return std::string(info.param.name); });

// Every statement the layer prepares goes through the rewrite.
TEST(PlainParametersPrepared, AStatementIsPreparedWithItsParametersWrittenPlainly)
{
    // The connection's file goes in a temporary directory removed with dir.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    auto c = dao::Connection::Create(QDir(dir.path()).filePath(QStringLiteral("p.mdb")), {});
    dao::Statement st = c->Prepare(QStringLiteral("SELECT ?1, '?2', ?2 + ?1"), dao::Access::ReadOnly,
                                   jet::StatementKind::Select);
    // sqlite3_next_stmt with nullptr gives a statement prepared on the connection, read here as
    // the one Prepare made.
    sqlite3_stmt* prepared = sqlite3_next_stmt(c->handle(), nullptr);
    ASSERT_NE(prepared, nullptr);
    // The '?2' in the literal is untouched. ?2 directly follows a largest number of 1, so it
    // becomes '?'; ?1 cannot, so it stays.
    EXPECT_STREQ(sqlite3_sql(prepared), "SELECT ?, '?2', ? + ?1");
    st.BindInt64(1, 4);
    st.BindInt64(2, 30);
    ASSERT_TRUE(st.Step());
    EXPECT_EQ(st.Int(0), 4);
    EXPECT_EQ(st.Text(1), QStringLiteral("?2"));
    // Parameter 1 bound to 4 and parameter 2 to 30 give 30 + 4 = 34.
    EXPECT_EQ(st.Int(2), 34);
}

} // namespace
