// Record sets bind their members from the stored-field rows: each member
// gets the exchange of its column's kind, a wrong member or an unknown
// column fails, and a later text no member holds goes to the value store.

#include "data/records/storedbinding.h"
#include "platform/dao/daodatabase.h"
#include "platform/dao/daorecordset.h"
#include "res/schema/storedfields.h"
#include "support/fixtures.h"

#include <gtest/gtest.h>
#include <stdexcept>

namespace {

using storedbinding::Binding;
using storedbinding::MemberType;
using storedbinding::Options;
using XK = CDaoFieldExchange::Kind;

// A notebook item as a record set of the program binds one.
class NotebookRows : public CDaoRecordset
{
public:
    explicit NotebookRows(CDaoDatabase* db) : CDaoRecordset(db) { m_nFields = 6; }
    QString GetDefaultSQL() override { return QStringLiteral("[NotebookItems]"); }
    void DoFieldExchange(CDaoFieldExchange* pFX) override
    {
        // Each member the binding exchanges is registered as an output column, so the field type
        // has to be set before Exchange runs.
        pFX->SetFieldType(CDaoFieldExchange::outputColumn);
        Bound().Exchange(pFX, *this);
    }
    // The binding is a function-local static, built on the first call and shared by
    // DoFieldExchange and the copy test. The columns are listed out of the table's order so that
    // the tests show Resolve ordering slots by the stored rows and not by this list.
    static const Binding<NotebookRows>& Bound()
    {
        using S = NotebookRows;
        // Listed out of the table's order on purpose.
        static const Binding<S> binding("NotebookItems", {
                                                             {"Cost", &S::m_cost},
                                                             {"ItemID", &S::m_id},
                                                             {"ItemDate", &S::m_date},
                                                             {"Description", &S::m_description},
                                                             {"ParentItemID", &S::m_parent},
                                                             {"Imported", &S::m_imported},
                                                         });
        return binding;
    }

    // m_id is never assigned before AddNew. The first test compares the value read back with the
    // ItemID that the plain statement returns.
    qint32 m_id = 0;
    COleDateTime m_date;
    QString m_description;
    // COleCurrency keeps an amount in ten-thousandths of a unit, so COleCurrency(12, 5000) is held
    // as 12 × 10000 + 5000 = 125000.
    COleCurrency m_cost;
    qint32 m_parent = 0;
    bool m_imported = false;
};

// A customer with its picture block and its notes.
class CustomerRows : public CDaoRecordset
{
public:
    // The count matches the four columns the binding in DoFieldExchange lists.
    explicit CustomerRows(CDaoDatabase* db) : CDaoRecordset(db) { m_nFields = 4; }
    QString GetDefaultSQL() override { return QStringLiteral("[Customers]"); }
    void DoFieldExchange(CDaoFieldExchange* pFX) override
    {
        pFX->SetFieldType(CDaoFieldExchange::outputColumn);
        // This binding is local to DoFieldExchange rather than exposed through an accessor. It is
        // built on the first exchange and reused by every later one.
        static const Binding<CustomerRows> binding("Customers", {
                                                                    {"CustomerID", &CustomerRows::m_id},
                                                                    {"CustomerName", &CustomerRows::m_name},
                                                                    {"Image", &CustomerRows::m_image},
                                                                    {"Notes", &CustomerRows::m_notes},
                                                                });
        binding.Exchange(pFX, *this);
    }

    qint32 m_id = 0;
    QString m_name;
    QByteArray m_image;
    QString m_notes;
};

// Tests derived from this fixture get Db() and Exec() for the program's database. The helpers
// below read rows back without going through any binding.
class StoredBinding : public testsupport::AppDatabaseTest
{
protected:
    // A number of a row as a Long, whatever type the statement gave it.
    static qint32 AsLong(const COleVariant& value)
    {
        // ChangeType to VT_I4 lets expressions such as Year() and Day() compare as qint32,
        // whatever integer variant type the statement produced.
        COleVariant out;
        EXPECT_TRUE(out.ChangeType(VT_I4, &value));
        return out.lVal;
    }

    // The first row of a statement's columns, read without any binding.
    static QList<COleVariant> FirstRow(const QString& sql, int columns)
    {
        // Only the first row is read, and at most `columns` fields of it. A statement with no rows
        // gives an empty list, which the callers' size assertions catch.
        CDaoRecordset rs(Db());
        rs.Open(dbOpenSnapshot, sql);
        QList<COleVariant> row;
        for (int i = 0; i < columns && !rs.IsEOF(); ++i)
            row << rs.GetFieldValue(i);
        rs.Close();
        return row;
    }
};

// A row is written through the members, checked with an unbound statement, read back through the
// binding, and then edited to exercise the field cache.
TEST_F(StoredBinding, EveryKindIsReadAndWrittenThroughItsMember)
{
    {
        NotebookRows rs(Db());
        rs.Open();
        rs.AddNew();
        rs.m_date = COleDateTime(2024, 3, 5, 0, 0, 0);
        rs.m_description = QStringLiteral("Frame");
        rs.m_cost = COleCurrency(12, 5000);
        rs.m_parent = 7;
        rs.m_imported = true;
        rs.Update();
        rs.Close();
    }
    // Year() and Day() of ItemDate are compared instead of the date variant itself.
    const QList<COleVariant> row = FirstRow(
        QStringLiteral(
            "SELECT Description, Cost, ParentItemID, Imported, Year(ItemDate), Day(ItemDate), ItemID "
            "FROM NotebookItems"),
        7);
    ASSERT_EQ(row.size(), 7);
    EXPECT_EQ(QString(row[0].bstrVal), QStringLiteral("Frame"));
    // 12 units and 5000 ten-thousandths give the raw currency value 125000.
    EXPECT_EQ(COleVariant(row[1]).cyVal, 125000);
    EXPECT_EQ(AsLong(row[2]), 7);
    EXPECT_NE(COleVariant(row[3]).boolVal, 0);
    EXPECT_EQ(AsLong(row[4]), 2024);
    EXPECT_EQ(AsLong(row[5]), 5);

    NotebookRows rs(Db());
    rs.Open();
    ASSERT_FALSE(rs.IsEOF());
    // The bound read must give the same ItemID as the unbound statement for the single row.
    EXPECT_EQ(rs.m_id, AsLong(row[6]));
    EXPECT_EQ(rs.m_description, QStringLiteral("Frame"));
    EXPECT_EQ(rs.m_cost.m_cur, 125000);
    EXPECT_EQ(rs.m_date.GetYear(), 2024);
    EXPECT_EQ(rs.m_date.GetMonth(), 3);
    EXPECT_TRUE(rs.m_imported);

    // The field cache: only the member changed here is written, so another
    // writer's change to the description stays.
    rs.Edit();
    rs.m_cost = COleCurrency(3, 0);
    // The outside UPDATE runs between Edit and Update. Only members whose cached value differs are
    // written, so the new Description survives.
    Exec(QStringLiteral("UPDATE NotebookItems SET Description = 'Mount'"));
    rs.Update();
    rs.Close();
    const QList<COleVariant> after =
        FirstRow(QStringLiteral("SELECT Description, Cost FROM NotebookItems"), 2);
    ASSERT_EQ(after.size(), 2);
    EXPECT_EQ(QString(after[0].bstrVal), QStringLiteral("Mount"));
    // COleCurrency(3, 0) is 3 × 10000 = 30000 in ten-thousandths.
    EXPECT_EQ(COleVariant(after[1]).cyVal, 30000);
}

TEST_F(StoredBinding, PictureBlocksAreWrittenOnlyWhenMarked)
{
    // Image is left out of the insert, so it starts as NULL.
    Exec(QStringLiteral("INSERT INTO Customers (CustomerName, Notes) VALUES ('Ann', 'first')"));
    CustomerRows rs(Db());
    rs.Open();
    ASSERT_FALSE(rs.IsEOF());
    EXPECT_EQ(rs.m_name, QStringLiteral("Ann"));
    EXPECT_EQ(rs.m_notes, QStringLiteral("first"));

    // A block keeps no field cache: unmarked, its change is not written.
    rs.Edit();
    // A Bytes member resolves with AFX_DAO_DISABLE_FIELD_CACHE (see the slot test below), so
    // Update cannot detect this change. Only Notes is written, and Image stays VT_NULL.
    rs.m_image = QByteArray("\x01\x02\x03", 3);
    rs.m_notes = QStringLiteral("second");
    rs.Update();
    QList<COleVariant> row = FirstRow(QStringLiteral("SELECT Notes, Image FROM Customers"), 2);
    ASSERT_EQ(row.size(), 2);
    EXPECT_EQ(QString(row[0].bstrVal), QStringLiteral("second"));
    EXPECT_EQ(row[1].vt, VT_NULL);

    rs.Edit();
    rs.m_image = QByteArray("\x01\x02\x03", 3);
    // The block is written only after it is explicitly marked non-null and dirty before Update.
    rs.SetFieldNull(&rs.m_image, false);
    rs.SetFieldDirty(&rs.m_image);
    rs.Update();
    rs.Close();
    row = FirstRow(QStringLiteral("SELECT Image FROM Customers"), 1);
    ASSERT_EQ(row.size(), 1);
    // The block comes back as a safe array of bytes holding the same three bytes.
    ASSERT_EQ(row[0].vt, VT_ARRAY | VT_UI1);
    EXPECT_EQ(QByteArray(row[0].parray), QByteArray("\x01\x02\x03", 3));
}

// This test runs without the database fixture and checks only what Resolve accepts from the
// stored-field rows. The last argument is the default Options.
TEST(StoredBindingRows, AWrongMemberOrAnUnknownColumnFails)
{
    struct Case
    {
        const char* table;
        const char* column;
        MemberType type;
    };
    // Each case names a missing column or table, or pairs a column with a member type that does
    // not match its kind. Resolve must throw std::logic_error for every one of them.
    const Case cases[] = {
        {"NotebookItems", "Nonesuch", MemberType::Text},  // no such column
        {"NotebookItems", "Cost", MemberType::Text},      // currency in a text
        {"NotebookItems", "Imported", MemberType::Long},  // yes/no in a number
        {"NotebookItems", "ItemDate", MemberType::Text},  // date in a text
        {"Customers", "Image", MemberType::Text},         // block in a text
        {"Types", "ColumnsToShow", MemberType::Currency}, // block in an amount
        {"Nowhere", "ItemID", MemberType::Long},          // no such table
        {"Collections", "Author", MemberType::Bool},      // text in a yes/no
    };
    for (const Case& c : cases) {
        EXPECT_THROW(storedbinding::Resolve(c.table, {{c.column, c.type}}, {}), std::logic_error)
            << c.table << '.' << c.column;
    }
    // The same columns with the members that hold them bind.
    const Case fits[] = {
        {"NotebookItems", "Cost", MemberType::Currency},  {"NotebookItems", "Imported", MemberType::Bool},
        {"NotebookItems", "ItemDate", MemberType::Date},  {"Customers", "Image", MemberType::Bytes},
        {"Types", "ColumnsToShow", MemberType::Bytes},    {"Collections", "Author", MemberType::Text},
        {"Customers", "Notes", MemberType::Text},         {"Customers", "CustomerID", MemberType::Long},
        {"ValueTemplate", "VarietyID", MemberType::Long},
    };
    // Each fitting column with its matching member type resolves to exactly one slot.
    for (const Case& c : fits) {
        const auto resolved = storedbinding::Resolve(c.table, {{c.column, c.type}}, {});
        ASSERT_EQ(resolved.size(), 1u) << c.table << '.' << c.column;
    }
}

// Duplicate columns are kept. Each member listed yields its own slot, and member is the index into
// the list passed to Resolve.
TEST(StoredBindingRows, SlotsFollowTheRowsWithTheirExchangeAndCache)
{
    // Listed out of order, one column twice.
    const auto resolved = storedbinding::Resolve("Types",
                                                 {{"ColumnsToShow", MemberType::Bytes},
                                                  {"Series Letters", MemberType::Text},
                                                  {"TypeID", MemberType::Long},
                                                  {"SearchDescriptions", MemberType::Bool},
                                                  {"Series Letters", MemberType::Text}},
                                                 {});
    struct Want
    {
        const char* bound;
        XK kind;
        unsigned cache;
        int member;
    };
    // Slots follow the table's row order, not the list order. TypeID is member 2, then Series
    // Letters twice as members 1 and 4, then SearchDescriptions as member 3, and last
    // ColumnsToShow as member 0. Only the Bytes slot has its field cache disabled, and every bound
    // name is bracketed.
    const Want want[] = {
        {"[TypeID]", XK::Long, AFX_DAO_ENABLE_FIELD_CACHE, 2},
        {"[Series Letters]", XK::Text, AFX_DAO_ENABLE_FIELD_CACHE, 1},
        {"[Series Letters]", XK::Text, AFX_DAO_ENABLE_FIELD_CACHE, 4},
        {"[SearchDescriptions]", XK::Bool, AFX_DAO_ENABLE_FIELD_CACHE, 3},
        {"[ColumnsToShow]", XK::Binary, AFX_DAO_DISABLE_FIELD_CACHE, 0},
    };
    ASSERT_EQ(resolved.size(), std::size(want));
    for (size_t i = 0; i < resolved.size(); ++i) {
        EXPECT_EQ(resolved[i].boundName, QLatin1String(want[i].bound)) << i;
        EXPECT_EQ(resolved[i].kind, want[i].kind) << i;
        EXPECT_EQ(resolved[i].options, want[i].cache) << i;
        EXPECT_EQ(resolved[i].member, want[i].member) << i;
    }

    // With qualified set, each bound name is prefixed with the bracketed table name, for example
    // [Varieties].[VarietyID].
    const auto qualified = storedbinding::Resolve(
        "Varieties", {{"VarietyID", MemberType::Long}, {"Series", MemberType::Text}}, {.qualified = true});
    ASSERT_EQ(qualified.size(), 2u);
    EXPECT_EQ(qualified[0].boundName, QStringLiteral("[Varieties].[VarietyID]"));
    EXPECT_EQ(qualified[1].boundName, QStringLiteral("[Varieties].[Series]"));
}

// Resolve is given the rows directly here instead of the program's stored fields. Each row carries
// the layout that declared the column: kFirst, kUpgrade, 2 or 3.
TEST(StoredBindingRows, LaterTextsWithoutMemberGoToTheStoreWhenAsked)
{
    using storedfields::Kind;
    // A table as a later layout could declare it.
    const storedfields::Field rows[] = {
        {"Ledger", "ID", Kind::Key, 0, storedfields::kFirst, 0, nullptr},
        {"Ledger", "Old", Kind::Text, 255, storedfields::kFirst, 0, nullptr},
        {"Ledger", "Upgraded", Kind::Text, 50, storedfields::kUpgrade, 0, nullptr},
        {"Ledger", "Appraiser", Kind::Text, 255, 2, 0, nullptr},
        {"Ledger", "Count", Kind::Long, 0, 2, 0, nullptr},
        {"Ledger", "Remarks", Kind::Memo, 0, 3, 0, nullptr},
        {"Ledger", "Held", Kind::Text, 255, 2, 0, nullptr},
    };
    // Only ID and Held have members, at indices 0 and 1.
    const storedbinding::Members members{{"ID", MemberType::Long}, {"Held", MemberType::Text}};

    // With addedTextsToStore, Appraiser (a text of layout 2) and Remarks (a memo of layout 3) get
    // slots with member -1, meaning they have no member. Old (kFirst), Upgraded (kUpgrade) and
    // Count (a Long) get no slot. All four slots stay in row order.
    const auto stored = storedbinding::Resolve("Ledger", rows, members, {.addedTextsToStore = true});
    ASSERT_EQ(stored.size(), 4u);
    EXPECT_EQ(stored[0].column, QStringLiteral("ID"));
    EXPECT_EQ(stored[0].member, 0);
    EXPECT_EQ(stored[1].column, QStringLiteral("Appraiser"));
    EXPECT_EQ(stored[1].member, -1);
    EXPECT_EQ(stored[1].kind, XK::Text);
    EXPECT_EQ(stored[2].column, QStringLiteral("Remarks"));
    EXPECT_EQ(stored[2].member, -1);
    EXPECT_EQ(stored[3].column, QStringLiteral("Held"));
    EXPECT_EQ(stored[3].member, 1);

    // Without the option, only the columns that have members are bound: ID and Held.
    const auto plain = storedbinding::Resolve("Ledger", rows, members, {});
    ASSERT_EQ(plain.size(), 2u);
    EXPECT_EQ(plain[0].column, QStringLiteral("ID"));
    EXPECT_EQ(plain[1].column, QStringLiteral("Held"));
}

// CopyMembers is called on record sets built with no database and never opened.
TEST(StoredBindingRows, ACopyTakesEveryBoundMember)
{
    NotebookRows from(nullptr);
    from.m_id = 41;
    from.m_date = COleDateTime(2020, 1, 2, 0, 0, 0);
    from.m_description = QStringLiteral("Sleeve");
    // COleCurrency(1, 2500) is 1 × 10000 + 2500 = 12500 in ten-thousandths.
    from.m_cost = COleCurrency(1, 2500);
    from.m_parent = 9;
    from.m_imported = true;
    NotebookRows to(nullptr);
    NotebookRows::Bound().CopyMembers(to, from);
    EXPECT_EQ(to.m_id, 41);
    EXPECT_EQ(to.m_date.GetYear(), 2020);
    EXPECT_EQ(to.m_date.GetDay(), 2);
    EXPECT_EQ(to.m_description, QStringLiteral("Sleeve"));
    EXPECT_EQ(to.m_cost.m_cur, 12500);
    EXPECT_EQ(to.m_parent, 9);
    EXPECT_TRUE(to.m_imported);
    // Count is the number of bound columns, six, which equals the m_nFields set in the
    // constructor.
    EXPECT_EQ(NotebookRows::Bound().Count(), 6);
}

} // namespace
