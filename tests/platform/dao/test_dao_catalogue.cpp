// The catalogue of a file answers for every table what SQLite's pragmas
// answer for it alone, also where tables made alike are read once.
#include "platform/dao/daocatalogue.h"
#include "platform/dao/daosqliterows.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace {

// Each test works on a private in-memory SQLite database, opened in SetUp and closed in TearDown.
class Catalogue : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    }
    // sqlite3_close_v2 takes a null handle as a no-op.
    void TearDown() override { sqlite3_close_v2(db); }
    // Runs every statement in sql in turn. SQLite's error text is copied before sqlite3_free
    // releases it. ASSERT_EQ only returns from this helper, so callers wrap it in
    // ASSERT_NO_FATAL_FAILURE to stop the test.
    void Exec(const char* sql)
    {
        char* error = nullptr;
        const int rc = sqlite3_exec(db, sql, nullptr, nullptr, &error);
        const QString text = QString::fromUtf8(error ? error : "");
        sqlite3_free(error);
        ASSERT_EQ(rc, SQLITE_OK) << text.toStdString();
    }
    // What SQLite's pragmas answer for the table alone, one line a part.
    QStringList Alone(const QString& table)
    {
        // Lines come in the order Read writes them: options, columns, indexes, then every index's
        // keys, then foreign keys. This lets the two lists be compared as joined text.
        QStringList out;
        dao::EachRow(db, "SELECT wr, strict FROM pragma_table_list(?1) WHERE schema = 'main'", {table},
                     [&](sqlite3_stmt* st) {
                         out << QStringLiteral("options %1 %2")
                                    .arg(sqlite3_column_int(st, 0))
                                    .arg(sqlite3_column_int(st, 1));
                     });
        // Unlike table_info, table_xinfo also lists generated columns and gives them a nonzero
        // hidden value. "notnull" is quoted because it is an SQL keyword.
        dao::EachRow(db, "SELECT name, type, \"notnull\", dflt_value, pk, hidden FROM pragma_table_xinfo(?1)",
                     {table}, [&](sqlite3_stmt* st) {
                         const QString name = dao::ColumnText(st, 0);
                         const char* collation = nullptr;
                         int autoInc = 0;
                         // Collation and AUTOINCREMENT come from the column metadata call, with
                         // null passed for the outputs not needed. A null collation is printed as
                         // BINARY.
                         sqlite3_table_column_metadata(db, "main", table.toUtf8().constData(),
                                                       name.toUtf8().constData(), nullptr, &collation,
                                                       nullptr, nullptr, &autoInc);
                         // A NULL default prints "-", so a missing default differs from an
                         // empty-text one. pk holds the column's place in the key and is printed
                         // as true or false to match the catalogue's flag.
                         out << QStringLiteral("column %1 %2 %3 %4 %5 %6 %7 %8")
                                    .arg(name, dao::ColumnText(st, 1))
                                    .arg(sqlite3_column_int(st, 2))
                                    .arg(sqlite3_column_type(st, 3) == SQLITE_NULL ? QStringLiteral("-")
                                                                                   : dao::ColumnText(st, 3))
                                    .arg(sqlite3_column_int(st, 4) != 0)
                                    .arg(sqlite3_column_int(st, 5) != 0)
                                    .arg(QString::fromUtf8(collation ? collation : "BINARY"))
                                    .arg(autoInc);
                     });
        // Index names are kept so their keys can be listed after every index line, in the same
        // order Read uses.
        QStringList indexes;
        dao::EachRow(db, "SELECT name, \"unique\", partial FROM pragma_index_list(?1) ORDER BY seq", {table},
                     [&](sqlite3_stmt* st) {
                         indexes << dao::ColumnText(st, 0);
                         out << QStringLiteral("index %1 %2 %3")
                                    .arg(dao::ColumnText(st, 0))
                                    .arg(sqlite3_column_int(st, 1))
                                    .arg(sqlite3_column_int(st, 2));
                     });
        for (const QString& index : indexes) {
            // key = 1 keeps the index's key columns and drops the extra columns index_xinfo
            // reports after them.
            dao::EachRow(
                db,
                "SELECT cid, name, \"desc\", coll FROM pragma_index_xinfo(?1) WHERE key = 1 ORDER BY seqno",
                {index}, [&](sqlite3_stmt* st) {
                    out << QStringLiteral("key %1 %2 %3 %4")
                               .arg(sqlite3_column_int(st, 0))
                               .arg(dao::ColumnText(st, 1))
                               .arg(sqlite3_column_int(st, 2))
                               .arg(dao::ColumnText(st, 3));
                });
        }
        bool foreign = false;
        // Any row from the foreign-key list sets the flag; only its presence is compared.
        dao::EachRow(db, "SELECT 1 FROM pragma_foreign_key_list(?1)", {table},
                     [&](sqlite3_stmt*) { foreign = true; });
        out << QStringLiteral("foreign keys %1").arg(foreign);
        return out;
    }
    // The same lines from the catalogue.
    static QStringList Read(const dao::CatalogueTable& t)
    {
        QStringList out{QStringLiteral("options %1 %2").arg(t.withoutRowid).arg(t.strict)};
        // A column the catalogue did not read metadata for prints "?", which no collation from
        // Alone matches. Such a column therefore fails the comparison.
        for (const dao::CatalogueColumn& c : t.columns)
            out << QStringLiteral("column %1 %2 %3 %4 %5 %6 %7 %8")
                       .arg(c.name, c.type)
                       .arg(c.notNull)
                       .arg(c.dflt.isNull() ? QStringLiteral("-") : c.dflt)
                       .arg(c.key)
                       .arg(c.generated)
                       .arg(c.metaRead ? c.collation : QStringLiteral("?"))
                       .arg(c.autoIncrement);
        for (const dao::CatalogueIndex& x : t.indexes)
            out << QStringLiteral("index %1 %2 %3").arg(x.name).arg(x.unique).arg(x.partial);
        // All keys are listed after all index lines, matching the order Alone builds.
        for (const dao::CatalogueIndex& x : t.indexes) {
            for (const dao::CatalogueIndexKey& k : x.keys)
                out << QStringLiteral("key %1 %2 %3 %4")
                           .arg(k.cid)
                           .arg(k.column)
                           .arg(k.desc)
                           .arg(k.collation);
        }
        out << QStringLiteral("foreign keys %1").arg(t.foreignKeys);
        return out;
    }

    sqlite3* db = nullptr;
};

// Tables whose statements go on alike after their names are read once;
// every other difference, however small, is a shape of its own, and every
// table reads as it would alone.
TEST_F(Catalogue, TablesMadeAlikeShareAShapeAndEachReadsAsAlone)
{
    // p1, p2 and q"x differ only in how the name is quoted or in their indexes. p3, p4 and p5 each
    // change one thing: the default, the collation, or the space before the parenthesis. w1 and w2
    // are WITHOUT ROWID, k1 and k2 use AUTOINCREMENT and a reference, g1 has a generated column,
    // s1 is STRICT, and the view must stay out of the tables.
    ASSERT_NO_FATAL_FAILURE(
        Exec("CREATE TABLE [p1] (a TEXT COLLATE NOCASE, b INTEGER DEFAULT 7, c TEXT);"
             "CREATE UNIQUE INDEX [p1.key] ON [p1] (b);"
             "CREATE TABLE \"p2\" (a TEXT COLLATE NOCASE, b INTEGER DEFAULT 7, c TEXT);"
             "CREATE INDEX [p2.other] ON [p2] (c DESC, a);"
             "CREATE TABLE \"q\"\"x\" (a TEXT COLLATE NOCASE, b INTEGER DEFAULT 7, c TEXT);"
             "CREATE TABLE p3 (a TEXT COLLATE NOCASE, b INTEGER DEFAULT 8, c TEXT);"
             "CREATE TABLE p4 (a TEXT COLLATE RTRIM, b INTEGER DEFAULT 7, c TEXT);"
             "CREATE TABLE p5(a TEXT COLLATE NOCASE, b INTEGER DEFAULT 7, c TEXT);"
             "CREATE TABLE w1 (a TEXT PRIMARY KEY, b INTEGER NOT NULL) WITHOUT ROWID;"
             "CREATE TABLE `w2` (a TEXT PRIMARY KEY, b INTEGER NOT NULL) WITHOUT ROWID;"
             "CREATE TABLE k1 (id INTEGER PRIMARY KEY AUTOINCREMENT, p INTEGER REFERENCES w1 (b));"
             "CREATE TABLE k2 (id INTEGER PRIMARY KEY AUTOINCREMENT, p INTEGER REFERENCES w1 (b));"
             "CREATE TABLE g1 (a INTEGER, b INTEGER GENERATED ALWAYS AS (a + 1));"
             "CREATE TABLE s1 (a INTEGER, b TEXT UNIQUE) STRICT;"
             "CREATE VIEW v AS SELECT * FROM p1;"));
    const dao::Catalogue catalogue = dao::ReadCatalogue(db);

    // There are thirteen tables: the twelve created plus sqlite_sequence, which SQLite creates for
    // the AUTOINCREMENT tables.
    const QStringList tables{QStringLiteral("p1"),
                             QStringLiteral("p2"),
                             QStringLiteral("q\"x"),
                             QStringLiteral("p3"),
                             QStringLiteral("p4"),
                             QStringLiteral("p5"),
                             QStringLiteral("w1"),
                             QStringLiteral("w2"),
                             QStringLiteral("k1"),
                             QStringLiteral("k2"),
                             QStringLiteral("g1"),
                             QStringLiteral("s1"),
                             QStringLiteral("sqlite_sequence")};
    EXPECT_EQ(catalogue.tables.size(), tables.size()) << "the view is no table";
    for (const QString& table : tables) {
        SCOPED_TRACE(table.toStdString());
        ASSERT_TRUE(catalogue.tables.contains(table));
        // Compared as one joined text so that a mismatch shows all of the table's lines at once.
        EXPECT_EQ(Read(catalogue.tables.value(table)).join(u'\n').toStdString(),
                  Alone(table).join(u'\n').toStdString());
    }

    auto shape = [&](const char* table) { return catalogue.tables.value(QString::fromUtf8(table)).shape; };
    const struct
    {
        const char* a;
        const char* b;
        bool alike;
    } pairs[] = {
        {"p1", "p2", true},   // quoted otherwise, other indexes
        {"p1", "q\"x", true}, // a doubled quote in the name
        {"p1", "p3", false},  // another default
        {"p1", "p4", false},  // another collation
        {"p1", "p5", false},  // no space before the parenthesis
        {"w1", "w2", true},   {"k1", "k2", true}, {"p1", "w1", false}, {"g1", "s1", false},
    };
    for (const auto& p : pairs) {
        SCOPED_TRACE(std::string(p.a) + " / " + p.b);
        EXPECT_GE(shape(p.a), 0);
        // Two tables must share a shape exactly when the pair is marked alike.
        EXPECT_EQ(shape(p.a) == shape(p.b), p.alike);
    }

    // Stated outright for a few, whatever the pragmas say.
    const dao::CatalogueTable p2 = catalogue.tables.value(QStringLiteral("p2"));
    // p2's column a carries NOCASE, and b's default 7 comes back as the text "7".
    ASSERT_EQ(p2.columns.size(), 3);
    EXPECT_EQ(p2.columns[0].collation, QStringLiteral("NOCASE"));
    EXPECT_EQ(p2.columns[1].dflt, QStringLiteral("7"));
    // p2 has no UNIQUE or PRIMARY KEY, so its only index is the named one, keyed first on c
    // descending.
    ASSERT_EQ(p2.indexes.size(), 1);
    EXPECT_EQ(p2.indexes[0].name, QStringLiteral("p2.other"));
    ASSERT_EQ(p2.indexes[0].keys.size(), 2);
    EXPECT_EQ(p2.indexes[0].keys[0].column, QStringLiteral("c"));
    EXPECT_TRUE(p2.indexes[0].keys[0].desc);
    EXPECT_EQ(catalogue.tables.value(QStringLiteral("p1")).indexes.value(0).name, QStringLiteral("p1.key"));
    EXPECT_EQ(catalogue.tables.value(QStringLiteral("p4")).columns.value(0).collation,
              QStringLiteral("RTRIM"));
    EXPECT_TRUE(catalogue.tables.value(QStringLiteral("w2")).withoutRowid);
    // w2's PRIMARY KEY gives SQLite's automatic index, named after the table with the suffix _1.
    EXPECT_EQ(catalogue.tables.value(QStringLiteral("w2")).indexes.value(0).name,
              QStringLiteral("sqlite_autoindex_w2_1"));
    // k2's REFERENCES sets foreignKeys and its id column is AUTOINCREMENT; g1's second column is
    // generated; s1 is STRICT.
    EXPECT_TRUE(catalogue.tables.value(QStringLiteral("k2")).foreignKeys);
    EXPECT_TRUE(catalogue.tables.value(QStringLiteral("k2")).columns.value(0).autoIncrement);
    EXPECT_TRUE(catalogue.tables.value(QStringLiteral("g1")).columns.value(1).generated);
    EXPECT_TRUE(catalogue.tables.value(QStringLiteral("s1")).strict);
}

// The objects come in the file's order, a virtual table among them but
// none of its parts read (its module is not there).
TEST_F(Catalogue, ObjectsInTheFilesOrderAndVirtualTablesLeftUnread)
{
    // The index and trigger follow t. The Search row is written straight into sqlite_master
    // through writable_schema, with rootpage 0, naming a module that is not registered on this
    // connection.
    ASSERT_NO_FATAL_FAILURE(
        Exec("CREATE TABLE t (a TEXT); CREATE INDEX [t.a] ON t (a);"
             "CREATE TRIGGER tr AFTER INSERT ON t BEGIN SELECT 1; END;"
             "PRAGMA writable_schema = ON;"
             "INSERT INTO sqlite_master (type, name, tbl_name, rootpage, sql) VALUES "
             "('table', 'Search', 'Search', 0, 'CREATE VIRTUAL TABLE Search USING nothere(x)');"
             "PRAGMA writable_schema = OFF;"));
    // ReadCatalogue must still succeed even though Search cannot be used without its module.
    const dao::Catalogue catalogue = dao::ReadCatalogue(db);
    QStringList objects;
    // Each object is written as its type and name, with a mark added when IsVirtualTable says so.
    for (const dao::CatalogueObject& o : catalogue.objects)
        objects << o.type + u' ' + o.name + (dao::IsVirtualTable(o) ? QStringLiteral(" virtual") : QString());
    EXPECT_EQ(objects, (QStringList{QStringLiteral("table t"), QStringLiteral("index t.a"),
                                    QStringLiteral("trigger tr"), QStringLiteral("table Search virtual")}));
    // Only t gets a table entry: Search appears among the objects but is not read as a table.
    EXPECT_EQ(catalogue.tables.keys(), QStringList{QStringLiteral("t")});
    EXPECT_EQ(catalogue.tables.value(QStringLiteral("t")).indexes.value(0).name, QStringLiteral("t.a"));
}

} // namespace
