// Report sort translation and the report command table.

#include "data/session/folders.h"
#include "data/session/reportcommands.h"
#include "data/statements/reportsort.h"
#include "res/commands.h"
#include "test_services_fixture.h"

#include <QDir>

namespace {

using namespace servicestest;

// The table pairs each note sort name with the exact ORDER BY text NoteReportSortToSQL must
// return. A single name may expand to several columns: "BankNote.Denomination" gives two, and the
// chained "Country > Denomination > Type > FR Number" name gives five, joined by bare commas.
TEST(ReportSort, KnownNamesTranslateToTheirColumns)
{
    const std::pair<const char*, const char*> notes[] = {
        {"BankNote.Type", "[Types].[Description]"},
        {"BankNote.Denomination", "[Types].DenomWeight, [Types].[Denomination]"},
        {"BankNote.DatePurchased", "[Date Purchased]"},
        {"BankNote.Signatures", "Signatures,GovtSignatures"},
        {"BankNote.FriedbergNumber", "Varieties.FRNum"},
        {"BankNote.Profit", "[Profit]"},
        {"BankNote.Country > Denomination > Type > FR Number",
         "Types.Country,Types.DenomWeight,Types.Denomination,Types.Description,Varieties.FRNum"},
    };
    // Streaming the name into each failure identifies which row of the table mismatched, since the
    // loop would otherwise report only the two strings.
    for (const auto& [name, sql] : notes)
        EXPECT_EQ(NoteReportSortToSQL(QString::fromLatin1(name)), QString::fromLatin1(sql)) << name;
    // Catalogue names carry the "Database." prefix and go through ReportSortToSQL.
    // "Database.FriedbergNumber" yields the unqualified [FRNum], while the note table's
    // "BankNote.FriedbergNumber" yields Varieties.FRNum.
    EXPECT_EQ(ReportSortToSQL(QStringLiteral("Database.FriedbergNumber")), QStringLiteral("[FRNum]"));
    EXPECT_EQ(ReportSortToSQL(QStringLiteral("Database.Type")), QStringLiteral("[Types].[Description]"));
    // Each table answers only its own names.
    EXPECT_EQ(ReportSortToSQL(QStringLiteral("BankNote.Type")), QString());
    EXPECT_EQ(NoteReportSortToSQL(QStringLiteral("Database.Type")), QString());
}

// Names with no column of that name are expected to map to a column of a joined table. Country and
// DenomWeight come from [Types], and the note sort "BankNote.Year" comes from [Varieties].[Date].
TEST(ReportSort, NamesWithoutAColumnMapToRealOnes)
{
    EXPECT_EQ(ReportSortToSQL(QStringLiteral("Database.Country")), QStringLiteral("[Types].[Country]"));
    EXPECT_EQ(ReportSortToSQL(QStringLiteral("Database.DenomWeight")),
              QStringLiteral("[Types].[DenomWeight]"));
    EXPECT_EQ(NoteReportSortToSQL(QStringLiteral("BankNote.Country")), QStringLiteral("[Types].[Country]"));
    EXPECT_EQ(NoteReportSortToSQL(QStringLiteral("BankNote.Year")), QStringLiteral("[Varieties].[Date]"));
}

// The input is a tab-separated list, and the translations are joined with ", ". In
// "BankNote.Country\tNo.Such\tBankNote.Status" the unknown middle name is dropped, giving
// "[Types].[Country], Status" with no doubled or trailing separator. Empty fields from leading,
// trailing or doubled tabs are skipped the same way. A list in which no name translates gives an
// empty string.
TEST(ReportSort, ListsJoinWithoutADanglingSeparator)
{
    const std::pair<const char*, const char*> cases[] = {
        {"", ""},
        {"\t\t", ""},
        {"BankNote.Country\tBankNote.Denomination",
         "[Types].[Country], [Types].DenomWeight, [Types].[Denomination]"},
        {"BankNote.Country\tNo.Such\tBankNote.Status", "[Types].[Country], Status"},
        {"BankNote.Status\tNo.Such", "Status"},
        {"No.Such\tBankNote.Status", "Status"},
        {"BankNote.Error\tBankNote.SilverContent", ""},
        {"\tBankNote.Quantity\t\tBankNote.Cost\t", "Quantity, [Amount Paid]"},
        {"bankNote.status", ""}, // names match exactly
    };
    for (const auto& [names, sql] : cases)
        EXPECT_EQ(NoteReportSortToSQL(QString::fromLatin1(names)), QString::fromLatin1(sql)) << names;
    // ReportSortToSQL follows the same list rule: the unknown "Database.Nothing" is dropped,
    // leaving "Series" alone with no separator.
    EXPECT_EQ(ReportSortToSQL(QStringLiteral("Database.Series\tDatabase.Nothing")), QStringLiteral("Series"));
}

// Every translation must be an ORDER BY the notes' and the catalogue's
// queries accept: an unknown column would fail here.
TEST_F(ServicesDb, EveryTranslatedSortRunsOnTheQueries)
{
    // One note of kMine joined to one type and one variety means every valid ORDER BY must return
    // exactly one ID. The apostrophe in the country name goes through jet::quoteText in AddType.
    AddType(9100001, QStringLiteral("Côte d'Ivoire"), QStringLiteral("500 Francs"));
    AddVariety(10100001, 9100001, QStringLiteral("1"));
    AddNote(kMine, 9100001, 10100001);
    // These are the note sort names under test. ASSERT_FALSE stops the test at the first name that
    // translates to nothing, because an empty clause would leave the statement ending in "ORDER
    // BY".
    const char* noteNames[] = {
        "BankNote.Country",
        "BankNote.Type",
        "BankNote.Denomination",
        "BankNote.Series",
        "BankNote.Status",
        "BankNote.DatePurchased",
        "BankNote.DateSold",
        "BankNote.Quantity",
        "BankNote.Location",
        "BankNote.Signatures",
        "BankNote.DenomWeight",
        "BankNote.Dealer",
        "BankNote.SoldTo",
        "BankNote.MyCatNum",
        "BankNote.CatalogNumber",
        "BankNote.FriedbergNumber",
        "BankNote.KLNumber",
        "BankNote.PickNumber",
        "BankNote.SerialNumber1",
        "BankNote.SerialNumber2",
        "BankNote.Mintage",
        "BankNote.Year",
        "BankNote.Country > Denomination > Type > FR Number",
        "BankNote.Cost",
        "BankNote.Value",
        "BankNote.SellingPrice",
        "BankNote.AskingPrice",
        "BankNote.Profit",
    };
    // The query uses the same two joins as the notes' query, so a translation naming a column of
    // [My Collection], [Types] or [Varieties] resolves.
    const QString notesFrom = QStringLiteral(
        "SELECT [My Collection].[ID] FROM ([My Collection] INNER JOIN [Types] ON [My Collection].[TypeID] = "
        "[Types].[TypeID]) INNER JOIN [Varieties] ON [My Collection].[VarietyID] = [Varieties].[VarietyID] "
        "ORDER BY ");
    for (const char* name : noteNames) {
        const QString orderBy = NoteReportSortToSQL(QString::fromLatin1(name));
        ASSERT_FALSE(orderBy.isEmpty()) << name;
        // Column adds a failure and returns the rows read so far when the statement throws. An
        // unknown column therefore shows up both as a failure naming the SQL and as size 0 instead
        // of 1.
        EXPECT_EQ(Column(notesFrom + orderBy).size(), 1) << name << " -> " << qPrintable(orderBy);
    }
    const QString catalogFrom = QStringLiteral(
        "SELECT [Varieties].[VarietyID] FROM [Types] INNER JOIN [Varieties] ON [Types].[TypeID] = "
        "[Varieties].[TypeID] ORDER BY ");
    // All five catalogue names are in one list, and each translates to a single column:
    // [Types].[Country], [Types].[Description], Series, [Types].[DenomWeight] and [FRNum]. Joined
    // with ", ", that gives exactly four commas, so a dropped name would show up as three.
    const QString allCatalog = ReportSortToSQL(QStringLiteral(
        "Database.Country\tDatabase.Type\tDatabase.Series\tDatabase.DenomWeight\tDatabase.FriedbergNumber"));
    EXPECT_EQ(allCatalog.count(QLatin1Char(',')), 4);
    EXPECT_EQ(Column(catalogFrom + allCatalog).size(), 1) << qPrintable(allCatalog);
}

// project is empty for ids that are not report commands, and fileCard is the flag GetReportProject
// is expected to set through its reference argument.
TEST(ReportCommands, TableGivesProjectsAndIgnoresOtherCommands)
{
    struct Case
    {
        qint32 command;
        const char* project;
        bool fileCard;
    };
    const Case cases[] = {
        {cmd::ID_REPORT_BY_DENOMINATION, "BankNotesByDenomination.lst", false},
        {cmd::ID_REPORT_BY_SERIES, "BankNotesBySeries.lst", false},
        {32861, "", false}, // no command has this id
        {cmd::ID_REPORT_BY_SIGNATURE, "BankNotesBySignatures.lst", false},
        {cmd::ID_REPORT_NOTE_LIST, "BankNoteList.lst", false},
        {cmd::ID_REPORT_BY_TYPE, "BankNotesByType.lst", false},
        {cmd::ID_REPORT_WITH_BARCODES, "BankNotesWithBarCodes.lst", false},
        {cmd::ID_NOTE_DETAILS_REPORT, "itemdetail.crd", true},
        {cmd::ID_REPORT_CHECKLIST, "DatabaseCheckList.lst", false},
        {cmd::ID_REPORT_CHECKLIST_WITH_CONDITIONS, "DatabaseCheckListWithConditions.lst", false},
        {cmd::ID_REPORT_BY_TYPE_WITH_IMAGE, "BankNotesByTypeImages.lst", false},
        {cmd::ID_REPORT_BY_STATUS, "BankNotesByStatus.lst", false},
        {cmd::ID_REPORT_DETAILED, "NotesByCountryCategoryImageDetail.lst", false},
        {0, "", false},
        {32899, "", false},
    };
    for (const Case& c : cases) {
        // fileCard starts as the opposite of the expected value. The check that follows therefore
        // fails unless GetReportProject writes the flag for every command, including those that
        // return no project.
        bool fileCard = !c.fileCard;
        EXPECT_EQ(GetReportProject(c.command, fileCard), QString::fromLatin1(c.project)) << c.command;
        EXPECT_EQ(fileCard, c.fileCard) << c.command;
    }
}

TEST(ReportCommands, CheckBitmapsLiveInTheProgramFolder)
{
    // Both bitmap paths are expected to be file names joined onto GetProgramFolder() by
    // QDir::filePath. true selects "Checked.BMP" and false selects "NotChecked.BMP".
    const QDir program(GetProgramFolder());
    EXPECT_EQ(GetCheckBitmapPath(true), program.filePath(QStringLiteral("Checked.BMP")));
    EXPECT_EQ(GetCheckBitmapPath(false), program.filePath(QStringLiteral("NotChecked.BMP")));
}

} // namespace
