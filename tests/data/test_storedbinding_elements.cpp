// An element of an array member is bound to its own column: each grade's
// price of a value row lands in that grade's column and no other, an element
// past the array or of the wrong type fails, and a copy takes the elements.

#include "data/records/storedbinding.h"
#include "platform/dao/daodatabase.h"
#include "platform/dao/daorecordset.h"
#include "support/fixtures.h"

#include <array>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {

using storedbinding::At;
using storedbinding::Binding;

// The price columns of a value row, lowest grade first.
constexpr std::array<const char*, 11> kGradeColumns = {"POOR", "FAIR", "G",   "VG",    "F",     "VF",
                                                       "EF",   "AU",   "UNC", "CH CU", "GEM CU"};

// A value row with its prices in one array, a price per grade.
class PriceRows : public CDaoRecordset
{
public:
    explicit PriceRows(CDaoDatabase* db) : CDaoRecordset(db) { m_nFields = Bound().Count(); }
    QString GetDefaultSQL() override { return QStringLiteral("[ValueTemplate]"); }
    void DoFieldExchange(CDaoFieldExchange* pFX) override
    {
        pFX->SetFieldType(CDaoFieldExchange::outputColumn);
        Bound().Exchange(pFX, *this);
    }
    static const Binding<PriceRows>& Bound()
    {
        static const Binding<PriceRows> binding = [] {
            std::vector<storedbinding::Column<PriceRows>> columns{{"VarietyID", &PriceRows::m_variety}};
            for (size_t i = 0; i < kGradeColumns.size(); ++i)
                columns.push_back({kGradeColumns[i], At<&PriceRows::m_prices>(i)});
            return Binding<PriceRows>("ValueTemplate", std::move(columns));
        }();
        return binding;
    }

    qint32 m_variety = 0;
    std::array<COleCurrency, 11> m_prices;
};

struct TextRow
{
    std::array<QString, 3> texts;
    std::array<COleCurrency, 2> prices;
};

COleCurrency Price(qint64 cents)
{
    COleCurrency price;
    price.m_cur = cents * 100;
    price.SetStatus(COleCurrency::valid);
    return price;
}

class StoredBindingElements : public testsupport::AppDatabaseTest
{
protected:
    // The price of one grade column of the row, in cents; -1 for NULL.
    static qint64 StoredCents(const char* column, qint32 variety)
    {
        CDaoRecordset rs(Db());
        rs.Open(dbOpenSnapshot, QStringLiteral("SELECT [%1] FROM [ValueTemplate] WHERE [VarietyID] = %2")
                                    .arg(QLatin1String(column))
                                    .arg(variety));
        EXPECT_FALSE(rs.IsEOF()) << column;
        if (rs.IsEOF())
            return -2;
        const COleVariant value = rs.GetFieldValue(0);
        rs.Close();
        if (value.vt == VT_NULL)
            return -1;
        COleVariant cy;
        EXPECT_TRUE(cy.ChangeType(VT_CY, &value)) << column;
        return cy.cyVal / 100;
    }
};

// Every grade gets a price of its own, so a binding that shifts the grades
// by one or binds two to the same element fails.
TEST_F(StoredBindingElements, EachGradesPriceIsWrittenAndReadInItsOwnColumn)
{
    const qint64 written[] = {101, 202, 303, 404, 505, 606, 707, 808, 909, 1010, 1111};
    {
        PriceRows rs(Db());
        rs.Open();
        rs.AddNew();
        rs.m_variety = 31;
        for (size_t i = 0; i < kGradeColumns.size(); ++i)
            rs.m_prices[i] = Price(written[i]);
        rs.Update();
        rs.Close();
    }
    for (size_t i = 0; i < kGradeColumns.size(); ++i)
        EXPECT_EQ(StoredCents(kGradeColumns[i], 31), written[i]) << kGradeColumns[i];

    // Another writer's prices, each column its own, read back by grade.
    const struct
    {
        const char* column;
        const char* stored;
        qint64 cents;
    } changed[] = {
        {"POOR", "1.25", 125}, {"FAIR", "2.5", 250},    {"G", "3.75", 375},     {"VG", "4", 400},
        {"F", "5.05", 505},    {"VF", "6.6", 660},      {"EF", "7.07", 707},    {"AU", "8.8", 880},
        {"UNC", "9.99", 999},  {"CH CU", "10.1", 1010}, {"GEM CU", "12", 1200},
    };
    for (const auto& c : changed)
        Exec(QStringLiteral("UPDATE [ValueTemplate] SET [%1] = %2 WHERE [VarietyID] = 31")
                 .arg(QLatin1String(c.column), QLatin1String(c.stored)));
    PriceRows rs(Db());
    rs.Open();
    ASSERT_FALSE(rs.IsEOF());
    EXPECT_EQ(rs.m_variety, 31);
    for (size_t i = 0; i < std::size(changed); ++i) {
        EXPECT_EQ(rs.m_prices[i].GetStatus(), COleCurrency::valid) << changed[i].column;
        EXPECT_EQ(rs.m_prices[i].m_cur, changed[i].cents * 100) << changed[i].column;
    }

    // The field cache covers elements too: only the grade changed here is
    // written, so another writer's change to a neighbour stays.
    rs.Edit();
    rs.m_prices[5] = Price(4242);
    Exec(QStringLiteral("UPDATE [ValueTemplate] SET [EF] = 77 WHERE [VarietyID] = 31"));
    rs.Update();
    rs.Close();
    EXPECT_EQ(StoredCents("VF", 31), 4242);
    EXPECT_EQ(StoredCents("EF", 31), 7700);
    EXPECT_EQ(StoredCents("F", 31), 505);

    // A NULL price is an element marked null.
    Exec(QStringLiteral("UPDATE [ValueTemplate] SET [AU] = NULL WHERE [VarietyID] = 31"));
    PriceRows again(Db());
    again.Open();
    ASSERT_FALSE(again.IsEOF());
    EXPECT_EQ(again.m_prices[7].GetStatus(), COleCurrency::null);
    EXPECT_TRUE(again.IsFieldNull(&again.m_prices[7]));
    EXPECT_FALSE(again.IsFieldNull(&again.m_prices[8]));
    again.Close();
}

TEST(StoredBindingElementRows, AnElementPastTheArrayOrOfTheWrongTypeFails)
{
    EXPECT_THROW(At<&PriceRows::m_prices>(11), std::logic_error);
    EXPECT_NO_THROW(At<&PriceRows::m_prices>(10));
    EXPECT_THROW(At<&TextRow::texts>(3), std::logic_error);

    struct Case
    {
        const char* table;
        const char* column;
        storedbinding::Element<TextRow> element;
        bool fits;
    };
    const Case cases[] = {
        {"ValueTemplate", "VF", At<&TextRow::texts>(0), false},        // a price in a text
        {"Customers", "Notes", At<&TextRow::prices>(1), false},        // a text in a price
        {"ValueTemplate", "Nonesuch", At<&TextRow::prices>(0), false}, // no such column
        {"ValueTemplate", "VF", At<&TextRow::prices>(1), true},
        {"Customers", "Notes", At<&TextRow::texts>(2), true},
    };
    for (const Case& c : cases) {
        const auto bind = [&c] { return Binding<TextRow>(c.table, {{c.column, c.element}}); };
        if (c.fits)
            EXPECT_EQ(bind().Count(), 1) << c.table << '.' << c.column;
        else
            EXPECT_THROW(bind(), std::logic_error) << c.table << '.' << c.column;
    }
}

TEST(StoredBindingElementRows, ACopyTakesTheBoundElementsOnly)
{
    const Binding<TextRow> binding("Customers", {
                                                    {"CustomerName", At<&TextRow::texts>(2)},
                                                    {"Email", At<&TextRow::texts>(0)},
                                                });
    TextRow from;
    from.texts = {QStringLiteral("mail"), QStringLiteral("unbound"), QStringLiteral("name")};
    from.prices = {Price(1), Price(2)};
    TextRow to;
    to.texts = {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")};
    binding.CopyMembers(to, from);
    EXPECT_EQ(to.texts[0], QStringLiteral("mail"));
    EXPECT_EQ(to.texts[1], QStringLiteral("b"));
    EXPECT_EQ(to.texts[2], QStringLiteral("name"));
    EXPECT_EQ(to.prices[0].m_cur, 0);
    EXPECT_EQ(binding.Count(), 2);
}

} // namespace
