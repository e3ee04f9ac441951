// The [Types] statements and the bound-statement runner under them, on a
// small fixture file.

#include "data/statements/boundsql.h"
#include "data/statements/typestatements.h"
#include "platform/dao/daoconnection.h"
#include "test_services_fixture.h"

#include <optional>

namespace {

using namespace servicestest;

// Checks the typestatements helpers and the boundsql runner against rows that SetUp adds to
// [Types]. One added type has a plain country, and the other has kTricky as its country. Each test
// runs a helper and compares the answer with what plain SQL reads back. If a quote in a value had
// been pasted into the SQL text, it would show up as a wrong count, a wrong row or a refused
// statement. kMissing is never added, so it stands for a type id with no row.
constexpr qint32 kPlain = 9200001;
constexpr qint32 kQuoted = 9200002;
// The helpers' answers for this id show what an absent row gives: no ColumnRow, a weight of 0 and
// empty search texts.
constexpr qint32 kMissing = 9200099;
// A text that would end the literal and add a condition if it were pasted.
const QString kTricky = QStringLiteral("O'Brien' OR '1'='1");

// Each test starts from ServicesDb's database plus the two types added in SetUp.
class TypeStatements : public ServicesDb
{
protected:
    void SetUp() override
    {
        ServicesDb::SetUp();
        AddType(kPlain, QStringLiteral("Plainland"), QStringLiteral("1 Unit"));
        AddType(kQuoted, kTricky, QStringLiteral("5 d'Or"));
    }

    // Writes the [ColumnsToShow] blob and the [GradesToShow] text through an edited dynaset rather
    // than an UPDATE string, so binary bytes and quotes reach the row unchanged. ASSERT_FALSE only
    // returns from this void helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE to stop the
    // test too.
    void SetColumns(qint32 typeId, const QByteArray& columns, const QString& grades)
    {
        CDaoRecordset set(&Db());
        set.Open(dbOpenDynaset, QStringLiteral("SELECT * FROM [Types] WHERE [TypeID] = %1").arg(typeId));
        ASSERT_FALSE(set.IsEOF());
        // Edit must come before the field writes, and the changes are stored at Update.
        set.Edit();
        set.SetFieldValue(QStringLiteral("ColumnsToShow"), COleVariant(columns));
        set.SetFieldValue(QStringLiteral("GradesToShow"), grades);
        set.Update();
        set.Close();
    }
};

TEST_F(TypeStatements, ReadColumnRowGivesWhatTheRowHolds)
{
    // The blob has a zero byte in its middle, so the length 3 is passed to keep all three bytes in
    // the QByteArray.
    ASSERT_NO_FATAL_FAILURE(SetColumns(kQuoted, QByteArray("\x13\x00\x17", 3), kTricky));
    // The sort fields are set by plain SQL rather than by WriteSort, so the read is checked
    // against values this helper did not write.
    Exec(QStringLiteral("UPDATE [Types] SET [SortColumn] = 7, [SortDescending] = True WHERE [TypeID] = %1")
             .arg(kQuoted));
    const std::optional<typestatements::ColumnRow> row = typestatements::ReadColumnRow(Db(), kQuoted);
    ASSERT_TRUE(row.has_value());
    EXPECT_EQ(row->columnsToShow, QByteArray("\x13\x00\x17", 3));
    EXPECT_EQ(row->sortColumn, 7);
    EXPECT_TRUE(row->sortDescending);
    EXPECT_EQ(row->gradesToShow, kTricky);

    // Nulls read as "nothing kept".
    const std::optional<typestatements::ColumnRow> plain = typestatements::ReadColumnRow(Db(), kPlain);
    ASSERT_TRUE(plain.has_value());
    EXPECT_TRUE(plain->columnsToShow.isEmpty());
    // A Null [SortColumn] reads as -1 rather than 0, since WriteSort can store 0 as a real column
    // in the next test.
    EXPECT_EQ(plain->sortColumn, -1);
    EXPECT_FALSE(plain->sortDescending);
    // isNull, not only isEmpty, shows that a Null [GradesToShow] comes back as a null QString.
    EXPECT_TRUE(plain->gradesToShow.isNull());

    // A type id with no row gives no ColumnRow at all, not a row of defaults.
    EXPECT_FALSE(typestatements::ReadColumnRow(Db(), kMissing).has_value());
}

TEST_F(TypeStatements, WriteSortChangesOnlyThatType)
{
    struct Case
    {
        qint32 column;
        bool descending;
        const char* stored; // [SortDescending] as Jet reads it
    };
    // Jet stores True as -1, so CLng reads "-1" for descending and "0" otherwise. The last case
    // writes -1, the same column number that a Null reads as.
    for (const Case& c : {Case{4, true, "-1"}, Case{0, false, "0"}, Case{-1, true, "-1"}}) {
        SCOPED_TRACE(c.column);
        typestatements::WriteSort(Db(), kQuoted, c.column, c.descending);
        EXPECT_EQ(Scalar(QStringLiteral("SELECT [SortColumn] FROM [Types] WHERE [TypeID] = %1").arg(kQuoted)),
                  QString::number(c.column));
        EXPECT_EQ(Scalar(QStringLiteral("SELECT CLng([SortDescending]) FROM [Types] WHERE [TypeID] = %1")
                             .arg(kQuoted)),
                  QLatin1String(c.stored));
        const std::optional<typestatements::ColumnRow> row = typestatements::ReadColumnRow(Db(), kQuoted);
        ASSERT_TRUE(row.has_value());
        EXPECT_EQ(row->sortColumn, c.column);
        EXPECT_EQ(row->sortDescending, c.descending);
    }
    // kPlain's [SortColumn] was never set, so its Null reads as an empty text, showing that
    // WriteSort's condition reached only kQuoted.
    EXPECT_EQ(Scalar(QStringLiteral("SELECT [SortColumn] FROM [Types] WHERE [TypeID] = %1").arg(kPlain)), "");
}

TEST_F(TypeStatements, DenomWeightOfEachType)
{
    // The fixture's types weigh their own id.
    struct Case
    {
        qint32 typeId;
        qint32 weight;
    };
    // kMissing has no row and weighs 0, the same answer as a Null weight below.
    for (const Case& c : {Case{kPlain, kPlain}, Case{kQuoted, kQuoted}, Case{kMissing, 0}}) {
        SCOPED_TRACE(c.typeId);
        EXPECT_EQ(typestatements::DenomWeight(Db(), c.typeId), c.weight);
    }
    Exec(QStringLiteral("UPDATE [Types] SET [DenomWeight] = Null WHERE [TypeID] = %1").arg(kPlain));
    EXPECT_EQ(typestatements::DenomWeight(Db(), kPlain), 0);
}

TEST_F(TypeStatements, BoundTextIsComparedNotRun)
{
    // Pasted, the text would match every row.
    struct Case
    {
        QString country;
        qint64 count;
    };
    // "plainland" in lower case still counts kPlain's row, so this [Country] comparison ignores
    // case.
    for (const Case& c :
         {Case{kTricky, 1}, Case{QStringLiteral("plainland"), 1}, Case{QStringLiteral("x' OR '1'='1"), 0}}) {
        SCOPED_TRACE(qPrintable(c.country));
        EXPECT_EQ(boundsql::FirstInt(Db(), QStringLiteral("SELECT Count(*) FROM [Types] WHERE [Country] = ?"),
                                     {c.country}),
                  c.count);
    }
    // Placeholders(2) adds the two markers of the IN list, so the three values bind in order:
    // kTricky to [Denomination], then kPlain and kMissing to the ids. Execute answers 1 because
    // only kPlain has a row.
    EXPECT_EQ(boundsql::Execute(Db(),
                                QStringLiteral("UPDATE [Types] SET [Denomination] = ? WHERE [TypeID] IN (") +
                                    boundsql::Placeholders(2) + QStringLiteral(")"),
                                {kTricky, kPlain, kMissing}),
              1);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT [Denomination] FROM [Types] WHERE [TypeID] = %1").arg(kPlain)),
              kTricky);
}

TEST_F(TypeStatements, WrongNumberOfValuesIsRefused)
{
    // Both too few values (none) and too many (two for the one marker) are expected to throw a
    // CDaoException with code 3061, which the handler deletes.
    for (const QList<QVariant>& values : {QList<QVariant>{}, QList<QVariant>{1, 2}}) {
        try {
            boundsql::Execute(Db(), QStringLiteral("UPDATE [Types] SET [SortColumn] = 1 WHERE [TypeID] = ?"),
                              values);
            ADD_FAILURE() << "ran with " << values.size() << " values";
        } catch (CDaoException* e) {
            // A null m_pErrorInfo turns into 0 and fails the check instead of being dereferenced.
            EXPECT_EQ(e->m_pErrorInfo ? e->m_pErrorInfo->m_lErrorCode : 0, 3061);
            e->Delete();
        }
    }
    // Count skips Nulls, so 0 shows that neither refused call changed any [SortColumn].
    EXPECT_EQ(Scalar(QStringLiteral("SELECT Count([SortColumn]) FROM [Types]")), "0");
}

} // namespace

namespace {

TEST_F(TypeStatements, SearchTextsAndTheRowSetReadTheTypeAsTyped)
{
    // Each quote in the literal is doubled, so the stored keywords equal kTricky.
    Exec(QStringLiteral("UPDATE [Types] SET [eBayID] = '3412', [Keywords] = 'O''Brien'' OR ''1''=''1' WHERE "
                        "[TypeID] = %1")
             .arg(kQuoted));
    struct Case
    {
        qint32 typeId;
        const char* category;
        QString keywords;
    };
    // kPlain has no category or keywords set and kMissing has no row, so both read as empty texts.
    for (const Case& c :
         {Case{kQuoted, "3412", kTricky}, Case{kPlain, "", QString()}, Case{kMissing, "", QString()}}) {
        SCOPED_TRACE(c.typeId);
        EXPECT_EQ(typestatements::SearchCategory(Db(), c.typeId), QLatin1String(c.category));
        EXPECT_EQ(typestatements::Keywords(Db(), c.typeId), c.keywords);
    }
    CDaoRecordset set(&Db());
    // RowSql takes the type id as its one bound value, and Country comes back as kTricky intact.
    set.OpenWithValues(dbOpenDynaset, typestatements::RowSql(), {kQuoted});
    ASSERT_EQ(set.GetRecordCount(), 1);
    EXPECT_EQ(set.GetFieldValue(QStringLiteral("Country")).bstrVal, kTricky);
}

} // namespace
