// The collection file's schema and starter rows, as every test database and
// the starter file are built from them.
#include "platform/dao/daopassword.h"
#include "res/defaults.h"
#include "res/schema/storedfields.h"
#include "sqlitequery.h"
#include "support/testdb.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace toolstest;

namespace {

// Builds one test database with starter rows per suite and gives each test its own read-only
// connection to it. Tests that write build their own copy in their own directory, so the shared
// file stays as built.
class SchemaTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // Held through a pointer so the directory, and the file in it, lives until
        // TearDownTestSuite deletes it. If this ASSERT fails, s_path stays null and SetUp stops
        // each test.
        s_dir = new QTemporaryDir;
        ASSERT_TRUE(s_dir->isValid());
        // An empty path means the build failed, as the ASSERT after it expects.
        s_path = new QString(testsupport::MakeTestDatabase(s_dir->path(), true));
        ASSERT_FALSE(s_path->isEmpty());
    }
    static void TearDownTestSuite()
    {
        // Deleting the QTemporaryDir removes the database file. Resetting both pointers lets a
        // repeated run of the suite in the same process start over.
        delete s_path;
        delete s_dir;
        s_path = nullptr;
        s_dir = nullptr;
    }
    void SetUp() override
    {
        ASSERT_NE(s_path, nullptr);
        // Each test opens its own connection, and it closes when the fixture is destroyed.
        m_db = OpenReadOnly(*s_path);
        ASSERT_TRUE(m_db);
    }
    sqlite3* db() { return m_db.get(); }

    static QTemporaryDir* s_dir;
    static QString* s_path;
    Db m_db;
};

QTemporaryDir* SchemaTest::s_dir = nullptr;
QString* SchemaTest::s_path = nullptr;

// The expected column count of a table and the names of its first and last columns.
struct TableColumns
{
    const char* table;
    int columns;
    const char* first;
    const char* last;
};

// The notes' columns as declared: their count and the last one.
const int kNoteColumns = int(storedfields::NoteFields().size());
// Taken from the declared note fields, so a field added at the end moves the expected count and
// last name of both note tables with it.
const char* const kLastNoteColumn = storedfields::NoteFields().back().name;

TEST_F(SchemaTest, EveryTableHasItsColumnCountAndEnds)
{
    const TableColumns cases[] = {
        {"My Collection", kNoteColumns, "ID", kLastNoteColumn},
        {"CollectionTemplate", kNoteColumns, "ID", kLastNoteColumn},
        {"Collections", 6, "CollectionID", "Comments"},
        {"Types", 23, "TypeID", "ColumnsToShow"},
        {"Varieties", 30, "VarietyID", "CriswellNum"},
        {"ValueTables", 7, "TableID", "TableName"},
        {"ValueTemplate", 15, "TypeID", "GEM CU"},
        {"MDVal~1", 15, "TypeID", "GEM CU"},
        {"Customers", 17, "CustomerID", "Notes"},
        {"Dealers", 16, "DealerId", "Notes"},
        {"GradingServices", 16, "GradingServiceID", "Image"},
        {"Locations", 3, "LocationId", "Description"},
        {"Sets", 3, "NameId", "Description"},
        {"NationalData", 4, "CharterNumber", "State"},
        {"Attachments", 7, "ItemID", "Imported"},
        {"NotebookItems", 7, "ItemID", "Imported"},
        {"TypesToExpand", 2, "TypeId", "CollectionId"},
        {"MSysQueryDefs", 3, "Name", "Id"},
    };
    for (const TableColumns& c : cases) {
        // Names the table in any failure message from this iteration.
        SCOPED_TRACE(c.table);
        const QStringList cols = ColumnNames(db(), QString::fromUtf8(c.table));
        ASSERT_EQ(cols.size(), c.columns);
        EXPECT_EQ(cols.first(), QString::fromUtf8(c.first));
        EXPECT_EQ(cols.last(), QString::fromUtf8(c.last));
    }
}

TEST_F(SchemaTest, NotesColumnsFollowTheNotesBindingOrder)
{
    // The 48 columns the notes record set binds from [My Collection] by member,
    // in its binding order, then SerialNumber1; the columns of a later layout
    // come after them.
    const QStringList expected = {"ID",
                                  "Defects",
                                  "Quantity",
                                  "Comments",
                                  "Date Purchased",
                                  "Current Value",
                                  "Amount Paid",
                                  "Location",
                                  "Serial Number",
                                  "Grading Service",
                                  "Dealer",
                                  "Date Sold",
                                  "Sold To",
                                  "Sold For",
                                  "Want",
                                  "ImportOldID",
                                  "Profit",
                                  "AskingPrice",
                                  "CharterNumber",
                                  "CatalogNumber",
                                  "Grade",
                                  "UDF1",
                                  "UDF2",
                                  "Status",
                                  "Signature1",
                                  "Signature2",
                                  "BarCode",
                                  "SerialNumber2",
                                  "Sell",
                                  "Show Sell Info",
                                  "Show Buy Info",
                                  "VarietyID",
                                  "TypeID",
                                  "GradingServiceId",
                                  "SetId",
                                  "SetId2",
                                  "UserValue",
                                  "SetId3",
                                  "CustomerId",
                                  "LocationId",
                                  "DealerId",
                                  "CollectionId",
                                  "ShortDesc",
                                  "Bitmap",
                                  "Bitmap2",
                                  "NationalCity",
                                  "NationalBank",
                                  "NationalState",
                                  "SerialNumber1"};
    // Keeps the subspan offset within the declared fields, so subspan never starts past the end.
    ASSERT_LE(size_t(expected.size()), storedfields::NoteFields().size());
    QStringList declared = expected;
    // Only the head listed above is fixed. Every later column comes from NoteFields in its
    // declared order, so adding fields at the end never breaks this test.
    for (const storedfields::Field& field : storedfields::NoteFields().subspan(size_t(expected.size())))
        declared << QLatin1String(field.name);
    EXPECT_EQ(ColumnNames(db(), "My Collection"), declared);
    // The template table must have exactly the same layout as the collection table.
    EXPECT_EQ(ColumnNames(db(), "CollectionTemplate"), declared);
}

TEST_F(SchemaTest, ReferenceListsKeepTheirBindingOrder)
{
    EXPECT_EQ(ColumnNames(db(), "Customers"),
              QStringList({"CustomerID", "CustomerName", "Email", "City", "PostalCode", "Country", "Address",
                           "CompanyName", "ContactTitle", "Region", "Phone", "Fax", "ContactName", "Email2",
                           "WebSite", "Image", "Notes"}));
    EXPECT_EQ(ColumnNames(db(), "Dealers"),
              QStringList({"DealerId", "DealerName", "WebSite", "SalesEmail", "TechSupportEmail", "Phone",
                           "PostalCode", "Region", "Fax", "Country", "ContactTitle", "ContactName", "Address",
                           "City", "Image", "Notes"}));
    EXPECT_EQ(ColumnNames(db(), "GradingServices"),
              QStringList({"GradingServiceID", "GradingServiceName", "WebSite", "SalesEmail",
                           "TechSupportEmail", "Phone", "ContactName", "ContactTitle", "Address", "City",
                           "Region", "PostalCode", "Country", "Fax", "Notes", "Image"}));
    // mid(4) skips the first four columns and pins the remaining eleven grade columns, lowest
    // first; 4 + 11 gives the 15 columns counted earlier.
    EXPECT_EQ(ColumnNames(db(), "ValueTemplate").mid(4),
              QStringList({"POOR", "FAIR", "G", "VG", "F", "VF", "EF", "AU", "UNC", "CH CU", "GEM CU"}));
}

// One column's expected declared type text, collation and constraint flags.
struct ColumnType
{
    const char* table;
    const char* column;
    const char* declared;
    const char* collation; // nullptr: not checked (non-text)
    bool notNull;
    bool primaryKey;
    bool autoIncrement;
};

TEST_F(SchemaTest, ColumnsDeclareTheJetTypeWords)
{
    const ColumnType cases[] = {
        {"My Collection", "ID", "INTEGER", nullptr, false, true, true},
        {"My Collection", "Quantity", "INTEGER4", nullptr, false, false, false},
        {"My Collection", "Want", "YESNO", nullptr, true, false, false},
        {"My Collection", "Date Purchased", "DATETIME", nullptr, false, false, false},
        {"My Collection", "Current Value", "CURRENCY", nullptr, false, false, false},
        {"My Collection", "Comments", "LONGTEXT", "JETTEXT", false, false, false},
        {"My Collection", "BarCode", "TEXT(50)", "JETTEXT", false, false, false},
        {"My Collection", "ShortDesc", "TEXT(100)", "JETTEXT", false, false, false},
        {"My Collection", "Bitmap", "LONGBINARY", nullptr, false, false, false},
        {"Types", "TypeID", "INTEGER4", nullptr, true, false, false},
        {"Types", "ColumnsToShow", "LONGBINARY", nullptr, false, false, false},
        {"Types", "SearchDescriptions", "YESNO", nullptr, true, false, false},
        {"Varieties", "FRNum", "TEXT(255)", "JETTEXT", false, false, false},
        {"ValueTemplate", "CH CU", "CURRENCY", nullptr, false, false, false},
        {"ValueTables", "LastUpdated", "DATETIME", nullptr, false, false, false},
        {"Attachments", "ItemID", "INTEGER", nullptr, false, true, true},
        {"Attachments", "Path", "LONGTEXT", "JETTEXT", false, false, false},
        {"NotebookItems", "Cost", "CURRENCY", nullptr, false, false, false},
        {"NotebookItems", "Type", "TEXT(50)", "JETTEXT", false, false, false},
        {"Customers", "CustomerName", "TEXT(50)", "JETTEXT", false, false, false},
        {"Collections", "CollectionID", "INTEGER", nullptr, false, true, true},
        {"Locations", "LocationId", "INTEGER", nullptr, false, true, true},
        {"Sets", "NameId", "INTEGER", nullptr, false, true, true},
        {"MSysQueryDefs", "SQL", "LONGTEXT", "JETTEXT", false, false, false},
    };
    for (const ColumnType& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1.%2").arg(c.table, c.column).toStdString());
        const char* type = nullptr;
        const char* coll = nullptr;
        int notNull = 0, pk = 0, autoinc = 0;
        // Reads the declared type text, collation, NOT NULL, primary-key and AUTOINCREMENT flags
        // for one column. It fails for an unknown table or column, and the ASSERT then reports
        // SQLite's message.
        ASSERT_EQ(sqlite3_table_column_metadata(db(), "main", c.table, c.column, &type, &coll, &notNull, &pk,
                                                &autoinc),
                  SQLITE_OK)
            << sqlite3_errmsg(db());
        // The declared type is compared as exact text, so TEXT(50) must be spelled just that way.
        EXPECT_STREQ(type, c.declared);
        if (c.collation) {
            EXPECT_STREQ(coll, c.collation);
        }
        EXPECT_EQ(notNull != 0, c.notNull);
        EXPECT_EQ(pk != 0, c.primaryKey);
        EXPECT_EQ(autoinc != 0, c.autoIncrement);
    }
}

TEST_F(SchemaTest, EveryColumnUsesAnAllowedTypeAndTextIgnoresCase)
{
    // Anchored at both ends, so a type must be one of these words exactly; TEXT always needs a
    // length, as in TEXT(255).
    static const QRegularExpression allowed(QStringLiteral(
        "^(INTEGER|INTEGER4|SMALLINT|BYTE|SINGLE|DOUBLE|CURRENCY|DATETIME|TEXT\\(\\d+\\)|LONGTEXT|"
        "YESNO|LONGBINARY)$"));
    // Skips SQLite's own tables, such as sqlite_sequence made for AUTOINCREMENT keys, and
    // MSysPassword. 18 is the number of tables in the column-count test, so none of them may be
    // missing.
    const QStringList tables =
        Column(db(), "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE "
                     "'sqlite%' AND name <> 'MSysPassword'");
    ASSERT_GE(tables.size(), 18);
    for (const QString& t : tables) {
        // Each row gives the column's name, its declared type, its NOT NULL flag and its default's
        // SQL text.
        for (const QVariantList& col :
             Rows(db(), QStringLiteral("SELECT name, type, \"notnull\", dflt_value FROM "
                                       "pragma_table_info('%1')")
                            .arg(t))) {
            const QString name = col[0].toString();
            const QString type = col[1].toString();
            SCOPED_TRACE((t + u'.' + name).toStdString());
            EXPECT_TRUE(allowed.match(type).hasMatch()) << qPrintable(type);
            const char* declared = nullptr;
            const char* coll = nullptr;
            int notNull = 0, pk = 0, autoinc = 0;
            ASSERT_EQ(sqlite3_table_column_metadata(db(), "main", t.toUtf8().constData(),
                                                    name.toUtf8().constData(), &declared, &coll, &notNull,
                                                    &pk, &autoinc),
                      SQLITE_OK);
            // Every text-like column, with or without a length, must use the JETTEXT collation.
            if (type.startsWith(QLatin1String("TEXT")) || type == QLatin1String("LONGTEXT")) {
                EXPECT_STREQ(coll, "JETTEXT");
            }
            if (type == QLatin1String("YESNO")) {
                // A yes/no column must be NOT NULL with the default written as 0, so rows that
                // leave it out store 0 and never NULL.
                EXPECT_EQ(col[2].toInt(), 1);
                EXPECT_EQ(col[3].toString(), QStringLiteral("0"));
            }
            // Only an AutoNumber key may be a bare INTEGER.
            if (type == QLatin1String("INTEGER")) {
                // The flags are ints, so both must be non-zero: the column is the primary key and
                // AUTOINCREMENT.
                EXPECT_TRUE(pk && autoinc);
            }
        }
    }
}

TEST_F(SchemaTest, StorageRulesHoldForStoredValues)
{
    // A writable copy: the suite's file stays as built.
    QTemporaryDir dir;
    // false builds the file without starter rows, so the inserts below start from an empty
    // collection table.
    const QString path = testsupport::MakeTestDatabase(dir.path(), false);
    ASSERT_FALSE(path.isEmpty());
    Db rw = OpenReadWrite(path);
    ASSERT_TRUE(rw);
    QString error;
    // A Memo holding digits stays text; a Yes/No left out is 0; an
    // AutoNumber is not reused after the highest row is deleted.
    ASSERT_TRUE(Exec(rw.get(),
                     "INSERT INTO [My Collection] ([Comments], [Defects]) VALUES ('00123', '0042');"
                     "INSERT INTO [My Collection] ([Comments]) VALUES ('x');"
                     "DELETE FROM [My Collection] WHERE [ID] = 2;"
                     "INSERT INTO [My Collection] ([Comments]) VALUES ('y');",
                     &error))
        << qPrintable(error);
    // typeof shows the storage class SQLite chose, which the declared type alone would not reveal.
    const QList<QVariantList> rows =
        Rows(rw.get(),
             "SELECT [ID], [Comments], typeof([Comments]), [Defects], [Want], [Sell] FROM [My Collection] "
             "ORDER BY [ID]");
    // The rows are IDs 1 and 3: the second insert's row was deleted.
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0][1].toString(), QStringLiteral("00123"));
    EXPECT_EQ(rows[0][2].toString(), QStringLiteral("text"));
    // Defects keeps its leading zeros too, so it was stored as text, not as the number 42.
    EXPECT_EQ(rows[0][3].toString(), QStringLiteral("0042"));
    // Want and Sell were left out of every insert, so their defaults apply.
    EXPECT_EQ(rows[0][4].toLongLong(), 0);
    EXPECT_EQ(rows[0][5].toLongLong(), 0);
    // Traced: the inserts get IDs 1 and 2, 2 is deleted, and the last insert gets 3. AUTOINCREMENT
    // remembers the highest ID ever given; a plain integer key would have reused 2.
    EXPECT_EQ(rows[1][0].toLongLong(), 3);
    // Text compares without regard to case.
    EXPECT_EQ(Count(rw.get(), "SELECT COUNT(*) FROM [My Collection] WHERE [Comments] = 'Y'"), 1);
}

// An index's expected name, table, key columns and uniqueness.
struct IndexCase
{
    const char* name;
    const char* table;
    const char* columns;
    bool unique;
};

TEST_F(SchemaTest, JetIndexesAreNamedTableDotIndex)
{
    const IndexCase cases[] = {
        {"Types.PrimaryKey", "Types", "TypeID", true},
        {"Varieties.PrimaryKey", "Varieties", "VarietyID", true},
        {"Varieties.FRNum", "Varieties", "FRNum", false},
        {"Varieties.KLNum", "Varieties", "KLNum", false},
        {"ValueTemplate.PrimaryKey", "ValueTemplate", "VarietyID", true},
        {"ValueTables.PrimaryKey", "ValueTables", "TableID", true},
        {"MDVal~1.PrimaryKey", "MDVal~1", "VarietyID", true},
        {"Attachments.PrimaryKey", "Attachments", "ItemID", true},
        {"NotebookItems.PrimaryKey", "NotebookItems", "ItemID", true},
        {"NationalData.PrimaryKey", "NationalData", "CharterNumber", true},
        {"My Collection.CollectionId", "My Collection", "CollectionId", false},
    };
    for (const IndexCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The index is looked up by its exact name, so exactly one row must come back.
        const QList<QVariantList> idx = Rows(
            db(), QStringLiteral("SELECT tbl_name FROM sqlite_master WHERE type = 'index' AND name = '%1'")
                      .arg(QString::fromUtf8(c.name)));
        ASSERT_EQ(idx.size(), 1);
        EXPECT_EQ(idx[0][0].toString(), QString::fromUtf8(c.table));
        EXPECT_EQ(
            Column(db(), QStringLiteral("SELECT name FROM pragma_index_info('%1')").arg(c.name)).join(u','),
            QString::fromUtf8(c.columns));
        EXPECT_EQ(
            Scalar(db(), QStringLiteral("SELECT \"unique\" FROM pragma_index_list('%1') WHERE name = '%2'")
                             .arg(c.table, c.name))
                .toInt(),
            c.unique ? 1 : 0);
    }
}

TEST_F(SchemaTest, KeyIndexesRejectDuplicates)
{
    QTemporaryDir dir;
    // Built without starter rows, so the first insert of each pair cannot collide with a row
    // already there.
    const QString path = testsupport::MakeTestDatabase(dir.path(), false);
    ASSERT_FALSE(path.isEmpty());
    Db rw = OpenReadWrite(path);
    ASSERT_TRUE(rw);
    // In each pair the second insert repeats the first's key. The Varieties pair differs in
    // TypeID, so only the VarietyID key can reject it.
    const char* cases[][2] = {
        {"INSERT INTO [Types] ([TypeID]) VALUES (7)", "INSERT INTO [Types] ([TypeID]) VALUES (7)"},
        {"INSERT INTO [Varieties] ([VarietyID], [TypeID]) VALUES (9, 7)",
         "INSERT INTO [Varieties] ([VarietyID], [TypeID]) VALUES (9, 8)"},
        {"INSERT INTO [ValueTemplate] ([VarietyID]) VALUES (9)",
         "INSERT INTO [ValueTemplate] ([VarietyID]) VALUES (9)"},
        {"INSERT INTO [ValueTables] ([TableID]) VALUES (1100)",
         "INSERT INTO [ValueTables] ([TableID]) VALUES (1100)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c[0]);
        EXPECT_TRUE(Exec(rw.get(), c[0]));
        QString error;
        EXPECT_FALSE(Exec(rw.get(), c[1], &error));
        // SQLite's constraint message names UNIQUE, which tells this failure apart from any other
        // insert error.
        EXPECT_TRUE(error.contains(QLatin1String("UNIQUE"))) << qPrintable(error);
    }
}

TEST_F(SchemaTest, StarterCollectionsComeInOrder)
{
    const QList<QVariantList> rows =
        Rows(db(), "SELECT [CollectionID], [Name], [Type] FROM [Collections] ORDER BY "
                   "[CollectionID]");
    ASSERT_EQ(rows.size(), 3);
    // The numbers are qint64 because ColumnValue turns every SQLite integer into qint64, and the
    // lists must match value for value.
    EXPECT_EQ(rows[0], QVariantList({qint64(1), QStringLiteral("Deleted Items"), qint64(666)}));
    EXPECT_EQ(rows[1], QVariantList({qint64(2), QStringLiteral("Want List"), qint64(7777)}));
    EXPECT_EQ(rows[2], QVariantList({qint64(3), QStringLiteral("My Collection"), qint64(0)}));
}

TEST_F(SchemaTest, StarterCatalogueIsConsistent)
{
    EXPECT_GE(Count(db(), "SELECT COUNT(*) FROM [Types]"), 15);
    EXPECT_GE(Count(db(), "SELECT COUNT(*) FROM [Varieties]"), 60);
    // Catalogue ids stay below the floors of the ids given to user rows.
    EXPECT_LT(Count(db(), "SELECT MAX([TypeID]) FROM [Types]"), 9000000);
    EXPECT_LT(Count(db(), "SELECT MAX([VarietyID]) FROM [Varieties]"), 10000000);
    EXPECT_LT(Count(db(), "SELECT MAX([TableID]) FROM [ValueTables]"), 1000);
    // Every variety belongs to a type, and every type has varieties.
    EXPECT_EQ(Count(db(), "SELECT COUNT(*) FROM [Varieties] v LEFT JOIN [Types] t ON t.[TypeID] = v.[TypeID] "
                          "WHERE t.[TypeID] IS NULL"),
              0);
    // NOT EXISTS counts the types that have no variety at all.
    EXPECT_EQ(Count(db(),
                    "SELECT COUNT(*) FROM [Types] t WHERE NOT EXISTS (SELECT 1 FROM [Varieties] v WHERE "
                    "v.[TypeID] = t.[TypeID])"),
              0);
    // Friedberg numbers are plain numbers, each used once; unknown ones empty.
    EXPECT_EQ(Count(db(), "SELECT COUNT(*) FROM [Varieties] WHERE [FRNum] IS NOT NULL AND ([FRNum] = '' OR "
                          "[FRNum] GLOB '*[^0-9]*')"),
              0);
    // GROUP BY with HAVING COUNT(*) > 1 leaves one row for each FRNum used more than once, so any
    // reuse makes the count non-zero.
    EXPECT_EQ(
        Count(db(),
              "SELECT COUNT(*) FROM (SELECT [FRNum] FROM [Varieties] WHERE [FRNum] IS NOT NULL GROUP BY "
              "[FRNum] HAVING COUNT(*) > 1)"),
        0);
    // Every type shows the default grade mask and has no sort column yet.
    EXPECT_EQ(
        Count(db(),
              "SELECT COUNT(*) FROM [Types] WHERE [GradesToShow] <> '00111110100' OR [SortColumn] <> -1"),
        0);
    // The starter file holds a catalogue but no notes.
    EXPECT_EQ(Count(db(), "SELECT COUNT(*) FROM [My Collection]"), 0);
}

// A variety named by denomination, type description prefix and series, with the values it must
// carry.
struct KnownNote
{
    const char* denomination;
    const char* typePrefix;
    const char* series;
    const char* frNum;
    const char* signatures;
    const char* seal;
};

TEST_F(SchemaTest, StarterVarietiesCarryPublicFacts)
{
    const KnownNote cases[] = {
        {"$1", "Silver Certificates", "1928", "1600", "Tate-Mellon", "Blue"},
        {"$1", "Silver Certificates", "1934", "1606", "Julian-Morgenthau", "Blue"},
        {"$1", "Silver Certificates, Series 1935", "1935D", "1613", "Clark-Snyder", "Blue"},
        {"$1", "Silver Certificates", "1957B", "1621", "Granahan-Dillon", "Blue"},
        {"$1", "Silver Certificates, Hawaii", "1935A", "2300", "Julian-Morgenthau", "Brown"},
        {"$1", "Legal Tender", "1928", "1500", "Woods-Woodin", "Red"},
        {"$1", "Federal Reserve", "1963B", "1902", "Granahan-Barr", "Green"},
        {"$2", "Legal Tender", "1928G", "1508", "Clark-Snyder", "Red"},
        {"$2", "Federal Reserve", "1976", "1935", "Neff-Simon", "Green"},
        {"$10", "Federal Reserve", "1928", "2000", "Tate-Mellon", "Green"},
    };
    for (const KnownNote& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2 %3").arg(c.denomination, c.typePrefix, c.series).toStdString());
        // '%2%' turns the prefix into a LIKE pattern, so "Silver Certificates" also matches longer
        // descriptions. The series must then narrow the match down to one variety.
        const QList<QVariantList> rows =
            Rows(db(), QStringLiteral(
                           "SELECT v.[FRNum], v.[Signatures], v.[Seal], t.[Country] FROM [Varieties] v JOIN "
                           "[Types] t ON t.[TypeID] = v.[TypeID] WHERE t.[Denomination] = '%1' AND "
                           "t.[Description] LIKE '%2%' AND v.[Series] = '%3'")
                           .arg(c.denomination, c.typePrefix, c.series));
        ASSERT_EQ(rows.size(), 1);
        EXPECT_EQ(rows[0][0].toString(), QString::fromUtf8(c.frNum));
        EXPECT_EQ(rows[0][1].toString(), QString::fromUtf8(c.signatures));
        EXPECT_EQ(rows[0][2].toString(), QString::fromUtf8(c.seal));
        EXPECT_EQ(rows[0][3].toString(), QStringLiteral("United States"));
    }
}

TEST_F(SchemaTest, SampleValueTableIsMarkedAndCoversEveryVariety)
{
    const QList<QVariantList> tables = Rows(db(), "SELECT [TableID], [Name], [TableName] FROM [ValueTables]");
    ASSERT_EQ(tables.size(), 1);
    EXPECT_TRUE(tables[0][1].toString().contains(QLatin1String("not market data")));
    // The data table is named after its id: TableID 1 gives MDVal~1, the name the queries below
    // use directly.
    EXPECT_EQ(tables[0][2].toString(), QStringLiteral("MDVal~%1").arg(tables[0][0].toLongLong()));
    // Same layout as the template, one row per variety with the right type.
    EXPECT_EQ(ColumnNames(db(), tables[0][2].toString()), ColumnNames(db(), "ValueTemplate"));
    // A left join with no match on both VarietyID and TypeID finds a variety that has no value
    // row, or whose value row has the wrong type.
    EXPECT_EQ(
        Count(db(),
              "SELECT COUNT(*) FROM [Varieties] v LEFT JOIN [MDVal~1] m ON m.[VarietyID] = v.[VarietyID] "
              "AND m.[TypeID] = v.[TypeID] WHERE m.[VarietyID] IS NULL"),
        0);
    // With VarietyID a unique key, equal counts plus full coverage mean exactly one row per
    // variety.
    EXPECT_EQ(Count(db(), "SELECT COUNT(*) FROM [MDVal~1]"), Count(db(), "SELECT COUNT(*) FROM [Varieties]"));
    // Prices rise with the grade wherever both are set.
    EXPECT_EQ(
        Count(db(),
              "SELECT COUNT(*) FROM [MDVal~1] WHERE NOT ([G] < [VG] AND [VG] < [F] AND [F] < [VF] AND "
              "[VF] < [EF] AND [EF] < [AU] AND [AU] < [UNC] AND [UNC] < [CH CU] AND [CH CU] < [GEM CU])"),
        0);
    // The template holds a layout only and no rows.
    EXPECT_EQ(Count(db(), "SELECT COUNT(*) FROM [ValueTemplate]"), 0);
}

TEST_F(SchemaTest, NationalDirectoryHasItsCharters)
{
    const QList<QVariantList> rows =
        Rows(db(), "SELECT [CharterNumber], [City], [State] FROM [NationalData] ORDER BY [CharterNumber]");
    ASSERT_GE(rows.size(), 2);
    // Ordered by charter number, so the lowest charter comes first.
    EXPECT_EQ(rows[0], QVariantList({qint64(1), QStringLiteral("Philadelphia"), QStringLiteral("PA")}));
}

TEST(TestDatabase, PasswordVerifierFollowsTheRequestedPassword)
{
    struct Case
    {
        QString password;
        bool hasVerifier;
        QString tried;
        bool accepted;
    };
    const QString def = QString::fromLatin1(kDefaultDatabasePassword);
    // An empty password builds a file with no verifier, and any password tried on it is then
    // accepted.
    const Case cases[] = {
        {def, true, def, true},
        {def, true, QStringLiteral("wc6&ot6"), false}, // passwords are case-sensitive
        {def, true, QString(), false},
        {QStringLiteral("other pw"), true, def, false},
        {QStringLiteral("other pw"), true, QStringLiteral("other pw"), true},
        {QString(), false, QStringLiteral("anything"), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.password + u'/' + c.tried).toStdString());
        // A fresh directory for each case, so every file is built on its own.
        QTemporaryDir dir;
        const QString path = testsupport::MakeTestDatabase(dir.path(), false, c.password);
        ASSERT_FALSE(path.isEmpty());
        Db db = OpenReadOnly(path);
        ASSERT_TRUE(db);
        EXPECT_EQ(dao::HasPasswordVerifier(db.get()), c.hasVerifier);
        EXPECT_EQ(dao::CheckPassword(db.get(), c.tried), c.accepted);
    }
}

TEST(TestDatabase, WithoutStarterRowsTheTablesAreEmpty)
{
    QTemporaryDir dir;
    const QString path =
        testsupport::MakeTestDatabase(dir.path(), false, QString(), QStringLiteral("QUILLDB2024.MDB"));
    // The returned path ends with the requested file name.
    ASSERT_TRUE(path.endsWith(QLatin1String("/QUILLDB2024.MDB")));
    Db db = OpenReadOnly(path);
    ASSERT_TRUE(db);
    // Every table the starter rows would fill is empty.
    for (const char* t : {"Collections", "Types", "Varieties", "ValueTables", "NationalData"}) {
        SCOPED_TRACE(t);
        EXPECT_EQ(Count(db.get(), QStringLiteral("SELECT COUNT(*) FROM [%1]").arg(t)), 0);
    }
    // Without rows the note table still has its full declared layout.
    EXPECT_EQ(ColumnNames(db.get(), "My Collection").size(), kNoteColumns);
}

TEST(TestDatabase, ReplacesAnExistingFile)
{
    QTemporaryDir dir;
    const QString first = testsupport::MakeTestDatabase(dir.path(), true);
    ASSERT_FALSE(first.isEmpty());
    {
        // Opened in an inner scope, so the writer is closed before the file is rebuilt.
        Db db = OpenReadWrite(first);
        ASSERT_TRUE(Exec(db.get(), "INSERT INTO [Sets] ([Name]) VALUES ('left over')"));
    }
    const QString second = testsupport::MakeTestDatabase(dir.path(), true);
    // Same directory, same path: the second build writes over the first file.
    ASSERT_EQ(first, second);
    Db db = OpenReadOnly(second);
    // The leftover row is gone and the starter collections are back, so the old file was replaced,
    // not added to.
    EXPECT_EQ(Count(db.get(), "SELECT COUNT(*) FROM [Sets]"), 0);
    EXPECT_EQ(Count(db.get(), "SELECT COUNT(*) FROM [Collections]"), 3);
}

} // namespace
