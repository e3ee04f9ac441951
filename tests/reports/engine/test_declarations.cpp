// The program's report data as the job receives it: eight tables, two
// relations, forty sort orders, every field with its type code and sample,
// and the variables of label and file-card projects.
#include "report_fixture.h"
#include "res/schema/storedfields.h"

#include <QSet>

using namespace rpt;
using namespace rtest;

namespace {

// Builds a job, declares the list data with a fixed context, and returns the declarations by
// value, so the tests can read them after the local job is gone. The two dates become the samples
// of Start_Date and End_Date, and the picture path becomes the sample of NationalNote.Checkbox, as
// the tests below expect.
CReportDeclarations ListDeclarations()
{
    CReportJob job;
    job.OpenJob(-1);
    ReportDataContext ctx;
    ctx.startDate = QStringLiteral("20240303");
    ctx.endDate = QStringLiteral("20240409");
    ctx.notCheckedPath = QStringLiteral("/opt/marrowdale/NotChecked.BMP");
    DeclareReportData(job, ctx);
    return job.Declarations();
}

} // namespace

TEST(Declarations, TablesRelationsAndSortOrders)
{
    const CReportDeclarations d = ListDeclarations();
    QStringList tables;
    // Root tables get a star, so one joined string fixes both the declaration order and that only
    // BankNote and Database are roots.
    for (const DeclaredTable& t : d.Tables())
        tables.append(t.id + (t.root ? QStringLiteral("*") : QString()));
    EXPECT_EQ(
        tables.join(QLatin1Char(' ')),
        QStringLiteral("BankNote* NotebookItem Attachment Dealer Customer Database* Values NationalNote"));
    // Relations are checked by position: Asset2NotebookItems must come first and Asset2Attachment
    // second.
    ASSERT_EQ(d.Relations().size(), 2);
    EXPECT_EQ(d.Relations()[0].id, QStringLiteral("Asset2NotebookItems"));
    EXPECT_EQ(d.Relations()[0].childTable, QStringLiteral("NotebookItem"));
    EXPECT_EQ(d.Relations()[1].id, QStringLiteral("Asset2Attachment"));
    EXPECT_EQ(d.Relations()[1].parentTable, QStringLiteral("BankNote"));

    ASSERT_EQ(d.SortOrders().size(), 40);
    // 7 + 23 + 5 + 5 make all 40 orders, so no other table may declare any, Customer included; a
    // failing count names its table through the streamed message.
    const struct
    {
        const char* table;
        int count;
    } perTable[] = {{"NationalNote", 7}, {"BankNote", 23}, {"Database", 5}, {"Values", 5}, {"Customer", 0}};
    for (const auto& c : perTable)
        EXPECT_EQ(d.SortOrdersOf(QString::fromLatin1(c.table)).size(), c.count) << c.table;
    // The indices follow from the blocks: NationalNote's seven orders sit at 0 to 6, so index 5 is
    // one of them, and BankNote's block begins at 7 with Country. Index 39, the last, is from
    // Values.
    EXPECT_EQ(d.SortOrders()[0].id, QStringLiteral("NationalNote.City"));
    EXPECT_EQ(d.SortOrders()[5].displayText, QStringLiteral("State > City > Charter#"));
    EXPECT_EQ(d.SortOrders()[7].id, QStringLiteral("BankNote.Country"));
    EXPECT_EQ(d.SortOrders()[7].displayText, QStringLiteral("Country"));
    // Every order is offered by a caption, never by its name.
    for (const DeclaredSortOrder& s : d.SortOrders())
        EXPECT_FALSE(s.displayText.contains(u'.')) << s.id.toStdString();
    EXPECT_EQ(d.SortOrders()[39].id, QStringLiteral("Values.Series"));
}

TEST(Declarations, FieldsHaveTheirTypeCodeAndSample)
{
    const CReportDeclarations d = ListDeclarations();
    // Each case fixes a field's type code and sample, and that it is not a variable. An empty
    // sample means the field has none, as with ID, DateSold and the pictures, while
    // NationalNote.Checkbox carries the context's picture path.
    const struct
    {
        const char* name;
        quint32 code;
        const char* sample;
    } cases[] = {
        {"BankNote.Country", kTypeText, "Country"},
        {"BankNote.KLNumber", kTypeText, "Krause-Lemke #"},
        {"BankNote.MyCatNum", kTypeText, "My Cat#"},
        {"BankNote.ItemDetail", kTypeHtml, "<html><body>Item Detail</body></html>"},
        {"BankNote.Cost", kTypeNumber, "10.00"},
        {"BankNote.Value", kTypeNumber, "50.00"},
        {"BankNote.ID", kTypeInteger, ""},
        {"BankNote.Quantity", kTypeInteger, "1"},
        {"BankNote.Sell", kTypeBool, "F"},
        {"BankNote.DateSold", kTypeDate, ""},
        {"BankNote.Image4", kTypePicture, ""},
        {"BankNote.BarCode128", kTypeCode128, "Code 128"},
        {"BankNote.BarCode39", kTypeCode39, "Code 39"},
        {"BankNote.PathVarietyImageBack", kTypeText, ""},
        {"Database.QuantityOwnedInt", kTypeInteger, "1"},
        {"Database.OwnedCheckbox", kTypePicture, ""},
        {"Values.VarietyDenomination", kTypeText, "Var. Denom,"},
        {"Values.CH-CU", kTypeText, "CH-CU"},
        {"Customer.Email2", kTypeText, "Email 2"},
        {"Dealer.SupportEmail", kTypeText, "Support Email"},
        {"Dealer.Image3", kTypePicture, ""},
        {"Attachment.Path", kTypeText, "Path"},
        {"NotebookItem.Cost", kTypeNumber, "100"},
        {"NotebookItem.ItemDate", kTypeDate, ""},
        {"NationalNote.CharterNumber", kTypeNumber, "Charter #"},
        {"NationalNote.Checkbox", kTypePicture, "/opt/marrowdale/NotChecked.BMP"},
    };
    for (const auto& c : cases) {
        // ASSERT stops the test at the first missing name, because the checks after it dereference
        // n.
        const DeclaredName* n = d.FindName(QString::fromLatin1(c.name));
        ASSERT_NE(n, nullptr) << c.name;
        EXPECT_EQ(n->typeCode, c.code) << c.name;
        EXPECT_EQ(n->sample, QString::fromUtf8(c.sample)) << c.name;
        EXPECT_FALSE(n->variable) << c.name;
    }
    // These names must not be declared in the list data at all; the card data below does declare
    // the two eBay names.
    for (const char* undeclared : {"BankNote.eBayCurrent", "BankNote.eBayCompleted",
                                   "BankNote.AttachmentsTable", "Database.TypeID", "BankNote.Year"})
        EXPECT_EQ(d.FindName(QString::fromLatin1(undeclared)), nullptr) << undeclared;
    // Every declared field of the data tables, in the program's block order.
    int fields = 0;
    // Variables add nothing, so only table fields are counted.
    for (const DeclaredName& n : d.Names())
        fields += n.variable ? 0 : 1;
    // The note's 70, and one for each text of the notes declared later that
    // prints.
    int notes = 70;
    // Adds one for each note field that passes IsAddedNoteText and also carries the kReport role;
    // a field lacking either adds nothing.
    for (const storedfields::Field& field : storedfields::NoteFields())
        notes += storedfields::IsAddedNoteText(field) && (field.roles & storedfields::kReport) ? 1 : 0;
    // The fixed blocks after the note's add up to 109 (27 + 34 + 18 + 18 + 3 + 4 + 5), so with no
    // added texts the list holds 179 fields.
    EXPECT_EQ(fields, notes + 27 + 34 + 18 + 18 + 3 + 4 + 5);
    // Names begins with the three variables at indices 0 to 2, so the first field is at index 3.
    EXPECT_EQ(d.Names()[3].name, QStringLiteral("Attachment.Description"))
        << "fields start after the three variables";
    // QList::value returns an empty string past the end, so a Dealer list shorter than fifteen
    // names fails the comparison instead of reading out of range.
    EXPECT_EQ(d.FieldNamesOf(QStringLiteral("Dealer")).value(14), QStringLiteral("Dealer.Image1"));
}

TEST(Declarations, ListVariablesCarryTheTitleAndTheDateRange)
{
    const CReportDeclarations d = ListDeclarations();
    const DeclaredName* title = d.FindName(QStringLiteral("Marrowdale_Report_Title"));
    ASSERT_NE(title, nullptr);
    EXPECT_TRUE(title->variable);
    EXPECT_EQ(title->sample, QStringLiteral("Marrowdale Report Title"));
    const DeclaredName* start = d.FindName(QStringLiteral("Start_Date"));
    const DeclaredName* end = d.FindName(QStringLiteral("End_Date"));
    ASSERT_TRUE(start && end);
    EXPECT_EQ(start->typeCode, kTypeDate);
    EXPECT_EQ(start->sample, QStringLiteral("20240303"));
    EXPECT_EQ(end->sample, QStringLiteral("20240409"));
    // Reading the sample back through Value::FromDefined with the declared date code gives a real
    // date: 20240303 becomes QDate(2024, 3, 3).
    const Value v = Value::FromDefined(start->sample, start->typeCode);
    EXPECT_EQ(v.date, QDate(2024, 3, 3));
}

TEST(Declarations, CardsAndLabelsGetTheNotesAsVariables)
{
    CReportJob job;
    job.OpenJob(-1);
    // Card and label data declare no tables and no sort orders, and every name is a variable, the
    // note's fields included.
    DeclareCardData(job);
    const CReportDeclarations& d = job.Declarations();
    EXPECT_TRUE(d.Tables().isEmpty());
    EXPECT_TRUE(d.SortOrders().isEmpty());
    for (const DeclaredName& n : d.Names())
        EXPECT_TRUE(n.variable) << n.name.toStdString();
    // A nullptr sample marks a name that must stay undeclared. The samples differ from the list
    // data's: MyCatNum is My Catalog Number here against My Cat# there, and the two eBay names
    // exist only here.
    const struct
    {
        const char* name;
        const char* sample; // nullptr: not declared
    } cases[] = {
        {"BankNote.MyCatNum", "My Catalog Number"},
        {"BankNote.NationalState", "Mint"},
        {"BankNote.eBayCurrent", "<html><body>Search eBay\u2122 Current Auctions</body></html>"},
        {"BankNote.eBayCompleted", "<html><body>Search eBay\u2122 Completed Auctions</body></html>"},
        {"BankNote.BarCode39", "Code 39"},
        {"BankNote.Country", "Country"},
        {"BankNote.PathVarietyImageFront", nullptr},
        {"BankNote.AttachmentsTable", nullptr},
        {"Start_Date", nullptr},
        {"Marrowdale_Report_Title", "Marrowdale Report Title"},
    };
    for (const auto& c : cases) {
        const DeclaredName* n = d.FindName(QString::fromLatin1(c.name));
        if (!c.sample) {
            EXPECT_EQ(n, nullptr) << c.name;
            continue;
        }
        ASSERT_NE(n, nullptr) << c.name;
        EXPECT_EQ(n->sample, QString::fromUtf8(c.sample)) << c.name;
    }
    // The last name fixes where the declaration order ends.
    EXPECT_EQ(d.Names().last().name, QStringLiteral("BankNote.BarCode39"));
}

TEST(Declarations, CountedNamesFollowTheirLists)
{
    // The note's own columns come from their declaration, each once, beside
    // the 27 names of its catalogue, sets and pictures.
    const QStringList notes = CountedNoteFields();
    int counted = 0;
    // Each field with kCounted must appear exactly once under its reportField; field.name only
    // labels a failure.
    for (const storedfields::Field& field : storedfields::NoteFields()) {
        if (!(field.roles & storedfields::kCounted))
            continue;
        ++counted;
        EXPECT_EQ(notes.count(QLatin1String(field.reportField)), 1) << field.name;
    }
    // Without this, a declaration with no counted field would pass, because the loop would check
    // nothing.
    EXPECT_GT(counted, 0);
    EXPECT_EQ(notes.size(), 27 + counted);
    // A set drops duplicates, so equal sizes mean no name repeats.
    EXPECT_EQ(QSet<QString>(notes.begin(), notes.end()).size(), notes.size()) << "each name once";
    for (const char* name : {"BankNote.Type", "BankNote.Set1", "BankNote.Image4", "BankNote.VarietyImageBack",
                             "BankNote.NationalState", "BankNote.Cost", "BankNote.ShortDesc"})
        EXPECT_TRUE(notes.contains(QLatin1String(name))) << name;
    // Unlike the note's list, the variety list may repeat a name: its 24 entries hold 23 distinct
    // names.
    EXPECT_EQ(CountedVarietyFields().size(), 24) << "23 names, Series asked twice";
    EXPECT_EQ(CountedValueFields().size(), 24);
    // These two note names must stay out of the counted list.
    EXPECT_FALSE(CountedNoteFields().contains(QStringLiteral("BankNote.Description")));
    EXPECT_FALSE(CountedNoteFields().contains(QStringLiteral("BankNote.ID")));
}
