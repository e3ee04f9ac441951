// A value row holds a price per grade, each read from and written to that
// grade's own column of the storage table.
#include "catalog/valueitemsset.h"
#include "support/testsession.h"
#include "values_fixture.h"

#include <memory>

using namespace catalogtest;

namespace {

struct GradePrice
{
    int grade; // index in the scale
    const char* column;
    const char* stored; // a Jet literal
    qint64 cents;
};

// A price of its own per grade, so that a grade read from or written to
// its neighbour's column shows.
const GradePrice kRead[] = {
    {0, "POOR", "0.11", 11}, {1, "FAIR", "0.22", 22},  {2, "G", "0.33", 33},          {3, "VG", "0.44", 44},
    {4, "F", "0.55", 55},    {5, "VF", "0.66", 66},    {6, "EF", "0.77", 77},         {7, "AU", "0.88", 88},
    {8, "UNC", "0.99", 99},  {9, "CH CU", "1.1", 110}, {10, "GEM CU", "12.34", 1234},
};

class ValueItemsPrices : public ValuesDb
{
protected:
    std::unique_ptr<CValueItemsSet> Row(qint32 varietyId)
    {
        auto set = std::make_unique<CValueItemsSet>(theSession().Context(), Db());
        set->Open(dbOpenDynaset,
                  set->GetSelectSQL(kDealerStorage) +
                      QStringLiteral(" WHERE [%1].[VarietyID] = %2").arg(kDealerStorage).arg(varietyId));
        EXPECT_FALSE(set->IsEOF()) << varietyId;
        return set;
    }
};

} // namespace

TEST_F(ValueItemsPrices, EachGradeReadsItsOwnColumn)
{
    for (const GradePrice& p : kRead)
        SetPrice(1000, p.column, p.stored);
    auto row = Row(1000);
    ASSERT_FALSE(row->IsEOF());
    EXPECT_EQ(row->m_VarietyID, 1000);
    for (const GradePrice& p : kRead) {
        EXPECT_EQ(row->GetPrice(p.grade).GetStatus(), COleCurrency::valid) << p.column;
        EXPECT_EQ(row->GetPrice(p.grade).m_cur, p.cents * 100) << p.column;
    }
    row->Close();

    // A NULL cell is a NULL price of that grade alone.
    SetPrice(1000, "AU", "NULL");
    row = Row(1000);
    EXPECT_EQ(row->GetPrice(7).GetStatus(), COleCurrency::null);
    EXPECT_EQ(row->GetPrice(6).m_cur, 7700);
    EXPECT_EQ(row->GetPrice(8).m_cur, 9900);
    row->Close();
}

TEST_F(ValueItemsPrices, EachGradeIsWrittenToItsOwnColumn)
{
    const struct
    {
        int grade;
        const char* column;
        qint64 cents;
        const char* stored; // the cell afterwards
    } written[] = {
        {0, "POOR", 105, "1.05"},   {1, "FAIR", 210, "2.1"},       {2, "G", 315, "3.15"},
        {3, "VG", 420, "4.2"},      {4, "F", 525, "5.25"},         {5, "VF", 630, "6.3"},
        {6, "EF", 735, "7.35"},     {7, "AU", 840, "8.4"},         {8, "UNC", 945, "9.45"},
        {9, "CH CU", 1050, "10.5"}, {10, "GEM CU", 1155, "11.55"},
    };
    auto row = Row(1000);
    ASSERT_FALSE(row->IsEOF());
    row->Edit();
    for (const auto& w : written) {
        row->m_Prices[size_t(w.grade)].m_cur = w.cents * 100;
        row->m_Prices[size_t(w.grade)].SetStatus(COleCurrency::valid);
    }
    row->Update();
    row->Close();
    for (const auto& w : written)
        EXPECT_EQ(PriceText(kDealerStorage, 1000, w.column), QLatin1String(w.stored)) << w.column;
}
