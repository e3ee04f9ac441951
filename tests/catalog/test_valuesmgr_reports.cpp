// The values manager as the reports ask it: the table a Database-page
// folder reads and the caption of a table.
#include "catalog/valuesmgr.h"
#include "collection/model/catalognodes.h"
#include "data/session/appinterfaces.h"
#include "values_fixture.h"

#include <vector>

using namespace catalogtest;

namespace {

class ValueTablesForReports : public ValuesDb
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(ValuesDb::SetUp());
        ASSERT_NE(Dealer(), nullptr);
        ASSERT_TRUE(Dealer()->BuildTypeNodes());
        ASSERT_FALSE(Dealer()->GetCountries().isEmpty());
        // A second table, the current one: the folders of the dealer's table
        // must not read it.
        m_pOther =
            new CValueTable(QStringLiteral("Auction Results"), QString(), 9, QStringLiteral("MDVal~9"));
        Mgr().AddTable(m_pOther);
        Mgr().SetCurrentTable(m_pOther);
    }

    CValueTable* m_pOther = nullptr;
};

TEST_F(ValueTablesForReports, AFolderReadsTheTableItLiesIn)
{
    CCountry* pCountry = Dealer()->GetCountries().first();
    ASSERT_FALSE(pCountry->GetDenominations().isEmpty());
    CDenomination* pDenomination = pCountry->GetDenominations().first();
    ASSERT_FALSE(pDenomination->GetTypes().isEmpty());
    CType* pType = pDenomination->GetTypes().first();
    // A country of the same name that belongs to no value table.
    CCountry loose(pCountry->GetCountryName());

    const struct
    {
        const char* name;
        const CCoinCollObject* node;
        QString table;
    } kCases[] = {
        {"no node", nullptr, QStringLiteral("MDVal~9")},
        {"the table itself", Dealer(), kDealerStorage},
        {"the other table", m_pOther, QStringLiteral("MDVal~9")},
        {"a country of the table", pCountry, kDealerStorage},
        {"a denomination of the table", pDenomination, kDealerStorage},
        {"a type of the table", pType, kDealerStorage},
        {"a node outside every table", &loose, QStringLiteral("MDVal~9")},
    };
    const IFolderValueTables& tables = Mgr();
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(tables.GetTableNameForNode(c.node), c.table);
    }

    // Without a current table a node outside every table reads none.
    Mgr().SetCurrentTable(nullptr);
    EXPECT_EQ(tables.GetTableNameForNode(&loose), QString());
    EXPECT_EQ(tables.GetTableNameForNode(pType), kDealerStorage);
}

TEST_F(ValueTablesForReports, ATableIsCaptionedByTheNameTheUserGaveIt)
{
    const std::vector<std::pair<QString, QString>> kCases = {
        {kDealerStorage, QStringLiteral("Dealer's Prices")},
        {QStringLiteral("MDVal~9"), QStringLiteral("Auction Results")},
        // Jet table names ignore case.
        {QStringLiteral("mdval~2"), QStringLiteral("Dealer's Prices")},
        // A table the manager does not hold keeps its own name.
        {QStringLiteral("MDVal~77"), QStringLiteral("MDVal~77")},
        {QString(), QString()},
    };
    const IValueTables& tables = Mgr();
    for (const auto& [table, caption] : kCases) {
        SCOPED_TRACE(table.toStdString());
        EXPECT_EQ(tables.GetTableCaption(table), caption);
    }

    // A renamed table is captioned by its new name.
    ASSERT_TRUE(Mgr().RenameTable(Dealer(), QStringLiteral("Spring Prices"), QStringLiteral("spring list")));
    EXPECT_EQ(tables.GetTableCaption(kDealerStorage), QStringLiteral("Spring Prices"));
}

} // namespace
