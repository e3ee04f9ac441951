/*
 * Extends the catalogue fixture with value tables. SetUp copies the ValueTemplate table into the
 * MDVal~2 storage, registers it as table 2 and prices a few varieties, then creates the values
 * manager, so the manager loads the rows already present. TearDown destroys the manager before the
 * catalogue fixture is torn down. SetPrice and PriceText build SQL around Jet-quoted column names.
 */
#include "values_fixture.h"

#include "platform/jetsql/jetsql.h"
#include "support/testsession.h"

namespace catalogtest {

void ValuesDb::SetUp()
{
    ASSERT_NO_FATAL_FAILURE(CatalogDb::SetUp());
    // The copy gives the dealer storage the template's layout before any price row is inserted.
    ASSERT_TRUE(theSession().File().CopyTable(QStringLiteral("ValueTemplate"), kDealerStorage));
    // The rows cover a full price, a zero with a NULL, a row with no grades at all, and several
    // grades for the dollar type. The name's '' is an escaped quote in Jet SQL.
    const char* rows[] = {
        "INSERT INTO [ValueTables] ([TableID], [Name], [Description], [TableName]) VALUES (2, 'Dealer''s "
        "Prices', "
        "'spring list', 'MDVal~2')",
        "INSERT INTO [MDVal~2] ([TypeID], [VarietyID], [VF], [F]) VALUES (100, 1000, 12.5, 8)",
        "INSERT INTO [MDVal~2] ([TypeID], [VarietyID], [VF], [F]) VALUES (100, 1001, 0, NULL)",
        "INSERT INTO [MDVal~2] ([TypeID], [VarietyID]) VALUES (100, 1003)",
        "INSERT INTO [MDVal~2] ([TypeID], [VarietyID], [VF], [UNC], [CH CU]) VALUES (101, 1100, 30, 99.99, "
        "150)",
    };
    ASSERT_NO_FATAL_FAILURE(ExecAll(rows));
    // Created after the inserts so the manager sees table 2 and its prices.
    m_pValues = CValuesMgr::CreateFor(theSession().Context());
    ASSERT_NE(m_pValues, nullptr);
}

void ValuesDb::TearDown()
{
    CValuesMgr::Destroy(m_pValues);
    CatalogDb::TearDown();
}

void ValuesDb::SetPrice(qint32 varietyId, const char* grade, const char* price)
{
    // The grade is quoted as a name. The price is put in as a raw literal, so "NULL" clears it.
    Exec(QStringLiteral("UPDATE [MDVal~2] SET %1 = %2 WHERE [VarietyID] = %3")
             .arg(jet::quoteName(QString::fromLatin1(grade)), QString::fromLatin1(price))
             .arg(varietyId));
}

QString ValuesDb::PriceText(const QString& table, qint32 varietyId, const char* grade)
{
    return Text(QStringLiteral("SELECT %1 FROM %2 WHERE [VarietyID] = %3")
                    .arg(jet::quoteName(QString::fromLatin1(grade)), jet::quoteName(table))
                    .arg(varietyId));
}

} // namespace catalogtest
