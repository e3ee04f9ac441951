// The values the report routines define per row, over a small collection:
// "(NULL)" for absent amounts and dates, the fall-backs, the products, the
// owned quantities of catalogue and value rows, and the used-name rule.
#include "catalog/catalogreporttables.h"
#include "catalog/varietiesset.h"
#include "collection/model/seriesnodes.h"
#include "data/records/collectionitemsset.h"
#include "data/records/nationaldataset.h"
#include "data/session/folders.h"
#include "report_db_fixture.h"
#include "reports/drivers/reportdrivers.h"
#include "reports/drivers/reportfields.h"
#include "reports/drivers/reporttables.h"
#include "reports/engine/reportvalue.h"

#include <QDir>
#include <QMap>
#include <QSet>

using namespace reports;
using namespace reporttest;

namespace {

// Tests the values the report routines define for each row: notes, catalogue varieties, value-list
// rows, notebook and attachment children, and directory and contact tables, all checked against
// the fixture's small database. Recorder stands in for the report's definer and stores each
// defined name with its text and type code, so a test can compare names against Case rows through
// ExpectCases. NoteValues opens one collection item and runs DefineNoteValues on it. TableValues
// finds a display record in CReportTables, builds its statement with ReportTableQuery, opens it
// and runs DefineTableRow on every row. The shared kCatalog is passed to every table lookup and
// query, so they all resolve catalogue tables the same way.
const CCatalogReportTables kCatalog;

// Values stored through Define get this code, so a test can tell an untyped value from one typed
// with a code such as rpt::kTypeNumber.
constexpr quint32 kPlain = 0xFFFFFFFFu; // defined without a type code

// What one name received: its text, and kPlain unless a typed or amount call set a code.
struct Defined
{
    QString text;
    quint32 code = kPlain;
};

// Records what a routine defines; uses every name unless given a list.
class Recorder : public IReportDefiner
{
public:
    // An empty used set means every name counts as used. The variables flag is handed back through
    // ForVariables, so the routine defines card variables instead of fields.
    explicit Recorder(bool variables = false, QSet<QString> used = {}) : m_variables(variables), m_used(used)
    {
    }
    // Every question is logged in asked, in order, before the answer is given, so a test can see
    // which names a routine checked.
    bool IsUsed(const QString& name) override
    {
        asked.append(name);
        // With {"BankNote.Country"} only that name answers true; with {} every name does.
        return m_used.isEmpty() || m_used.contains(name);
    }
    // values is a map, so a later definition of the same name replaces the earlier one.
    void Define(const QString& name, const QString& text) override { values[name] = {text, kPlain}; }
    void DefineTyped(const QString& name, const QString& text, quint32 code) override
    {
        values[name] = {text, code};
    }
    // Amounts also get kTypeNumber, so a test can tell them from other numbers only through the
    // amounts list.
    void DefineAmount(const QString& name, const QString& text) override
    {
        values[name] = {text, rpt::kTypeNumber};
        amounts << name;
    }
    bool ForVariables() const override { return m_variables; }

    QMap<QString, Defined> values;
    QStringList asked;
    QStringList amounts;

private:
    bool m_variables;
    QSet<QString> m_used;
};

// One expected value: the row's key, the field name, its text and its type code. The key is a note
// ID, variety ID, charter number or other row key, depending on the table.
struct Case
{
    qint32 note;
    const char* name;
    const char* text;
    quint32 code;
};

class ReportFields : public ReportDbTest
{
protected:
    // If the open fails or finds no row, the recorder comes back empty after the failed
    // expectation. Later lookups then get a default Defined (empty text, kPlain) instead of
    // crashing.
    Recorder NoteValues(qint32 id, bool variables)
    {
        CCollectionItemsSet set(theApp().Context(), Db());
        EXPECT_TRUE(set.OpenByID(id));
        Recorder out(variables);
        if (set.IsOpen() && !set.IsEOF())
            DefineNoteValues(out, set);
        return out;
    }

    // Each row of a report table other than the notes, keyed by the set's key.
    QMap<qint32, Recorder> TableValues(const QString& table, qint32 parentKey = 0,
                                       const QString& parent = QString())
    {
        // A new CReportTables is made on each call, so the set starts closed every time.
        CReportTables tables(theApp().Context(), Db(), kCatalog);
        CDisplayRecord* pSet = tables.Find(table);
        QMap<qint32, Recorder> rows;
        EXPECT_NE(pSet, nullptr);
        if (!pSet)
            return rows;
        // parentKey and parent limit child tables to one owner's rows; tests of root tables pass 0
        // and an empty parent.
        const NotesQuery query =
            ReportTableQuery(*pSet, table, nullptr, QString(), parentKey, parent, kCatalog);
        EXPECT_FALSE(query.IsEmpty()) << table.toStdString();
        query.Open(*pSet, dbOpenDynaset);
        // The loop relies on Open leaving the set either on its first row or at EOF.
        for (; !pSet->IsEOF(); pSet->MoveNext()) {
            Recorder out;
            EXPECT_TRUE(DefineTableRow(out, *pSet, kCatalog)) << table.toStdString();
            // The directory's rows are known by their charter number.
            const auto* pCharter = dynamic_cast<CNationalDataSet*>(pSet);
            // National rows are keyed by charter number and all others by GetID, so a Case's first
            // number means different things for different tables.
            rows.insert(pCharter ? pCharter->m_CharterNumber : pSet->GetID(), out);
        }
        // Closing the set lets the same record be opened again by a later query.
        pSet->Close();
        return rows;
    }
};

// A missing row or name fails through ASSERT, which returns only from this helper; the calling
// test goes on running.
void ExpectCases(const QMap<qint32, Recorder>& rows, const std::vector<Case>& cases)
{
    for (const Case& c : cases) {
        // Failures are labelled with the name and row, for example "BankNote.Value of row 4".
        SCOPED_TRACE(std::string(c.name) + " of row " + std::to_string(c.note));
        ASSERT_TRUE(rows.contains(c.note));
        const auto& values = rows[c.note].values;
        ASSERT_TRUE(values.contains(QLatin1String(c.name)));
        EXPECT_EQ(values[QLatin1String(c.name)].text, QString::fromUtf8(c.text));
        EXPECT_EQ(values[QLatin1String(c.name)].code, c.code);
    }
}

TEST_F(ReportFields, NoteFieldsCarryTheirValuesAndTypeCodes)
{
    // A note whose quantity was never entered.
    constexpr qint32 kNoQuantity = 4;
    // Row 4 is inserted without a quantity. That is why its Quantity reads "(NULL)" untyped below.
    Exec(QStringLiteral("INSERT INTO [My Collection] ([ID], [TypeID], [VarietyID], [CollectionId], "
                        "[Current Value], [SetId]) VALUES (4, 1, 11, 1, 8, 0)"));
    QMap<qint32, Recorder> rows;
    rows.insert(kNoteA, NoteValues(kNoteA, false));
    rows.insert(kNoteB, NoteValues(kNoteB, false));
    // The insert has to run before this read, because NoteValues opens the row by its ID.
    rows.insert(kNoQuantity, NoteValues(kNoQuantity, false));
    const QString displayA = rows[kNoteA].values.value(QStringLiteral("BankNote.Description")).text;
    // Only the prefix is checked: year, denomination and grade separated by three spaces. Whatever
    // follows is left free.
    EXPECT_TRUE(displayA.startsWith(QStringLiteral("1923   $1   VF   "))) << displayA.toStdString();
    // An absent amount reads "(NULL)". It is untyped for Value, SellingPrice, Profit and Quantity,
    // but keeps kTypeNumber for note A's Cost. An absent date reads "(NULL)" with kTypeDateNull.
    // Present dates are yyyymmdd text such as 20240303, and booleans are "Yes" or "No".
    const std::vector<Case> cases = {
        {kNoteA, "BankNote.Country", "Canada", kPlain},
        {kNoteA, "BankNote.Type", "Dominion Note", kPlain},
        {kNoteA, "BankNote.Comments", "Small tear", kPlain},
        {kNoteA, "BankNote.Value", "37.5", rpt::kTypeNumber},
        {kNoteA, "BankNote.Cost", "(NULL)", rpt::kTypeNumber},
        {kNoteA, "BankNote.SellingPrice", "(NULL)", kPlain},
        {kNoteA, "BankNote.Profit", "(NULL)", kPlain},
        {kNoteA, "BankNote.DatePurchased", "20240303", rpt::kTypeDate},
        {kNoteA, "BankNote.DateSold", "(NULL)", rpt::kTypeDateNull},
        {kNoteA, "BankNote.BarCode128", "1234", rpt::kTypeCode128},
        {kNoteA, "BankNote.BarCode39", "1234", rpt::kTypeCode39},
        {kNoteA, "BankNote.ID", "1234", rpt::kTypeInteger},
        {kNoteA, "BankNote.Quantity", "3", rpt::kTypeInteger},
        {kNoteA, "BankNote.Sell", "Yes", rpt::kTypeBool},
        {kNoteA, "BankNote.HasImages", "No", rpt::kTypeBool},
        {kNoteA, "BankNote.AttachmentsTable", "<html><body></body></html>", rpt::kTypeHtml},
        {kNoteA, "BankNote.Set1", "", kPlain},
        {kNoteB, "BankNote.ShortDesc", "Star note", kPlain},
        {kNoteB, "BankNote.Value", "(NULL)", kPlain},
        {kNoteB, "BankNote.Cost", "4.25", rpt::kTypeNumber},
        {kNoteB, "BankNote.SellingPrice", "9.5", rpt::kTypeNumber},
        {kNoteB, "BankNote.DateSold", "20240409", rpt::kTypeDate},
        {kNoteB, "BankNote.DatePurchased", "(NULL)", rpt::kTypeDateNull},
        {kNoteB, "BankNote.BarCode128", "A10000000B", rpt::kTypeCode128},
        {kNoteB, "BankNote.Sell", "No", rpt::kTypeBool},
        {kNoteB, "BankNote.Signatures", "Julian-Morgenthau", kPlain},
        {kNoQuantity, "BankNote.Quantity", "(NULL)", kPlain},
        {kNoQuantity, "BankNote.Value", "(NULL)", kPlain},
        // The type's denomination weight.
        {kNoteA, "BankNote.DenomWeight", "10", rpt::kTypeNumber},
        {kNoteB, "BankNote.DenomWeight", "50", rpt::kTypeNumber},
    };
    ExpectCases(rows, cases);
    // The amounts are money to the report: shown with two decimals, summed as money.
    EXPECT_TRUE(rows[kNoteA].amounts.contains(QStringLiteral("BankNote.Value")));
    EXPECT_TRUE(rows[kNoteB].amounts.contains(QStringLiteral("BankNote.Cost")));
    EXPECT_TRUE(rows[kNoteB].amounts.contains(QStringLiteral("BankNote.SellingPrice")));
    EXPECT_FALSE(rows[kNoteA].amounts.contains(QStringLiteral("BankNote.Quantity")));
    EXPECT_FALSE(rows[kNoteA].amounts.contains(QStringLiteral("BankNote.DenomWeight")));
    // Without a short description the display name stands in.
    EXPECT_EQ(rows[kNoteA].values.value(QStringLiteral("BankNote.ShortDesc")).text, displayA);
    // The picture is expected in the home's Pictures folder, named from the table, the note ID and
    // the image number: note 1234, image 2 gives BankNote1234(2).jpg.
    const QString pictures = QDir(home().home()).filePath(QStringLiteral("Pictures"));
    EXPECT_EQ(rows[kNoteA].values.value(QStringLiteral("BankNote.Image2")).text,
              QDir(pictures).filePath(QStringLiteral("BankNote1234(2).jpg")));
    EXPECT_EQ(rows[kNoteA].values.value(QStringLiteral("BankNote.Image2")).code, rpt::kTypePicture);
    // The PathImage name stays untyped while the Image name is a picture.
    EXPECT_EQ(rows[kNoteA].values.value(QStringLiteral("BankNote.PathImage2")).code, kPlain);
}

// Note B's attachment description holds "<b>Receipt</b>" in the database. The generated page must
// show it escaped, never as markup.
TEST_F(ReportFields, TheAttachmentsPageEscapesDatabaseText)
{
    const Recorder out = NoteValues(kNoteB, false);
    const QString html = out.values.value(QStringLiteral("BankNote.AttachmentsTable")).text;
    EXPECT_TRUE(html.contains(QStringLiteral("&lt;b&gt;Receipt&lt;/b&gt;"))) << html.toStdString();
    EXPECT_FALSE(html.contains(QStringLiteral("<b>Receipt")));
}

// For the variables run, note A's Cost of "(NULL)" loses its number code, and every other name
// must match the fields run exactly.
TEST_F(ReportFields, CardVariablesDifferOnlyInTheZeroCost)
{
    const Recorder fields = NoteValues(kNoteA, false);
    const Recorder variables = NoteValues(kNoteA, true);
    EXPECT_EQ(variables.values.value(QStringLiteral("BankNote.Cost")).code, kPlain);
    EXPECT_EQ(variables.values.value(QStringLiteral("BankNote.Cost")).text, QStringLiteral("(NULL)"));
    EXPECT_EQ(fields.values.value(QStringLiteral("BankNote.Cost")).code, rpt::kTypeNumber);
    QStringList differ;
    // The loop runs over the fields' names only, so a name defined only for variables is not
    // compared.
    for (auto it = fields.values.begin(); it != fields.values.end(); ++it) {
        if (it.key() == QLatin1String("BankNote.ItemDetail"))
            continue; // a file path written anew for each call
        // value() returns an empty, kPlain Defined for a missing name, so a field missing from the
        // variables run is counted as differing unless its own text is empty and plain.
        const Defined other = variables.values.value(it.key());
        if (other.text != it.value().text || other.code != it.value().code)
            differ.append(it.key());
    }
    EXPECT_EQ(differ, QStringList{QStringLiteral("BankNote.Cost")});
}

TEST_F(ReportFields, UnusedNamesCostNoWork)
{
    CCollectionItemsSet set(theApp().Context(), Db());
    ASSERT_TRUE(set.OpenByID(kNoteA));
    // Only "BankNote.Country" answers as used, so it must be the only name defined.
    Recorder out(false, {QStringLiteral("BankNote.Country")});
    DefineNoteValues(out, set);
    EXPECT_EQ(out.values.keys(), QStringList{QStringLiteral("BankNote.Country")});
    // No page was written for the unused "BankNote.ItemDetail".
    const QDir html(QDir(home().documentsDir()).filePath(QStringLiteral("Marrowdale/HTML")));
    // The detail page for note 1234 would be Coin_1234.htm in the documents HTML folder. Its
    // absence shows that an unused name wrote no file.
    EXPECT_FALSE(html.exists(QStringLiteral("Coin_1234.htm")));

    // Asking for ItemDetail alone must write the page and return its full path.
    Recorder detail(false, {QStringLiteral("BankNote.ItemDetail")});
    DefineNoteValues(detail, set);
    const QString page = detail.values.value(QStringLiteral("BankNote.ItemDetail")).text;
    EXPECT_TRUE(page.endsWith(QStringLiteral("Coin_1234.htm"))) << page.toStdString();
    EXPECT_TRUE(QFile::exists(page));
}

TEST_F(ReportFields, CatalogueRowsFallBackAndCountWhatIsOwned)
{
    // The catalogue table holds three varieties, 11, 12 and 13.
    const QMap<qint32, Recorder> rows = TableValues(QStringLiteral("Database"));
    ASSERT_EQ(rows.size(), 3);
    const QString checked = QDir(GetProgramFolder()).filePath(QStringLiteral("Checked.BMP"));
    const QString unchecked = QDir(GetProgramFolder()).filePath(QStringLiteral("NotChecked.BMP"));
    // An unowned variety gives empty text for QuantityOwned and GradesOwned, but "0" typed as an
    // integer for QuantityOwnedInt.
    const std::vector<Case> cases = {
        {11, "Database.Denomination", "$1", kPlain},
        {11, "Database.Signatures", "Campbell-Sweatman", kPlain},
        {11, "Database.QuantityOwned", "3", kPlain},
        {11, "Database.QuantityOwnedInt", "3", rpt::kTypeInteger},
        {12, "Database.Denomination", "Five Dollars", kPlain},
        {12, "Database.Signatures", "Julian-Morgenthau", kPlain},
        {12, "Database.Country", "United States", kPlain},
        {12, "Database.Type", "Silver Certificate", kPlain},
        {12, "Database.TypeID", "2", kPlain},
        // Variety 13 has only a note in the trash can: not owned.
        {13, "Database.QuantityOwned", "", kPlain},
        {13, "Database.QuantityOwnedInt", "0", rpt::kTypeInteger},
        {13, "Database.GradesOwned", "", kPlain},
    };
    ExpectCases(rows, cases);
    // The checkbox is a picture path in the program folder: Checked.BMP for owned variety 11 and
    // NotChecked.BMP for 13.
    EXPECT_EQ(rows[11].values.value(QStringLiteral("Database.OwnedCheckbox")).text, checked);
    EXPECT_EQ(rows[13].values.value(QStringLiteral("Database.OwnedCheckbox")).text, unchecked);
    EXPECT_EQ(rows[13].values.value(QStringLiteral("Database.OwnedCheckbox")).code, rpt::kTypePicture);
    EXPECT_FALSE(rows[11].values.value(QStringLiteral("Database.GradesOwned")).text.isEmpty());
}

TEST_F(ReportFields, ValueRowsFormatPricesAndFillTheOwnedNames)
{
    // Only varieties 11 and 12 have value rows.
    const QMap<qint32, Recorder> rows = TableValues(QStringLiteral("Values"));
    ASSERT_EQ(rows.size(), 2);
    // A missing price reads "----"; a present one is formatted with two decimals, for example 25
    // becomes "$25.00".
    const std::vector<Case> cases = {
        {11, "Values.VF", "$25.00", kPlain},       {11, "Values.UNC", "$60.00", kPlain},
        {11, "Values.G", "----", kPlain},          {12, "Values.VF", "----", kPlain},
        {11, "Values.QuantityOwned", "3", kPlain}, {12, "Values.QuantityOwned", "1", kPlain},
        {12, "Values.Denomination", "$5", kPlain}, {12, "Values.TypeID", "2", kPlain},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Defined d = rows[c.note].values.value(QLatin1String(c.name));
        // An expectation starting with '$' is checked as a suffix without the symbol, so "$25.00"
        // only requires the text to end in "25.00".
        if (QByteArray(c.text).startsWith('$')) // the currency symbol follows the user's settings
            EXPECT_TRUE(d.text.endsWith(QString::fromUtf8(c.text + 1))) << d.text.toStdString();
        else
            EXPECT_EQ(d.text, QString::fromUtf8(c.text));
        EXPECT_EQ(d.code, c.code);
    }
    EXPECT_EQ(rows[11].values.value(QStringLiteral("Values.OwnedCheckbox")).text,
              QDir(GetProgramFolder()).filePath(QStringLiteral("Checked.BMP")));
    EXPECT_EQ(rows[11].values.value(QStringLiteral("Values.OwnedCheckbox")).code, rpt::kTypePicture);
}

// The value rows are the value list's own rows: the variety's and the
// type's columns by their own names, the catalogue pictures as pictures,
// and the project's sort order through the set's own columns.
TEST_F(ReportFields, ValueRowsCarryTheirVarietyAndSortByTheSetsColumns)
{
    const QMap<qint32, Recorder> rows = TableValues(QStringLiteral("Values"));
    ExpectCases(rows, {
                          {11, "Values.Country", "Canada", kPlain},
                          {11, "Values.Type", "Dominion Note", kPlain},
                          {11, "Values.Series", "1923", kPlain},
                          {11, "Values.FriedbergNumber", "DC-25", kPlain},
                          {11, "Values.GovtSignatures", "Campbell-Sweatman", kPlain},
                          {11, "Values.Denomination", "$1", kPlain},
                          {11, "Values.TypeID", "1", kPlain},
                          {12, "Values.Country", "United States", kPlain},
                          {12, "Values.VarietyDenomination", "Five Dollars", kPlain},
                          {12, "Values.Signatures", "Julian-Morgenthau", kPlain},
                          {12, "Values.CH-CU", "----", kPlain},
                          {12, "Values.GEM-CU", "----", kPlain},
                      });
    // Both sides must be non-empty picture paths, and the matching PathImage name must carry the
    // same text.
    for (const char* side : {"Front", "Back"}) {
        SCOPED_TRACE(side);
        const Defined image = rows[11].values.value(QStringLiteral("Values.Image") + QLatin1String(side));
        EXPECT_EQ(image.code, rpt::kTypePicture);
        EXPECT_FALSE(image.text.isEmpty());
        EXPECT_EQ(rows[11].values.value(QStringLiteral("Values.PathImage") + QLatin1String(side)).text,
                  image.text);
    }

    CReportTables tables(theApp().Context(), Db(), kCatalog);
    CDisplayRecord* pSet = tables.Find(QStringLiteral("Values"));
    ASSERT_NE(pSet, nullptr);
    // Each sort name must produce an ORDER BY and the listed variety order. Friedberg numbers
    // compare as text, so "1650" comes before "DC-25".
    const struct
    {
        const char* sort;
        QList<qint32> varieties;
    } kSorts[] = {
        {"Values.FriedbergNumber", {12, 11}}, // "1650" before "DC-25"
        {"Values.Country", {11, 12}},
        {"Values.Type", {11, 12}},
        {"Values.Series", {11, 12}},
    };
    for (const auto& c : kSorts) {
        SCOPED_TRACE(c.sort);
        const NotesQuery query = ReportTableQuery(*pSet, QStringLiteral("Values"), nullptr,
                                                  QLatin1String(c.sort), 0, {}, kCatalog);
        const QString sql = query.ToSql();
        EXPECT_TRUE(sql.contains(QStringLiteral(" ORDER BY "))) << sql.toStdString();
        query.Open(*pSet, dbOpenDynaset);
        QList<qint32> order;
        for (; !pSet->IsEOF(); pSet->MoveNext())
            order.append(pSet->GetID());
        pSet->Close();
        EXPECT_EQ(order, c.varieties);
    }
    // A sort text that names no column must not reach the statement at all.
    const QString hostile = ReportTableQuery(*pSet, QStringLiteral("Values"), nullptr,
                                             QStringLiteral("1; DROP TABLE [Types]"), 0, {}, kCatalog)
                                .ToSql();
    EXPECT_FALSE(hostile.contains(QStringLiteral("DROP"))) << hostile.toStdString();

    // No value table: no statement, and so no rows.
    m_values.name.clear();
    EXPECT_TRUE(
        ReportTableQuery(*pSet, QStringLiteral("Values"), nullptr, QString(), 0, {}, kCatalog).IsEmpty());
}

// A folder of the "Country / Series" branch prints the value rows the
// value list shows for it: its country's, and for a series folder only
// that series'.
TEST_F(ReportFields, CountryAndSeriesFoldersNarrowTheValueRows)
{
    // The folder tree is built in memory, rooted at the value table's name, with two countries and
    // series folders made as CDataYear children.
    CDataCountrySeries root(m_values.name);
    root.AddCountry(QStringLiteral("Canada"));
    root.AddCountry(QStringLiteral("United States"));
    CCountry* pCanada = root.FindCountry(QStringLiteral("Canada"));
    CCountry* pStates = root.FindCountry(QStringLiteral("United States"));
    ASSERT_NE(pCanada, nullptr);
    ASSERT_NE(pStates, nullptr);
    CDataYear canada1923(1923, pCanada);
    CDataYear states1934(1934, pStates);
    CDataYear states1953(1953, pStates); // a variety without a value row
    CDataYear canada1934(1934, pCanada); // another country's series

    CReportTables tables(theApp().Context(), Db(), kCatalog);
    CDisplayRecord* pSet = tables.Find(QStringLiteral("Values"));
    ASSERT_NE(pSet, nullptr);
    // Each folder must narrow the rows to its country, or to its country and series. A series with
    // no value row, or a series under the wrong country, gives no rows at all.
    const struct
    {
        const char* folder;
        CCoinCollObject* pNode;
        QList<qint32> varieties;
    } cases[] = {
        {"Canada", pCanada, {11}},
        {"United States", pStates, {12}},
        {"Canada 1923", &canada1923, {11}},
        {"United States 1934", &states1934, {12}},
        {"United States 1953", &states1953, {}},
        {"Canada 1934", &canada1934, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder);
        // The Friedberg sort gives a fixed order for comparing the ID lists.
        const NotesQuery query = ReportTableQuery(*pSet, QStringLiteral("Values"), c.pNode,
                                                  QStringLiteral("Values.FriedbergNumber"), 0, {}, kCatalog);
        const QString sql = query.ToSql();
        // An empty statement stops the test before Open is tried.
        ASSERT_FALSE(sql.isEmpty());
        query.Open(*pSet, dbOpenDynaset);
        QList<qint32> rows;
        for (; !pSet->IsEOF(); pSet->MoveNext())
            rows.append(pSet->GetID());
        pSet->Close();
        EXPECT_EQ(rows, c.varieties) << sql.toStdString();
    }
}

TEST_F(ReportFields, ChildRowsBelongToTheirNoteOnly)
{
    // The parent key and parent table name together limit the notebook to note B's items.
    const QMap<qint32, Recorder> notebook =
        TableValues(QStringLiteral("NotebookItem"), kNoteB, QStringLiteral("BankNote"));
    ASSERT_EQ(notebook.size(), 2);
    // An absent cost and date read "(NULL)", plain and kTypeDateNull; present ones are typed like
    // the note's own fields.
    ExpectCases(notebook, {
                              {1, "NotebookItem.Cost", "(NULL)", kPlain},
                              {1, "NotebookItem.ItemDate", "(NULL)", rpt::kTypeDateNull},
                              {1, "NotebookItem.Description", "Grading fee", kPlain},
                              {2, "NotebookItem.Cost", "15.5", rpt::kTypeNumber},
                              {2, "NotebookItem.ItemDate", "20240501", rpt::kTypeDate},
                          });
    // Note A has no notebook items, so no rows come back.
    EXPECT_TRUE(TableValues(QStringLiteral("NotebookItem"), kNoteA, QStringLiteral("BankNote")).isEmpty());
    // The variety's attachment shares note 1234's key but is no note's.
    EXPECT_TRUE(TableValues(QStringLiteral("Attachment"), kNoteA, QStringLiteral("BankNote")).isEmpty());
    const QMap<qint32, Recorder> attachments =
        TableValues(QStringLiteral("Attachment"), kNoteB, QStringLiteral("BankNote"));
    // In the table row the description keeps its raw markup, unlike the escaped attachments page.
    ExpectCases(attachments, {{1, "Attachment.Description", "<b>Receipt</b>", kPlain},
                              {1, "Attachment.Path", "/tmp/receipt.pdf", kPlain}});
    // Below another table (or as a root table) every row is listed.
    EXPECT_EQ(TableValues(QStringLiteral("Attachment"), 11, QStringLiteral("Database")).size(), 2);
}

TEST_F(ReportFields, DirectoryAndContactRows)
{
    // National rows are keyed by charter number, and CharterNumber itself is typed as a number.
    ExpectCases(TableValues(QStringLiteral("NationalNote")),
                {{1, "NationalNote.Bank", "First National Bank", kPlain},
                 {1, "NationalNote.CharterNumber", "1", rpt::kTypeNumber}});
    // Each TableValues call runs its own query, so this second call reads the same row afresh.
    EXPECT_EQ(TableValues(QStringLiteral("NationalNote"))[1]
                  .values.value(QStringLiteral("NationalNote.Checkbox"))
                  .text,
              QDir(GetProgramFolder()).filePath(QStringLiteral("NotChecked.BMP")));
    ExpectCases(TableValues(QStringLiteral("Dealer")),
                {{7, "Dealer.Name", "Paper Trail", kPlain}, {7, "Dealer.City", "Ottawa", kPlain}});
    const QMap<qint32, Recorder> customers = TableValues(QStringLiteral("Customer"));
    ExpectCases(customers,
                {{5, "Customer.Name", "Ann Lee", kPlain}, {5, "Customer.Email", "ann@x.test", kPlain}});
    // Contact pictures are named like note pictures: customer 5, image 3 gives Customer5(3).jpg.
    EXPECT_TRUE(customers[5]
                    .values.value(QStringLiteral("Customer.Image3"))
                    .text.endsWith(QStringLiteral("Customer5(3).jpg")));
}

TEST_F(ReportFields, UnknownSortNamesReachNoSql)
{
    CReportTables tables(theApp().Context(), Db(), kCatalog);
    CDisplayRecord* pSet = tables.Find(QStringLiteral("NationalNote"));
    ASSERT_NE(pSet, nullptr);
    // " > " separates sort keys, and the table prefix is dropped: "NationalNote.State > Bank" ends
    // in ORDER BY [State],[Bank].
    const QString sorted = ReportTableQuery(*pSet, QStringLiteral("NationalNote"), nullptr,
                                            QStringLiteral("NationalNote.State > Bank"), 0, {}, kCatalog)
                               .ToSql();
    EXPECT_TRUE(sorted.endsWith(QStringLiteral("ORDER BY [State],[Bank]"))) << sorted.toStdString();
    const QString hostile = ReportTableQuery(*pSet, QStringLiteral("NationalNote"), nullptr,
                                             QStringLiteral("1; DROP TABLE [Types]"), 0, {}, kCatalog)
                                .ToSql();
    EXPECT_FALSE(hostile.contains(QStringLiteral("DROP"))) << hostile.toStdString();
    // The varieties set hands unknown names back as they came: they still
    // reach no statement.
    CDisplayRecord* pVarieties = tables.Find(QStringLiteral("Database"));
    ASSERT_NE(pVarieties, nullptr);
    const QString byType = ReportTableQuery(*pVarieties, QStringLiteral("Database"), nullptr,
                                            QStringLiteral("Database.Series"), 0, {}, kCatalog)
                               .ToSql();
    EXPECT_TRUE(byType.endsWith(QStringLiteral("ORDER BY [Series]"))) << byType.toStdString();
    // For the varieties set, an unknown name leaves out the ORDER BY entirely rather than passing
    // the text on.
    const QString injected = ReportTableQuery(*pVarieties, QStringLiteral("Database"), nullptr,
                                              QStringLiteral("1; DROP TABLE [Types]"), 0, {}, kCatalog)
                                 .ToSql();
    EXPECT_FALSE(injected.contains(QStringLiteral("DROP"))) << injected.toStdString();
    EXPECT_FALSE(injected.contains(QStringLiteral("ORDER BY"))) << injected.toStdString();
    // Find returns nullptr for a name it does not resolve, so callers must check the result, as
    // TableValues does.
    EXPECT_EQ(tables.Find(QStringLiteral("banknote")), nullptr);
}

} // namespace
