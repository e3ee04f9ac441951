// The customers, dealers and grading services record sets: their cells and
// column names, sorting, look-ups by name and key, copies, picture paths,
// deleting with the reference check and editing.
#include "data/records/contactsets.h"
#include "data/session/appinterfaces.h"
#include "data/session/folders.h"
#include "data/values/webaddresses.h"
#include "support/fakemodels.h"
#include "support/testdatadocument.h"
#include "tests/data/referencefixture.h"

#include <QDir>
#include <functional>
#include <memory>

namespace {

using namespace reftest;
using Field = CContactSet::Field;

// Describes one kind of contact set. `make` builds a set on the given database with the session's
// context, so each table-driven test can treat all three kinds alike.
struct Kind
{
    const char* label;
    std::function<std::unique_ptr<CContactSet>(CDaoDatabase*)> make;
    qint32 fullRecord; // the record with every field filled
};

// The order is relied on: later tests take `kKinds[0]` as customers, `[1]` as dealers and `[2]` as
// grading services by index.
const Kind kKinds[] = {
    {"customers",
     [](CDaoDatabase* db) { return std::make_unique<CCustomersSet>(theSession().Context(), db); }, 1},
    {"dealers", [](CDaoDatabase* db) { return std::make_unique<CDealersSet>(theSession().Context(), db); },
     1},
    {"grading services",
     [](CDaoDatabase* db) { return std::make_unique<CGradingServicesSet>(theSession().Context(), db); }, 1},
};

// Takes everything from `ReferenceDb`: the test database `Db()`, `Exec`, `Ints`, the scripted
// prompts and the recorded `Messages()`.
class ContactSets : public ReferenceDb
{
};

// Every column code shows its own field; anything else reads "NYI".
TEST_F(ContactSets, FieldTextOfEveryCode)
{
    // Pairs each column code with the field it must show. Code 22 is left out because
    // `GetFieldText` has no field for it.
    const struct
    {
        quint16 code;
        Field field;
    } kCodes[] = {{56, CContactSet::Address}, {57, CContactSet::City},        {58, CContactSet::PostalCode},
                  {59, CContactSet::Region},  {60, CContactSet::WebSite},     {61, CContactSet::Email1},
                  {62, CContactSet::Email2},  {63, CContactSet::ContactName}, {64, CContactSet::ContactTitle},
                  {65, CContactSet::Phone},   {66, CContactSet::Fax},         {67, CContactSet::Country},
                  {68, CContactSet::Name}};
    for (const Kind& kind : kKinds) {
        SCOPED_TRACE(kind.label);
        auto set = kind.make(Db());
        // Asserted rather than expected, because reading fields of a set not on a record would
        // make every later check meaningless.
        ASSERT_TRUE(set->FindByID(kind.fullRecord));
        for (const auto& c : kCodes) {
            SCOPED_TRACE(c.code);
            // Checks the mapping, not the values: each code must give the same text as reading its
            // field directly.
            EXPECT_EQ(set->GetFieldText(c.code), set->Text(c.field));
            // Only the name is required to be non-empty here, since the record chosen as
            // `fullRecord` must have one.
            EXPECT_FALSE(set->GetFieldText(c.code).isEmpty() && c.field == CContactSet::Name);
        }
        // Probes around the known range 56..68: just below (55), just above (69), zero, 22 and the
        // largest `quint16`.
        for (quint16 other : {quint16(0), quint16(22), quint16(55), quint16(69), quint16(0xFFFF)})
            EXPECT_EQ(set->GetFieldText(other), QStringLiteral("NYI")) << other;
    }
}

TEST_F(ContactSets, FieldsReadTheirOwnColumns)
{
    // Customers are opened with `OpenByID`, and dealers and services with `FindByID`; both leave
    // the set on record 1.
    CCustomersSet customers(theSession().Context(), Db());
    ASSERT_TRUE(customers.OpenByID(1));
    EXPECT_EQ(customers.GetFieldText(68), QStringLiteral("O'Brien"));
    // The company has no column code in the list above, so it is read only through `Text`.
    EXPECT_EQ(customers.Text(CContactSet::Company), QStringLiteral("O'Brien & Sons"));
    EXPECT_EQ(customers.GetFieldText(61), QStringLiteral("ob@example.org"));
    EXPECT_EQ(customers.GetFieldText(62), QStringLiteral("sales@example.org"));
    EXPECT_EQ(customers.GetFieldText(59), QStringLiteral("IL"));
    EXPECT_EQ(customers.GetFieldText(58), QStringLiteral("62701"));

    CDealersSet dealers(theSession().Context(), Db());
    ASSERT_TRUE(dealers.FindByID(1));
    EXPECT_EQ(dealers.GetFieldText(61), QStringLiteral("sales@joe.example"));
    EXPECT_EQ(dealers.GetFieldText(62), QStringLiteral("help@joe.example"));
    // Notes are reached through `Text`; for dealers `GetFieldText(22)` does not return them.
    EXPECT_EQ(dealers.Text(CContactSet::Notes), QStringLiteral("Fair prices"));

    CGradingServicesSet services(theSession().Context(), Db());
    ASSERT_TRUE(services.FindByID(1));
    EXPECT_EQ(services.GetFieldText(59), QStringLiteral("FL"));
    EXPECT_EQ(services.GetFieldText(58), QStringLiteral("33101"));
}

// Each text column of the three tables reaches its own field, whatever the
// table calls it, the key its key.
TEST_F(ContactSets, EveryStoredColumnIsBoundToItsField)
{
    // Each case names a table, its key column, how to build its set, and the stored column names
    // with the fields they must fill.
    struct Case
    {
        const char* table;
        const char* keyColumn;
        std::function<std::unique_ptr<CContactSet>(CDaoDatabase*)> make;
        QList<QPair<const char*, Field>> columns;
    };
    // Dealers and grading services share these column names. Only the name column differs, and it
    // is put in front by `prepend`.
    const QList<QPair<const char*, Field>> firm = {{"WebSite", CContactSet::WebSite},
                                                   {"SalesEmail", CContactSet::Email1},
                                                   {"TechSupportEmail", CContactSet::Email2},
                                                   {"Phone", CContactSet::Phone},
                                                   {"PostalCode", CContactSet::PostalCode},
                                                   {"Region", CContactSet::Region},
                                                   {"Fax", CContactSet::Fax},
                                                   {"Country", CContactSet::Country},
                                                   {"ContactTitle", CContactSet::ContactTitle},
                                                   {"ContactName", CContactSet::ContactName},
                                                   {"Address", CContactSet::Address},
                                                   {"City", CContactSet::City},
                                                   {"Notes", CContactSet::Notes}};
    QList<QPair<const char*, Field>> dealers = firm;
    dealers.prepend({"DealerName", CContactSet::Name});
    QList<QPair<const char*, Field>> services = firm;
    services.prepend({"GradingServiceName", CContactSet::Name});
    const Case cases[] = {
        {"Customers",
         "CustomerID",
         kKinds[0].make,
         {{"CustomerName", CContactSet::Name},
          {"CompanyName", CContactSet::Company},
          {"Email", CContactSet::Email1},
          {"Email2", CContactSet::Email2},
          {"WebSite", CContactSet::WebSite},
          {"Address", CContactSet::Address},
          {"City", CContactSet::City},
          {"Region", CContactSet::Region},
          {"PostalCode", CContactSet::PostalCode},
          {"Country", CContactSet::Country},
          {"ContactName", CContactSet::ContactName},
          {"ContactTitle", CContactSet::ContactTitle},
          {"Phone", CContactSet::Phone},
          {"Fax", CContactSet::Fax},
          {"Notes", CContactSet::Notes}}},
        {"Dealers", "DealerId", kKinds[1].make, dealers},
        {"GradingServices", "GradingServiceID", kKinds[2].make, services},
    };
    // The row is inserted under this key and opened by it, so the `m_lKey` check below proves the
    // key column is bound too.
    constexpr qint32 kKey = 77;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.table);
        // Column names and values are built in step. Each value is unique, e.g. `'City of
        // Dealers'`, so a field bound to the wrong column would show another column's text.
        QStringList names{QStringLiteral("[%1]").arg(QLatin1String(c.keyColumn))};
        QStringList values{QString::number(kKey)};
        for (const auto& column : c.columns) {
            names << QStringLiteral("[%1]").arg(QLatin1String(column.first));
            values << QStringLiteral("'%1 of %2'").arg(QLatin1String(column.first), QLatin1String(c.table));
        }
        Exec(QStringLiteral("INSERT INTO [%1] (%2) VALUES (%3)")
                 .arg(QLatin1String(c.table), names.join(u','), values.join(u',')));
        std::unique_ptr<CContactSet> set = c.make(Db());
        // `OpenOnKey` is the only way this test reaches the new row. If it fails, none of the
        // field checks below can run.
        ASSERT_TRUE(set->OpenOnKey(kKey));
        EXPECT_EQ(set->m_lKey, kKey);
        for (const auto& column : c.columns)
            EXPECT_EQ(set->Text(column.second),
                      QStringLiteral("%1 of %2").arg(QLatin1String(column.first), QLatin1String(c.table)))
                << column.first;
    }
}

// Maps each code to a column name per table. Code -1 gives the key column, and -2 also gives the
// key column for dealers and services but is empty for customers. Unknown codes give an empty
// name.
TEST_F(ContactSets, FieldNamesByCode)
{
    const struct
    {
        int code;
        const char* customers;
        const char* dealers;
        const char* services;
    } kNames[] = {
        {-1, "CustomerID", "DealerId", "GradingServiceID"},
        {-2, "", "DealerId", "GradingServiceID"},
        {61, "Email", "SalesEmail", "SalesEmail"},
        {62, "Email2", "TechSupportEmail", "TechSupportEmail"},
        {68, "CustomerName", "DealerName", "GradingServiceName"},
        {56, "Address", "Address", "Address"},
        {57, "City", "City", "City"},
        {58, "PostalCode", "PostalCode", "PostalCode"},
        {59, "Region", "Region", "Region"},
        {60, "WebSite", "WebSite", "WebSite"},
        {63, "ContactName", "ContactName", "ContactName"},
        {64, "ContactTitle", "ContactTitle", "ContactTitle"},
        {65, "Phone", "Phone", "Phone"},
        {66, "Fax", "Fax", "Fax"},
        {67, "Country", "Country", "Country"},
        {22, "", "", ""},
        {0, "", "", ""},
        {69, "", "", ""},
    };
    // The sets are made without a database, which shows `GetFieldName` needs no open set.
    CCustomersSet customers(theSession().Context(), nullptr);
    CDealersSet dealers(theSession().Context(), nullptr);
    CGradingServicesSet services(theSession().Context(), nullptr);
    for (const auto& n : kNames) {
        SCOPED_TRACE(n.code);
        EXPECT_EQ(customers.GetFieldName(n.code), QLatin1String(n.customers));
        EXPECT_EQ(dealers.GetFieldName(n.code), QLatin1String(n.dealers));
        EXPECT_EQ(services.GetFieldName(n.code), QLatin1String(n.services));
    }
}

TEST_F(ContactSets, CompareIgnoresCaseFollowsDirectionAndLeavesUnknownCodesEqual)
{
    CCustomersSet a(theSession().Context(), nullptr);
    CCustomersSet b(theSession().Context(), nullptr);
    a.Text(CContactSet::Name) = QStringLiteral("obrien");
    b.Text(CContactSet::Name) = QStringLiteral("OBRIEN");
    a.Text(CContactSet::Phone) = QStringLiteral("555-0100");
    b.Text(CContactSet::Phone) = QStringLiteral("555-0200");
    // "obrien" and "OBRIEN" compare equal, because the comparison ignores case.
    EXPECT_EQ(a.CompareByColumn(&b, 68, 1), 0);
    // In direction 1 the smaller phone "555-0100" sorts first (-1). Direction 2 reverses this to
    // 1, and swapping the operands flips it back to -1.
    EXPECT_EQ(a.CompareByColumn(&b, 65, 1), -1);
    EXPECT_EQ(a.CompareByColumn(&b, 65, 2), 1);
    EXPECT_EQ(b.CompareByColumn(&a, 65, 2), -1);
    // Unknown codes give no order at all, in either direction.
    for (quint16 code : {quint16(0), quint16(22), quint16(99)}) {
        EXPECT_EQ(a.CompareByColumn(&b, code, 1), 0) << code;
        EXPECT_EQ(b.CompareByColumn(&a, code, 2), 0) << code;
    }
    // Direction 0 asks the column model.
    testsupport::ScopedCollectionModel model(theSession());
    model.sortDirection = 2;
    EXPECT_EQ(a.CompareByColumn(&b, 65, 0), 1);
    model.sortDirection = 1;
    EXPECT_EQ(a.CompareByColumn(&b, 65, 0), -1);
}

TEST_F(ContactSets, FindByNameQuotesTheNameAndIgnoresCase)
{
    // A key of 0 means the name is not found and the set must be left closed.
    const struct
    {
        const char* label;
        std::function<std::unique_ptr<CContactSet>(CDaoDatabase*)> make;
        const char* name;
        qint32 key;
    } kCases[] = {
        {"customer with apostrophe", kKinds[0].make, "O'Brien", 1},
        {"customer in other case", kKinds[0].make, "o'brien", 1},
        {"customer with percent", kKinds[0].make, "100% Notes", 2},
        {"customer missing", kKinds[0].make, "O'Brian", 0},
        {"dealer with apostrophe", kKinds[1].make, "JOE'S NOTES", 1},
        {"dealer missing", kKinds[1].make, "Joe", 0},
        {"wildcard is no wildcard", kKinds[1].make, "50*", 0},
        {"service", kKinds[2].make, "pmg", 1},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.label);
        auto set = c.make(Db());
        EXPECT_EQ(set->FindByName(QString::fromUtf8(c.name)), c.key);
        EXPECT_EQ(set->IsOpen(), c.key != 0);
        if (c.key != 0) {
            EXPECT_EQ(set->GetID(), c.key);
        }
    }
    // Look-ups that find nothing show no message.
    EXPECT_TRUE(Messages().isEmpty());
}

TEST_F(ContactSets, FindByIdAndOpenById)
{
    CDealersSet dealers(theSession().Context(), Db());
    EXPECT_TRUE(dealers.FindByID(2));
    EXPECT_EQ(dealers.Text(CContactSet::Name), QStringLiteral("50% Off"));
    // A failed `FindByID` also closes the set, as the next line checks.
    EXPECT_FALSE(dealers.FindByID(42));
    EXPECT_FALSE(dealers.IsOpen());

    CCustomersSet customers(theSession().Context(), Db());
    EXPECT_FALSE(customers.OpenByID(42));
    EXPECT_FALSE(customers.IsOpen());
    ASSERT_TRUE(customers.OpenByID(3));
    // `OpenByID` opens the set filtered to that one key, so it holds exactly one record.
    EXPECT_EQ(customers.GetRecordCount(), 1);
    // An open set is not filtered again.
    EXPECT_TRUE(customers.OpenByID(42));
    EXPECT_EQ(customers.GetID(), 3);

    // A set made without a database opens on the session's.
    CGradingServicesSet detached(theSession().Context(), nullptr);
    EXPECT_TRUE(detached.OpenByID(1));
    EXPECT_EQ(detached.Text(CContactSet::Name), QStringLiteral("PMG"));

    // The details view's opener: a set on the record, none once it is gone.
    EXPECT_EQ(CCustomersSet::OpenRecord(theSession().Context(), 4)->GetID(), 4);
    EXPECT_EQ(CDealersSet::OpenRecord(theSession().Context(), 9), nullptr);
}

// A list's open set moves to a record by key and stays open when the key is
// gone; a closed set finds nothing and stays closed.
TEST_F(ContactSets, LocateRecordMovesAnOpenSetOnly)
{
    for (const Kind& kind : kKinds) {
        SCOPED_TRACE(kind.label);
        auto set = kind.make(Db());
        // On a closed set `LocateRecord` fails and does not open the set.
        EXPECT_FALSE(set->LocateRecord(1));
        EXPECT_FALSE(set->IsOpen());
        set->Open();
        // Going to 2 and then back to 1 checks the move works in both directions.
        for (const qint32 key : {2, 1}) {
            EXPECT_TRUE(set->LocateRecord(key));
            EXPECT_EQ(set->GetID(), key);
        }
        // A missing key fails but leaves the set open where it was.
        EXPECT_FALSE(set->LocateRecord(42));
        EXPECT_TRUE(set->IsOpen());
    }
    EXPECT_TRUE(Messages().isEmpty());
}

TEST_F(ContactSets, FindBookmarkByIdKeepsThePosition)
{
    CCustomersSet customers(theSession().Context(), Db());
    customers.Open();
    // Position 1 holds customer 2 (positions start at 0). Customer 4 sits at position 3, and the
    // look-up leaves the cursor at 1.
    customers.SetAbsolutePosition(1);
    EXPECT_EQ(customers.FindBookmarkByID(4), 3);
    EXPECT_EQ(customers.GetAbsolutePosition(), 1);
    EXPECT_EQ(customers.GetID(), 2);
    // A key that is not in the set gives -1, and the position is still unchanged.
    EXPECT_EQ(customers.FindBookmarkByID(77), -1);
    EXPECT_EQ(customers.GetAbsolutePosition(), 1);

    CGradingServicesSet services(theSession().Context(), Db());
    services.Open();
    EXPECT_EQ(services.FindBookmarkByID(1), -1);
    EXPECT_EQ(services.FindBookmarkByID(2), -1);
}

TEST_F(ContactSets, CopyFromKeepsTheTargetsNotes)
{
    CDealersSet source(theSession().Context(), Db());
    ASSERT_TRUE(source.FindByID(1));
    CDealersSet copy(theSession().Context(), nullptr);
    copy.Text(CContactSet::Notes) = QStringLiteral("mine");
    // `CopyFrom` returns the target. It takes the key and the other fields from the source but
    // leaves the target's notes alone.
    EXPECT_EQ(&copy.CopyFrom(source), &copy);
    EXPECT_EQ(copy.GetID(), 1);
    EXPECT_EQ(copy.Text(CContactSet::Name), QStringLiteral("Joe's Notes"));
    EXPECT_EQ(copy.Text(CContactSet::Email2), QStringLiteral("help@joe.example"));
    EXPECT_EQ(copy.Text(CContactSet::Fax), QStringLiteral("555-0201"));
    EXPECT_EQ(copy.Text(CContactSet::Notes), QStringLiteral("mine"));
}

TEST_F(ContactSets, SetFieldTextCutsToLengthAndDealersTakeTheComments)
{
    CCustomersSet customer(theSession().Context(), nullptr);
    // The third argument is the largest length kept, so "abcdef" with 3 stores "abc".
    customer.SetFieldText(68, QStringLiteral("abcdef"), 3);
    // Code 22 stores notes only for dealers; a customer ignores it and its notes stay empty.
    customer.SetFieldText(22, QStringLiteral("notes"), 10);
    EXPECT_EQ(customer.Text(CContactSet::Name), QStringLiteral("abc"));
    EXPECT_TRUE(customer.Text(CContactSet::Notes).isEmpty());
    CDealersSet dealer(theSession().Context(), nullptr);
    dealer.SetFieldText(22, QStringLiteral("notes"), 10);
    EXPECT_EQ(dealer.Text(CContactSet::Notes), QStringLiteral("notes"));
}

TEST_F(ContactSets, PicturePaths)
{
    // Customer and dealer pictures live in the product's "NoteImages" folder, which must exist for
    // the paths below to be compared.
    const QString images = GetProductFolder(QStringLiteral("NoteImages"));
    ASSERT_FALSE(images.isEmpty());
    CCustomersSet customer(theSession().Context(), nullptr);
    customer.m_lKey = 5;
    // Names follow `<kind><key>(<n>).jpg`. Number 4 gives a path, while 0 and 5 give an empty
    // string, as the next two checks show.
    EXPECT_EQ(customer.GetImagePath(4), QDir(images).filePath(QStringLiteral("Customer5(4).jpg")));
    EXPECT_EQ(customer.GetImagePath(0), QString());
    EXPECT_EQ(customer.GetImagePath(5), QString());
    CDealersSet dealer(theSession().Context(), nullptr);
    dealer.m_lKey = 12;
    EXPECT_EQ(dealer.GetImagePath(2), QDir(images).filePath(QStringLiteral("Dealer12(2).jpg")));
    CGradingServicesSet service(theSession().Context(), nullptr);
    service.m_lKey = 5;
    // Grading service pictures go to the catalog images folder from the settings instead.
    EXPECT_EQ(service.GetImagePath(4), QDir(theSession().Settings().GetCatalogImagesFolder())
                                           .filePath(QStringLiteral("GradingService5(4).jpg")));
}

// Records notes refer to stay and are named, each with its count, in one
// message; the others go in one statement.
TEST_F(ContactSets, DeleteRecordsRefusesReferencedRecordsInOneMessage)
{
    // Scripts the single refusal message with OK.
    m_prompts.AnswerMessage(IDOK);
    CCustomersSet customers(theSession().Context(), Db());
    customers.Open();
    // `DeleteRecords` still returns true when some records are refused. Customers 1 and 3 are
    // referenced and stay, while 4 is deleted, leaving 1, 2 and 3.
    EXPECT_TRUE(customers.DeleteRecords({1, 4, 3}));
    EXPECT_EQ(Ints(QStringLiteral("SELECT [CustomerID] FROM [Customers] ORDER BY [CustomerID]")),
              (QList<qint32>{1, 2, 3}));
    ASSERT_EQ(Messages().size(), 1);
    // One line per refused record, in the order the keys were given, each naming the record and
    // its count of referencing Coin records.
    EXPECT_EQ(Messages().first(),
              QStringLiteral("O'Brien cannot be deleted as it is referenced by 1 Coin record(s)\n"
                             "<b>Bold</b> cannot be deleted as it is referenced by 1 Coin "
                             "record(s)"));

    // Notes in the trash can count too; nothing referenced: no message.
    m_prompts.AnswerMessage(
        IDOK, QStringLiteral("50% Off cannot be deleted as it is referenced by 2 Coin record(s)"));
    CDealersSet dealers(theSession().Context(), Db());
    // Dealer 2 is refused with its count of 2, while dealer 3 is deleted.
    EXPECT_TRUE(dealers.DeleteRecords({2, 3}));
    EXPECT_EQ(Ints(QStringLiteral("SELECT [DealerId] FROM [Dealers] ORDER BY [DealerId]")),
              (QList<qint32>{1, 2}));

    CGradingServicesSet services(theSession().Context(), Db());
    // Service 2 has no references, so it is deleted and the message count stays at the two shown
    // before.
    EXPECT_TRUE(services.DeleteRecords({2}));
    EXPECT_EQ(Ints(QStringLiteral("SELECT [GradingServiceID] FROM [GradingServices]")), QList<qint32>{1});
    EXPECT_EQ(Messages().size(), 2);
}

TEST_F(ContactSets, CanDeleteSelectionChecksTheCurrentRecord)
{
    CDealersSet dealers(theSession().Context(), Db());
    ASSERT_TRUE(dealers.FindByID(1));
    m_prompts.AnswerMessage(
        IDOK, QStringLiteral("Joe's Notes cannot be deleted as it is referenced by 2 Coin record(s)"));
    // Dealer 1 is referenced, so the check refuses it with the scripted message.
    EXPECT_FALSE(dealers.CanDeleteSelection());
    ASSERT_TRUE(dealers.FindByID(3));
    // For the unreferenced dealer 3 the check succeeds, and the record is gone from the table
    // afterwards.
    EXPECT_TRUE(dealers.CanDeleteSelection());
    EXPECT_EQ(Ints(QStringLiteral("SELECT Count(*) FROM [Dealers] WHERE [DealerId] = 3")), QList<qint32>{0});
}

// ---- editing

class RecordingEditor : public IReferenceEditor
{
public:
    // Records which record the dialog was asked to edit and answers true, as if the edit were
    // accepted.
    bool EditReference(CDisplayRecord& record) override
    {
        edited.append(&record);
        return true;
    }
    QList<CDisplayRecord*> edited;
};

class RecordingView : public CView
{
public:
    // Keeps each hint code and the recordset it carries, so the test can tell which update was
    // sent for which set.
    void OnUpdate(CView*, int lHint, const CHintObject& hint) override
    {
        hints.append(lHint);
        sets.append(hint.GetRecordset());
    }
    QList<int> hints;
    QList<CDaoRecordset*> sets;
};

TEST_F(ContactSets, EditRecordOpensTheDialogThenRedrawsOrShowsTheRecord)
{
    TestDataDocument doc;
    RecordingView view;
    doc.AddView(&view);
    RecordingEditor editor;
    // The editor is installed on the session only for these three calls, and reset to `nullptr`
    // before it goes out of scope.
    theSession().Run().SetReferenceEditor(&editor);

    CCustomersSet customers(theSession().Context(), Db());
    CDealersSet dealers(theSession().Context(), Db());
    CGradingServicesSet services(theSession().Context(), Db());
    customers.EditRecord();
    dealers.EditRecord();
    services.EditRecord();
    theSession().Run().SetReferenceEditor(nullptr);

    EXPECT_EQ(editor.edited, (QList<CDisplayRecord*>{&customers, &dealers, &services}));
    // Customers and grading services ask for a details redraw with no recordset, while dealers ask
    // to show the record and pass their own set.
    EXPECT_EQ(view.hints, (QList<int>{kHintRedrawDetails, kHintShowRecord, kHintRedrawDetails}));
    EXPECT_EQ(view.sets, (QList<CDaoRecordset*>{nullptr, &dealers, nullptr}));
    doc.RemoveView(&view);
}

} // namespace
