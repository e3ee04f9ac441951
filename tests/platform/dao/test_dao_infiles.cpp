// Files named by IN: a statement that only reads such a file leaves every
// byte of it as it was (even when the layer needs it in its own storage to
// read it), and a statement that writes into one still does.
#include "platform/dao/daostorage.h"
#include "test_dao_support.h"

#include <QCryptographicHash>
#include <QFile>
#include <sqlite3.h>

namespace {

void Raw(const QString& path, const QString& sql)
{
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

QByteArray Digest(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256).toHex();
}

QStringList Column(CDaoDatabase& db, const QString& sql)
{
    CDaoRecordset rs(&db);
    rs.Open(dbOpenSnapshot, sql);
    QStringList values;
    for (; !rs.IsEOF(); rs.MoveNext())
        values << rs.GetFieldValue(0).toQVariant().toString();
    return values;
}

class InFiles : public daotest::DaoFixture
{
protected:
    void SetUp() override
    {
        DaoFixture::SetUp();
        Exec(QStringLiteral("CREATE TABLE Local (Country TEXT(50), Qty LONG)"));
        // Another program's file: NOCASE text, no storage version.
        foreign = dir.filePath(QStringLiteral("other.sqlite"));
        Raw(foreign, QStringLiteral("CREATE TABLE Places (Country TEXT COLLATE NOCASE, Qty INTEGER);"
                                    "CREATE INDEX ByCountry ON Places (Country);"
                                    "INSERT INTO Places VALUES ('Curaçao', 2), ('ÖSTERREICH', 1), "
                                    "('Chile', 3);"));
        // A collection file of the current storage.
        current = dir.filePath(QStringLiteral("CURRENT.MDB"));
        {
            CDaoDatabase other;
            other.Create(current);
            other.Execute(QStringLiteral("CREATE TABLE Places (Country TEXT(50), Qty LONG)"));
            other.Execute(QStringLiteral("INSERT INTO Places VALUES ('Curaçao', 2)"));
            other.Execute(QStringLiteral("INSERT INTO Places VALUES ('ÖSTERREICH', 1)"));
            other.Execute(QStringLiteral("INSERT INTO Places VALUES ('Chile', 3)"));
        }
    }

    QString foreign;
    QString current;
};

TEST_F(InFiles, AReadingStatementLeavesTheNamedFileAsItWas)
{
    // Each reading statement, and what it gives (Local's countries after an
    // action statement).
    const struct
    {
        const char* kind;
        const char* sql;
        const char* expected;
    } cases[] = {
        {"snapshot", "SELECT Qty FROM [Places] IN '%1' WHERE Country = 'österreich'", "1"},
        {"snapshot", "SELECT Count(*) FROM Places IN '%1' WHERE Country BETWEEN 'C' AND 'D'", "2"},
        {"snapshot", "SELECT P.Qty FROM [%1].Places AS P WHERE P.Country = 'CURAÇAO'", "2"},
        {"query", "SELECT Qty FROM Places IN '%1' WHERE Country = 'chile'", "3"},
        {"action", "INSERT INTO Local SELECT Country, Qty FROM Places IN '%1' WHERE Qty > 1",
         "Chile|Curaçao"},
        {"action", "SELECT Country INTO Copied FROM Places IN '%1' WHERE Qty = 1", "ÖSTERREICH"},
    };
    for (const QString& file : {foreign, current}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.sql) + " on " + file.toStdString());
            const QByteArray before = Digest(file);
            ASSERT_FALSE(before.isEmpty());
            const QString sql = QString::fromUtf8(c.sql).arg(file);
            QStringList got;
            const QString kind = QString::fromLatin1(c.kind);
            try {
                if (kind == u"snapshot") {
                    got = Column(db, sql);
                } else if (kind == u"query") {
                    CDaoQueryDef q(&db);
                    q.Create(QStringLiteral("Saved"), sql);
                    q.Append();
                    q.Close();
                    CDaoQueryDef saved(&db);
                    saved.Open(QStringLiteral("Saved"));
                    CDaoRecordset rs(&db);
                    rs.Open(&saved, dbOpenSnapshot);
                    for (; !rs.IsEOF(); rs.MoveNext())
                        got << rs.GetFieldValue(0).toQVariant().toString();
                    rs.Close();
                    saved.Close();
                    db.DeleteQueryDef(QStringLiteral("Saved"));
                } else {
                    Exec(sql);
                    got = Column(db, sql.contains(QLatin1String("INTO Copied"))
                                         ? QStringLiteral("SELECT Country FROM Copied")
                                         : QStringLiteral("SELECT Country FROM Local ORDER BY Qty DESC"));
                    Exec(QStringLiteral("DELETE FROM Local"));
                    if (sql.contains(QLatin1String("INTO Copied")))
                        Exec(QStringLiteral("DROP TABLE Copied"));
                }
            } catch (CDaoException* e) {
                ADD_FAILURE() << e->m_pErrorInfo->m_lErrorCode << ' '
                              << e->m_pErrorInfo->m_strDescription.toStdString();
                e->Delete();
            }
            EXPECT_EQ(got.join(u'|').toStdString(), std::string(c.expected));
            EXPECT_EQ(Digest(file), before);
        }
    }
}

TEST_F(InFiles, AStatementThatWritesIntoAFileStillDoes)
{
    Exec(QStringLiteral("INSERT INTO Local VALUES ('Éire', 4)"));
    // An export into a file of the current storage, and into another
    // program's file, which takes the layer's storage first.
    for (const QString& file : {current, foreign}) {
        SCOPED_TRACE(file.toStdString());
        const QByteArray before = Digest(file);
        Exec(QStringLiteral("SELECT Country, Qty INTO Exported IN '%1' FROM Local").arg(file));
        Exec(QStringLiteral("INSERT INTO Places IN '%1' SELECT Country, Qty FROM Local").arg(file));
        EXPECT_NE(Digest(file), before);
        CDaoDatabase out;
        out.Open(file);
        EXPECT_EQ(Column(out, QStringLiteral("SELECT Qty FROM Exported WHERE Country = 'ÉIRE'")),
                  QStringList{"4"});
        EXPECT_EQ(Column(out, QStringLiteral("SELECT Qty FROM Places WHERE Country = 'éire'")),
                  QStringList{"4"});
    }
}

} // namespace
