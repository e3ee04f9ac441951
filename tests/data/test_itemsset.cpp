// The notes record set over a fresh collection file with a few notes: binding,
// its statement and opening, list cells, names and search words, pictures.
#include "data/records/collectionitemsset.h"
#include "data/session/appinterfaces.h"
#include "data/session/folders.h"
#include "data/session/referencetables.h"
#include "data/values/catalognumber.h"
#include "platform/dao/dao.h"
#include "platform/jetsql/jetsql.h"
#include "res/schema/storedfields.h"
#include "support/catalognumbercases.h"
#include "support/collectionfile_access.h"
#include "support/fakemodels.h"
#include "support/testdb.h"
#include "support/testsession.h"
#include "tests/data/appsettings_access.h"
#include "tests/data/itemsset_fixture.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QSet>
#include <gtest/gtest.h>

namespace {

using namespace itemssettest;

// ---- binding, statement and opening

TEST_F(ItemsSetTest, NewSetHoldsTheConstructionValues)
{
    // A set that is built but never opened. Every check below reads only what the constructor
    // leaves in the members, so no query runs first.
    CCollectionItemsSet set(theSession().Context(), m_db);
    EXPECT_FALSE(set.IsOpen());
    // Every declared column of the notes but SerialNumber1, and 38 of the
    // types and varieties.
    EXPECT_EQ(set.m_nFields, int(storedfields::NoteFields().size()) - 1 + 38);
    // The default open type is dynaset, so a plain Open keeps rows that can be edited and updated,
    // as the update and clone tests below need.
    EXPECT_EQ(set.m_nDefaultType, dbOpenDynaset);
    EXPECT_EQ(set.m_CollectionId, 0);
    EXPECT_EQ(set.m_TypeID, 0);
    EXPECT_TRUE(set.m_SearchDescriptions);
    EXPECT_FALSE(set.m_Want);
    EXPECT_FALSE(set.m_UserValue);
    // The current value starts as a valid zero amount, not a null one. So a row added with no
    // value set shows as zero rather than "----".
    EXPECT_EQ(set.m_Current_Value.GetStatus(), COleCurrency::valid);
    EXPECT_EQ(set.m_Current_Value.m_cur, 0);
    EXPECT_EQ(set.m_Date_Sold.GetStatus(), COleDateTime::valid);
    EXPECT_TRUE(set.m_Bitmap.isNull());
    // With no row read, the record id is -1. This keeps it apart from any id a real note can
    // carry.
    EXPECT_EQ(set.GetRecordID(), -1);
    // The default text names the three tables without any join. The joined statement comes only
    // from GetSelectSQL.
    EXPECT_EQ(set.GetDefaultSQL(), QStringLiteral("[My Collection],[Types],[Varieties]"));
    // Code -1 is the only one that gives a column name. Nearby codes, 0 and the id cell's 96 among
    // them, give empty names.
    EXPECT_EQ(set.GetFieldName(-1), QStringLiteral("ID"));
    for (int code : {-2, 0, 7, 96})
        EXPECT_TRUE(set.GetFieldName(code).isEmpty()) << code;
}

TEST_F(ItemsSetTest, SelectStatementIsTheProgramsOwnText)
{
    // The statement text is fixed, so it can be compared before any open.
    CCollectionItemsSet set(theSession().Context(), m_db);
    // One line, with the two places that lack a blank after the comma.
    EXPECT_EQ(
        set.GetSelectSQL(),
        QStringLiteral(
            "SELECT [My Collection].*, [TYPES].BackDesign, [TYPES].Country, [TYPES].Denomination, "
            "[TYPES].Description, [TYPES].Designer, [TYPES].FaceDesign, [TYPES].Group, [TYPES].Imprint, "
            "[TYPES].[Series Letters], [Varieties].Series, [TYPES].Keywords, [TYPES].SearchDescriptions, "
            "[TYPES].TypeWeight, [TYPES].YearsPrinted, [Types].eBayID,[Varieties].UseGraphic, "
            "[Varieties].Bank, [Varieties].BankSignatures, [Varieties].Color, "
            "[Varieties].GovtSignatures,[Varieties].Seal, [Varieties].SerialNumbers, [Varieties].Signatures, "
            "[Varieties].CatNum, [Varieties].CharterNum, [Varieties].City, [Varieties].Date, "
            "[Varieties].FRNum, [Varieties].KLNum, [Varieties].Printer, [Varieties].QtyPrinted, "
            "[Varieties].Rarity, [Varieties].Variety, [Varieties].VarietyDenomination, [Varieties].PickNum, "
            "[Varieties].State, [Varieties].Type FROM ([My Collection] INNER JOIN Types ON "
            "[My Collection].TypeID = Types.TypeID) INNER JOIN [Varieties] ON "
            "[My Collection].[VarietyID] = [Varieties].[VarietyID]"));
    // Callers append their clauses: the statement runs with a WHERE and
    // an ORDER BY added.
    set.Open(dbOpenDynaset, set.GetSelectSQL() + QStringLiteral(" WHERE [Want] = True ORDER BY [ID]"));
    // In the fixture, only the full note has [Want] set to True. Exactly one row comes back before
    // EOF.
    ASSERT_FALSE(set.IsEOF());
    EXPECT_EQ(set.m_ID, m_fullNote);
    set.MoveNext();
    EXPECT_TRUE(set.IsEOF());
}

TEST_F(ItemsSetTest, OpenByIdBindsEveryFieldOfTheJoin)
{
    CCollectionItemsSet set(theSession().Context(), m_db);
    // OpenByID returns true once the query has run. The record count then says whether the note
    // was there.
    ASSERT_TRUE(set.OpenByID(m_fullNote));
    ASSERT_FALSE(set.IsEOF());
    EXPECT_EQ(set.GetRecordCount(), 1);
    EXPECT_EQ(set.GetID(), m_fullNote);
    EXPECT_EQ(set.m_Defects, QStringLiteral("N-Defects"));
    // The type's keywords column reads back as empty text for this note.
    EXPECT_EQ(set.m_Keywords, QString());
    // This note's type has [SearchDescriptions] off, although a new set holds true.
    // SearchTitlesOnly below depends on this.
    EXPECT_FALSE(set.m_SearchDescriptions);
    EXPECT_EQ(set.m_Quantity, 3);
    EXPECT_EQ(set.m_eBayID, QStringLiteral("3412"));
    // Dates bind with their time of day, so the purchase date compares against midnight.
    EXPECT_EQ(set.m_Date_Purchased, COleDateTime(2024, 3, 7, 0, 0, 0));
    // A COleCurrency holds units and ten-thousandths: (1234, 5000) is 1234.50, which cell 7 later
    // shows as "$1,234.50".
    EXPECT_EQ(set.m_Current_Value, COleCurrency(1234, 5000));
    EXPECT_EQ(set.m_Amount_Paid, COleCurrency(10, 2500));
    EXPECT_EQ(set.m_Sold_For, COleCurrency(99, 9900));
    EXPECT_TRUE(set.m_Want);
    EXPECT_EQ(set.m_ImportOldID, 555);
    EXPECT_EQ(set.m_AskingPrice, COleCurrency(150, 0));
    EXPECT_TRUE(set.m_Sell);
    EXPECT_TRUE(set.m_Show_Sell_Info);
    EXPECT_FALSE(set.m_Show_Buy_Info);
    EXPECT_EQ(set.m_VarietyID, kVarietyId);
    EXPECT_EQ(set.m_TypeID, kTypeId);
    EXPECT_EQ(set.m_GradingServiceId, 11);
    EXPECT_TRUE(set.m_UserValue);
    EXPECT_EQ(set.m_CustomerId, 21);
    EXPECT_EQ(set.m_LocationId, 31);
    EXPECT_EQ(set.m_DealerId, 41);
    EXPECT_EQ(set.m_CollectionId, kCollectionId);
    EXPECT_EQ(set.m_ShortDesc, QStringLiteral("N-Short"));
    // The legacy picture block stays null even for a fully filled note.
    EXPECT_TRUE(set.m_Bitmap.isNull());
    EXPECT_EQ(set.m_Group, 17);
    EXPECT_EQ(set.m_TypeWeight, 5);
    EXPECT_EQ(set.m_Series_Letters, QStringLiteral("T-SeriesLetters"));
    EXPECT_EQ(set.m_Designer, QStringLiteral("T-Designer"));
    // The one column bound twice fills both members.
    EXPECT_EQ(set.m_SerialNumbers, QStringLiteral("V-Serials"));
    // SerialNumbers is bound to two members, and reading a row sets both of them to the same text.
    EXPECT_EQ(set.m_SerialNumbers2, QStringLiteral("V-Serials"));
    EXPECT_EQ(set.m_CharterNum, QStringLiteral("V-Charter"));
    EXPECT_EQ(set.m_Date, QStringLiteral("V-Date"));
    EXPECT_EQ(set.m_Type, QStringLiteral("V-Type"));
    // The issue date is not filled from this join, so it stays empty.
    EXPECT_TRUE(set.m_IssueDate.isEmpty());
}

TEST_F(ItemsSetTest, TheJoinDropsNotesWhoseTypeOrVarietyIsMissing)
{
    // The type id 8888888 matches no row in [Types], so the inner join on TypeID has no partner
    // for this note.
    const qint32 noType =
        AddNote(QStringLiteral("INSERT INTO [My Collection] ([VarietyID], [TypeID], [CollectionId]) "
                               "VALUES (%1, 8888888, %2)")
                    .arg(kVarietyId)
                    .arg(kCollectionId));
    // Here the variety id matches nothing, so the second inner join, on VarietyID, drops this
    // note.
    const qint32 noVariety = AddNote(QStringLiteral("INSERT INTO [My Collection] ([VarietyID], [TypeID], "
                                                    "[CollectionId]) VALUES (77777777, %1, %2)")
                                         .arg(kTypeId)
                                         .arg(kCollectionId));

    CCollectionItemsSet list(theSession().Context(), m_db);
    // Both orphans carry the fixture's collection id. Only the join, not the WHERE clause, keeps
    // them out of the list.
    list.Open(dbOpenDynaset,
              list.GetSelectSQL() +
                  QStringLiteral(" WHERE [CollectionId] = %1 ORDER BY [ID]").arg(kCollectionId));
    QList<qint32> listed;
    for (; !list.IsEOF(); list.MoveNext())
        listed.append(list.m_ID);
    EXPECT_EQ(listed, (QList<qint32>{m_fullNote, m_bareNote}));

    // OpenByID still succeeds for a note the join drops. It returns true with no row, so callers
    // must also check IsEOF or the record count.
    for (qint32 orphan : {noType, noVariety}) {
        CCollectionItemsSet one(theSession().Context(), m_db);
        EXPECT_TRUE(one.OpenByID(orphan)) << orphan;
        EXPECT_TRUE(one.IsEOF()) << orphan;
        EXPECT_EQ(one.GetRecordCount(), 0) << orphan;
    }
}

TEST_F(ItemsSetTest, OpenByIdReportsADatabaseError)
{
    QStringList reported;
    // The reporter collects each message and returns 1. The previous reporter is kept so it can be
    // put back.
    DaoErrorReporter previous = SetDaoErrorReporter([&reported](const QString& message, unsigned) {
        reported << message;
        return 1;
    });
    // This database object is never opened, so the set's query can only fail.
    CDaoDatabase closed;
    CCollectionItemsSet set(theSession().Context(), &closed);
    const bool opened = set.OpenByID(m_fullNote);
    // The old reporter is put back before any check. The lambda holds a reference to the local
    // list, which must not outlive this test.
    SetDaoErrorReporter(previous);
    EXPECT_FALSE(opened);
    EXPECT_FALSE(set.IsOpen());
    // One failed open raises exactly one report. There is no retry or second message.
    EXPECT_EQ(reported.size(), 1);
}

// ---- list cells

struct CellCase
{
    // The column code passed to GetFieldText.
    quint16 code;
    // The expected cell text, as UTF-8, so that accented names survive.
    const char* text;
};

TEST_F(ItemsSetTest, FieldTextOfEveryColumnCode)
{
    CCollectionItemsSet set(theSession().Context(), m_db);
    ASSERT_TRUE(set.OpenByID(m_fullNote));

    // Money cells are formatted from the bound amounts. For example, 1234.50 becomes "$1,234.50",
    // paid 10.25 becomes "$10.25", and 99.99 becomes "$99.99". Code 10 gives 99.99 − 10.25 =
    // 89.74. Code 8 shows 2024-03-07 as month/day/two-digit year, "03/07/24". Codes 0 and 67 both
    // give the country.
    const CellCase cases[] = {
        {0, "Côte d'Ivoire"},
        {1, "$10"},
        {2, "T-Description"},
        {3, "1934A"},
        {4, "V-Govt"},
        {5, "VF"},
        {6, "V-Qty"},
        {7, "$1,234.50"},
        {8, "03/07/24"},
        {9, "$10.25"},
        {10, "$89.74"},
        {11, "Yes"},
        {12, "12/31/25"},
        {13, "N-Buyer"},
        {14, "$99.99"},
        {15, "N-Dealer"},
        {16, "N-Grader"},
        {17, "N-Location"},
        {18, "3"},
        {19, "V-Variety"},
        {20, "P-12"},
        {21, "A123"},
        {22, "N-Comments"},
        {23, "2000-A*"},
        {24, "123"},
        {25, "N-Charter"},
        {26, "Blue"},
        {27, "V-Color"},
        {28, "T-Imprint"},
        {29, "T-Face"},
        {30, "T-Back"},
        {31, "N-Defects"},
        {32, "T-Years"},
        {33, "V-BankSig"},
        {34, "Farmers' Bank"},
        {35, "V-City"},
        {36, "V-Rarity"},
        {37, "V-Printer"},
        {38, "V-State"},
        {39, ""},
        {40, "V-Sigs"},
        {41, "V-VarDenom"},
        {54, "V-CatNum"},
        {55, "V-Type"},
        {67, "Côte d'Ivoire"},
        {69, "N-NatCity"},
        {70, "N-NatBank"},
        {71, "Star Notes"},
        {72, "Fancy Serials"},
        {73, "Errors"},
        {74, "N-U1"},
        {75, "N-U2"},
        {76, "N-NatState"},
        {77, "N-Sig1"},
        {78, "N-Sig2"},
        {79, "A123"},
        {80, "B456"},
        {81, "V-Graphic"},
        {84, "MC-7"},
        {91, "BC-1"},
        {98, "For sale"},
    };
    // Every code with an expected text goes in this set, so the sweep below skips it.
    QSet<quint16> known;
    for (const auto& c : cases) {
        known.insert(c.code);
        EXPECT_EQ(set.GetFieldText(c.code), QString::fromUtf8(c.text)) << "code " << c.code;
    }
    // Code 96 shows the note's own id. That id depends on the fixture's inserts, so it is checked
    // here and not in the table.
    EXPECT_EQ(set.GetFieldText(96), QString::number(m_fullNote));
    known.insert(96);

    // Every other code, the picture column and the ones of other lists
    // included, is not a notes cell.
    for (quint16 code = 0; code < 200; ++code) {
        // Any code up to 199 that is not a known notes cell is checked for the fallback text.
        if (!known.contains(code)) {
            // "NYI" is the fallback text for any code the notes list does not fill.
            EXPECT_EQ(set.GetFieldText(code), QStringLiteral("NYI")) << "code " << code;
        }
    }
    // The largest code also gets the fallback, so no range check lets an unknown code through.
    EXPECT_EQ(set.GetFieldText(0xFFFF), QStringLiteral("NYI"));
}

TEST_F(ItemsSetTest, FieldTextOfEmptyValues)
{
    CCollectionItemsSet set(theSession().Context(), m_db);
    ASSERT_TRUE(set.OpenByID(m_bareNote));
    ASSERT_FALSE(set.IsEOF());
    // A null current value shows as "----", not as "$0.00".
    EXPECT_EQ(set.GetFieldText(7), QStringLiteral("----")); // null value
    EXPECT_EQ(set.GetFieldText(9), QStringLiteral("----"));
    // The profit cell differs from the other money cells: when its value is null, the cell stays
    // empty rather than showing "----".
    EXPECT_EQ(set.GetFieldText(10), QString()); // null profit: empty cell
    // Null dates give empty cells, both the purchase date (8) and the date sold (12).
    EXPECT_EQ(set.GetFieldText(8), QString());
    EXPECT_EQ(set.GetFieldText(12), QString());
    // A false flag gives an empty cell, so only "Yes" is ever shown.
    EXPECT_EQ(set.GetFieldText(11), QString()); // never "No"
    // Code 39 is empty on both notes, so this check says nothing about nulls alone.
    EXPECT_EQ(set.GetFieldText(39), QString());
    // Null set ids give empty names (the look-up runs for every value).
    EXPECT_EQ(set.GetFieldText(71), QString());
    EXPECT_EQ(set.GetFieldText(72), QString());
    EXPECT_EQ(set.GetFieldText(73), QString());
    // The bare note has no second or third set, which is why cells 72 and 73 are empty.
    EXPECT_FALSE(set.HasSet2());
    EXPECT_FALSE(set.HasSet3());
}

TEST_F(ItemsSetTest, MoneyCellsApplyTheConversionFactor)
{
    CCollectionItemsSet set(theSession().Context(), m_db);
    ASSERT_TRUE(set.OpenByID(m_fullNote));
    // The factor is read each time a cell is formatted, so it also changes a set that is already
    // open. For example, 1234.50 × 2 = 2,469.00 and 99.99 × 2 = 199.98.
    theSession().Settings().SetCurrencyConversion(2.0);
    EXPECT_EQ(set.GetFieldText(7), QStringLiteral("$2,469.00"));
    EXPECT_EQ(set.GetFieldText(14), QStringLiteral("$199.98"));
}

// ---- names and search words

TEST_F(ItemsSetTest, DisplayNameJoinsTheNonEmptyParts)
{
    CCollectionItemsSet bare(theSession().Context(), m_db);
    ASSERT_TRUE(bare.OpenByID(m_bareNote));
    // Each non-empty part is followed by three blanks, the last one included. The bare note has
    // only a series and a grade.
    EXPECT_EQ(bare.GetDisplayName(), QStringLiteral("1934   VF   "));

    CCollectionItemsSet full(theSession().Context(), m_db);
    ASSERT_TRUE(full.OpenByID(m_fullNote));
    // The parts come in a fixed order: series, denomination, grade, bank, bank signatures,
    // government signatures, signatures, national city, state and bank, then the variety's
    // denomination.
    EXPECT_EQ(full.GetDisplayName(),
              QStringLiteral("1934A   $10   VF   Farmers' Bank   V-BankSig   V-Govt   V-Sigs   N-NatCity   "
                             "N-NatState   N-NatBank   V-VarDenom   "));

    CCollectionItemsSet empty(theSession().Context(), m_db);
    // An unopened set has no parts at all, so its name is the empty string and not a run of
    // blanks.
    EXPECT_EQ(empty.GetDisplayName(), QString());
}

// One row of input and expected output for the two search-word methods.
struct SearchCase
{
    const char* keywords;
    const char* frNum;
    const char* series;
    // The flag passed to both methods. When true, quote marks in the keywords come out as %22.
    bool escape;
    const char* searchText;
    const char* quotedText;
};

TEST_F(ItemsSetTest, SearchWordsWorkOnCopies)
{
    // With no keywords, the FR number gets "Fr+", the series gets "+", and each '*' becomes "
    // star". With keywords, the series is left out and the FR number follows as "%2B" whatever the
    // flag; an empty FR number still leaves "%2B". The quoted text is the keywords alone, so it is
    // empty when there are none.
    const SearchCase cases[] = {
        {"", "2000-A*", "1934", false, "Fr+2000-A star +1934", ""},
        {"", "", "1934*", true, "+1934 star ", ""},
        {"red seal", "1500", "1934", false, "red seal %2B1500", "red seal"},
        {"\"red seal\" note", "1500", "", true, "%22red seal%22 note %2B1500", "%22red seal%22 note"},
        {"\"red seal\"", "", "", false, "\"red seal\" %2B", "\"red seal\""},
    };
    for (const auto& c : cases) {
        CCollectionItemsSet set(theSession().Context(), m_db);
        set.m_Keywords = QString::fromUtf8(c.keywords);
        set.m_FRNum = QString::fromUtf8(c.frNum);
        set.m_Series = QString::fromUtf8(c.series);
        // The keywords are streamed into the failure message to show which case failed.
        EXPECT_EQ(set.GetSearchText(c.escape), QString::fromUtf8(c.searchText)) << c.keywords;
        EXPECT_EQ(set.GetQuotedSearchText(c.escape), QString::fromUtf8(c.quotedText)) << c.keywords;
        // The bound members stay as read.
        EXPECT_EQ(set.m_Keywords, QString::fromUtf8(c.keywords));
        EXPECT_EQ(set.m_FRNum, QString::fromUtf8(c.frNum));
        EXPECT_EQ(set.m_Series, QString::fromUtf8(c.series));
    }
}

TEST_F(ItemsSetTest, EscapedSearchLeavesTheTypesKeywordsUnchangedAfterAnUpdate)
{
    // The type's keywords now hold literal quote marks, which the escaped search turns into %22.
    Exec(QStringLiteral("UPDATE [Types] SET [Keywords] = '\"red seal\"' WHERE [TypeID] = %1").arg(kTypeId));
    {
        CCollectionItemsSet set(theSession().Context(), m_db);
        ASSERT_TRUE(set.OpenByID(m_fullNote));
        // The escaped form is built while the set is open and bound to the joined row.
        EXPECT_TRUE(set.GetSearchText(true).startsWith(QStringLiteral("%22red seal%22")));
        EXPECT_EQ(set.GetQuotedSearchText(true), QStringLiteral("%22red seal%22"));
        // The edit and update come after the escaped search, so any escaping left in the bound
        // member would be written back.
        set.Edit();
        set.m_Comments = QStringLiteral("edited");
        set.Update();
    }
    // The types row still holds the quote marks, so the search left the bound keywords as read.
    EXPECT_EQ(
        Scalar(QStringLiteral("SELECT [Keywords] FROM [Types] WHERE [TypeID] = %1").arg(kTypeId)).bstrVal,
        QStringLiteral("\"red seal\""));
    // The edited comment did reach the note's own row, so the update itself ran.
    EXPECT_EQ(Scalar(QStringLiteral("SELECT [Comments] FROM [My Collection] WHERE [ID] = %1").arg(m_fullNote))
                  .bstrVal,
              QStringLiteral("edited"));
}

TEST_F(ItemsSetTest, CatalogueNumberAndSearchFacts)
{
    // The shared catalogue cases set the three numbers on an unopened set. Only the computed
    // catalogue number is compared.
    for (const auto& c : testsupport::kCatalogNumberCases) {
        CCollectionItemsSet set(theSession().Context(), m_db);
        set.m_FRNum = QString::fromUtf8(c.fr);
        set.m_PickNum = QString::fromUtf8(c.pick);
        set.m_CatNum = QString::fromUtf8(c.cat);
        EXPECT_EQ(set.GetCatalogNumber(), QString::fromUtf8(c.expected)) << c.fr << "/" << c.pick;
        // HasFRNumber is true exactly when the FR text is not empty, whatever the other numbers
        // hold.
        EXPECT_EQ(set.HasFRNumber(), *c.fr != '\0');
    }

    CCollectionItemsSet set(theSession().Context(), m_db);
    ASSERT_TRUE(set.OpenByID(m_fullNote));
    // The search category is the type's eBayID, "3412" for this note.
    EXPECT_EQ(set.GetSearchCategory(), QStringLiteral("3412"));
    // SearchTitlesOnly is the inverse of [SearchDescriptions], which this note's type has off.
    EXPECT_TRUE(set.SearchTitlesOnly()); // [SearchDescriptions] is off
    // The series text matches cell 3.
    EXPECT_EQ(set.GetSeriesText(), QStringLiteral("1934A"));
}

// ---- pictures

TEST_F(ItemsSetTest, PicturePathsFollowTheNoteId)
{
    CCollectionItemsSet set(theSession().Context(), m_db);
    // The id is set by hand with no row read, because paths depend only on the id and the picture
    // index.
    set.m_ID = 17;
    const QString folder = GetProductFolder(QStringLiteral("NoteImages"));
    // Both sides go through cleanPath, so doubled or trailing separators in the folder cannot
    // break the compare.
    EXPECT_EQ(QDir::cleanPath(set.GetImagePath(2)),
              QDir::cleanPath(folder + QStringLiteral("/BankNote17(2).jpg")));
    EXPECT_TRUE(set.GetImagePath(4).endsWith(QStringLiteral("BankNote17(4).jpg")));
    // Only indexes 1 to 4 give a path. Index 0 and index 5 both give empty text.
    EXPECT_TRUE(set.GetImagePath(0).isEmpty());
    EXPECT_TRUE(set.GetImagePath(5).isEmpty());
    // The pictures folder lies under the test's home, so writing files stays inside it.
    EXPECT_TRUE(set.GetImagePath(1).startsWith(home().home()));
}

TEST_F(ItemsSetTest, CopyImagesStopsAtTheFirstMissingPicture)
{
    CCollectionItemsSet source(theSession().Context(), m_db);
    // No rows are needed for ids 501 and 502, because copying works on the files named after the
    // ids.
    source.m_ID = 501;
    CCollectionItemsSet target(theSession().Context(), m_db);
    target.m_ID = 502;
    // The ASSERT inside the lambda only ends the lambda, but a failed open still fails the test.
    auto write = [](const QString& path, const QByteArray& bytes) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    };
    // A missing file reads as an empty array, so a check fails instead of throwing.
    auto read = [](const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    // Pictures 1, 2 and 4 exist but 3 does not, so a copy that stops at the gap never reaches 4.
    write(source.GetImagePath(1), "front");
    write(source.GetImagePath(2), "back");
    write(source.GetImagePath(4), "fourth");
    // The target already has a first picture, so the test shows that an existing file is replaced.
    write(target.GetImagePath(1), "old front");

    // Copying runs through the indexes in order and stops at the first source picture that is
    // missing.
    target.CopyImagesFrom(source);

    EXPECT_EQ(read(target.GetImagePath(1)), QByteArray("front")); // overwritten
    EXPECT_EQ(read(target.GetImagePath(2)), QByteArray("back"));
    EXPECT_FALSE(QFile::exists(target.GetImagePath(3)));
    // Picture 4 exists in the source but lies past the gap at 3, so it is not copied.
    EXPECT_FALSE(QFile::exists(target.GetImagePath(4)));
    // The source's pictures are copied, not moved.
    EXPECT_EQ(read(source.GetImagePath(1)), QByteArray("front"));
}

TEST_F(ItemsSetTest, CatalogueFallbackPicture)
{
    // The catalogue root is under the test home, so the files made here stay inside it.
    const QString root = home().home() + QStringLiteral("/catalogue");
    // The access helper sets the catalogue folder directly in the session's settings.
    CAppSettingsTestAccess::SetCatalogImagesDir(theSession().Settings(), root);
    // The country folder has an accent and an apostrophe, so the lookup must keep such names
    // intact.
    ASSERT_TRUE(QDir().mkpath(root + QStringLiteral("/Côte d'Ivoire")));
    auto touch = [](const QString& path) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    };
    // A picture named after the type id serves whenever no graphic name matches.
    touch(root + QStringLiteral("/Côte d'Ivoire/%1.jpg").arg(kTypeId));
    touch(root + QStringLiteral("/Côte d'Ivoire/Lion.jpg"));

    CCollectionItemsSet set(theSession().Context(), m_db);
    set.m_TypeID = kTypeId;
    set.m_Country = QStringLiteral("Côte d'Ivoire");
    const QString byType = QDir::cleanPath(root + QStringLiteral("/Côte d'Ivoire/%1.jpg").arg(kTypeId));

    bool found = false;
    // With no graphic name, the type's own picture is chosen and found is set.
    EXPECT_EQ(QDir::cleanPath(set.GetNoImageName(found, QString(), false)), byType);
    EXPECT_TRUE(found);

    // A graphic name whose file exists wins over the type's picture.
    set.m_UseGraphic = QStringLiteral("Lion");
    found = false;
    EXPECT_EQ(QDir::cleanPath(set.GetNoImageName(found, QString(), false)),
              QDir::cleanPath(root + QStringLiteral("/Côte d'Ivoire/Lion.jpg")));
    EXPECT_TRUE(found);

    // A graphic that is not there falls back to the type's picture.
    set.m_UseGraphic = QStringLiteral("Elephant");
    // found is reset before each call, so the true result comes from this call.
    found = false;
    EXPECT_EQ(QDir::cleanPath(set.GetNoImageName(found, QString(), false)), byType);
    EXPECT_TRUE(found);

    // Neither: the placeholder, not found.
    set.m_TypeID = 1;
    // found starts true here to show that the call clears it when nothing matches.
    found = true;
    // With neither file present, the result is the placeholder name and not a path in the
    // catalogue folder.
    EXPECT_TRUE(set.GetNoImageName(found, QString(), false).contains(QStringLiteral("ImageNotAvailable")));
    EXPECT_FALSE(found);
}

TEST_F(ItemsSetTest, BitmapCopyIsAnIndependentBlock)
{
    CCollectionItemsSet set(theSession().Context(), m_db);
    // A null front picture gives an empty copy.
    EXPECT_TRUE(set.GetBitmapCopy(true).isEmpty());
    set.m_Bitmap = QByteArray("front-bytes");
    set.m_Bitmap2 = QByteArray("back");
    QByteArray front = set.GetBitmapCopy(true);
    EXPECT_EQ(front, QByteArray("front-bytes"));
    // false selects the second block.
    EXPECT_EQ(set.GetBitmapCopy(false), QByteArray("back"));
    // Writing into the copy detaches it from the shared data, so the member keeps its bytes.
    front[0] = 'X';
    EXPECT_EQ(set.m_Bitmap, QByteArray("front-bytes"));
}

} // namespace
