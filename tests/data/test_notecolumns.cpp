// The notes column table: one row for every named code, in code order, and
// the one money flag.
#include "data/records/notecolumns.h"
#include "res/schema/storedfields.h"

#include <QList>
#include <QSet>
#include <gtest/gtest.h>

namespace {

using C = NoteColumn;

// Every name of the enum.
const C kNamed[] = {
    C::Country,
    C::Denomination,
    C::Description,
    C::Series,
    C::GovtSignatures,
    C::Grade,
    C::QtyPrinted,
    C::CurrentValue,
    C::DatePurchased,
    C::AmountPaid,
    C::Profit,
    C::Want,
    C::DateSold,
    C::SoldTo,
    C::SoldFor,
    C::Dealer,
    C::GradingService,
    C::Location,
    C::Quantity,
    C::Variety,
    C::PickNumber,
    C::SerialNumbers,
    C::Comments,
    C::FriedbergNumber,
    C::KLNumber,
    C::CharterNumber,
    C::Seal,
    C::Color,
    C::Imprint,
    C::FaceDesign,
    C::BackDesign,
    C::Defects,
    C::DateIssued,
    C::BankSignatures,
    C::Bank,
    C::City,
    C::Rarity,
    C::Printer,
    C::State,
    C::CollectibleType,
    C::Signatures,
    C::VarietyDenomination,
    C::OtherCatalogNumber,
    C::VarietyType,
    C::ContactCountry,
    C::NationalCity,
    C::NationalBank,
    C::Set1,
    C::Set2,
    C::Set3,
    C::UserField1,
    C::UserField2,
    C::NationalState,
    C::Signature1,
    C::Signature2,
    C::SerialNumber1,
    C::SerialNumber2,
    C::GraphicFile,
    C::MyCatalogNumber,
    C::Path,
    C::ItemDate,
    C::ItemDescription,
    C::ItemType,
    C::ItemCost,
    C::BarCode,
    C::Notes,
    C::ID,
    C::Owned,
    C::Status,
};

} // namespace

TEST(NoteColumns, EveryNamedCodeHasExactlyOneRow)
{
    QSet<int> named;
    for (C code : kNamed) {
        EXPECT_FALSE(named.contains(int(code))) << int(code);
        named.insert(int(code));
        const NoteColumnDef* row = FindNoteColumn(int(code));
        ASSERT_NE(row, nullptr) << int(code);
        EXPECT_EQ(row->code, code);
    }
    int previous = -1;
    for (const NoteColumnDef& row : NoteColumnDefs()) {
        EXPECT_TRUE(named.contains(int(row.code))) << "a row without a name: " << int(row.code);
        EXPECT_GT(int(row.code), previous) << "rows ascend by code";
        previous = int(row.code);
        EXPECT_EQ(FindNoteColumn(int(row.code)), &row);
    }
    EXPECT_EQ(NoteColumnDefs().size(), size_t(named.size()));
    for (int code = -1; code <= 300; ++code)
        EXPECT_EQ(FindNoteColumn(code) != nullptr, named.contains(code)) << code;
}

TEST(NoteColumns, OneMoneyFlagForEveryReader)
{
    // The four amounts of a note and the value lists' grade columns.
    const QSet<int> money{7, 9, 10, 14, 42, 43, 44, 45, 46, 47, 48, 49, 50, 82, 83};
    for (int code = -1; code <= 300; ++code) {
        const NoteColumnDef* row = FindNoteColumn(code);
        EXPECT_EQ(IsMoneyColumnCode(code), money.contains(code)) << code;
        EXPECT_EQ(IsMoneyColumnCode(code), IsMoneyColumnCode(code)) << code;
        if (row) {
            EXPECT_EQ(row->money, money.contains(code)) << code;
        }
        EXPECT_EQ(IsGradeColumnCode(code), money.contains(code) && !row) << code;
    }
}

TEST(NoteColumns, ListedRowsHaveATitleAndAWidth)
{
    for (const NoteColumnDef& row : NoteColumnDefs()) {
        EXPECT_GT(row.width, 0) << int(row.code);
        EXPECT_GT(row.titleId, 0) << int(row.code);
        // A money column reads an amount: it has a text and an order.
        if (row.money) {
            EXPECT_NE(row.text, nullptr) << int(row.code);
            EXPECT_NE(row.order, nullptr) << int(row.code);
        }
    }
    // Only the contacts' country is listed elsewhere.
    QList<int> unlisted;
    for (const NoteColumnDef& row : NoteColumnDefs())
        if (!row.listed)
            unlisted.append(int(row.code));
    EXPECT_EQ(unlisted, QList<int>{int(C::ContactCountry)});
}

namespace {

// The list rows that stand for a stored column of the notes.
QList<const NoteColumnDef*> RowsOver(const storedfields::Field& field)
{
    QList<const NoteColumnDef*> rows;
    for (const NoteColumnDef& row : NoteColumnDefs()) {
        if (row.stored.field == &field)
            rows.append(&row);
    }
    return rows;
}

} // namespace

// Every stored column of the notes a list shows has exactly one row, and a
// row's SQL expression, where it has one, reads the column the row names.
TEST(NoteColumns, EveryShownStoredColumnHasExactlyOneRow)
{
    for (const storedfields::Field& field : storedfields::NoteFields()) {
        SCOPED_TRACE(field.name);
        const QList<const NoteColumnDef*> rows = RowsOver(field);
        ASSERT_EQ(rows.size(), (field.roles & storedfields::kShown) ? 1 : 0);
        if (rows.isEmpty())
            continue;
        const QString expression = QLatin1String(rows.first()->sqlExpression);
        const QString name = QLatin1String(field.name);
        if (!expression.isEmpty()) {
            EXPECT_TRUE(expression == name || expression == u'[' + name + u']') << qPrintable(expression);
        }
    }
}

// The roles a stored column of the notes is declared with are the ones its
// list column plays: shown with a text, sorted with an order, copied with the
// note, printed under the same report field.
TEST(NoteColumns, StoredRolesAgreeWithTheListColumns)
{
    int columns = 0;
    for (const storedfields::Field& field : storedfields::NoteFields()) {
        SCOPED_TRACE(field.name);
        const QList<const NoteColumnDef*> rows = RowsOver(field);
        const NoteColumnDef* row = rows.isEmpty() ? nullptr : rows.first();
        const bool shown = field.roles & storedfields::kShown;
        EXPECT_EQ(row && row->text, shown);
        EXPECT_EQ(row && row->order, bool(field.roles & storedfields::kSorted));
        if (!row)
            continue;
        ++columns;
        if (!std::holds_alternative<std::monostate>(row->stored.member)) {
            EXPECT_EQ(row->stored.copied, bool(field.roles & storedfields::kCopied));
        }
        if (row->stored.reportField && field.reportField) {
            EXPECT_STREQ(row->stored.reportField, field.reportField);
        }
    }
    EXPECT_EQ(columns, storedfields::NoteColumnsWith(storedfields::kShown).size());
}
