// The storage of collection files: a file written before amounts were kept
// as exact counts and before text columns named JETTEXT is upgraded when it
// is opened (once), and read from an upgraded copy when it may not be
// written or a statement only reads it.
#include "platform/dao/daostorage.h"
#include "test_dao_support.h"

#include <QDir>
#include <QFile>
#include <sqlite3.h>

using daotest::DaoCode;

namespace {

// Statements run with SQLite itself, as the earlier layer wrote files.
void Raw(const QString& path, const QString& sql)
{
    // Opened with SQLITE_OPEN_CREATE so SetUp can make the legacy file that does not exist yet;
    // the statements run outside the layer, so nothing upgrades or renames what they write.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(path).constData(), &db,
                              SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr),
              SQLITE_OK);
    char* error = nullptr;
    const int rc = sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &error);
    EXPECT_EQ(rc, SQLITE_OK) << (error ? error : "");
    sqlite3_free(error);
    sqlite3_close(db);
}

// Runs a query on the file read-only with SQLite and joins the first column of every row with '|';
// a file that cannot be opened or a statement that cannot be prepared gives an empty string.
QString RawText(const QString& path, const QString& sql)
{
    sqlite3* db = nullptr;
    QString out;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr) ==
        SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &st, nullptr) == SQLITE_OK) {
            QStringList rows;
            while (sqlite3_step(st) == SQLITE_ROW)
                rows << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
            out = rows.join(u'|');
        }
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return out;
}

// Each test gets its own temporary directory and a fresh OLD.MDB written as the earlier layer did;
// nothing sets user_version, so the file starts at 0, which the read-only tests check is kept.
class Storage : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        legacy = dir.filePath(QStringLiteral("OLD.MDB"));
        // A file of the earlier storage: amounts as units (whole ones as
        // integers), text under NOCASE, a NOCASE text inside a default.
        Raw(legacy,
            QStringLiteral(
                "CREATE TABLE MSysQueryDefs (Name TEXT(64) COLLATE NOCASE PRIMARY KEY, SQL LONGTEXT COLLATE "
                "NOCASE);"
                "CREATE TABLE Notes (ID INTEGER PRIMARY KEY AUTOINCREMENT, Price CURRENCY, Paid CURRENCY, "
                "Country TEXT(50) COLLATE NOCASE, Memo LONGTEXT COLLATE  nocase DEFAULT 'COLLATE NOCASE', "
                "Qty INTEGER4);"
                "CREATE INDEX \"Notes.Country\" ON Notes (Country);"
                "INSERT INTO Notes (Price, Paid, Country, Qty) VALUES (12, 0.1, 'ÖSTERREICH', 1), "
                "(0.3, NULL, 'Curaçao', 2), (922337203685477.5807, -922337203685477.5808, 'österreich', 3);"
                "INSERT INTO MSysQueryDefs VALUES ('Öffentlich', 'SELECT * FROM Notes');"));
    }

    // Reads the first column of each row of a snapshot as text: currency with four places (12 as
    // "12.0000"), null as "<null>", anything else as its variant's text.
    QStringList Values(CDaoDatabase& db, const QString& sql)
    {
        CDaoRecordset rs(&db);
        rs.Open(dbOpenSnapshot, sql);
        QStringList values;
        for (; !rs.IsEOF(); rs.MoveNext()) {
            const COleVariant v = rs.GetFieldValue(0);
            values << (v.vt == VT_CY     ? COleCurrency(CURRENCY(v.cyVal)).toDecimalString()
                       : v.vt == VT_NULL ? QStringLiteral("<null>")
                                         : v.toQVariant().toString());
        }
        return values;
    }

    QTemporaryDir dir;
    QString legacy;
};

TEST_F(Storage, AnOlderFileIsUpgradedOnceWhenOpened)
{
    {
        // Opening for writing, with Open's defaults, is what upgrades the file in place.
        CDaoDatabase db;
        db.Open(legacy);
        // The integer 12 and the real 0.3 come back as the same kind of amount; the third value is
        // the largest a signed 64-bit count of ten-thousandths holds, and it must survive without
        // rounding.
        EXPECT_EQ(Values(db, QStringLiteral("SELECT Price FROM Notes ORDER BY ID")),
                  (QStringList{"12.0000", "0.3000", "922337203685477.5807"}));
        EXPECT_EQ(Values(db, QStringLiteral("SELECT Paid FROM Notes ORDER BY ID")),
                  (QStringList{"0.1000", "<null>", "-922337203685477.5808"}));
        // The text columns and their index compare every letter without case.
        EXPECT_EQ(Values(db, QStringLiteral("SELECT ID FROM Notes WHERE Country = 'Österreich' ORDER BY ID")),
                  (QStringList{"1", "3"}));
        // ÖSTERREICH and österreich form one group of 2, Curaçao one of 1, and the groups come
        // sorted by Country, giving 1 then 2.
        EXPECT_EQ(Values(db, QStringLiteral("SELECT Count(*) FROM Notes GROUP BY Country")),
                  (QStringList{"1", "2"}));
        CDaoQueryDefInfo info;
        // Looking up the upper-case name finds the stored mixed-case one, so the query-def table's
        // key was moved to the case-free comparison too.
        db.GetQueryDefInfo(QStringLiteral("ÖFFENTLICH"), info);
        EXPECT_EQ(info.m_strName, QStringLiteral("Öffentlich"));
        // New rows follow the same storage.
        db.Execute(QStringLiteral("INSERT INTO Notes (Price, Country) VALUES (0.2, 'CURAÇAO')"));
        // Stored as counts, 0.3 and 0.2 add to exactly 0.5, and 'curaçao' matches both Curaçao and
        // CURAÇAO.
        EXPECT_EQ(Values(db, QStringLiteral("SELECT Sum(Price) FROM Notes WHERE Country = 'curaçao'")),
                  QStringList{"0.5000"});
    }
    // Checked after the block has closed db: the file now carries the current storage version.
    EXPECT_EQ(RawText(legacy, QStringLiteral("PRAGMA user_version")), QString::number(dao::kStorageVersion));
    // 12 is stored as 120000, its count of ten-thousandths.
    EXPECT_EQ(RawText(legacy, QStringLiteral("SELECT Price FROM Notes WHERE ID = 1")),
              QStringLiteral("120000"));
    EXPECT_EQ(RawText(legacy, QStringLiteral("PRAGMA integrity_check")), QStringLiteral("ok"));
    // No schema text still names NOCASE except the quoted default; the doubled quotes in the
    // pattern are one quote in SQL.
    EXPECT_EQ(
        RawText(legacy, QStringLiteral("SELECT count(*) FROM sqlite_master WHERE sql LIKE '%NOCASE%' AND "
                                       "sql NOT LIKE '%''COLLATE NOCASE''%'")),
        QStringLiteral("0"));
    // The text inside the default is left as written.
    EXPECT_EQ(RawText(legacy, QStringLiteral("SELECT dflt_value FROM pragma_table_info('Notes') WHERE name = "
                                             "'Memo'")),
              QStringLiteral("'COLLATE NOCASE'"));

    // Opened again, nothing is converted twice.
    CDaoDatabase again;
    again.Open(legacy);
    // A second scaling of the stored counts would show here as an amount other than 12.0000.
    EXPECT_EQ(Values(again, QStringLiteral("SELECT Price FROM Notes WHERE ID = 1")), QStringList{"12.0000"});
}

TEST_F(Storage, AFileThatMayNotBeWrittenIsReadFromAnUpgradedCopy)
{
    CDaoDatabase db;
    // The third argument opens the file read-only; amounts and case-free matches still behave as
    // in an upgraded file.
    db.Open(legacy, false, true);
    EXPECT_EQ(Values(db, QStringLiteral("SELECT Price FROM Notes ORDER BY ID")),
              (QStringList{"12.0000", "0.3000", "922337203685477.5807"}));
    EXPECT_EQ(Values(db, QStringLiteral("SELECT ID FROM Notes WHERE Country = 'curaçao'")), QStringList{"2"});
    // A write through the read-only connection is refused with 3027.
    EXPECT_EQ(DaoCode([&] { db.Execute(QStringLiteral("DELETE FROM Notes")); }), 3027);
    db.Close();
    // The file itself is as it was.
    EXPECT_EQ(RawText(legacy, QStringLiteral("PRAGMA user_version")), QStringLiteral("0"));
    // The raw price 0.3 is still the earlier real, not a count.
    EXPECT_EQ(RawText(legacy, QStringLiteral("SELECT Price FROM Notes WHERE ID = 2")), QStringLiteral("0.3"));
}

// An older file that may not be written is copied to be read: up to 2 GB
// it is, one byte past that it is refused with the reason (not copied into
// memory whole).
TEST_F(Storage, AnOlderFileReadFromACopyHasASizeLimit)
{
    // 2 << 30 is 2147483648 bytes; the loop tries exactly that size and one byte more.
    const qint64 limit = qint64(2) << 30;
    for (const qint64 size : {limit, limit + 1}) {
        SCOPED_TRACE(size);
        // Grown with empty space past its pages.
        QFile grown(legacy);
        ASSERT_TRUE(grown.resize(size));
        long code = 0;
        QString message;
        try {
            CDaoDatabase db;
            db.Open(legacy, false, true);
            EXPECT_EQ(Values(db, QStringLiteral("SELECT ID FROM Notes WHERE Country = 'curaçao'")),
                      QStringList{"2"});
        } catch (CDaoException* e) {
            // The layer throws a CDaoException pointer; its code and text are kept and Delete
            // releases it, while code stays 0 when the open and the read succeed.
            code = e->m_pErrorInfo->m_lErrorCode;
            message = e->m_pErrorInfo->m_strDescription;
            e->Delete();
        }
        // At exactly the limit the copy is read; one byte past it the open is refused with 3051
        // and a text naming the native path.
        if (size <= limit) {
            EXPECT_EQ(code, 0) << message.toStdString();
        } else {
            EXPECT_EQ(code, 3051);
            EXPECT_EQ(message,
                      QStringLiteral("The file %1 is of an older storage and larger than 2 GB: it would "
                                     "have to be copied whole to be read, so it is not read.")
                          .arg(QDir::toNativeSeparators(legacy)));
        }
        // Whether read or refused, the file is not upgraded in place.
        EXPECT_EQ(RawText(legacy, QStringLiteral("PRAGMA user_version")), QStringLiteral("0"));
    }
}

TEST_F(Storage, AnAttachedOlderFileIsReadAsUpgradedAndLeftAsItWas)
{
    const QString current = dir.filePath(QStringLiteral("NEW.MDB"));
    CDaoDatabase db;
    db.Create(current);
    EXPECT_EQ(RawText(current, QStringLiteral("PRAGMA user_version")), QString::number(dao::kStorageVersion));
    // SELECT INTO with IN copies from the older file as an external source; the copy in the
    // current file holds exact amounts.
    db.Execute(QStringLiteral("SELECT * INTO Copied FROM Notes IN '%1'").arg(legacy));
    EXPECT_EQ(Values(db, QStringLiteral("SELECT Price FROM Copied ORDER BY ID")),
              (QStringList{"12.0000", "0.3000", "922337203685477.5807"}));
    // The external file is also queried directly, with case-free matching over ç.
    EXPECT_EQ(
        Values(db, QStringLiteral("SELECT Price FROM Notes IN '%1' WHERE Country = 'curaçao'").arg(legacy)),
        QStringList{"0.3000"});
    // Only read, the file keeps its own storage.
    EXPECT_EQ(RawText(legacy, QStringLiteral("PRAGMA user_version")), QStringLiteral("0"));
    EXPECT_EQ(RawText(legacy, QStringLiteral("SELECT Price FROM Notes WHERE ID = 2")), QStringLiteral("0.3"));
    // An export into a new file keeps the amounts exact.
    const QString exported = dir.filePath(QStringLiteral("EXPORT.MDB"));
    // The export target is made as an empty current file and closed before the query writes into
    // it by path.
    CDaoDatabase out;
    out.Create(exported);
    out.Close();
    db.Execute(QStringLiteral("SELECT Price, Country INTO Prices IN '%1' FROM Copied").arg(exported));
    // 120000 raw: the exported Price is stored as a count, not as the real 12.
    EXPECT_EQ(RawText(exported, QStringLiteral("SELECT Price FROM Prices ORDER BY rowid LIMIT 1")),
              QStringLiteral("120000"));
}

// NOCASE after COLLATE becomes JETTEXT in any case, keeping the keyword's spelling and spacing; a
// quoted literal, a bracketed name, a longer word (NOCASEX, XCOLLATE) and other collations such as
// BINARY are left as they are.
TEST(StorageText, NoCaseCollationsAreRenamedOutsideQuotes)
{
    const struct
    {
        const char* before;
        const char* after;
    } cases[] = {
        {"CREATE TABLE T (A TEXT(5) COLLATE NOCASE)", "CREATE TABLE T (A TEXT(5) COLLATE JETTEXT)"},
        {"CREATE TABLE T (A TEXT collate  nocase, B LONGTEXT COLLATE NOCASE)",
         "CREATE TABLE T (A TEXT collate  JETTEXT, B LONGTEXT COLLATE JETTEXT)"},
        {"CREATE TABLE T (A TEXT DEFAULT 'COLLATE NOCASE')",
         "CREATE TABLE T (A TEXT DEFAULT 'COLLATE NOCASE')"},
        {"CREATE TABLE [COLLATE NOCASE] (A TEXT)", "CREATE TABLE [COLLATE NOCASE] (A TEXT)"},
        {"CREATE INDEX \"T.X\" ON T (A COLLATE NOCASE)", "CREATE INDEX \"T.X\" ON T (A COLLATE JETTEXT)"},
        {"CREATE TABLE T (A TEXT COLLATE NOCASEX)", "CREATE TABLE T (A TEXT COLLATE NOCASEX)"},
        {"CREATE TABLE T (XCOLLATE NOCASE)", "CREATE TABLE T (XCOLLATE NOCASE)"},
        {"CREATE TABLE T (A TEXT COLLATE BINARY)", "CREATE TABLE T (A TEXT COLLATE BINARY)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(dao::WithTextCollation(QString::fromLatin1(c.before)), QString::fromLatin1(c.after))
            << c.before;
}

} // namespace
