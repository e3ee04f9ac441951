// The road a sorted dynaset's keys take follows its order as the statement
// wrote it, whatever way the statement names the sort column: the total
// order of the keyset statement (the index's further columns and the rowids
// of the table read first) and the second road the reader races or walks.
#include "platform/dao/daoconnection.h"
#include "platform/dao/daokeyreader.h"
#include "test_dao_support.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QList>
#include <QThread>
#include <atomic>
#include <mutex>

using daotest::DaoFixture;
using daotest::Ids;

namespace {

class DaoSortRoads : public DaoFixture
{
protected:
    void SetUp() override
    {
        DaoFixture::SetUp();
        Exec(QStringLiteral("CREATE TABLE Types (TypeID LONG, Country TEXT(50), Num TEXT(20))"));
        Exec(QStringLiteral(
            "CREATE TABLE Notes (ID AUTOINCREMENT, TypeID LONG, Grade TEXT(20), Folder LONG)"));
        const char* const types[] = {"1, 'Ireland', '10'", "2, 'Malta', '2A'", "3, 'Chile', '2'",
                                     "4, 'Malta', 'x'"};
        for (const char* t : types)
            Exec(
                QStringLiteral("INSERT INTO Types (TypeID, Country, Num) VALUES (%1)").arg(QLatin1String(t)));
        db.connection()->Exec(
            QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 200) "
                           "INSERT INTO Notes (TypeID, Grade, Folder) "
                           "SELECT i % 4 + 1, 'G' || (i * 7919 % 7), i % 3 FROM n"));
        Exec(QStringLiteral("CREATE INDEX Country ON Types (Country)"));
        // An index that Val(Num) cannot be read through: it holds the texts'
        // order, not their values'.
        Exec(QStringLiteral("CREATE INDEX Num ON Types (Num, Country)"));
        Exec(QStringLiteral("CREATE INDEX TypeFolder ON Notes (TypeID, Folder)"));
        Exec(QStringLiteral("CREATE INDEX Grade ON Notes (Grade, Folder)"));
    }
};

// Every key read from the reader, so that the second road is taken, and the
// statements of the second road's read. With holdPlain the plain read waits
// at its start until that read has started, so a small set's plain read
// cannot end first and cancel it before it is seen.
class ReaderRoads
{
public:
    explicit ReaderRoads(bool holdPlain) : m_before(CDaoRecordset::SetFirstKeysTimeLimit(0))
    {
        dao::KeyReader::SetReadHook(
            [this, holdPlain](const dao::KeyRead& read, dao::KeyReader::ReadPoint at) {
                if (at != dao::KeyReader::ReadPoint::Starting)
                    return;
                if (read.lead) {
                    const std::lock_guard<std::mutex> lock(m_mutex);
                    m_leadSql = read.sql;
                    m_groupsSql = read.groupsSql;
                    m_leadSeen = true;
                    return;
                }
                while (holdPlain && !m_leadSeen.load() && !m_letGo.load() && !read.cancelled.load())
                    QThread::msleep(2);
            });
    }
    ~ReaderRoads()
    {
        m_letGo = true;
        dao::KeyReader::SetReadHook({});
        CDaoRecordset::SetFirstKeysTimeLimit(m_before);
    }
    ReaderRoads(const ReaderRoads&) = delete;
    ReaderRoads& operator=(const ReaderRoads&) = delete;

    // Waits a minute at most for the second road's read to start.
    bool WaitForLead()
    {
        QElapsedTimer t;
        t.start();
        while (!m_leadSeen.load() && t.elapsed() < 60000)
            QThread::msleep(2);
        m_letGo = true;
        return m_leadSeen.load();
    }
    QString LeadSql()
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        return m_leadSql;
    }
    QString GroupsSql()
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        return m_groupsSql;
    }

private:
    int m_before;
    std::atomic<bool> m_leadSeen{false};
    std::atomic<bool> m_letGo{false};
    std::mutex m_mutex;
    QString m_leadSql;
    QString m_groupsSql;
};

const QString kJoin = QStringLiteral(
    "SELECT Notes.*, Types.Country FROM Notes INNER JOIN Types ON Notes.TypeID = Types.TypeID ");
const QString kAliases =
    QStringLiteral("SELECT n.*, t.Country FROM Notes AS n INNER JOIN Types AS t ON t.TypeID = n.TypeID ");

struct Case
{
    const char* what;
    QString sql;
    QString sort;  // the set's Sort property, when set
    QString order; // the keyset statement's ORDER BY
    // The second road: none (empty), through an index (its statement), or a
    // walk of a joined table (groups: the walk's rows). Where there is none
    // the order above shows it: each road would end it otherwise.
    QString lead;
    QString groups;
};

TEST_F(DaoSortRoads, TheRoadFollowsTheOrderAsWritten)
{
    const Case cases[] = {
        {"a joined table's indexed column, descending, named with brackets and a bang",
         kJoin + QStringLiteral("ORDER BY [Types]![Country] DESC"),
         {},
         QStringLiteral(R"("Types"."Country" DESC, "Types".rowid DESC, "Notes".rowid DESC)"),
         QStringLiteral(R"(SELECT "Notes".rowid, "Types".rowid FROM "Types" INDEXED BY "Types.Country" )"
                        R"(CROSS JOIN "Notes" WHERE ("Notes"."TypeID" = "Types"."TypeID") ORDER BY )"
                        R"("Types"."Country" DESC, "Types".rowid DESC, "Notes".rowid DESC)"),
         {}},
        {"the set's own table through table aliases, a column both tables have",
         kAliases + QStringLiteral("ORDER BY n.TypeID"),
         {},
         QStringLiteral(R"("n"."TypeID", "n"."Folder", "n".rowid, "t".rowid)"),
         QStringLiteral(R"(SELECT "n".rowid, "t".rowid FROM "Notes" AS "n" INDEXED BY "Notes.TypeFolder" )"
                        R"(CROSS JOIN "Types" AS "t" WHERE ("t"."TypeID" = "n"."TypeID") ORDER BY )"
                        R"("n"."TypeID", "n"."Folder", "n".rowid, "t".rowid)"),
         {}},
        {"the Sort property, descending",
         QStringLiteral("SELECT * FROM Notes WHERE Folder <> 1"),
         QStringLiteral("Grade DESC"),
         QStringLiteral(R"("Grade" DESC, "Notes"."Folder" DESC, "Notes".rowid DESC)"),
         QStringLiteral(R"(SELECT "Notes".rowid FROM "Notes" INDEXED BY "Notes.Grade" WHERE ("Folder" <> 1) )"
                        R"(ORDER BY "Grade" DESC, "Notes"."Folder" DESC, "Notes".rowid DESC)"),
         {}},
        {"a function of a joined table's column, through aliases and a join written the other way",
         kAliases + QStringLiteral("ORDER BY Val(t.Num) DESC"),
         {},
         QStringLiteral(R"(jet_val("t"."Num") DESC, "t".rowid DESC, "n".rowid DESC)"),
         QStringLiteral(
             R"(SELECT "n".rowid, "t".rowid FROM "Types" AS "t" CROSS JOIN "Notes" AS "n" )"
             R"(INDEXED BY "Notes.TypeFolder" WHERE "t".rowid = ?1 AND ("t"."TypeID" = "n"."TypeID") )"
             R"(ORDER BY "n".rowid DESC, "t".rowid DESC)"),
         QStringLiteral(R"(SELECT "t".rowid FROM "Types" AS "t" ORDER BY jet_val("t"."Num") DESC, )"
                        R"("t".rowid DESC)")},
        {"a text function of a column: no road",
         kJoin + QStringLiteral("ORDER BY UCase(Country)"),
         {},
         QStringLiteral(R"(jet_ucase("Country") COLLATE JETTEXT, "Notes".rowid, "Types".rowid)"),
         {},
         {}},
        {"a term in parentheses: no road",
         kJoin + QStringLiteral("ORDER BY (Val(Num))"),
         {},
         QStringLiteral(R"((jet_val("Num")), "Notes".rowid, "Types".rowid)"),
         {},
         {}},
        {"an alias of the select list: no road",
         QStringLiteral("SELECT Notes.*, Types.Country AS Land FROM Notes INNER JOIN Types ON "
                        "Notes.TypeID = Types.TypeID ORDER BY Land"),
         {},
         QStringLiteral(R"(("Types"."Country") COLLATE JETTEXT, "Notes".rowid, "Types".rowid)"),
         {},
         {}},
        {"two terms: no road",
         kJoin + QStringLiteral("ORDER BY Country, Grade"),
         {},
         QStringLiteral(R"("Country", "Grade", "Notes".rowid, "Types".rowid)"),
         {},
         {}},
        {"a join that is not one equality: no walk",
         QStringLiteral("SELECT Notes.*, Types.Country FROM Notes INNER JOIN Types ON Notes.TypeID = "
                        "Types.TypeID AND Notes.Folder >= 0 ORDER BY Val(Num)"),
         {},
         QStringLiteral(R"(jet_val("Num"), "Notes".rowid, "Types".rowid)"),
         {},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ReaderRoads roads(!c.lead.isEmpty());
        CDaoRecordset plain(&db);
        plain.m_strSort = c.sort;
        plain.Open(dbOpenDynaset, c.sql);
        const QString keySql = plain.GetKeySql();
        const qsizetype at = keySql.lastIndexOf(QLatin1String(" ORDER BY "));
        ASSERT_GE(at, 0) << keySql.toStdString();
        EXPECT_EQ(keySql.mid(at + 10).toStdString(), c.order.toStdString());
        const QList<qint32> expected = Ids(plain);
        // Folder <> 1 leaves the notes whose number is not 1 more than a multiple of 3.
        ASSERT_EQ(expected.size(), c.sql.contains(QLatin1String("Folder <> 1")) ? 133 : 200);

        CDaoRecordset rs(&db);
        rs.m_strSort = c.sort;
        rs.Open(dbOpenDynaset, c.sql, dbReadKeysInBackground);
        if (!c.lead.isEmpty()) {
            EXPECT_TRUE(roads.WaitForLead());
        }
        bool complete = rs.IsKeysetComplete();
        rs.SetKeysetCompleteHandler([&] { complete = true; });
        QElapsedTimer t;
        t.start();
        while (!complete && t.elapsed() < 60000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        ASSERT_TRUE(complete);
        rs.CompleteKeyset();
        EXPECT_EQ(Ids(rs), expected);
        EXPECT_EQ(roads.LeadSql().toStdString(), c.lead.toStdString());
        EXPECT_EQ(roads.GroupsSql().toStdString(), c.groups.toStdString());
    }
}

} // namespace
