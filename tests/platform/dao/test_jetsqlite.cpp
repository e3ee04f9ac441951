// The program's Jet statements, translated and run on an SQLite database
// built in the test: the results are what the program relies on.
#include "platform/dao/daovalue.h"
#include "platform/jetsql/jetsql.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace {

// Reads every note with its type and variety. [My Collection].* gives that table's 49 columns,
// then 37 named columns follow, so a column's index is 49 plus its place in the list: Country is
// 49 + 1 and FRNum is 49 + 27. [TYPES] and [Types] name the same table to Jet, and the split
// literals join back into [My Collection]. Tests append their WHERE clauses to this text.
const char* const kNotesSelect =
    "SELECT [My Collection].*, [TYPES].BackDesign, [TYPES].Country, [TYPES].Denomination, "
    "[TYPES].Description, "
    "[TYPES].Designer, [TYPES].FaceDesign, [TYPES].Group, [TYPES].Imprint, [TYPES].[Series Letters], "
    "[Varieties].Series, [TYPES].Keywords, [TYPES].SearchDescriptions, [TYPES].TypeWeight, "
    "[TYPES].YearsPrinted, "
    "[Types].eBayID,[Varieties].UseGraphic, [Varieties].Bank, [Varieties].BankSignatures, [Varieties].Color, "
    "[Varieties].GovtSignatures,[Varieties].Seal, [Varieties].SerialNumbers, [Varieties].Signatures, "
    "[Varieties].CatNum, [Varieties].CharterNum, [Varieties].City, [Varieties].Date, [Varieties].FRNum, "
    "[Varieties].KLNum, [Varieties].Printer, [Varieties].QtyPrinted, [Varieties].Rarity, "
    "[Varieties].Variety, "
    "[Varieties].VarietyDenomination, [Varieties].PickNum, [Varieties].State, [Varieties].Type FROM ([My "
    "Collection] INNER JOIN Types ON [My Collection].TypeID = Types.TypeID) INNER JOIN [Varieties] ON [My "
    "Collection].[VarietyID] = [Varieties].[VarietyID]";

// The catalogue and notes tables, in Jet DDL as the program's files have them.
const char* const kSchema[] = {
    "CREATE TABLE Types (TypeID LONG, Country TEXT(50), Denomination TEXT(50), Description TEXT(255), "
    "Designer "
    "TEXT(50), FaceDesign TEXT(255), BackDesign TEXT(255), [Group] LONG, Imprint TEXT(50), [Series Letters] "
    "TEXT(50), Keywords TEXT(255), SearchDescriptions YESNO, TypeWeight LONG, DenomWeight LONG, YearsPrinted "
    "TEXT(50), eBayID TEXT(50))",
    "CREATE TABLE Varieties (VarietyID LONG, TypeID LONG, UseGraphic TEXT(50), Bank TEXT(255), "
    "BankSignatures "
    "TEXT(255), Color TEXT(50), GovtSignatures TEXT(255), Seal TEXT(50), SerialNumbers TEXT(50), Signatures "
    "TEXT(255), CatNum TEXT(50), CharterNum TEXT(50), City TEXT(50), Date TEXT(50), FRNum TEXT(50), KLNum "
    "TEXT(50), Printer TEXT(50), QtyPrinted TEXT(50), Rarity TEXT(50), Series TEXT(50), Variety TEXT(50), "
    "VarietyDenomination TEXT(50), PickNum TEXT(50), State TEXT(50), Type TEXT(50))",
    "CREATE TABLE [My Collection] (ID COUNTER, Defects TEXT(255), Quantity LONG, Comments MEMO, [Date "
    "Purchased] "
    "DATETIME, [Current Value] CURRENCY, [Amount Paid] CURRENCY, Location TEXT(50), [Serial Number] "
    "TEXT(50), "
    "[Grading Service] TEXT(50), Dealer TEXT(50), [Date Sold] DATETIME, [Sold To] TEXT(50), [Sold For] "
    "CURRENCY, "
    "Want YESNO, ImportOldID LONG, Profit CURRENCY, AskingPrice CURRENCY, CharterNumber TEXT(50), "
    "CatalogNumber "
    "TEXT(50), Grade TEXT(50), UDF1 TEXT(255), UDF2 TEXT(255), Status TEXT(255), Signature1 TEXT(50), "
    "Signature2 "
    "TEXT(50), BarCode TEXT(50), SerialNumber2 TEXT(50), Sell YESNO, [Show Sell Info] YESNO, [Show Buy Info] "
    "YESNO, VarietyID LONG, TypeID LONG, GradingServiceId LONG, SetId LONG, SetId2 LONG, UserValue YESNO, "
    "SetId3 "
    "LONG, CustomerId LONG, LocationId LONG, DealerId LONG, CollectionId LONG, ShortDesc TEXT(100), Bitmap "
    "OLEOBJECT, Bitmap2 LONGBINARY, NationalCity TEXT(50), NationalBank TEXT(50), NationalState TEXT(50), "
    "SerialNumber1 TEXT(50))",
    "CREATE TABLE Collections (CollectionID COUNTER, Name TEXT(50), Type LONG, DateCreated DATETIME, Author "
    "TEXT(50), Comments MEMO)",
    "CREATE TABLE NotebookItems (ItemID AUTOINCREMENT NOT NULL, ItemDate DATETIME,Description TEXT(255), "
    "Cost "
    "CURRENCY, ParentItemID INTEGER4, Type TEXT(50), Imported YESNO); ",
    "CREATE TABLE Customers (CustomerID COUNTER, Name TEXT(50), CompanyName TEXT(50))",
    "CREATE TABLE Dealers (DealerId COUNTER, Name TEXT(50))",
    "CREATE TABLE GradingServices (GradingServiceID COUNTER, Name TEXT(50))",
};

// Each test gets a fresh in-memory SQLite database holding the Jet schema and the seed rows, so a
// test can change rows without affecting the others. Statements go through run(), which translates
// them the way the layer does. rows() and column() read results back as text. All of these use the
// one connection in m_db.
class JetDb : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // An ASSERT in SetUp stops setup on failure, so no statement runs against a connection
        // that did not open.
        ASSERT_EQ(sqlite3_open(":memory:", &m_db), SQLITE_OK);
        // The layer's functions are registered on the connection before any schema or seed
        // statement goes through the translator.
        jet::registerFunctions(m_db);
        for (const char* ddl : kSchema)
            run(QString::fromLatin1(ddl));
        // Seeding comes after every table exists, since it inserts into four of them.
        seed();
    }
    // Closing the connection discards the in-memory database and all its rows.
    void TearDown() override { sqlite3_close(m_db); }

    // Runs SQLite text; failures become test failures with the message.
    void exec(const QString& sql)
    {
        char* error = nullptr;
        const int rc = sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, &error);
        // EXPECT rather than ASSERT lets the test go on, so later checks show what the failed
        // statement left undone.
        EXPECT_EQ(rc, SQLITE_OK) << sql.toStdString() << ": " << (error ? error : "");
        // sqlite3_exec allocates the error text only on failure, and sqlite3_free ignores a null
        // pointer.
        sqlite3_free(error);
    }

    // Translates and runs one Jet statement the way the layer does.
    jet::Translation run(const QString& jetSql)
    {
        // The translation carries the SQLite text together with the statement kind, any SELECT
        // INTO target and the outside files named with IN.
        const jet::Translation t = jet::translate(jetSql);
        // Each outside file is attached under its alias only for this statement. It is detached
        // afterwards, so the alias is free again for the next statement.
        for (const jet::AttachedFile& a : t.attached)
            exec(QStringLiteral("ATTACH DATABASE %1 AS %2")
                     .arg(jet::quoteText(a.path), jet::sqliteName(a.alias)));
        // SQLite has no SELECT ... INTO, so the translated SELECT becomes the body of CREATE TABLE
        // ... AS. A target in another schema is written as schema.table.
        if (t.kind == jet::StatementKind::SelectInto) {
            const QString target =
                (t.intoSchema.isEmpty() ? QString() : jet::sqliteName(t.intoSchema) + u'.') +
                jet::sqliteName(t.intoTable);
            exec(QStringLiteral("CREATE TABLE %1 AS %2").arg(target, t.sql));
        } else {
            exec(t.sql);
        }
        for (const jet::AttachedFile& a : t.attached)
            exec(QStringLiteral("DETACH DATABASE %1").arg(jet::sqliteName(a.alias)));
        // The translation is returned so that a test can check what was attached.
        return t;
    }

    // The rows of a translated SELECT, each value as text ("<null>" for Null).
    QList<QStringList> rows(const QString& jetSql, int* columns = nullptr)
    {
        const QString sql = jetSql.startsWith(u'#') ? jetSql.mid(1) : jet::translate(jetSql).sql;
        QList<QStringList> out;
        sqlite3_stmt* st = nullptr;
        // Only the first statement is prepared, so a trailing ';' carried over from the Jet text
        // does no harm.
        const int rc = sqlite3_prepare_v2(m_db, sql.toUtf8().constData(), -1, &st, nullptr);
        EXPECT_EQ(rc, SQLITE_OK) << sql.toStdString() << ": " << sqlite3_errmsg(m_db);
        // When prepare fails the list comes back empty, so the size checks in the calling test
        // fail as well.
        if (rc != SQLITE_OK)
            return out;
        // The column count is known after prepare, even when no row comes back.
        if (columns)
            *columns = sqlite3_column_count(st);
        while (sqlite3_step(st) == SQLITE_ROW) {
            QStringList row;
            for (int c = 0; c < sqlite3_column_count(st); ++c) {
                // Values go through SQLite's text conversion, so a real keeps its decimal point (2
                // ^ 10 reads "1024.0"). A Null has to be recognised by its type first, because
                // sqlite3_column_text gives a null pointer for it.
                row << (sqlite3_column_type(st, c) == SQLITE_NULL
                            ? QStringLiteral("<null>")
                            : QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, c))));
            }
            out.append(row);
        }
        sqlite3_finalize(st);
        return out;
    }

    // Gives the first column of every row, for the tests that select a single column.
    QStringList column(const QString& jetSql)
    {
        QStringList values;
        for (const QStringList& r : rows(jetSql))
            values << r.value(0);
        return values;
    }

    // Every seed statement goes through run(), so Jet forms are already exercised by setup:
    // bracketed names, #date# literals and double-quoted strings.
    void seed()
    {
        run(QStringLiteral(
            "INSERT INTO Types (TypeID, Country, Denomination, [Group], Description) VALUES (1, "
            "'United States', '$1', 7, 'Silver Certificate')"));
        run(QStringLiteral(
            "INSERT INTO Types (TypeID, Country, Denomination, [Group]) VALUES (2, 'Canada', '$2', 3)"));
        // The columns are VarietyID, TypeID, FRNum, Series, Seal and Date. Variety 13's '---' and
        // variety 14's Null FRNum are the blanks that the catalogue-number test rewrites.
        const char* varieties[] = {
            "(10, 1, '1500', '1934', 'Blue', 'Philadelphia')",
            "(11, 1, '2000-A*', '1935', 'Blue', 'Boston')",
            "(12, 2, '250', '1954', 'Green', 'Ottawa')",
            "(13, 2, '---', '1954', 'Green', NULL)",
            "(14, 2, NULL, '1954', 'Green', NULL)",
        };
        for (const char* v : varieties)
            run(QStringLiteral(
                    "INSERT INTO Varieties (VarietyID, TypeID, FRNum, Series, Seal, Date) VALUES %1")
                    .arg(QLatin1String(v)));
        // CollectionID is a counter, so these rows get IDs 1 and 2. The tests treat collection 2
        // as the trash, which folders leave out.
        run(QStringLiteral("INSERT INTO [Collections] (Name, Type) VALUES (\"Main\", 0)"));
        run(QStringLiteral("INSERT INTO [Collections] (Name, Type) VALUES (\"Deleted Items\", 666)"));
        // Notes: id, variety, type, collection, purchase date, comments, want, imported-old-id, grade.
        const char* notes[] = {
            "(10, 1, 1, #2/29/2024#, 'Very Fine, small tear', TRUE, 0, 'VF')",
            "(11, 1, 1, #3/1/2024#, 'fine', FALSE, 7, 'VF')",
            "(12, 2, 1, #3/31/2024#, 'FINE crease', TRUE, 8, 'EF')",
            "(12, 2, 1, #3/31/2024 6:00 PM#, 'superb', FALSE, 0, 'VF')",
            "(10, 1, 2, #4/1/2024#, 'in the trash', TRUE, 9, 'G')",
            "(11, 1, 1, NULL, 'It''s *#[x]', FALSE, 0, 'AU')",
        };
        // The counter gives these notes IDs 1 to 6 in order. Note 4 is bought at 6 PM on the same
        // day as note 3, and note 5 lies in collection 2. Note 6 has no purchase date and a
        // comment full of quote and wildcard characters. Later tests count on each of these.
        for (const char* n : notes)
            run(QStringLiteral(
                    "INSERT INTO [My Collection] (VarietyID, TypeID, CollectionId, [Date Purchased], "
                    "Comments, Want, ImportOldID, Grade) VALUES %1")
                    .arg(QLatin1String(n)));
    }

    // Owned by the fixture: opened in SetUp and closed in TearDown.
    sqlite3* m_db = nullptr;
};

TEST_F(JetDb, NotesSelectGivesItsEightySixColumns)
{
    // The index arithmetic below rests on the table having exactly 49 columns, so that count is
    // asserted first.
    ASSERT_EQ(column(QStringLiteral("#SELECT count(*) FROM pragma_table_info('My Collection')")),
              QStringList{QStringLiteral("49")});
    int columns = 0;
    const QList<QStringList> r =
        rows(QString::fromLatin1(kNotesSelect) + QStringLiteral(" WHERE [My Collection].[ID] = 1"), &columns);
    // The 49 note columns plus the 37 listed ones.
    EXPECT_EQ(columns, 86);
    ASSERT_EQ(r.size(), 1);
    EXPECT_EQ(r[0][0], QStringLiteral("1"));                  // ID
    EXPECT_EQ(r[0][49 + 1], QStringLiteral("United States")); // [TYPES].Country
    EXPECT_EQ(r[0][49 + 6], QStringLiteral("7"));             // [TYPES].Group
    EXPECT_EQ(r[0][49 + 26], QStringLiteral("Philadelphia")); // [Varieties].Date
    EXPECT_EQ(r[0][49 + 11], QStringLiteral("0"));            // [TYPES].SearchDescriptions, a Yes/No left out
    EXPECT_EQ(r[0][49 + 27], QStringLiteral("1500"));         // [Varieties].FRNum
    EXPECT_EQ(r[0][49 + 9], QStringLiteral("1934"));          // [Varieties].Series

    // The document's folder conditions on top of it, with the trash left out.
    const QList<QStringList> want = rows(QString::fromLatin1(kNotesSelect) +
                                         QStringLiteral(" WHERE [My Collection].[Want] = TRUE AND [My "
                                                        "Collection].[CollectionId] <> 2;"));
    // The wanted notes are 1, 3 and 5. Note 5 is in collection 2, which leaves two rows.
    EXPECT_EQ(want.size(), 2);
}

TEST_F(JetDb, ViewByMonthFolderTakesWholeDaysOfTheMonth)
{
    // Note 2 is bought on the first day of the month and note 3 at midnight on the last. Note 1
    // falls in the month before, and note 5 is in the trash.
    const QStringList ids = column(QStringLiteral("SELECT [My Collection].[ID] FROM [My Collection] WHERE "
                                                  "[My Collection].[Date Purchased] >= #3/1/2024# AND "
                                                  "[My Collection].[Date Purchased] <= #3/31/2024# AND [My "
                                                  "Collection].[CollectionId] <> 2 ORDER BY [ID]"));
    // 3/31 at 6 PM lies after #3/31/2024#, as in Jet.
    EXPECT_EQ(ids, (QStringList{QStringLiteral("2"), QStringLiteral("3")}));
}

TEST_F(JetDb, PurchaseMonthsAreFormattedDistinctAndLeaveOutTheTrash)
{
    // Notes 1 to 4 have dates and lie outside the trash: one February purchase and three March
    // ones. DISTINCT folds them into two months.
    const QStringList months = column(QStringLiteral(
        "SELECT DISTINCT FORMAT([Date Purchased], 'mmmm, yyyy') AS FormattedDate FROM [My Collection] WHERE "
        "[Date Purchased] IS NOT NULL AND  [My Collection].[CollectionId] <> 2;"));
    // DISTINCT gives no row order, so the list is sorted before the comparison.
    QStringList sorted = months;
    sorted.sort();
    EXPECT_EQ(sorted, (QStringList{QStringLiteral("February, 2024"), QStringLiteral("March, 2024")}));
}

TEST_F(JetDb, CatalogueNumbersSortByTheirValue)
{
    // The lower-case FrNum still names FRNum. Variety 13 ('---') and variety 14 (Null) both become
    // a single space, which the count checks.
    run(QStringLiteral("UPDATE [Varieties] SET FrNum = ' ' WHERE FrNum IS NULL OR FrNum = '---';"));
    EXPECT_EQ(column(QStringLiteral("SELECT COUNT(*) FROM Varieties WHERE FRNum = ' '")), QStringList{"2"});
    // Val reads the leading number, so '2000-A*' sorts as 2000, after 250 and 1500. A plain text
    // sort would give 1500, 2000-A*, 250 instead.
    const QStringList order =
        column(QStringLiteral("SELECT FRNum FROM Varieties WHERE VarietyID <= 12 ORDER BY Val(FRNum)"));
    EXPECT_EQ(order, (QStringList{QStringLiteral("250"), QStringLiteral("1500"), QStringLiteral("2000-A*")}));
    const QStringList desc =
        column(QStringLiteral("SELECT VarietyID FROM Varieties ORDER BY Val([FRNum]) DESC, VarietyID"));
    EXPECT_EQ(desc.first(), QStringLiteral("11"));
}

TEST_F(JetDb, IdSeedsReadTheHighestKeyOrNothing)
{
    // The highest key is read by sorting in descending order and keeping one row; 14 is the last
    // seeded variety.
    EXPECT_EQ(column(QStringLiteral("SELECT TOP 1 [VarietyID] FROM [Varieties] ORDER BY [VarietyID] DESC;")),
              QStringList{QStringLiteral("14")});
    run(QStringLiteral("DELETE * FROM [Varieties]"));
    // Once the table is empty the query gives no row at all, not a row holding Null.
    EXPECT_TRUE(column(QStringLiteral("SELECT TOP 1 [VarietyID] FROM [Varieties] ORDER BY [VarietyID] DESC;"))
                    .isEmpty());
}

TEST_F(JetDb, DeleteStarRemovesOnlyTheMatchingRows)
{
    run(QStringLiteral("DELETE * FROM [My Collection] WHERE [CollectionId] = 2"));
    // Only note 5 is in collection 2, so five notes are left.
    EXPECT_EQ(column(QStringLiteral("SELECT COUNT(*) FROM [My Collection]")), QStringList{"5"});
    // The DELETE [table].* form with an IN list removes notes 1 and 2 and keeps notes 3, 4 and 6.
    run(QStringLiteral(
        "DELETE [My Collection].* FROM [My Collection]  WHERE [My Collection].[ID] In (1, 2 );"));
    EXPECT_EQ(column(QStringLiteral("SELECT ID FROM [My Collection] ORDER BY ID")),
              (QStringList{QStringLiteral("3"), QStringLiteral("4"), QStringLiteral("6")}));
}

TEST_F(JetDb, WantListIsCreatedAndFoundByType)
{
    run(QStringLiteral("INSERT INTO [Collections] (Name, Type) VALUES (\"Want List\", 7777)"));
    const QStringList id = column(QStringLiteral("SELECT CollectionID FROM Collections WHERE Type = 7777"));
    // Two collections are seeded, so the counter gives this one ID 3.
    ASSERT_EQ(id, QStringList{QStringLiteral("3")});
    EXPECT_EQ(column(QStringLiteral("Select Name From [Collections] WHERE Type = 7777")),
              QStringList{"Want List"});

    // Imported wanted notes move there; others stay.
    run(QStringLiteral(
        "UPDATE [My Collection] SET CollectionID = 3 WHERE [Want] = TRUE AND [ImportOldID] > 0"));
    // Notes 3 and 5 are wanted and have ImportOldID 8 and 9. Note 1 is wanted but has 0, and note
    // 2 has 7 but is not wanted.
    EXPECT_EQ(column(QStringLiteral("SELECT ID FROM [My Collection] WHERE CollectionId = 3 ORDER BY ID")),
              (QStringList{QStringLiteral("3"), QStringLiteral("5")}));
}

TEST_F(JetDb, ImportMarksAreNegatedAndRestored)
{
    // Every note starts at DealerId 0, so the next condition picks rows by ImportOldID alone.
    run(QStringLiteral("UPDATE [My Collection] SET [DealerId] = 0"));
    // x - 2x negates each positive mark: notes 2, 3 and 5 go from 7, 8 and 9 to -7, -8 and -9. The
    // same statement sets their DealerId to 5.
    run(QStringLiteral(
        "UPDATE [My Collection] SET [DealerId] = 5, [ImportOldID] = [ImportOldID]-([ImportOldID]*2) "
        "WHERE [My Collection].[DealerId] = 0 AND [ImportOldID] > 0"));
    EXPECT_EQ(
        column(QStringLiteral("SELECT ImportOldID FROM [My Collection] WHERE ImportOldID <> 0 ORDER BY ID")),
        (QStringList{"-7", "-8", "-9"}));
    // x + (x * -2) is again -x, so -7 + 14 gives 7 back. Rows holding 0 are left alone by both
    // statements.
    run(QStringLiteral("UPDATE [My Collection] SET [ImportOldID] = [ImportOldID]+([ImportOldID]*-2) WHERE "
                       "[ImportOldID] < 0"));
    EXPECT_EQ(
        column(QStringLiteral("SELECT ImportOldID FROM [My Collection] WHERE ImportOldID <> 0 ORDER BY ID")),
        (QStringList{"7", "8", "9"}));
}

TEST_F(JetDb, NotebookRekeyUsesYesNoWords)
{
    // Jet's yes and no words act as Yes/No values in VALUES, SET and WHERE alike.
    run(QStringLiteral(
        "INSERT INTO [NotebookItems] (ParentItemID, Description, Imported) VALUES (7, 'a', yes)"));
    run(QStringLiteral(
        "INSERT INTO [NotebookItems] (ParentItemID, Description, Imported) VALUES (7, 'b', no)"));
    run(QStringLiteral("UPDATE [NotebookItems] SET ParentItemID=2, Imported=no WHERE "
                       "[NotebookItems].[ParentItemID] = 7 AND Imported = yes;"));
    // Only 'a' was inserted with yes, so only 'a' moves to parent 2 and reads 0 afterwards. 'b'
    // keeps parent 7 and the 0 it got from no.
    EXPECT_EQ(
        rows(QStringLiteral("SELECT Description, ParentItemID, Imported FROM NotebookItems ORDER BY ItemID")),
        (QList<QStringList>{{"a", "2", "0"}, {"b", "7", "0"}}));
}

TEST_F(JetDb, FindSearchesWithJetWildcardsIgnoringCase)
{
    // * matches any run of characters and the match ignores case, so 'Very Fine', 'fine' and
    // 'FINE' match. The other three comments do not.
    EXPECT_EQ(
        column(QStringLiteral("SELECT ID FROM [My Collection] WHERE [Comments] LIKE '*fine*' ORDER BY ID")),
        (QStringList{"1", "2", "3"}));
    // The Find statement shape: scope, OR-joined columns, notebook EXISTS.
    run(QStringLiteral(
        "INSERT INTO NotebookItems (ParentItemID, Description) VALUES (4, 'Bought at the FINE show')"));
    // In collection 1 no grade, country or group contains 'fine'. The one row therefore comes from
    // the EXISTS: the notebook item just added under note 4.
    const QString find =
        QString::fromLatin1(kNotesSelect) +
        QStringLiteral(
            " WHERE [My Collection].[CollectionId] = 1 AND ( [My Collection].[Grade] Like '*fine*' "
            "OR [Types].[Country] Like '*fine*' OR [Types].[Group] Like '*fine*' OR EXISTS (SELECT "
            "* FROM NotebookItems WHERE [NotebookItems].[Description] Like '*fine*' AND "
            "[NotebookItems].ParentItemID = [My Collection].ID));");
    EXPECT_EQ(rows(find).size(), 1);
    // A number column is searched through its text.
    const QString group = QString::fromLatin1(kNotesSelect) + QStringLiteral(" WHERE [Group] Like '*7*'");
    // [Group] is unqualified, and only Types has that column. Type 1 has group 7 and holds notes
    // 1, 2, 5 and 6, so four rows match through the number's text.
    EXPECT_EQ(rows(group).size(), 4);
}

TEST_F(JetDb, SavedQueryOfTheBuilderRuns)
{
    const QString query =
        QString::fromLatin1(kNotesSelect) +
        QStringLiteral(
            " WHERE [My Collection].[CollectionId] IN (1,5) AND ([Grade] LIKE 'VF*' OR [Quantity] = 2)");
    // Collection 5 does not exist. Of collection 1's notes, 1, 2 and 4 grade VF, and no note has a
    // Quantity, so three rows match.
    EXPECT_EQ(rows(query).size(), 3);
    const QString none =
        QString::fromLatin1(kNotesSelect) +
        QStringLiteral(" WHERE [My Collection].[CollectionId] IN (1) AND NOT ([Grade] LIKE 'VF*' OR [Date "
                       "Purchased] > #03/01/2024#)");
    // Collection 1 holds notes 1-4 and 6: 1, 2 and 4 are VF, 3 is bought after 3/1, and 6 has no date, so
    // its condition is Null and NOT leaves it out, as in Jet.
    EXPECT_EQ(rows(none).size(), 0);
    // No note has an Amount Paid yet. This text is built now and run only after the update.
    const QString money =
        QString::fromLatin1(kNotesSelect) +
        QStringLiteral(" WHERE [My Collection].[CollectionId] IN (1) AND ([Amount Paid] >= 100.00)");
    run(QStringLiteral("UPDATE [My Collection] SET [Amount Paid] = 100 WHERE [ID] = 6"));
    // Note 6 now pays exactly 100, which >= 100.00 accepts, so one row matches.
    EXPECT_EQ(rows(money).size(), 1);
}

TEST_F(JetDb, SelectIntoCopiesATableFromAnotherFile)
{
    // The temporary folder and the file inside it are removed when dir goes out of scope.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The file name has a space and an upper-case extension and reaches IN as a quoted path.
    const QString other = dir.filePath(QStringLiteral("QUILLDB 2024.MDB"));
    sqlite3* odb = nullptr;
    ASSERT_EQ(sqlite3_open(other.toUtf8().constData(), &odb), SQLITE_OK);
    jet::registerFunctions(odb);
    // The source table's name contains a ~ and one column's name a space. The second row leaves
    // [CH CU] as Null.
    for (const char* jetSql :
         {"CREATE TABLE [MDVal~2024] (VarietyID LONG, TypeID LONG, VF CURRENCY, [CH CU] CURRENCY)",
          "INSERT INTO [MDVal~2024] (VarietyID, TypeID, VF, [CH CU]) VALUES (10, 1, 12.5, 99)",
          "INSERT INTO [MDVal~2024] (VarietyID, TypeID, VF) VALUES (11, 1, 3)"}) {
        ASSERT_EQ(sqlite3_exec(odb, jet::translate(QString::fromLatin1(jetSql)).sql.toUtf8().constData(),
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
    }
    // The source file is closed before the main connection attaches it.
    sqlite3_close(odb);

    const jet::Translation t =
        run(QStringLiteral("SELECT * INTO [MDVal~2024] FROM [MDVal~2024] IN \"%1\"").arg(other));
    // The IN clause yields exactly one file, which run() attached and detached around the CREATE
    // TABLE ... AS.
    EXPECT_EQ(t.attached.size(), 1);
    // WITH PRIMARY is Jet's primary-key form. SQLite index names are shared by all tables in a
    // database, and the sqlite_master check shows the name coming out prefixed with its table.
    run(QStringLiteral("CREATE INDEX PrimaryKey ON [MDVal~2024] (VarietyID) WITH PRIMARY"));
    EXPECT_EQ(rows(QStringLiteral("SELECT VarietyID, VF, [CH CU] FROM [MDVal~2024] ORDER BY VarietyID")),
              (QList<QStringList>{{"10", "12.5", "99"}, {"11", "3", "<null>"}}));
    EXPECT_EQ(column(QStringLiteral("#SELECT name FROM sqlite_master WHERE type = 'index'")),
              QStringList{QStringLiteral("MDVal~2024.PrimaryKey")});
}

TEST_F(JetDb, UpgradeStatementsRunOneByOne)
{
    // exec skips translation, since these inserts read the same in both dialects. The doubled
    // quote in 'O''Neil' is standard SQL.
    exec(QStringLiteral("INSERT INTO Customers (Name) VALUES ('O''Neil')"));
    exec(QStringLiteral("INSERT INTO Dealers (Name) VALUES ('Lyn')"));
    // Each statement runs on its own through run(), in this order. A new column is filled from
    // Name before Name is dropped, and Attachments exists before its index and its added column.
    const char* upgrade[] = {
        "CREATE TABLE Attachments (ItemID AUTOINCREMENT NOT NULL, Description TEXT(255),ParentItemID "
        "INTEGER4, "
        "Path MEMO, AttachmentType INTEGER4, Notes MEMO, Imported YESNO); ",
        "CREATE INDEX PrimaryKey ON Attachments (ItemID) WITH PRIMARY",
        "ALTER TABLE Customers ADD COLUMN CustomerName TEXT(50)",
        "ALTER TABLE Dealers ADD COLUMN DealerName TEXT(50)",
        "ALTER TABLE GradingServices ADD COLUMN GradingServiceName TEXT(50)",
        "UPDATE Customers SET CustomerName = Name",
        "UPDATE Dealers SET DealerName = Name",
        "UPDATE GradingServices SET GradingServiceName = Name",
        "ALTER TABLE Customers DROP COLUMN Name",
        "ALTER TABLE Dealers DROP COLUMN Name",
        "ALTER TABLE GradingServices DROP COLUMN Name",
        "ALTER TABLE [My Collection] ADD COLUMN Status2 TEXT(255)",
        "ALTER TABLE [Types] ADD COLUMN SearchDescriptions2 YESNO",
        "ALTER TABLE [Varieties] ADD COLUMN Design TEXT(50)",
        "ALTER TABLE [Attachments]  ADD COLUMN Extra CURRENCY",
    };
    for (const char* s : upgrade)
        run(QString::fromLatin1(s));
    EXPECT_EQ(column(QStringLiteral("SELECT CustomerName FROM Customers")),
              QStringList{QStringLiteral("O'Neil")});
    EXPECT_EQ(column(QStringLiteral("SELECT DealerName FROM Dealers")), QStringList{QStringLiteral("Lyn")});
    EXPECT_EQ(
        column(QStringLiteral("#SELECT count(*) FROM pragma_table_info('Customers') WHERE name = 'Name'")),
        QStringList{"0"});
    // Declared types stay readable as Jet types; a Yes/No is never Null.
    EXPECT_EQ(
        rows(QStringLiteral("#SELECT name, type, \"notnull\", dflt_value, pk FROM pragma_table_info("
                            "'Attachments') WHERE name IN ('ItemID', 'Path', 'Imported') ORDER BY cid")),
        (QList<QStringList>{{"ItemID", "INTEGER", "0", "<null>", "1"},
                            {"Path", "LONGTEXT", "0", "<null>", "0"},
                            {"Imported", "YESNO", "1", "0", "0"}}));
    // A Yes/No added by ALTER TABLE gets the same NOT NULL and default 0 as one declared in CREATE
    // TABLE.
    EXPECT_EQ(rows(QStringLiteral(
                  "#SELECT type, \"notnull\", dflt_value FROM pragma_table_info('Types') WHERE name = "
                  "'SearchDescriptions2'")),
              (QList<QStringList>{{"YESNO", "1", "0"}}));
    // The index name carries its table, as in the copied-table test.
    EXPECT_EQ(column(QStringLiteral(
                  "#SELECT name FROM sqlite_master WHERE type = 'index' AND tbl_name = 'Attachments'")),
              QStringList{QStringLiteral("Attachments.PrimaryKey")});

    // A memo keeps leading zeros and a Yes/No left out reads as No.
    run(QStringLiteral("INSERT INTO [Attachments] (Path, Notes) VALUES ('00123', 'x')"));
    // LONGTEXT contains TEXT, which gives the column SQLite's text affinity. '00123' therefore
    // stays text instead of becoming the number 123.
    EXPECT_EQ(rows(QStringLiteral("#SELECT Path, typeof(Path), Imported FROM Attachments")),
              (QList<QStringList>{{"00123", "text", "0"}}));

    // Doubled attachments: the lowest ItemID of each group stays.
    run(QStringLiteral("INSERT INTO [Attachments] (Path, Notes) VALUES ('00123', 'x')"));
    // Rows 1 and 2 are identical, and row 3 differs only in Path.
    run(QStringLiteral("INSERT INTO [Attachments] (Path, Notes) VALUES ('other', 'x')"));
    // Unlike =, GROUP BY puts Null values together, so rows 1 and 2, with Null Description,
    // ParentItemID and AttachmentType, form one group. The lowest ItemID of each group, 1 and 3,
    // is kept.
    run(QStringLiteral(
        "DELETE * FROM attachments WHERE ItemID not in (select min(ItemID) from attachments group by "
        "Description, ParentItemID, Path, AttachmentType, Notes);"));
    EXPECT_EQ(column(QStringLiteral("SELECT ItemID FROM Attachments ORDER BY ItemID")),
              (QStringList{"1", "3"}));
}

TEST_F(JetDb, LiteralsAndBracketedKeywordsReachTheDataUnchanged)
{
    // Jet keywords in brackets are plain names, both for the table and for each column.
    run(QStringLiteral("CREATE TABLE [Order] ([Select] TEXT(50), [From] LONG, [Group] TEXT(50))"));
    // The text holds a doubled single quote, Jet wildcards, a ? and both SQL comment openers. The
    // double-quoted string holds doubled double quotes. All of these must reach the row as plain
    // characters.
    run(QStringLiteral(
        "INSERT INTO [Order] ([Select], [From], [Group]) VALUES ('It''s *#[x]? -- /*', 1, \"say "
        "\"\"hi\"\"\")"));
    EXPECT_EQ(rows(QStringLiteral("SELECT [Select], [Group] FROM [Order] WHERE [From] = 1")),
              (QList<QStringList>{{"It's *#[x]? -- /*", "say \"hi\""}}));
    // = ignores case, so the upper-case literal finds the row, while its wildcards are compared as
    // plain characters.
    EXPECT_EQ(
        column(QStringLiteral("SELECT [Order].[From] FROM [Order] WHERE [Select] = 'IT''S *#[X]? -- /*'")),
        QStringList{"1"});
    // Note 6's comment, seeded through the same path, compares equal with its *, # and brackets
    // taken literally.
    EXPECT_EQ(column(QStringLiteral("SELECT ID FROM [My Collection] WHERE Comments = 'It''s *#[x]'")),
              QStringList{"6"});
}

TEST_F(JetDb, ExpressionsFollowJetRules)
{
    struct
    {
        const char* expr;
        const char* result;
    } cases[] = {
        {"'abc' = 'ABC'", "-1"},      // text compares ignore case; True is -1
        {"Null & Null", "<null>"},    // & of two Nulls stays Null
        {"'a' & Null & 1.5", "a1.5"}, // Null counts as ""
        {"7 / 2", "3.5"},             // / never truncates
        {"7 \\ 2", "3"},              // \ divides whole numbers
        {"7 Mod 3", "1"},
        {"2 ^ 10", "1024.0"},
        {"1 + 2 & 3", "33"}, // + binds before &
        {"IIf(1 = 2, 'yes', 'no')", "no"},
        {"IIf(Null, 1, 2)", "2"},
        {"IsNull(Null)", "-1"},
        {"TRUE", "-1"},
        {"3 BETWEEN 1 AND 5", "-1"},
        {"#3/1/2024# + 1", "45353"},
        {"Year(#3/1/2024# + 31)", "2024"},
    };
    // Each expression runs as a SELECT with no FROM, and its single value is compared as SQLite
    // text. The date case rests on #3/1/2024# being day 45352, the same serial the date-column
    // test reads.
    for (const auto& c : cases) {
        const QStringList v = column(QStringLiteral("SELECT %1").arg(QLatin1String(c.expr)));
        ASSERT_EQ(v.size(), 1) << c.expr;
        EXPECT_EQ(v.first(), QString::fromLatin1(c.result)) << c.expr;
    }
}

TEST_F(JetDb, MisspeltNameFailsInsteadOfMatchingText)
{
    sqlite3_stmt* st = nullptr;
    // Comments is the real column. SQLite can read an unknown double-quoted name as a string
    // literal and then compare two texts. The test requires prepare to fail instead.
    const QString sql =
        jet::translate(QStringLiteral("SELECT * FROM [My Collection] WHERE [Comment] = 'x'")).sql;
    EXPECT_NE(sqlite3_prepare_v2(m_db, sql.toUtf8().constData(), -1, &st, nullptr), SQLITE_OK);
    // finalize accepts the null statement that a failed prepare leaves behind.
    sqlite3_finalize(st);
}

TEST_F(JetDb, DateTextsAssignedToDateColumnsAreStoredAsDates)
{
    // The layer answers column types from the file, as Jet knows them.
    jet::TranslateOptions options;
    options.tableColumns = [this](const QString& table, const QString&) {
        QList<jet::ColumnInfo> columns;
        for (const QStringList& r :
             rows(QStringLiteral("#SELECT name, type FROM pragma_table_info(%1)").arg(jet::quoteText(table))))
            columns << jet::ColumnInfo{r.value(0),
                                       dao::ValueTypeOf(dao::ColumnTypeFromDecl(r.value(1)).type)};
        return columns;
    };
    // runWith passes straight to exec, with no attaching, since these statements name no other
    // file.
    auto runWith = [&](const QString& jetSql) { exec(jet::translate(jetSql, options).sql); };
    // ItemDate is a date column and takes the text as day 45352. Type and Description are text
    // columns and keep what they were given, the '3/1' inside the sentence included.
    runWith(QStringLiteral("INSERT INTO [NotebookItems]  (ParentItemID, ItemDate, Description, Type) VALUES "
                           "(4,'03/01/2024','It''s the 3/1 show','03/01/2024');"));
    // On note 6 the date text becomes a date, while text of the same shape in the memo Comments
    // stays as written.
    runWith(QStringLiteral(
        "UPDATE [My Collection] SET [Date Purchased] = '03/31/2024', [Comments] = '1/2/2003' WHERE "
        "[ID] IN (6 );"));
    EXPECT_EQ(
        rows(QStringLiteral("SELECT ItemDate, Type, Format(ItemDate, 'mmmm d, yyyy') FROM NotebookItems")),
        (QList<QStringList>{{"45352", "03/01/2024", "March 1, 2024"}}));
    // Note 6 now falls on 3/31 at midnight, like note 3, while note 4 at 6 PM stays out.
    EXPECT_EQ(
        column(QStringLiteral("SELECT ID FROM [My Collection] WHERE [Date Purchased] >= #3/31/2024# AND "
                              "[Date Purchased] <= #3/31/2024# ORDER BY ID")),
        (QStringList{"3", "6"}));
    EXPECT_EQ(column(QStringLiteral("SELECT Comments FROM [My Collection] WHERE ID = 6")),
              QStringList{"1/2/2003"});
    // Without the layer's knowledge nothing is guessed.
    EXPECT_EQ(jet::translate(QStringLiteral("UPDATE T SET D = '3/1/2024'")).sql,
              QStringLiteral(R"(UPDATE "T" SET "D" = '3/1/2024')"));
}

TEST_F(JetDb, CriteriaExpressionsSelectRows)
{
    // translateExpression translates only a condition, for use inside a raw statement. yes matches
    // the wanted notes 1, 3 and 5, and of these only note 1 grades VF, found through 'vf' because
    // = ignores case.
    const QString where = jet::translateExpression(QStringLiteral("[Want] = yes AND Grade = 'vf'"));
    // The '#' makes rows() take the statement as written, so the table name is quoted the SQLite
    // way.
    EXPECT_EQ(column(QStringLiteral("#SELECT ID FROM \"My Collection\" WHERE %1 ORDER BY ID").arg(where)),
              QStringList{"1"});
}

} // namespace
