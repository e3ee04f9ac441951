// Dynasets opened with dbReadKeysInBackground: the first rows are there at
// once, the rest of the keys come from the connection's key reader, and the
// keyset taken in the end is the one a plain dynaset of the statement reads,
// whatever was written or closed meanwhile.
#include "platform/dao/daoconnection.h"
#include "platform/dao/daokeyreader.h"
#include "platform/jetsql/jetsql.h"
#include "test_dao_support.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QList>
#include <QMap>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <memory>
#include <optional>
#include <tuple>

using daotest::DaoFixture;
using daotest::Ids;

namespace {

constexpr int kNotes = 3000;
static_assert(kNotes > 4 * CDaoRecordset::kFirstKeys, "the reader has rows to read");

class DaoKeyReader : public DaoFixture
{
protected:
    void SetUp() override
    {
        DaoFixture::SetUp();
        Exec(QStringLiteral("CREATE TABLE Types (TypeID LONG, Country TEXT(50))"));
        Exec(QStringLiteral(
            "CREATE TABLE Notes (ID AUTOINCREMENT, TypeID LONG, Grade TEXT(20), Folder LONG)"));
        Exec(QStringLiteral("INSERT INTO Types (TypeID, Country) VALUES (1, 'Ireland')"));
        Exec(QStringLiteral("INSERT INTO Types (TypeID, Country) VALUES (2, 'Malta')"));
        Exec(QStringLiteral("INSERT INTO Types (TypeID, Country) VALUES (3, 'Chile')"));
        // Seven grades over thousands of notes: a sort by grade has long runs
        // of rows that sort equal.
        db.connection()->Exec(
            QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                           "INSERT INTO Notes (TypeID, Grade, Folder) "
                           "SELECT i % 3 + 1, 'G' || (i * 7919 % 7), i % 4 FROM n")
                .arg(kNotes));
    }

    // The ids of the first count rows, by position.
    static QList<qint32> FirstIds(CDaoRecordset& rs, int count)
    {
        QList<qint32> ids;
        for (int i = 0; i < count; ++i) {
            rs.SetAbsolutePosition(i);
            ids << rs.GetFieldValue(QStringLiteral("ID")).lVal;
        }
        return ids;
    }

    QList<qint32> PlainIds(const QString& sql)
    {
        CDaoRecordset plain(&db);
        plain.Open(dbOpenDynaset, sql);
        return Ids(plain);
    }

    // Runs the event loop until done() holds or a minute has gone.
    template <class Done> static bool RunUntil(Done done)
    {
        QElapsedTimer t;
        t.start();
        while (!done() && t.elapsed() < 60000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        return done();
    }
};

const char* const kSorts[] = {
    "SELECT Notes.*, Types.Country FROM Notes INNER JOIN Types ON Notes.TypeID = Types.TypeID ORDER BY "
    "Notes.ID",
    "SELECT Notes.*, Types.Country FROM Notes INNER JOIN Types ON Notes.TypeID = Types.TypeID ORDER BY Grade",
    "SELECT Notes.*, Types.Country FROM Notes INNER JOIN Types ON Notes.TypeID = Types.TypeID "
    "ORDER BY Country DESC, Grade",
    "SELECT * FROM Notes WHERE Folder = 2 ORDER BY Grade DESC",
    "SELECT * FROM Notes WHERE Folder <> 1",
};

// Sets a time limit for the first keys while it lives.
class FirstKeysLimit
{
public:
    explicit FirstKeysLimit(int milliseconds) : m_before(CDaoRecordset::SetFirstKeysTimeLimit(milliseconds))
    {
    }
    ~FirstKeysLimit() { CDaoRecordset::SetFirstKeysTimeLimit(m_before); }
    FirstKeysLimit(const FirstKeysLimit&) = delete;
    FirstKeysLimit& operator=(const FirstKeysLimit&) = delete;

private:
    int m_before;
};

TEST_F(DaoKeyReader, FirstRowsAtOnceThenTheKeysetAPlainDynasetReads)
{
    // The opening thread may take as long as it needs for the first rows,
    // however loaded the machine: a budget that runs out is the next tests'.
    const FirstKeysLimit limit(600000);
    for (const char* text : kSorts) {
        SCOPED_TRACE(text);
        const QString sql = QString::fromLatin1(text);
        const QList<qint32> expected = PlainIds(sql);
        ASSERT_GT(expected.size(), CDaoRecordset::kFirstKeys);

        CDaoRecordset rs(&db);
        rs.Open(dbOpenDynaset, sql, dbReadKeysInBackground);
        int told = 0;
        rs.SetKeysetCompleteHandler([&] { ++told; });
        // Before any event: the first rows only, and they read.
        EXPECT_FALSE(rs.IsKeysetComplete());
        EXPECT_EQ(rs.GetRecordCount(), CDaoRecordset::kFirstKeys);
        const QList<qint32> first = FirstIds(rs, 20);
        ASSERT_TRUE(RunUntil([&] { return told > 0; }));
        EXPECT_EQ(told, 1);
        rs.CompleteKeyset();
        EXPECT_TRUE(rs.IsKeysetComplete());
        EXPECT_EQ(rs.GetRecordCount(), expected.size());
        EXPECT_EQ(Ids(rs), expected);
        // Rows that sort equal may come back otherwise; others may not.
        if (QString::fromLatin1(text).endsWith(QLatin1String("Notes.ID"))) {
            EXPECT_EQ(first, expected.mid(0, 20));
        }
    }
}

// A sort whose first keys take longer than the opening thread may wait
// opens with no rows; every key comes from the reader, in the plain order.
TEST_F(DaoKeyReader, ASlowSortOpensEmptyAndTakesEveryKeyFromTheReader)
{
    const FirstKeysLimit limit(0);
    for (const char* text : {kSorts[1], kSorts[2], kSorts[3]}) {
        SCOPED_TRACE(text);
        const QString sql = QString::fromLatin1(text);
        const QList<qint32> expected = PlainIds(sql);
        CDaoRecordset rs(&db);
        rs.Open(dbOpenDynaset, sql, dbReadKeysInBackground);
        int told = 0;
        rs.SetKeysetCompleteHandler([&] { ++told; });
        EXPECT_FALSE(rs.IsKeysetComplete());
        EXPECT_EQ(rs.GetRecordCount(), 0);
        EXPECT_TRUE(rs.IsEOF());
        ASSERT_TRUE(RunUntil([&] { return told > 0; }));
        EXPECT_TRUE(rs.CompleteKeyset());
        EXPECT_EQ(rs.GetRecordCount(), expected.size());
        EXPECT_EQ(Ids(rs), expected);
    }
}

// A sort by a column that leads an index of a joined table is made total by
// that index, the table's rowid and the keys, and gives one order on every
// road: the plain dynaset's, the first keys a slow sort gets early from the
// road through the index, and the whole keyset taken in the end.
TEST_F(DaoKeyReader, ASortByAnIndexedColumnOfAJoinedTableKeepsOneOrderOnEveryRoad)
{
    // Countries shared by several types, so rows tie on the sort column.
    Exec(QStringLiteral("INSERT INTO Types (TypeID, Country) VALUES (4, 'Malta')"));
    Exec(QStringLiteral("INSERT INTO Types (TypeID, Country) VALUES (5, 'Chile')"));
    Exec(QStringLiteral("UPDATE Notes SET TypeID = 4 WHERE ID Mod 5 = 0"));
    Exec(QStringLiteral("UPDATE Notes SET TypeID = 5 WHERE ID Mod 7 = 0"));
    Exec(QStringLiteral("CREATE INDEX Country ON Types (Country)"));
    Exec(QStringLiteral("CREATE INDEX TypeID ON Notes (TypeID)"));
    // Each note with what the order is made of: country, type row, note row.
    struct Row
    {
        QString country;
        qint64 type = 0;
        qint32 id = 0;
    };
    QList<Row> rows;
    {
        CDaoRecordset all(&db);
        all.Open(dbOpenSnapshot, QStringLiteral("SELECT Notes.ID, Types.Country, Types.TypeID FROM Notes "
                                                "INNER JOIN Types ON Notes.TypeID = Types.TypeID"));
        for (; !all.IsEOF(); all.MoveNext()) {
            rows << Row{all.GetFieldValue(QStringLiteral("Country")).bstrVal,
                        all.GetFieldValue(QStringLiteral("TypeID")).lVal,
                        all.GetFieldValue(QStringLiteral("ID")).lVal};
        }
    }
    ASSERT_EQ(rows.size(), kNotes);
    for (const bool descending : {false, true}) {
        SCOPED_TRACE(descending);
        QList<Row> sorted = rows;
        std::sort(sorted.begin(), sorted.end(), [&](const Row& a, const Row& b) {
            const auto key = [](const Row& r) { return std::make_tuple(r.country, r.type, r.id); };
            return descending ? key(b) < key(a) : key(a) < key(b);
        });
        QList<qint32> expected;
        for (const Row& r : std::as_const(sorted))
            expected << r.id;
        const QString sql = QStringLiteral("SELECT Notes.*, Types.Country FROM Notes INNER JOIN Types ON "
                                           "Notes.TypeID = Types.TypeID ORDER BY Country") +
                            (descending ? QStringLiteral(" DESC") : QString());
        EXPECT_EQ(PlainIds(sql), expected);

        const FirstKeysLimit limit(0);
        CDaoRecordset rs(&db);
        rs.Open(dbOpenDynaset, sql, dbReadKeysInBackground);
        ASSERT_FALSE(rs.IsKeysetComplete());
        QList<QList<qint32>> early;
        if (rs.GetRecordCount() > 0)
            early << FirstIds(rs, int(rs.GetRecordCount()));
        rs.SetFirstKeysHandler([&] {
            if (rs.TakeFirstKeys())
                early << FirstIds(rs, int(rs.GetRecordCount()));
        });
        bool complete = false;
        rs.SetKeysetCompleteHandler([&] { complete = true; });
        ASSERT_TRUE(RunUntil([&] { return complete; }));
        // First rows that came before the rest (by either road, once at most)
        // are the first of the order.
        EXPECT_LE(early.size(), 1);
        for (const QList<qint32>& first : std::as_const(early))
            EXPECT_EQ(first, expected.mid(0, CDaoRecordset::kFirstKeys));
        EXPECT_TRUE(rs.CompleteKeyset());
        EXPECT_EQ(Ids(rs), expected);
    }
}

// A sort by a function of a column of a joined table that no index holds
// (the value of a catalogue number) is walked a row of that table at a time,
// its notes found through the join's index: its first rows come while the
// plain sort is held back, and every road gives one order, made total by
// that table's row and the note's.
TEST_F(DaoKeyReader, ASortByAFunctionOfAJoinedTablesColumnWalksThatTableInOneOrder)
{
    Exec(QStringLiteral("ALTER TABLE Types ADD COLUMN Num TEXT(20)"));
    // Ties on the value (2 and 2A, 10 and 10.0), a text that reads as none
    // (0) and one without a number at all (Null).
    struct Type
    {
        qint32 id;
        const char* num;
        std::optional<double> value;
    };
    const Type types[] = {{1, "10", 10},
                          {2, "2A", 2},
                          {3, "2", 2},
                          {4, "x", 0},
                          {5, "10.0", 10},
                          {6, "7", 7},
                          {7, nullptr, std::nullopt}};
    for (const Type& t : types) {
        if (t.id > 3)
            Exec(QStringLiteral("INSERT INTO Types (TypeID, Country) VALUES (%1, 'Peru')").arg(t.id));
        Exec(QStringLiteral("UPDATE Types SET Num = %1 WHERE TypeID = %2")
                 .arg(t.num ? u'\'' + QString::fromLatin1(t.num) + u'\'' : QStringLiteral("Null"))
                 .arg(t.id));
    }
    Exec(QStringLiteral("UPDATE Notes SET TypeID = ID Mod 7 + 1"));
    Exec(QStringLiteral("CREATE INDEX TypeID ON Notes (TypeID)"));
    const auto valueOf = [&](qint32 type) {
        for (const Type& t : types)
            if (t.id == type)
                return t.value;
        return std::optional<double>();
    };
    QList<qint32> ids;
    for (qint32 id = 1; id <= kNotes; ++id)
        ids << id;
    for (const bool descending : {false, true}) {
        SCOPED_TRACE(descending);
        // Null first, then by value, the type's row, the note.
        QList<qint32> expected = ids;
        std::sort(expected.begin(), expected.end(), [&](qint32 a, qint32 b) {
            const auto key = [&](qint32 id) {
                const qint32 type = id % 7 + 1;
                const std::optional<double> v = valueOf(type);
                // Each type's row was written in the order of its id.
                return std::make_tuple(v.has_value(), v.value_or(0), type, id);
            };
            return descending ? key(b) < key(a) : key(a) < key(b);
        });
        const QString sql = QStringLiteral("SELECT Notes.*, Types.Country FROM Notes INNER JOIN Types ON "
                                           "Notes.TypeID = Types.TypeID ORDER BY Val(Num)") +
                            (descending ? QStringLiteral(" DESC") : QString());
        EXPECT_EQ(PlainIds(sql), expected);

        // The plain sort held before it runs, the walk once it told its
        // first keys, until the set has shown them.
        std::atomic<bool> letGo{false};
        dao::KeyReader::SetReadHook([&](const dao::KeyRead& read, dao::KeyReader::ReadPoint at) {
            if (at !=
                (read.lead ? dao::KeyReader::ReadPoint::FirstKeysTold : dao::KeyReader::ReadPoint::Starting))
                return;
            while (!letGo.load() && !read.cancelled.load())
                QThread::msleep(2);
        });
        const FirstKeysLimit limit(0);
        CDaoRecordset rs(&db);
        rs.Open(dbOpenDynaset, sql, dbReadKeysInBackground);
        ASSERT_FALSE(rs.IsKeysetComplete());
        bool firstTold = rs.GetRecordCount() > 0;
        rs.SetFirstKeysHandler([&] { firstTold = rs.TakeFirstKeys() || firstTold; });
        bool complete = false;
        rs.SetKeysetCompleteHandler([&] { complete = true; });
        ASSERT_TRUE(RunUntil([&] { return firstTold || complete; }));
        EXPECT_FALSE(rs.IsKeysetComplete());
        EXPECT_EQ(FirstIds(rs, int(rs.GetRecordCount())), expected.mid(0, CDaoRecordset::kFirstKeys));
        letGo = true;
        const bool completed = RunUntil([&] { return complete; });
        dao::KeyReader::SetReadHook({});
        ASSERT_TRUE(completed);
        EXPECT_TRUE(rs.CompleteKeyset());
        EXPECT_EQ(Ids(rs), expected);
    }
}

// A set opened with values reads its keys on the reader too: every road
// (the statement itself, the road through an index of a joined table, the
// walk of a joined table's rows) binds the values the set was opened with,
// and the keyset is the one the same statement with its values written out
// reads.
TEST_F(DaoKeyReader, ASetWithValuesReadsItsKeysOnTheReaderWithThemBound)
{
    Exec(QStringLiteral("ALTER TABLE Types ADD COLUMN Num TEXT(20)"));
    Exec(QStringLiteral("UPDATE Types SET Num = '10' WHERE TypeID = 1"));
    Exec(QStringLiteral("UPDATE Types SET Num = '2A' WHERE TypeID = 2"));
    Exec(QStringLiteral("UPDATE Types SET Num = '2' WHERE TypeID = 3"));
    Exec(QStringLiteral("CREATE INDEX Country ON Types (Country)"));
    Exec(QStringLiteral("CREATE INDEX TypeID ON Notes (TypeID)"));
    const QString join = QStringLiteral(
        "SELECT Notes.*, Types.Country FROM Notes INNER JOIN Types ON Notes.TypeID = Types.TypeID ");
    struct Case
    {
        QString sql;
        QList<QVariant> values;
        QString written; // the same statement with the values in its text
    };
    const Case cases[] = {
        {QStringLiteral("SELECT * FROM Notes WHERE Folder <> ?"),
         {1},
         QStringLiteral("SELECT * FROM Notes WHERE Folder <> 1")},
        {QStringLiteral("SELECT * FROM Notes WHERE Folder <> ? AND Grade <> ? ORDER BY Grade DESC"),
         {2, QStringLiteral("G3")},
         QStringLiteral("SELECT * FROM Notes WHERE Folder <> 2 AND Grade <> 'G3' ORDER BY Grade DESC")},
        {join + QStringLiteral("WHERE Notes.Folder <> ? AND Types.Country <> ? ORDER BY Country"),
         {3, QStringLiteral("Chile")},
         join + QStringLiteral("WHERE Notes.Folder <> 3 AND Types.Country <> 'Chile' ORDER BY Country")},
        {join + QStringLiteral("WHERE Notes.Folder <> ? ORDER BY Val(Num) DESC"),
         {0},
         join + QStringLiteral("WHERE Notes.Folder <> 0 ORDER BY Val(Num) DESC")},
    };
    for (const Case& c : cases) {
        const QList<qint32> expected = PlainIds(c.written);
        ASSERT_GT(expected.size(), CDaoRecordset::kFirstKeys);
        // With time for the first rows here, and with none (every key from
        // the reader's roads).
        for (const int milliseconds : {600000, 0}) {
            SCOPED_TRACE(qPrintable(c.sql + QStringLiteral(" / ") + QString::number(milliseconds)));
            const FirstKeysLimit limit(milliseconds);
            CDaoRecordset rs(&db);
            rs.OpenWithValues(dbOpenDynaset, c.sql, c.values, dbReadKeysInBackground);
            EXPECT_FALSE(rs.IsKeysetComplete());
            bool complete = false;
            rs.SetKeysetCompleteHandler([&] { complete = true; });
            ASSERT_TRUE(RunUntil([&] { return complete; }));
            EXPECT_TRUE(rs.CompleteKeyset());
            EXPECT_EQ(Ids(rs), expected);
        }
    }
}

// The road through an index of a joined table reads every row of that
// table's join to keep the WHERE's: it only hands over the first keys, and
// the plain statement gives the whole keyset. When the opening thread has
// the first keys already that road is not taken at all. A road through an
// index of the set's own table still reads the whole keyset beside the
// plain statement.
TEST_F(DaoKeyReader, ARoadThroughAJoinedTablesIndexGivesTheFirstKeysOnly)
{
    Exec(QStringLiteral("INSERT INTO Types (TypeID, Country) VALUES (4, 'Malta')"));
    Exec(QStringLiteral("UPDATE Notes SET TypeID = 4 WHERE ID Mod 5 = 0"));
    Exec(QStringLiteral("CREATE INDEX Country ON Types (Country)"));
    Exec(QStringLiteral("CREATE INDEX TypeID ON Notes (TypeID)"));
    Exec(QStringLiteral("CREATE INDEX Grade ON Notes (Grade)"));
    const QString byCountry =
        QStringLiteral("SELECT Notes.*, Types.Country FROM Notes INNER JOIN Types ON "
                       "Notes.TypeID = Types.TypeID WHERE Folder <> 3 ORDER BY Country");
    const QString byGrade = QStringLiteral("SELECT Notes.*, Types.Country FROM Notes INNER JOIN Types ON "
                                           "Notes.TypeID = Types.TypeID WHERE Folder <> 3 ORDER BY Grade");
    // Chile (type 3), Ireland (1), then Malta (2 before 4); in each type its
    // notes by id. The note written i-th has id i, type i % 3 + 1 (4 when
    // i % 5 = 0) and folder i % 4.
    QList<qint32> countryOrder;
    for (const int type : {3, 1, 2, 4}) {
        for (qint32 id = 1; id <= kNotes; ++id) {
            const int typeOf = id % 5 == 0 ? 4 : id % 3 + 1;
            if (typeOf == type && id % 4 != 3)
                countryOrder << id;
        }
    }
    ASSERT_EQ(PlainIds(byCountry), countryOrder);

    struct Case
    {
        const char* what;
        QString sql;
        int firstKeysMillis; // the opening thread's time for its first keys
        bool plainHeld;      // the plain statement held before it runs until the lead road ended
        int leadReads;       // lead reads run
        bool leadGaveKeyset; // the keyset came while the plain statement was held
    };
    const Case cases[] = {
        {"joined index, no first keys yet", byCountry, 0, true, 1, false},
        {"joined index, first keys already read", byCountry, 600000, false, 0, false},
        {"own index, no first keys yet", byGrade, 0, true, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QList<qint32> expected = PlainIds(c.sql);
        ASSERT_GT(expected.size(), 2 * CDaoRecordset::kFirstKeys);
        dao::KeyReader* leadReader = db.connection()->LeadKeys();
        ASSERT_NE(leadReader, nullptr);
        const int leadReadsBefore = leadReader->ReadsRun();

        // The lead read, once started; the plain one held until let go or
        // until that ended.
        std::atomic<const dao::KeyRead*> lead{nullptr};
        std::atomic<bool> letGo{false};
        // Whatever fails below, the hook goes and the held read is let go.
        const std::unique_ptr<std::atomic<bool>, void (*)(std::atomic<bool>*)> unhook(
            &letGo, [](std::atomic<bool>* go) {
                *go = true;
                dao::KeyReader::SetReadHook({});
            });
        dao::KeyReader::SetReadHook([&](const dao::KeyRead& read, dao::KeyReader::ReadPoint at) {
            if (at != dao::KeyReader::ReadPoint::Starting)
                return;
            if (read.lead) {
                lead = &read;
                return;
            }
            while (c.plainHeld && !letGo.load() && !read.cancelled.load())
                QThread::msleep(2);
        });
        const FirstKeysLimit limit(c.firstKeysMillis);
        CDaoRecordset rs(&db);
        rs.Open(dbOpenDynaset, c.sql, dbReadKeysInBackground);
        ASSERT_FALSE(rs.IsKeysetComplete());
        bool firstTold = rs.GetRecordCount() > 0;
        rs.SetFirstKeysHandler([&] { firstTold = rs.TakeFirstKeys() || firstTold; });
        bool complete = false;
        rs.SetKeysetCompleteHandler([&] { complete = true; });
        if (c.plainHeld) {
            // The lead road ends (its whole keyset, or only its first keys)
            // while the plain statement waits.
            const auto leadEnded = [&] {
                const dao::KeyRead* read = lead.load();
                if (!read)
                    return false;
                const dao::KeyRead::State state = leadReader->StateOf(*read);
                return state != dao::KeyRead::State::Queued && state != dao::KeyRead::State::Running;
            };
            ASSERT_TRUE(RunUntil([&] { return leadEnded() && (firstTold || complete); }));
            if (c.leadGaveKeyset) {
                EXPECT_TRUE(RunUntil([&] { return complete; }));
            } else {
                // What the lead road's end posts follows its state at once.
                QThread::msleep(50);
                QCoreApplication::processEvents();
                QCoreApplication::processEvents();
                EXPECT_FALSE(complete);
                EXPECT_EQ(rs.GetRecordCount(), CDaoRecordset::kFirstKeys);
                EXPECT_EQ(FirstIds(rs, CDaoRecordset::kFirstKeys),
                          expected.mid(0, CDaoRecordset::kFirstKeys));
            }
        }
        letGo = true;
        ASSERT_TRUE(RunUntil([&] { return complete || rs.IsKeysetComplete(); }));
        EXPECT_TRUE(rs.CompleteKeyset());
        EXPECT_EQ(Ids(rs), expected);
        EXPECT_EQ(leadReader->ReadsRun() - leadReadsBefore, c.leadReads);
    }
}

// The order that makes a sort total names each term once: the plain
// statement and the road through an index sort by the same terms, and none
// is carried twice.
TEST_F(DaoKeyReader, ATotalOrderNamesEachTermOnce)
{
    Exec(QStringLiteral("CREATE INDEX Country ON Types (Country)"));
    Exec(QStringLiteral("CREATE INDEX Grade ON Notes (Grade, Folder)"));
    struct Case
    {
        QString sql;
        QString order; // the keyset statement's ORDER BY
    };
    const Case cases[] = {
        {QStringLiteral("SELECT Notes.*, Types.Country FROM Notes INNER JOIN Types ON Notes.TypeID = "
                        "Types.TypeID ORDER BY Country DESC"),
         QStringLiteral("\"Country\" DESC, \"Types\".rowid DESC, \"Notes\".rowid DESC")},
        {QStringLiteral("SELECT Notes.*, Types.Country FROM Notes INNER JOIN Types ON Notes.TypeID = "
                        "Types.TypeID ORDER BY Grade"),
         QStringLiteral("\"Grade\", \"Notes\".\"Folder\", \"Notes\".rowid, \"Types\".rowid")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql.toStdString());
        CDaoRecordset rs(&db);
        rs.Open(dbOpenDynaset, c.sql);
        const QString keySql = rs.GetKeySql();
        const qsizetype at = keySql.lastIndexOf(QLatin1String(" ORDER BY "));
        ASSERT_GE(at, 0) << keySql.toStdString();
        EXPECT_EQ(keySql.mid(at + 10).toStdString(), c.order.toStdString());
        EXPECT_EQ(Ids(rs), PlainIds(c.sql));
    }
}

// The limit stops a long statement only, and only while it lives.
TEST_F(DaoKeyReader, ATimeLimitStopsALongStatementOnly)
{
    const QString longCount =
        QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1000000000) "
                       "SELECT count(*) FROM n");
    dao::Connection& c = *db.connection();
    {
        dao::TimeLimit limit(c, 20);
        EXPECT_EQ(c.QueryInt(QStringLiteral("SELECT count(*) FROM Notes")), kNotes);
        EXPECT_FALSE(limit.Spent());
        dao::Statement st = c.Prepare(longCount, dao::Access::ReadOnly, jet::StatementKind::Select);
        try {
            st.Step();
            ADD_FAILURE() << "the statement ran to its end";
        } catch (CDaoException* e) {
            EXPECT_EQ(e->m_pErrorInfo ? e->m_pErrorInfo->m_lErrorCode : 0, 3218);
            e->Delete();
        }
        EXPECT_TRUE(limit.Spent());
    }
    // Gone: the same connection runs as long as it must.
    EXPECT_EQ(c.QueryInt(QStringLiteral(
                  "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 300000) "
                  "SELECT count(*) FROM n")),
              300000);
}

TEST_F(DaoKeyReader, WalkingPastTheFirstRowsWaitsForTheRest)
{
    // The first rows are read at once, however loaded the machine.
    const FirstKeysLimit limit(600000);
    const QString sql = QString::fromLatin1(kSorts[2]);
    const QList<qint32> expected = PlainIds(sql);
    CDaoRecordset rs(&db);
    rs.Open(dbOpenDynaset, sql, dbReadKeysInBackground);
    ASSERT_FALSE(rs.IsKeysetComplete());
    // No event loop: MoveNext past the known rows, MoveLast and Find wait.
    EXPECT_EQ(Ids(rs), expected);

    CDaoRecordset last(&db);
    last.Open(dbOpenDynaset, sql, dbReadKeysInBackground);
    last.MoveLast();
    EXPECT_EQ(last.GetRecordCount(), expected.size());
    EXPECT_EQ(last.GetFieldValue(QStringLiteral("ID")).lVal, expected.last());

    CDaoRecordset found(&db);
    found.Open(dbOpenDynaset, sql, dbReadKeysInBackground);
    ASSERT_TRUE(found.FindFirst(QStringLiteral("ID = %1").arg(expected.at(2500))));
    EXPECT_EQ(found.GetAbsolutePosition(), 2500);
}

TEST_F(DaoKeyReader, ASmallResultIsCompleteAtOnce)
{
    CDaoRecordset rs(&db);
    rs.Open(dbOpenDynaset, QStringLiteral("SELECT * FROM Notes WHERE ID <= 100 ORDER BY Grade"),
            dbReadKeysInBackground);
    EXPECT_TRUE(rs.IsKeysetComplete());
    EXPECT_EQ(rs.GetRecordCount(), 100);
}

TEST_F(DaoKeyReader, ANoteWrittenDuringTheReadIsInTheKeyset)
{
    const QString sql = QStringLiteral("SELECT * FROM Notes WHERE Folder = 3 ORDER BY ID");
    // Written at once (the reader reading, or not started), and once the
    // reader is done but before its keys are taken.
    for (const bool afterTheRead : {false, true}) {
        SCOPED_TRACE(afterTheRead);
        CDaoRecordset rs(&db);
        rs.Open(dbOpenDynaset, sql, dbReadKeysInBackground);
        ASSERT_FALSE(rs.IsKeysetComplete());
        int told = 0;
        rs.SetKeysetCompleteHandler([&] { ++told; });
        if (afterTheRead)
            QThread::msleep(500);
        Exec(QStringLiteral("INSERT INTO Notes (TypeID, Grade, Folder) VALUES (1, 'New', 3)"));
        const qint32 added = qint32(db.connection()->LastInsertRowId());
        const qint32 gone = FirstIds(rs, 1).constFirst();
        Exec(QStringLiteral("DELETE FROM Notes WHERE ID = %1").arg(gone));
        ASSERT_TRUE(RunUntil([&] { return told > 0; }));
        rs.CompleteKeyset();
        const QList<qint32> ids = Ids(rs);
        EXPECT_EQ(ids, PlainIds(sql));
        EXPECT_TRUE(ids.contains(added));
        EXPECT_FALSE(ids.contains(gone));
    }
}

TEST_F(DaoKeyReader, AReadInsideATransactionSeesItsWrites)
{
    const QString sql = QStringLiteral("SELECT * FROM Notes ORDER BY Grade");
    db.connection()->BeginTrans();
    Exec(QStringLiteral("INSERT INTO Notes (TypeID, Grade, Folder) VALUES (1, 'A0', 3)"));
    CDaoRecordset rs(&db);
    rs.Open(dbOpenDynaset, sql, dbReadKeysInBackground);
    rs.MoveLast();
    EXPECT_EQ(rs.GetRecordCount(), kNotes + 1);
    rs.MoveFirst();
    EXPECT_EQ(rs.GetFieldValue(QStringLiteral("Grade")).bstrVal, QStringLiteral("A0"));
    rs.Close();
    db.connection()->Rollback();
}

TEST_F(DaoKeyReader, AReopenedSetNeverTakesTheKeysOfTheReadItLeft)
{
    // The first rows are read at once, however loaded the machine.
    const FirstKeysLimit limit(600000);
    const QString byGrade = QString::fromLatin1(kSorts[1]);
    const QString byCountry = QString::fromLatin1(kSorts[2]);
    CDaoRecordset rs(&db);
    int oldTold = 0;
    rs.Open(dbOpenDynaset, byGrade, dbReadKeysInBackground);
    rs.SetKeysetCompleteHandler([&] { ++oldTold; });
    rs.Close();
    rs.Open(dbOpenDynaset, byCountry, dbReadKeysInBackground);
    int told = 0;
    rs.SetKeysetCompleteHandler([&] { ++told; });
    ASSERT_TRUE(RunUntil([&] { return told > 0; }));
    // Give a late answer of the first read its chance to arrive.
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    EXPECT_EQ(oldTold, 0);
    rs.CompleteKeyset();
    EXPECT_EQ(Ids(rs), PlainIds(byCountry));

    // A requery reads again, on its own.
    rs.Requery();
    EXPECT_FALSE(rs.IsKeysetComplete());
    EXPECT_EQ(Ids(rs), PlainIds(byCountry));
}

TEST_F(DaoKeyReader, TheSelectionSetSharesTheKeysStillComing)
{
    // The first rows are read at once, however loaded the machine.
    const FirstKeysLimit limit(600000);
    const QString sql = QString::fromLatin1(kSorts[1]);
    CDaoRecordset display(&db);
    display.Open(dbOpenDynaset, sql, dbReadKeysInBackground);
    CDaoRecordset selection(&db);
    selection.ShareKeysetOnNextOpen(&display);
    selection.Open(dbOpenDynaset, sql);
    EXPECT_FALSE(selection.IsKeysetComplete());
    EXPECT_EQ(selection.GetRecordCount(), CDaoRecordset::kFirstKeys);
    int told = 0;
    display.SetKeysetCompleteHandler([&] { ++told; });
    ASSERT_TRUE(RunUntil([&] { return told > 0; }));
    display.CompleteKeyset();
    selection.CompleteKeyset();
    EXPECT_EQ(Ids(selection), Ids(display));
    EXPECT_EQ(selection.GetRecordCount(), display.GetRecordCount());
}

TEST_F(DaoKeyReader, ClosingTheFileDuringTheReadReturns)
{
    for (int round = 0; round < 5; ++round) {
        CDaoDatabase other;
        other.Open(path);
        {
            CDaoRecordset rs(&other);
            rs.Open(dbOpenDynaset, QString::fromLatin1(kSorts[2]), dbReadKeysInBackground);
            ASSERT_FALSE(rs.IsKeysetComplete());
            // The set still open when its file closes.
            other.Close();
            EXPECT_FALSE(rs.IsOpen());
        }
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
}

} // namespace
