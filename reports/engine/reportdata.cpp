/*
 * Tells a report job which tables, relations, variables, fields and sort orders reports over
 * notes, varieties and values may use, and counts the fields a loaded project actually uses. Fixed
 * arrays of declarations hold a field's name, type code and sample. DeclareFields and DeclareField
 * turn these into job definitions, and a null sample keeps a field out. DeclareReportData builds
 * the full data set for list reports. DeclareCardData gives the note's fields to card and label
 * printing as variables. The Counted*Fields lists feed CountUsedFields, which adds to three
 * counters through IsFieldUsed.
 */
#include "reports/engine/reportdata.h"

#include "reports/engine/reportjob.h"
#include "res/schema/storedfields.h"

namespace rpt {

namespace {

// One-letter aliases of the type codes keep each declaration below on one line; they equal the
// kType constants exactly, so a table entry with T is declared as text.
constexpr quint32 T = kTypeText;
constexpr quint32 N = kTypeNumber;
constexpr quint32 I = kTypeInteger;
constexpr quint32 D = kTypeDate;
constexpr quint32 B = kTypeBool;
constexpr quint32 H = kTypeHtml;
constexpr quint32 P = kTypePicture;

// Each entry is name, type code and sample. An empty sample is still declared with an empty value.
// A null sample (the two eBay fields and AttachmentsTable) makes DeclareFields and the card loop
// skip the entry; DeclareCardData defines the eBay pair itself with its own samples.
const ReportFieldDecl kBankNote[] = {
    {"BankNote.Type", T, "Type"},
    {"BankNote.Denomination", T, "Denomination"},
    {"BankNote.Defects", T, "Defects"},
    {"BankNote.Comments", T, "Comments"},
    {"BankNote.Location", T, "Location"},
    {"BankNote.GradingService", T, "Grading Service"},
    {"BankNote.Dealer", T, "Dealer"},
    {"BankNote.SoldTo", T, "Sold To"},
    {"BankNote.CatalogNumber", T, "Catalog Number"},
    {"BankNote.FriedbergNumber", T, "Friedberg #"},
    {"BankNote.PickNumber", T, "Pick #"},
    {"BankNote.KLNumber", T, "Krause-Lemke #"},
    {"BankNote.MyCatNum", T, "My Cat#"},
    {"BankNote.Signatures", T, "Signatures"},
    {"BankNote.GovtSignatures", T, "GovtSignatures"},
    {"BankNote.BankSignatures", T, "BankSignatures"},
    {"BankNote.Seal", T, "Seal"},
    {"BankNote.Bank", T, "Bank"},
    {"BankNote.City", T, "City"},
    {"BankNote.Printer", T, "Printer"},
    {"BankNote.Signature1", T, "Signature1"},
    {"BankNote.Signature2", T, "Signature2"},
    {"BankNote.NationalCity", T, "National City"},
    {"BankNote.NationalState", T, "National State"},
    {"BankNote.NationalBank", T, "National Bank"},
    {"BankNote.QtyPrinted", T, "Qty Printed"},
    {"BankNote.State", T, "State"},
    {"BankNote.UDF1", T, "User Field 1"},
    {"BankNote.UDF2", T, "User Field 2"},
    {"BankNote.SerialNumber1", T, "Serial #1"},
    {"BankNote.SerialNumber2", T, "Serial #2"},
    {"BankNote.CharterNumber", T, "Charter #"},
    {"BankNote.ShortDesc", T, "Short Desc."},
    {"BankNote.Country", T, "Country"},
    {"BankNote.Grade", T, "Grade"},
    {"BankNote.Variety", T, "Variety"},
    {"BankNote.VarietyDenomination", T, "Variety Denomination"},
    {"BankNote.Series", T, "Series"},
    {"BankNote.Description", T, "Description"},
    {"BankNote.Set1", T, "Set1"},
    {"BankNote.Set2", T, "Set2"},
    {"BankNote.Set3", T, "Set3"},
    {"BankNote.Status", T, "Status"},
    {"BankNote.ItemDetail", H, "<html><body>Item Detail</body></html>"},
    {"BankNote.Cost", N, "10.00"},
    {"BankNote.Value", N, "50.00"},
    {"BankNote.SellingPrice", N, "30.00"},
    {"BankNote.AskingPrice", N, "30.00"},
    {"BankNote.Profit", N, "20.00"},
    {"BankNote.ID", I, ""},
    {"BankNote.Quantity", I, "1"},
    {"BankNote.DenomWeight", N, ""},
    {"BankNote.Sell", B, "F"},
    {"BankNote.DatePurchased", D, ""},
    {"BankNote.DateSold", D, ""},
    {"BankNote.PathImage1", T, ""},
    {"BankNote.PathImage2", T, ""},
    {"BankNote.PathImage3", T, ""},
    {"BankNote.PathImage4", T, ""},
    {"BankNote.HasImages", B, "F"},
    {"BankNote.Image1", P, ""},
    {"BankNote.Image2", P, ""},
    {"BankNote.Image3", P, ""},
    {"BankNote.Image4", P, ""},
    {"BankNote.VarietyImageFront", P, ""},
    {"BankNote.VarietyImageBack", P, ""},
    {"BankNote.BarCode128", kTypeCode128, "Code 128"},
    {"BankNote.BarCode39", kTypeCode39, "Code 39"},
    {"BankNote.PathVarietyImageFront", T, ""},
    {"BankNote.PathVarietyImageBack", T, ""},
    {"BankNote.eBayCurrent", H, nullptr},
    {"BankNote.eBayCompleted", H, nullptr},
    {"BankNote.AttachmentsTable", H, nullptr},
};

// Database.TypeID has a null sample, so DeclareReportData never declares it as a field, although
// CountedVarietyFields still asks the job whether it is used.
const ReportFieldDecl kDatabase[] = {
    {"Database.FriedbergNumber", T, "Friedberg #"},
    {"Database.PickNumber", T, "Pick #"},
    {"Database.KLNumber", T, "KL #"},
    {"Database.Series", T, "Series"},
    {"Database.Variety", T, "Variety"},
    {"Database.Denomination", T, "Denomination"},
    {"Database.Type", T, "Type"},
    {"Database.Country", T, "Country"},
    {"Database.QuantityOwned", T, "Qty"},
    {"Database.QuantityOwnedInt", I, "1"},
    {"Database.GradesOwned", T, "Owned"},
    {"Database.Seal", T, "Seal"},
    {"Database.Color", T, "Color"},
    {"Database.GovtSignatures", T, "Govt. Signatures"},
    {"Database.BankSignatures", T, "Bank Signatures"},
    {"Database.City", T, "City"},
    {"Database.QtyPrinted", T, "Qty. Printed"},
    {"Database.Rarity", T, "Rarity"},
    {"Database.Bank", T, "Bank"},
    {"Database.Printer", T, "Printer"},
    {"Database.Signatures", T, "Signatures"},
    {"Database.State", T, "State"},
    {"Database.ImageFront", P, ""},
    {"Database.ImageBack", P, ""},
    {"Database.PathImageFront", T, ""},
    {"Database.PathImageBack", T, ""},
    {"Database.OwnedCheckbox", P, ""},
    {"Database.TypeID", T, nullptr},
};

// The grade columns from POOR to GEM-CU use their own caption as their sample, so a designer
// preview shows the grade name in each column.
const ReportFieldDecl kValues[] = {
    {"Values.FriedbergNumber", T, "Friedberg #"},
    {"Values.PickNumber", T, "Pick #"},
    {"Values.KLNumber", T, "KL #"},
    {"Values.Series", T, "Series"},
    {"Values.Variety", T, "Variety"},
    {"Values.Denomination", T, "Denomination"},
    {"Values.Type", T, "Type"},
    {"Values.TypeID", T, "TypeID"},
    {"Values.Country", T, "Country"},
    {"Values.QuantityOwned", T, "Qty"},
    {"Values.Bank", T, "Bank"},
    {"Values.BankSignatures", T, "Bank Signatures"},
    {"Values.GovtSignatures", T, "Govt. Signatures"},
    {"Values.Signatures", T, "Signatures"},
    {"Values.Seal", T, "Seal"},
    {"Values.City", T, "City"},
    {"Values.VarietyDenomination", T, "Var. Denom,"},
    {"Values.State", T, "State"},
    {"Values.PathImageFront", T, ""},
    {"Values.PathImageBack", T, ""},
    {"Values.ImageFront", P, ""},
    {"Values.ImageBack", P, ""},
    {"Values.OwnedCheckbox", P, ""},
    {"Values.POOR", T, "POOR"},
    {"Values.FAIR", T, "FAIR"},
    {"Values.G", T, "G"},
    {"Values.VG", T, "VG"},
    {"Values.F", T, "F"},
    {"Values.VF", T, "VF"},
    {"Values.EF", T, "EF"},
    {"Values.AU", T, "AU"},
    {"Values.UNC", T, "UNC"},
    {"Values.CH-CU", T, "CH-CU"},
    {"Values.GEM-CU", T, "GEM-CU"},
};

// The layout matters to DeclareReportData: the first 14 entries are texts and the last 4 are
// pictures, and it declares the two groups in separate calls split at index 14.
const ReportFieldDecl kCustomer[] = {
    {"Customer.Name", T, "Name"},
    {"Customer.WebSite", T, "Web-Site"},
    {"Customer.Email", T, "Email"},
    {"Customer.Email2", T, "Email 2"},
    {"Customer.Phone", T, "Phone"},
    {"Customer.ContactName", T, "Contact Name"},
    {"Customer.ContactTitle", T, "Contact Title"},
    {"Customer.Address", T, "Address"},
    {"Customer.City", T, "City"},
    {"Customer.Region", T, "Region"},
    {"Customer.PostalCode", T, "Postal Code"},
    {"Customer.Country", T, "Country"},
    {"Customer.Fax", T, "Fax"},
    {"Customer.Notes", T, "Notes"},
    {"Customer.Image1", P, ""},
    {"Customer.Image2", P, ""},
    {"Customer.Image3", P, ""},
    {"Customer.Image4", P, ""},
};

// This table has the same 14 texts then 4 pictures layout as kCustomer, and DeclareReportData
// splits it at the same index.
const ReportFieldDecl kDealer[] = {
    {"Dealer.Name", T, "Name"},
    {"Dealer.WebSite", T, "Web-Site"},
    {"Dealer.SalesEmail", T, "Sales Email"},
    {"Dealer.SupportEmail", T, "Support Email"},
    {"Dealer.Phone", T, "Phone"},
    {"Dealer.ContactName", T, "Contact Name"},
    {"Dealer.ContactTitle", T, "Contact Title"},
    {"Dealer.Address", T, "Address"},
    {"Dealer.City", T, "City"},
    {"Dealer.Region", T, "Region"},
    {"Dealer.PostalCode", T, "Postal Code"},
    {"Dealer.Country", T, "Country"},
    {"Dealer.Fax", T, "Fax"},
    {"Dealer.Notes", T, "Notes"},
    {"Dealer.Image1", P, ""},
    {"Dealer.Image2", P, ""},
    {"Dealer.Image3", P, ""},
    {"Dealer.Image4", P, ""},
};

// All three attachment fields are texts whose sample is their caption.
const ReportFieldDecl kAttachment[] = {
    {"Attachment.Description", T, "Description"},
    {"Attachment.Notes", T, "Notes"},
    {"Attachment.Path", T, "Path"},
};

// These fields belong to the NotebookItem table, which DeclareReportData relates to BankNote, and
// they are declared first among the data fields after the attachments.
const ReportFieldDecl kNotebookItem[] = {
    {"NotebookItem.Cost", N, "100"},
    {"NotebookItem.ItemDate", D, ""},
    {"NotebookItem.Type", T, "Type"},
    {"NotebookItem.Description", T, "Description"},
};

// The sample of "NationalNote.Checkbox" is a path of the running program.
const ReportFieldDecl kNationalNote[] = {
    {"NationalNote.City", T, "City"},   {"NationalNote.Bank", T, "Bank"},
    {"NationalNote.State", T, "State"}, {"NationalNote.CharterNumber", N, "Charter #"},
    {"NationalNote.Checkbox", P, ""},
};

// The sort orders with the captions the lists show for their columns.
const ReportSortOrderDecl kSortOrders[] = {
    {"NationalNote", "NationalNote.City", "City"},
    {"NationalNote", "NationalNote.Bank", "Bank"},
    {"NationalNote", "NationalNote.State", "State"},
    {"NationalNote", "NationalNote.CharterNumber", "Charter #"},
    {"NationalNote", "NationalNote.State > City > Bank", "State > City > Bank"},
    {"NationalNote", "NationalNote.State > City > Charter #", "State > City > Charter#"},
    {"NationalNote", "NationalNote.State > Bank", "State > Bank"},
    {"BankNote", "BankNote.Country", "Country"},
    {"BankNote", "BankNote.Type", "Type"},
    {"BankNote", "BankNote.Denomination", "Denomination"},
    {"BankNote", "BankNote.DatePurchased", "Date Purchased"},
    {"BankNote", "BankNote.DateSold", "Date Sold"},
    {"BankNote", "BankNote.Quantity", "Quantity"},
    {"BankNote", "BankNote.DenomWeight", "Denomination Weight"},
    {"BankNote", "BankNote.Location", "Location"},
    {"BankNote", "BankNote.Dealer", "Dealer"},
    {"BankNote", "BankNote.Series", "Series"},
    {"BankNote", "BankNote.Status", "Status"},
    {"BankNote", "BankNote.SoldTo", "Sold To"},
    {"BankNote", "BankNote.CatalogNumber", "Catalog Number"},
    {"BankNote", "BankNote.MyCatNum", "My Cat#"},
    {"BankNote", "BankNote.FriedbergNumber", "Friedberg #"},
    {"BankNote", "BankNote.Signatures", "Signatures"},
    {"BankNote", "BankNote.Country > Denomination > Type > FR Number",
     "Country > Denomination > Type > FR Number"},
    {"BankNote", "BankNote.Year", "Year"},
    {"BankNote", "BankNote.Cost", "Cost"},
    {"BankNote", "BankNote.Value", "Value"},
    {"BankNote", "BankNote.SellingPrice", "Selling Price"},
    {"BankNote", "BankNote.AskingPrice", "Asking Price"},
    {"BankNote", "BankNote.Profit", "Profit"},
    {"Database", "Database.Country", "Country"},
    {"Database", "Database.Type", "Type"},
    {"Database", "Database.Series", "Series"},
    {"Database", "Database.DenomWeight", "Denomination Weight"},
    {"Database", "Database.FriedbergNumber", "Friedberg #"},
    {"Values", "Values.Country", "Country"},
    {"Values", "Values.Denomination", "Denomination"},
    {"Values", "Values.FriedbergNumber", "Friedberg #"},
    {"Values", "Values.Type", "Type"},
    {"Values", "Values.Series", "Series"},
};

// Count is deduced from the array, so adding or removing table entries needs no change here. The
// list is a copy, built anew on each call.
template <size_t Count> QList<ReportFieldDecl> ToList(const ReportFieldDecl (&a)[Count])
{
    return QList<ReportFieldDecl>(a, a + Count);
}

// The note's fields, then those of its texts declared after the upgrade's
// layout, sampled by their column's name.
QList<ReportFieldDecl> BankNoteFields()
{
    // The fixed entries come first, so positions in the returned list match kBankNote and any
    // added texts follow them.
    QList<ReportFieldDecl> fields = ToList(kBankNote);
    for (const storedfields::Field& field : storedfields::NoteFields()) {
        // A stored column is added only if it is both an added note text and has the report role.
        // It becomes a text field whose sample is the column's name, and DeclareFields declares it
        // when that sample is not null.
        if (storedfields::IsAddedNoteText(field) && (field.roles & storedfields::kReport))
            fields.append({field.reportField, kTypeText, field.name});
    }
    return fields;
}

// Texts go through DefineField without a code and every other type through DefineFieldTyped. The
// sample is a separate argument so that a caller can replace the table's sample, as
// DeclareReportData does for the national-note checkbox. Names are read as Latin-1 while samples
// are read as UTF-8 by the callers.
void DeclareField(CReportJob& job, const ReportFieldDecl& f, const QString& sample)
{
    const QString name = QString::fromLatin1(f.name);
    if (f.typeCode == kTypeText)
        job.DefineField(name, sample);
    else
        job.DefineFieldTyped(name, sample, f.typeCode);
}

// Declares entries from index from, up to count of them, or to the end when count is negative. For
// example, from 14 with count 4 on the 18-entry dealer list covers indices 14 to 17, the four
// pictures. The indexing is unchecked, so from plus count must not pass the list's size.
void DeclareFields(CReportJob& job, const QList<ReportFieldDecl>& fields, int from = 0, int count = -1)
{
    const int end = count < 0 ? static_cast<int>(fields.size()) : from + count;
    for (int i = from; i < end; ++i) {
        // A null sample skips the entry; an empty string is not null and is declared.
        if (fields[i].sample)
            DeclareField(job, fields[i], QString::fromUtf8(fields[i].sample));
    }
}

// Scans the whole sort-order table and declares only the rows of the named table, in table order.
// A null display falls back to the order's id as its caption.
void DeclareSortOrders(CReportJob& job, const char* table)
{
    for (const ReportSortOrderDecl& s : kSortOrders) {
        if (qstrcmp(s.table, table) == 0)
            job.DeclareSortOrder(QString::fromLatin1(s.table), QString::fromLatin1(s.id),
                                 QString::fromLatin1(s.display ? s.display : s.id));
    }
}

// Joins the table and each name with a dot in the given order, so "BankNote" with "Type" gives
// "BankNote.Type".
QStringList Prefixed(const char* table, std::initializer_list<const char*> names)
{
    QStringList out;
    for (const char* n : names)
        out.append(QStringLiteral("%1.%2").arg(QLatin1String(table), QLatin1String(n)));
    return out;
}

} // namespace

// The order of calls is kept: all tables and both relations first, then the variable, field and
// sort-order sections are started before anything is defined. The title variable is defined
// between the first two of those calls. Within the data, each table's fields precede its sort
// orders, except NationalNote, whose sort orders follow the note fields.
void DeclareReportData(CReportJob& job, const ReportDataContext& context)
{
    // BankNote and Database are declared through DeclareRootTable with the same trailing argument.
    // The other six tables go through DeclareTable with no extra argument.
    job.DeclareRootTable(QStringLiteral("BankNote"), QString(), 1);
    job.DeclareTable(QStringLiteral("NotebookItem"), QString());
    job.DeclareTable(QStringLiteral("Attachment"), QString());
    job.DeclareTable(QStringLiteral("Dealer"), QString());
    job.DeclareTable(QStringLiteral("Customer"), QString());
    job.DeclareRootTable(QStringLiteral("Database"), QString(), 1);
    job.DeclareTable(QStringLiteral("Values"), QString());
    job.DeclareTable(QStringLiteral("NationalNote"), QString());
    // NotebookItem and Attachment are tied to BankNote through the named relations. Dealer,
    // Customer, Values and NationalNote are declared without any relation here.
    job.DeclareRelation(QStringLiteral("NotebookItem"), QStringLiteral("BankNote"),
                        QStringLiteral("Asset2NotebookItems"), QString());
    job.DeclareRelation(QStringLiteral("Attachment"), QStringLiteral("BankNote"),
                        QStringLiteral("Asset2Attachment"), QString());
    job.StartVariableDeclarations();
    job.DefineVariable(QStringLiteral("Marrowdale_Report_Title"), QStringLiteral("Marrowdale Report Title"));
    job.StartFieldDeclarations();
    job.StartSortOrderDeclarations();
    // The date range comes from the caller's context and is declared with the date type, so its
    // sample is whatever dates the context holds.
    job.DefineVariableTyped(QStringLiteral("Start_Date"), context.startDate, kTypeDate);
    job.DefineVariableTyped(QStringLiteral("End_Date"), context.endDate, kTypeDate);

    DeclareFields(job, ToList(kAttachment));
    DeclareFields(job, ToList(kNotebookItem));
    const QList<ReportFieldDecl> national = ToList(kNationalNote);
    // The first four national-note fields use their table samples. Index 4 must stay the Checkbox
    // entry, because its empty table sample is replaced by the context's path.
    DeclareFields(job, national, 0, 4);
    DeclareField(job, national[4], context.notCheckedPath);
    // The customer and dealer texts are declared first, then the dealer pictures and then the
    // customer pictures. The splits at 14 depend on both tables keeping their 14 texts before 4
    // pictures.
    DeclareFields(job, ToList(kCustomer), 0, 14);
    DeclareFields(job, ToList(kDealer), 0, 14);
    DeclareFields(job, ToList(kDealer), 14, 4);
    DeclareFields(job, ToList(kCustomer), 14, 4);
    // This includes the stored note texts that BankNoteFields appends, which the fixed table alone
    // would not declare.
    DeclareFields(job, BankNoteFields());
    DeclareSortOrders(job, "NationalNote");
    DeclareSortOrders(job, "BankNote");
    DeclareFields(job, ToList(kDatabase));
    DeclareSortOrders(job, "Database");
    DeclareFields(job, ToList(kValues));
    DeclareSortOrders(job, "Values");
}

// Declares the note's fields as variables instead of fields, reusing BankNoteFields' names and
// samples. Entries with a null sample, the variety image paths and the bar codes are left out of
// the loop. The eBay pair, ItemDetail and the bar codes get their definitions at fixed points of
// the loop or after it.
void DeclareCardData(CReportJob& job)
{
    job.StartVariableDeclarations();
    // The card and label loops define the title before each page; declared
    // here so that a project may print it and the designer offers it.
    job.DefineVariable(QStringLiteral("Marrowdale_Report_Title"), QStringLiteral("Marrowdale Report Title"));
    // It mirrors DeclareField but defines variables: texts go without a type code and every other
    // kind goes with its code.
    auto declare = [&job](const ReportFieldDecl& f, const QString& sample) {
        const QString name = QString::fromLatin1(f.name);
        if (f.typeCode == kTypeText)
            job.DefineVariable(name, sample);
        else
            job.DefineVariableTyped(name, sample, f.typeCode);
    };
    const QString ebayCurrent =
        QStringLiteral("<html><body>Search eBay\u2122 Current Auctions</body></html>");
    const QString ebayCompleted =
        QStringLiteral("<html><body>Search eBay\u2122 Completed Auctions</body></html>");
    const QString itemDetail = QStringLiteral("<html><body>Item Detail</body></html>");
    for (const ReportFieldDecl& f : BankNoteFields()) {
        const QString name = QString::fromLatin1(f.name);
        // This skips every entry with no sample (the eBay pair and AttachmentsTable) and the
        // PathVariety and BarCode entries. The skipped bar codes are defined once the loop ends.
        if (!f.sample || name.startsWith(QLatin1String("BankNote.PathVariety")) ||
            name.startsWith(QLatin1String("BankNote.BarCode")))
            continue;
        // MyCatNum alone is given a longer sample than its table caption; every other field keeps
        // its table sample.
        declare(f, name == QLatin1String("BankNote.MyCatNum") ? QStringLiteral("My Catalog Number")
                                                              : QString::fromUtf8(f.sample));
        // In kBankNote, ItemDetail comes before VarietyImageBack. So ItemDetail is first defined
        // from its table entry, which also triggers the eBay pair. It is then defined once more,
        // with the same markup, right after VarietyImageBack.
        if (name == QLatin1String("BankNote.VarietyImageBack"))
            job.DefineVariableTyped(QStringLiteral("BankNote.ItemDetail"), itemDetail, kTypeHtml);
        // The eBay pair has null samples in the table, so these two definitions are the only
        // source of their samples. They run at both of the matching entries.
        if (name == QLatin1String("BankNote.ItemDetail") ||
            name == QLatin1String("BankNote.VarietyImageBack")) {
            job.DefineVariableTyped(QStringLiteral("BankNote.eBayCurrent"), ebayCurrent, kTypeHtml);
            job.DefineVariableTyped(QStringLiteral("BankNote.eBayCompleted"), ebayCompleted, kTypeHtml);
        }
    }
    // NationalState was already defined in the loop with its table caption. This definition after
    // the loop gives it a different sample.
    job.DefineVariable(QStringLiteral("BankNote.NationalState"), QStringLiteral("Mint"));
    // The bar codes skipped in the loop are defined last, with the same samples and type codes as
    // their table entries.
    job.DefineVariableTyped(QStringLiteral("BankNote.BarCode128"), QStringLiteral("Code 128"), kTypeCode128);
    job.DefineVariableTyped(QStringLiteral("BankNote.BarCode39"), QStringLiteral("Code 39"), kTypeCode39);
}

// The fixed names come before any stored column with the counted role. A stored column that also
// matches a fixed name would therefore be listed, and counted, twice.
QStringList CountedNoteFields()
{
    // The catalogue's, the sets' and the pictures' fields of a note, then
    // the note's own stored columns counted by their declaration.
    QStringList names = Prefixed("BankNote", {"Type",
                                              "Signatures",
                                              "GovtSignatures",
                                              "BankSignatures",
                                              "Seal",
                                              "Bank",
                                              "City",
                                              "Printer",
                                              "QtyPrinted",
                                              "State",
                                              "Denomination",
                                              "CatalogNumber",
                                              "FriedbergNumber",
                                              "PickNumber",
                                              "KLNumber",
                                              "Country",
                                              "Variety",
                                              "Series",
                                              "Set1",
                                              "Set2",
                                              "Set3",
                                              "Image1",
                                              "Image2",
                                              "Image3",
                                              "Image4",
                                              "VarietyImageFront",
                                              "VarietyImageBack"});
    // Only the counted role decides here. Unlike BankNoteFields, this loop does not require the
    // column to be an added note text.
    for (const storedfields::Field& field : storedfields::NoteFields()) {
        if (field.roles & storedfields::kCounted)
            names << QLatin1String(field.reportField);
    }
    return names;
}

// These are Database fields matched by exact name against the job's used fields. Some, such as
// TypeID, are not declared as fields by DeclareReportData.
QStringList CountedVarietyFields()
{
    return Prefixed(
        "Database",
        {"FriedbergNumber", "PickNumber",     "Country", "KLNumber",   "Series",    "Series",
         "Variety",         "Denomination",   "Type",    "TypeID",     "Seal",      "Color",
         "GovtSignatures",  "BankSignatures", "City",    "QtyPrinted", "Rarity",    "Bank",
         "Printer",         "Signatures",     "State",   "ImageFront", "ImageBack", "OwnedCheckbox"});
}

// These mirror much of kValues, including every grade column, but they leave out the bank,
// signature, seal, city, state, variety-denomination and image-path fields, so their use is never
// counted.
QStringList CountedValueFields()
{
    return Prefixed("Values", {"FriedbergNumber",
                               "PickNumber",
                               "KLNumber",
                               "Series",
                               "Variety",
                               "Denomination",
                               "Type",
                               "TypeID",
                               "Country",
                               "QuantityOwned",
                               "ImageFront",
                               "ImageBack",
                               "OwnedCheckbox",
                               "POOR",
                               "FAIR",
                               "G",
                               "VG",
                               "F",
                               "VF",
                               "EF",
                               "AU",
                               "UNC",
                               "CH-CU",
                               "GEM-CU"});
}

// Each used name adds one to its counter. For example, a project using only BankNote.Type and
// BankNote.Country adds 2 to *notes and nothing to the others. The counters are added to, not
// reset, so the caller must start them at zero, and all three pointers must be valid.
void CountUsedFields(const CReportJob& job, int* notes, int* varieties, int* values)
{
    for (const QString& n : CountedNoteFields())
        *notes += job.IsFieldUsed(n) ? 1 : 0;
    for (const QString& n : CountedVarietyFields())
        *varieties += job.IsFieldUsed(n) ? 1 : 0;
    for (const QString& n : CountedValueFields())
        *values += job.IsFieldUsed(n) ? 1 : 0;
}

} // namespace rpt
