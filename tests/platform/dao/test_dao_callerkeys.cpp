// A dynaset whose keys its caller reads elsewhere (dbKeysFromCaller): it
// opens without rows, its key query gives the keys of the statement in its
// order, and the rows added by those keys, in batches, are the rows a
// dynaset of the same statement shows, outer-join nulls included.
#include "platform/dao/daoconnection.h"
#include "platform/dao/daorowblock.h"
#include "platform/jetsql/jetsql.h"
#include "test_dao_support.h"

#include <QList>
#include <vector>

using daotest::DaoFixture;

namespace {

class DaoCallerKeys : public DaoFixture
{
protected:
    void SetUp() override
    {
        DaoFixture::SetUp();
        Exec(QStringLiteral("CREATE TABLE Types (TypeID LONG, Country TEXT(50))"));
        Exec(QStringLiteral("CREATE TABLE Notes (ID AUTOINCREMENT, TypeID LONG, Grade TEXT(20))"));
        Exec(QStringLiteral("INSERT INTO Types (TypeID, Country) VALUES (1, 'Ireland')"));
        Exec(QStringLiteral("INSERT INTO Types (TypeID, Country) VALUES (2, 'Malta')"));
        // Grades run against the ids; every third note has no type.
        for (int i = 0; i < 30; ++i)
            Exec(QStringLiteral("INSERT INTO Notes (TypeID, Grade) VALUES (%1, 'G%2')")
                     .arg(i % 3 == 2 ? QStringLiteral("NULL") : QString::number(i % 3 + 1))
                     .arg(99 - i));
    }

    static QString JoinSql()
    {
        return QStringLiteral("SELECT Notes.ID, Notes.Grade, Types.Country FROM Notes LEFT JOIN Types "
                              "ON Notes.TypeID = Types.TypeID WHERE Notes.ID > 3 ORDER BY Notes.Grade");
    }

    // The key tuples of the set's key query, read as a worker reads them.
    std::vector<qint64> KeysOf(const CDaoRecordset& rs)
    {
        std::vector<qint64> keys;
        dao::Statement st =
            db.connection()->Prepare(rs.GetKeySql(), dao::Access::ReadOnly, jet::StatementKind::Select);
        while (st.Step()) {
            for (int k = 0; k < rs.GetKeyCount(); ++k)
                keys.push_back(st.IsNull(k) ? CDaoRecordset::kNullKey : st.Int64(k));
        }
        return keys;
    }

    static QList<QStringList> Rows(CDaoRecordset& rs)
    {
        QList<QStringList> rows;
        for (int row = 0; row < rs.GetRecordCount(); ++row) {
            rs.SetAbsolutePosition(row);
            QStringList texts;
            for (int i = 0; i < rs.GetFieldCount(); ++i) {
                const COleVariant v = rs.GetFieldValue(i);
                COleVariant text;
                texts << (v.IsNull() || !text.ChangeType(VT_BSTR, &v) ? QStringLiteral("<null>")
                                                                      : text.bstrVal);
            }
            rows << texts;
        }
        return rows;
    }
};

TEST_F(DaoCallerKeys, RowsAddedByTheKeyQuerysKeysAreTheDynasetsRows)
{
    for (const int options : {0, int(dbReadRowsInBlocks)}) {
        SCOPED_TRACE(options);
        CDaoRecordset whole(&db);
        whole.Open(dbOpenDynaset, JoinSql(), options);
        ASSERT_EQ(whole.GetRecordCount(), 27);

        CDaoRecordset fed(&db);
        fed.Open(dbOpenDynaset, JoinSql(), options | dbKeysFromCaller);
        EXPECT_EQ(fed.GetRecordCount(), 0);
        EXPECT_TRUE(fed.IsEOF());
        ASSERT_EQ(fed.GetKeyCount(), 2);
        const std::vector<qint64> keys = KeysOf(fed);
        ASSERT_EQ(keys.size(), size_t(27 * 2));
        // Three batches, the rows of the first read before the others come.
        const auto at = [&keys](int row) { return keys.begin() + row * 2; };
        fed.AppendKeys(std::vector<qint64>(at(0), at(5)));
        EXPECT_FALSE(fed.IsEOF());
        EXPECT_EQ(Rows(fed), Rows(whole).mid(0, 5));
        fed.AppendKeys(std::vector<qint64>(at(5), at(20)));
        fed.AppendKeys(std::vector<qint64>(at(20), at(27)));
        EXPECT_EQ(Rows(fed), Rows(whole));
    }
}

TEST_F(DaoCallerKeys, AKeyTupleCutShortIsRefused)
{
    CDaoRecordset fed(&db);
    fed.Open(dbOpenDynaset, JoinSql(), dbKeysFromCaller);
    EXPECT_EQ(daotest::DaoCode([&] { fed.AppendKeys({4}); }), 3251);
    EXPECT_EQ(fed.GetRecordCount(), 0);
    // A snapshot has no keys to take.
    CDaoRecordset snapshot(&db);
    snapshot.Open(dbOpenSnapshot, JoinSql());
    EXPECT_TRUE(snapshot.GetKeySql().isEmpty());
}

} // namespace
