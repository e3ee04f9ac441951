// The notes record set over a fresh collection file with a few notes.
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

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QSet>
#include <gtest/gtest.h>

namespace {

constexpr qint32 kTypeId = 9100001;
constexpr qint32 kVarietyId = 10100001;
constexpr qint32 kBareTypeId = 9100002;
constexpr qint32 kBareVarietyId = 10100002;
constexpr qint32 kCollectionId = 4242;

class ItemsSetTest : public testsupport::TempHome
{
protected:
    void SetUp() override
    {
        TempHome::SetUp();
        m_savedLocale = QLocale();
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        ResetTheSession();
        const QString path = testsupport::MakeTestDatabase(home().dataDir(), true);
        ASSERT_FALSE(path.isEmpty());
        ASSERT_TRUE(CCollectionFileTestAccess::OpenDatabase(theSession().File(), path));
        m_db = theSession().File().GetDatabase();

        // A type and variety with a distinct text in every column, and a
        // bare pair that holds almost nothing.
        Exec(QStringLiteral("INSERT INTO [Types] ([TypeID], [YearsPrinted], [Description], [Series Letters], "
                            "[Group], [FaceDesign], "
                            "[BackDesign], [eBayID], [Imprint], [Denomination], [Country], [Keywords], "
                            "[SearchDescriptions], "
                            "[Designer], [TypeWeight]) VALUES (%1, 'T-Years', 'T-Description', "
                            "'T-SeriesLetters', 17, 'T-Face', "
                            "'T-Back', '3412', 'T-Imprint', '$10', 'Côte d''Ivoire', '', 0, 'T-Designer', 5)")
                 .arg(kTypeId));
        Exec(QStringLiteral("INSERT INTO [Varieties] ([VarietyID], [Date], [Variety], [QtyPrinted], "
                            "[SerialNumbers], [City], "
                            "[GovtSignatures], [BankSignatures], [Signatures], [Series], [KLNum], [FRNum], "
                            "[CharterNum], [Rarity], "
                            "[Bank], [Printer], [CatNum], [Seal], [Color], [VarietyDenomination], [PickNum], "
                            "[Type], [State], "
                            "[UseGraphic], [TypeID]) VALUES (%1, 'V-Date', 'V-Variety', 'V-Qty', "
                            "'V-Serials', 'V-City', 'V-Govt', "
                            "'V-BankSig', 'V-Sigs', '1934A', '123', '2000-A*', 'V-Charter', 'V-Rarity', "
                            "'Farmers'' Bank', "
                            "'V-Printer', 'V-CatNum', 'Blue', 'V-Color', 'V-VarDenom', 'P-12', 'V-Type', "
                            "'V-State', 'V-Graphic', %2)")
                 .arg(kVarietyId)
                 .arg(kTypeId));
        Exec(QStringLiteral(
                 "INSERT INTO [Types] ([TypeID], [Country], [Denomination]) VALUES (%1, 'Bareland', '')")
                 .arg(kBareTypeId));
        Exec(QStringLiteral(
                 "INSERT INTO [Varieties] ([VarietyID], [Series], [TypeID]) VALUES (%1, '1934', %2)")
                 .arg(kBareVarietyId)
                 .arg(kBareTypeId));
        Exec(QStringLiteral("INSERT INTO [Sets] ([Name]) VALUES ('Star Notes')"));
        Exec(QStringLiteral("INSERT INTO [Sets] ([Name]) VALUES ('Fancy Serials')"));
        Exec(QStringLiteral("INSERT INTO [Sets] ([Name]) VALUES ('Errors')"));
        m_setIds = {SetId("Star Notes"), SetId("Fancy Serials"), SetId("Errors")};

        m_fullNote = AddNote(
            QStringLiteral(
                "INSERT INTO [My Collection] ([Defects], [Quantity], [Comments], [Date Purchased], [Current "
                "Value], "
                "[Amount Paid], [Location], [Serial Number], [Grading Service], [Dealer], [Date Sold], [Sold "
                "To], "
                "[Sold For], [Want], [ImportOldID], [Profit], [AskingPrice], [CharterNumber], "
                "[CatalogNumber], [Grade], "
                "[UDF1], [UDF2], [Status], [Signature1], [Signature2], [BarCode], [SerialNumber2], [Sell], "
                "[Show Sell Info], [Show Buy Info], [VarietyID], [TypeID], [GradingServiceId], [SetId], "
                "[SetId2], "
                "[UserValue], [SetId3], [CustomerId], [LocationId], [DealerId], [CollectionId], [ShortDesc], "
                "[NationalCity], [NationalBank], [NationalState]) VALUES ('N-Defects', 3, 'N-Comments', "
                "#3/7/2024#, "
                "1234.5, 10.25, 'N-Location', 'A123', 'N-Grader', 'N-Dealer', #12/31/2025#, 'N-Buyer', "
                "99.99, -1, "
                "555, 89.74, 150, 'N-Charter', 'MC-7', 'VF', 'N-U1', 'N-U2', 'For sale', 'N-Sig1', 'N-Sig2', "
                "'BC-1', 'B456', -1, -1, 0, %1, %2, 11, %3, %4, -1, %5, 21, 31, 41, %6, 'N-Short', "
                "'N-NatCity', "
                "'N-NatBank', 'N-NatState')")
                .arg(kVarietyId)
                .arg(kTypeId)
                .arg(m_setIds[0])
                .arg(m_setIds[1])
                .arg(m_setIds[2])
                .arg(kCollectionId));
        m_bareNote = AddNote(QStringLiteral("INSERT INTO [My Collection] ([Grade], [VarietyID], [TypeID], "
                                            "[CollectionId]) VALUES ('VF', %1, %2, %3)")
                                 .arg(kBareVarietyId)
                                 .arg(kBareTypeId)
                                 .arg(kCollectionId));
    }

    void TearDown() override
    {
        ResetTheSession();
        QLocale::setDefault(m_savedLocale);
        TempHome::TearDown();
    }

    void Exec(const QString& sql) { ASSERT_NO_FATAL_FAILURE(ExecChecked(sql)); }
    void ExecChecked(const QString& sql)
    {
        try {
            m_db->Execute(sql, dbFailOnError);
        } catch (CDaoException* e) {
            QString message;
            e->GetErrorMessage(message);
            e->Delete();
            FAIL() << qPrintable(message) << "\n" << qPrintable(sql);
        }
    }

    // The value of the first column of the first row (VT_EMPTY when none).
    COleVariant Scalar(const QString& sql)
    {
        CDaoRecordset rs(m_db);
        rs.Open(dbOpenSnapshot, sql);
        COleVariant value;
        if (!rs.IsEOF())
            value = rs.GetFieldValue(0);
        rs.Close();
        return value;
    }

    qint32 SetId(const char* name)
    {
        return Scalar(QStringLiteral("SELECT [NameId] FROM [Sets] WHERE [Name] = %1")
                          .arg(jet::quoteText(QString::fromUtf8(name))))
            .lVal;
    }

    qint32 AddNote(const QString& insert)
    {
        ExecChecked(insert);
        return Scalar(QStringLiteral("SELECT MAX([ID]) FROM [My Collection]")).lVal;
    }

    QList<qint32> Ids(const QString& sql)
    {
        QList<qint32> ids;
        CDaoRecordset rs(m_db);
        rs.Open(dbOpenSnapshot, sql);
        for (; !rs.IsEOF(); rs.MoveNext())
            ids.append(rs.GetFieldValue(0).lVal);
        rs.Close();
        return ids;
    }

    CDaoDatabase* m_db = nullptr;
    qint32 m_fullNote = 0;
    qint32 m_bareNote = 0;
    QList<qint32> m_setIds;
    QLocale m_savedLocale;
};

// ---- binding, statement and opening

TEST_F(ItemsSetTest, NewSetHoldsTheConstructionValues)
{
    CCollectionItemsSet set(theSession().Context(), m_db);
    EXPECT_FALSE(set.IsOpen());
    // Every declared column of the notes but SerialNumber1, and 38 of the
    // types and varieties.
    EXPECT_EQ(set.m_nFields, int(storedfields::NoteFields().size()) - 1 + 38);
    EXPECT_EQ(set.m_nDefaultType, dbOpenDynaset);
    EXPECT_EQ(set.m_CollectionId, 0);
    EXPECT_EQ(set.m_TypeID, 0);
    EXPECT_TRUE(set.m_SearchDescriptions);
    EXPECT_FALSE(set.m_Want);
    EXPECT_FALSE(set.m_UserValue);
    EXPECT_EQ(set.m_Current_Value.GetStatus(), COleCurrency::valid);
    EXPECT_EQ(set.m_Current_Value.m_cur, 0);
    EXPECT_EQ(set.m_Date_Sold.GetStatus(), COleDateTime::valid);
    EXPECT_TRUE(set.m_Bitmap.isNull());
    EXPECT_EQ(set.GetRecordID(), -1);
    EXPECT_EQ(set.GetDefaultSQL(), QStringLiteral("[My Collection],[Types],[Varieties]"));
    EXPECT_EQ(set.GetFieldName(-1), QStringLiteral("ID"));
    for (int code : {-2, 0, 7, 96})
        EXPECT_TRUE(set.GetFieldName(code).isEmpty()) << code;
}

TEST_F(ItemsSetTest, SelectStatementIsTheProgramsOwnText)
{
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
    ASSERT_FALSE(set.IsEOF());
    EXPECT_EQ(set.m_ID, m_fullNote);
    set.MoveNext();
    EXPECT_TRUE(set.IsEOF());
}

TEST_F(ItemsSetTest, OpenByIdBindsEveryFieldOfTheJoin)
{
    CCollectionItemsSet set(theSession().Context(), m_db);
    ASSERT_TRUE(set.OpenByID(m_fullNote));
    ASSERT_FALSE(set.IsEOF());
    EXPECT_EQ(set.GetRecordCount(), 1);
    EXPECT_EQ(set.GetID(), m_fullNote);
    EXPECT_EQ(set.m_Defects, QStringLiteral("N-Defects"));
    EXPECT_EQ(set.m_Keywords, QString());
    EXPECT_FALSE(set.m_SearchDescriptions);
    EXPECT_EQ(set.m_Quantity, 3);
    EXPECT_EQ(set.m_eBayID, QStringLiteral("3412"));
    EXPECT_EQ(set.m_Date_Purchased, COleDateTime(2024, 3, 7, 0, 0, 0));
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
    EXPECT_TRUE(set.m_Bitmap.isNull());
    EXPECT_EQ(set.m_Group, 17);
    EXPECT_EQ(set.m_TypeWeight, 5);
    EXPECT_EQ(set.m_Series_Letters, QStringLiteral("T-SeriesLetters"));
    EXPECT_EQ(set.m_Designer, QStringLiteral("T-Designer"));
    // The one column bound twice fills both members.
    EXPECT_EQ(set.m_SerialNumbers, QStringLiteral("V-Serials"));
    EXPECT_EQ(set.m_SerialNumbers2, QStringLiteral("V-Serials"));
    EXPECT_EQ(set.m_CharterNum, QStringLiteral("V-Charter"));
    EXPECT_EQ(set.m_Date, QStringLiteral("V-Date"));
    EXPECT_EQ(set.m_Type, QStringLiteral("V-Type"));
    EXPECT_TRUE(set.m_IssueDate.isEmpty());
}

TEST_F(ItemsSetTest, TheJoinDropsNotesWhoseTypeOrVarietyIsMissing)
{
    const qint32 noType =
        AddNote(QStringLiteral("INSERT INTO [My Collection] ([VarietyID], [TypeID], [CollectionId]) "
                               "VALUES (%1, 8888888, %2)")
                    .arg(kVarietyId)
                    .arg(kCollectionId));
    const qint32 noVariety = AddNote(QStringLiteral("INSERT INTO [My Collection] ([VarietyID], [TypeID], "
                                                    "[CollectionId]) VALUES (77777777, %1, %2)")
                                         .arg(kTypeId)
                                         .arg(kCollectionId));

    CCollectionItemsSet list(theSession().Context(), m_db);
    list.Open(dbOpenDynaset,
              list.GetSelectSQL() +
                  QStringLiteral(" WHERE [CollectionId] = %1 ORDER BY [ID]").arg(kCollectionId));
    QList<qint32> listed;
    for (; !list.IsEOF(); list.MoveNext())
        listed.append(list.m_ID);
    EXPECT_EQ(listed, (QList<qint32>{m_fullNote, m_bareNote}));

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
    DaoErrorReporter previous = SetDaoErrorReporter([&reported](const QString& message, unsigned) {
        reported << message;
        return 1;
    });
    CDaoDatabase closed;
    CCollectionItemsSet set(theSession().Context(), &closed);
    const bool opened = set.OpenByID(m_fullNote);
    SetDaoErrorReporter(previous);
    EXPECT_FALSE(opened);
    EXPECT_FALSE(set.IsOpen());
    EXPECT_EQ(reported.size(), 1);
}

// ---- list cells

struct CellCase
{
    quint16 code;
    const char* text;
};

TEST_F(ItemsSetTest, FieldTextOfEveryColumnCode)
{
    CCollectionItemsSet set(theSession().Context(), m_db);
    ASSERT_TRUE(set.OpenByID(m_fullNote));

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
    QSet<quint16> known;
    for (const auto& c : cases) {
        known.insert(c.code);
        EXPECT_EQ(set.GetFieldText(c.code), QString::fromUtf8(c.text)) << "code " << c.code;
    }
    EXPECT_EQ(set.GetFieldText(96), QString::number(m_fullNote));
    known.insert(96);

    // Every other code, the picture column and the ones of other lists
    // included, is not a notes cell.
    for (quint16 code = 0; code < 200; ++code) {
        if (!known.contains(code)) {
            EXPECT_EQ(set.GetFieldText(code), QStringLiteral("NYI")) << "code " << code;
        }
    }
    EXPECT_EQ(set.GetFieldText(0xFFFF), QStringLiteral("NYI"));
}

TEST_F(ItemsSetTest, FieldTextOfEmptyValues)
{
    CCollectionItemsSet set(theSession().Context(), m_db);
    ASSERT_TRUE(set.OpenByID(m_bareNote));
    ASSERT_FALSE(set.IsEOF());
    EXPECT_EQ(set.GetFieldText(7), QStringLiteral("----")); // null value
    EXPECT_EQ(set.GetFieldText(9), QStringLiteral("----"));
    EXPECT_EQ(set.GetFieldText(10), QString()); // null profit: empty cell
    EXPECT_EQ(set.GetFieldText(8), QString());
    EXPECT_EQ(set.GetFieldText(12), QString());
    EXPECT_EQ(set.GetFieldText(11), QString()); // never "No"
    EXPECT_EQ(set.GetFieldText(39), QString());
    // Null set ids give empty names (the look-up runs for every value).
    EXPECT_EQ(set.GetFieldText(71), QString());
    EXPECT_EQ(set.GetFieldText(72), QString());
    EXPECT_EQ(set.GetFieldText(73), QString());
    EXPECT_FALSE(set.HasSet2());
    EXPECT_FALSE(set.HasSet3());
}

TEST_F(ItemsSetTest, MoneyCellsApplyTheConversionFactor)
{
    CCollectionItemsSet set(theSession().Context(), m_db);
    ASSERT_TRUE(set.OpenByID(m_fullNote));
    theSession().Settings().SetCurrencyConversion(2.0);
    EXPECT_EQ(set.GetFieldText(7), QStringLiteral("$2,469.00"));
    EXPECT_EQ(set.GetFieldText(14), QStringLiteral("$199.98"));
}

// ---- names and search words

TEST_F(ItemsSetTest, DisplayNameJoinsTheNonEmptyParts)
{
    CCollectionItemsSet bare(theSession().Context(), m_db);
    ASSERT_TRUE(bare.OpenByID(m_bareNote));
    EXPECT_EQ(bare.GetDisplayName(), QStringLiteral("1934   VF   "));

    CCollectionItemsSet full(theSession().Context(), m_db);
    ASSERT_TRUE(full.OpenByID(m_fullNote));
    EXPECT_EQ(full.GetDisplayName(),
              QStringLiteral("1934A   $10   VF   Farmers' Bank   V-BankSig   V-Govt   V-Sigs   N-NatCity   "
                             "N-NatState   N-NatBank   V-VarDenom   "));

    CCollectionItemsSet empty(theSession().Context(), m_db);
    EXPECT_EQ(empty.GetDisplayName(), QString());
}

struct SearchCase
{
    const char* keywords;
    const char* frNum;
    const char* series;
    bool escape;
    const char* searchText;
    const char* quotedText;
};

TEST_F(ItemsSetTest, SearchWordsWorkOnCopies)
{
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
    Exec(QStringLiteral("UPDATE [Types] SET [Keywords] = '\"red seal\"' WHERE [TypeID] = %1").arg(kTypeId));
    {
        CCollectionItemsSet set(theSession().Context(), m_db);
        ASSERT_TRUE(set.OpenByID(m_fullNote));
        EXPECT_TRUE(set.GetSearchText(true).startsWith(QStringLiteral("%22red seal%22")));
        EXPECT_EQ(set.GetQuotedSearchText(true), QStringLiteral("%22red seal%22"));
        set.Edit();
        set.m_Comments = QStringLiteral("edited");
        set.Update();
    }
    EXPECT_EQ(
        Scalar(QStringLiteral("SELECT [Keywords] FROM [Types] WHERE [TypeID] = %1").arg(kTypeId)).bstrVal,
        QStringLiteral("\"red seal\""));
    EXPECT_EQ(Scalar(QStringLiteral("SELECT [Comments] FROM [My Collection] WHERE [ID] = %1").arg(m_fullNote))
                  .bstrVal,
              QStringLiteral("edited"));
}

TEST_F(ItemsSetTest, CatalogueNumberAndSearchFacts)
{
    for (const auto& c : testsupport::kCatalogNumberCases) {
        CCollectionItemsSet set(theSession().Context(), m_db);
        set.m_FRNum = QString::fromUtf8(c.fr);
        set.m_PickNum = QString::fromUtf8(c.pick);
        set.m_CatNum = QString::fromUtf8(c.cat);
        EXPECT_EQ(set.GetCatalogNumber(), QString::fromUtf8(c.expected)) << c.fr << "/" << c.pick;
        EXPECT_EQ(set.HasFRNumber(), *c.fr != '\0');
    }

    CCollectionItemsSet set(theSession().Context(), m_db);
    ASSERT_TRUE(set.OpenByID(m_fullNote));
    EXPECT_EQ(set.GetSearchCategory(), QStringLiteral("3412"));
    EXPECT_TRUE(set.SearchTitlesOnly()); // [SearchDescriptions] is off
    EXPECT_EQ(set.GetSeriesText(), QStringLiteral("1934A"));
}

// ---- pictures

TEST_F(ItemsSetTest, PicturePathsFollowTheNoteId)
{
    CCollectionItemsSet set(theSession().Context(), m_db);
    set.m_ID = 17;
    const QString folder = GetProductFolder(QStringLiteral("NoteImages"));
    EXPECT_EQ(QDir::cleanPath(set.GetImagePath(2)),
              QDir::cleanPath(folder + QStringLiteral("/BankNote17(2).jpg")));
    EXPECT_TRUE(set.GetImagePath(4).endsWith(QStringLiteral("BankNote17(4).jpg")));
    EXPECT_TRUE(set.GetImagePath(0).isEmpty());
    EXPECT_TRUE(set.GetImagePath(5).isEmpty());
    EXPECT_TRUE(set.GetImagePath(1).startsWith(home().home()));
}

TEST_F(ItemsSetTest, CopyImagesStopsAtTheFirstMissingPicture)
{
    CCollectionItemsSet source(theSession().Context(), m_db);
    source.m_ID = 501;
    CCollectionItemsSet target(theSession().Context(), m_db);
    target.m_ID = 502;
    auto write = [](const QString& path, const QByteArray& bytes) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    };
    auto read = [](const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    write(source.GetImagePath(1), "front");
    write(source.GetImagePath(2), "back");
    write(source.GetImagePath(4), "fourth");
    write(target.GetImagePath(1), "old front");

    target.CopyImagesFrom(source);

    EXPECT_EQ(read(target.GetImagePath(1)), QByteArray("front")); // overwritten
    EXPECT_EQ(read(target.GetImagePath(2)), QByteArray("back"));
    EXPECT_FALSE(QFile::exists(target.GetImagePath(3)));
    EXPECT_FALSE(QFile::exists(target.GetImagePath(4)));
    EXPECT_EQ(read(source.GetImagePath(1)), QByteArray("front"));
}

TEST_F(ItemsSetTest, CatalogueFallbackPicture)
{
    const QString root = home().home() + QStringLiteral("/catalogue");
    CAppSettingsTestAccess::SetCatalogImagesDir(theSession().Settings(), root);
    ASSERT_TRUE(QDir().mkpath(root + QStringLiteral("/Côte d'Ivoire")));
    auto touch = [](const QString& path) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    };
    touch(root + QStringLiteral("/Côte d'Ivoire/%1.jpg").arg(kTypeId));
    touch(root + QStringLiteral("/Côte d'Ivoire/Lion.jpg"));

    CCollectionItemsSet set(theSession().Context(), m_db);
    set.m_TypeID = kTypeId;
    set.m_Country = QStringLiteral("Côte d'Ivoire");
    const QString byType = QDir::cleanPath(root + QStringLiteral("/Côte d'Ivoire/%1.jpg").arg(kTypeId));

    bool found = false;
    EXPECT_EQ(QDir::cleanPath(set.GetNoImageName(found, QString(), false)), byType);
    EXPECT_TRUE(found);

    set.m_UseGraphic = QStringLiteral("Lion");
    found = false;
    EXPECT_EQ(QDir::cleanPath(set.GetNoImageName(found, QString(), false)),
              QDir::cleanPath(root + QStringLiteral("/Côte d'Ivoire/Lion.jpg")));
    EXPECT_TRUE(found);

    // A graphic that is not there falls back to the type's picture.
    set.m_UseGraphic = QStringLiteral("Elephant");
    found = false;
    EXPECT_EQ(QDir::cleanPath(set.GetNoImageName(found, QString(), false)), byType);
    EXPECT_TRUE(found);

    // Neither: the placeholder, not found.
    set.m_TypeID = 1;
    found = true;
    EXPECT_TRUE(set.GetNoImageName(found, QString(), false).contains(QStringLiteral("ImageNotAvailable")));
    EXPECT_FALSE(found);
}

TEST_F(ItemsSetTest, BitmapCopyIsAnIndependentBlock)
{
    CCollectionItemsSet set(theSession().Context(), m_db);
    EXPECT_TRUE(set.GetBitmapCopy(true).isEmpty());
    set.m_Bitmap = QByteArray("front-bytes");
    set.m_Bitmap2 = QByteArray("back");
    QByteArray front = set.GetBitmapCopy(true);
    EXPECT_EQ(front, QByteArray("front-bytes"));
    EXPECT_EQ(set.GetBitmapCopy(false), QByteArray("back"));
    front[0] = 'X';
    EXPECT_EQ(set.m_Bitmap, QByteArray("front-bytes"));
}

// ---- copying a note

// The texts of the full note kept beside its reference ids, and its own
// charter and catalogue numbers.
void ExpectTheFullNotesOwnTexts(const CCollectionItemsSet& set)
{
    const std::pair<const QString*, const char*> texts[] = {
        {&set.m_Location, "N-Location"},      {&set.m_Dealer, "N-Dealer"},
        {&set.m_Grading_Service, "N-Grader"}, {&set.m_Sold_To, "N-Buyer"},
        {&set.m_CharterNumber, "N-Charter"},  {&set.m_CatalogNumber, "MC-7"},
    };
    for (const auto& [stored, expected] : texts)
        EXPECT_EQ(*stored, QString::fromUtf8(expected)) << expected;
}

TEST_F(ItemsSetTest, CopyValuesTakesTheNotesOwnValuesOnly)
{
    CCollectionItemsSet source(theSession().Context(), m_db);
    ASSERT_TRUE(source.OpenByID(m_fullNote));
    CCollectionItemsSet target(theSession().Context(), m_db);
    target.m_Location = QStringLiteral("keep-location");
    target.m_Dealer = QStringLiteral("keep-dealer");
    target.m_Grading_Service = QStringLiteral("keep-grader");
    target.m_Sold_To = QStringLiteral("keep-buyer");
    target.m_CharterNumber = QStringLiteral("keep-charter");
    target.m_CatalogNumber = QStringLiteral("keep-cat");
    target.m_ImportOldID = 9;
    target.m_Country = QStringLiteral("keep-country");
    target.m_FRNum = QStringLiteral("keep-fr");
    target.m_Bitmap = QByteArray("keep");
    target.m_Date_Purchased.SetStatus(COleDateTime::null);

    target.CopyValues(source);

    EXPECT_EQ(target.m_ID, source.m_ID);
    EXPECT_EQ(target.m_VarietyID, kVarietyId);
    EXPECT_EQ(target.m_TypeID, kTypeId);
    EXPECT_EQ(target.m_NationalBank, QStringLiteral("N-NatBank"));
    EXPECT_EQ(target.m_NationalCity, QStringLiteral("N-NatCity"));
    EXPECT_EQ(target.m_NationalState, QStringLiteral("N-NatState"));
    EXPECT_EQ(target.m_State, QStringLiteral("V-State"));
    EXPECT_EQ(target.m_Defects, QStringLiteral("N-Defects"));
    EXPECT_EQ(target.m_Quantity, 3);
    EXPECT_EQ(target.m_Comments, QStringLiteral("N-Comments"));
    EXPECT_EQ(target.m_Date_Purchased, source.m_Date_Purchased);
    EXPECT_EQ(target.m_Current_Value, source.m_Current_Value);
    EXPECT_EQ(target.m_Amount_Paid, source.m_Amount_Paid);
    EXPECT_EQ(target.m_Serial_Number, QStringLiteral("A123"));
    EXPECT_EQ(target.m_BarCode, QStringLiteral("BC-1"));
    EXPECT_EQ(target.m_ShortDesc, QStringLiteral("N-Short"));
    EXPECT_EQ(target.m_AskingPrice, source.m_AskingPrice);
    EXPECT_TRUE(target.m_UserValue);
    EXPECT_EQ(target.m_UseGraphic, QStringLiteral("V-Graphic"));
    EXPECT_EQ(target.m_Date_Sold, source.m_Date_Sold);
    EXPECT_EQ(target.m_Sold_For, source.m_Sold_For);
    EXPECT_TRUE(target.m_Want);
    EXPECT_EQ(target.m_Profit, source.m_Profit);
    EXPECT_EQ(target.m_Grade, QStringLiteral("VF"));
    EXPECT_TRUE(target.m_Sell);
    EXPECT_TRUE(target.m_Show_Sell_Info);
    EXPECT_FALSE(target.m_Show_Buy_Info);
    EXPECT_EQ(target.m_Status, QStringLiteral("For sale"));
    EXPECT_EQ(target.m_SetId, m_setIds[0]);
    EXPECT_EQ(target.m_SetId2, m_setIds[1]);
    EXPECT_EQ(target.m_SetId3, m_setIds[2]);
    EXPECT_EQ(target.m_UDF1, QStringLiteral("N-U1"));
    EXPECT_EQ(target.m_UDF2, QStringLiteral("N-U2"));
    EXPECT_EQ(target.m_Signature1, QStringLiteral("N-Sig1"));
    EXPECT_EQ(target.m_Signature2, QStringLiteral("N-Sig2"));
    EXPECT_EQ(target.m_SerialNumber2, QStringLiteral("B456"));
    EXPECT_EQ(target.m_DealerId, 41);
    EXPECT_EQ(target.m_GradingServiceId, 11);
    EXPECT_EQ(target.m_LocationId, 31);
    EXPECT_EQ(target.m_CustomerId, 21);
    EXPECT_EQ(target.m_CollectionId, kCollectionId);

    // The texts beside the reference ids and the user's own numbers are
    // the note's: a copy that left them behind would lose them.
    ExpectTheFullNotesOwnTexts(target);

    // The key of an imported file, the type and variety columns and the
    // legacy picture blocks are not the note's values.
    EXPECT_EQ(target.m_ImportOldID, 9);
    EXPECT_EQ(target.m_Country, QStringLiteral("keep-country"));
    EXPECT_EQ(target.m_FRNum, QStringLiteral("keep-fr"));
    EXPECT_EQ(target.m_Bitmap, QByteArray("keep"));
}

TEST_F(ItemsSetTest, CopyValuesKeepsTheStatusOfEmptyDatesAndAmounts)
{
    CCollectionItemsSet source(theSession().Context(), m_db);
    ASSERT_TRUE(source.OpenByID(m_bareNote));
    CCollectionItemsSet target(theSession().Context(), m_db);
    target.CopyValues(source);
    EXPECT_EQ(target.m_Date_Purchased.GetStatus(), COleDateTime::null);
    EXPECT_EQ(target.m_Current_Value.GetStatus(), COleCurrency::null);
    EXPECT_EQ(target.m_Profit.GetStatus(), COleCurrency::null);
}

TEST_F(ItemsSetTest, CloneRoadAddsANewRowWithTheCopiedValues)
{
    CCollectionItemsSet source(theSession().Context(), m_db);
    ASSERT_TRUE(source.OpenByID(m_fullNote));
    qint32 newId = 0;
    {
        CCollectionItemsSet copy(theSession().Context(), m_db);
        copy.Open(dbOpenDynaset, copy.GetSelectSQL());
        copy.AddNew();
        newId = copy.m_ID;
        copy.CopyValues(source);
        copy.m_ID = newId;
        copy.Update();
    }
    ASSERT_NE(newId, m_fullNote);
    ASSERT_GT(newId, 0);
    CCollectionItemsSet reread(theSession().Context(), m_db);
    ASSERT_TRUE(reread.OpenByID(newId));
    ASSERT_FALSE(reread.IsEOF());
    EXPECT_EQ(reread.m_Comments, QStringLiteral("N-Comments"));
    EXPECT_EQ(reread.m_Current_Value, COleCurrency(1234, 5000));
    EXPECT_EQ(reread.m_SetId3, m_setIds[2]);
    EXPECT_EQ(reread.m_Country, QStringLiteral("Côte d'Ivoire"));
    // Every stored text of the note reaches the new row.
    ExpectTheFullNotesOwnTexts(reread);
    EXPECT_NE(reread.m_ImportOldID, 555); // the imported key stays with the source
}

class CloneTest : public ItemsSetTest
{
protected:
    void SetUp() override
    {
        ItemsSetTest::SetUp();
        if (HasFatalFailure())
            return;
        const QString parent = QString::number(m_fullNote);
        Exec(QStringLiteral(
                 "INSERT INTO [NotebookItems] ([ItemDate], [Description], [Cost], [ParentItemID], [Type]) "
                 "VALUES (#2/1/2024 10:30:00#, 'Bought at the Farmers'' fair', 12.34, ") +
             parent + QStringLiteral(", 'Purchase''s')"));
        Exec(QStringLiteral(
                 "INSERT INTO [NotebookItems] ([ItemDate], [Description], [Cost], [ParentItemID], [Type]) "
                 "VALUES (#5/20/2024#, 'Graded; 100% \"original\"', 40, ") +
             parent + QStringLiteral(", 'Grading')"));
        Exec(QStringLiteral(
                 "INSERT INTO [Attachments] ([Description], [ParentItemID], [Path], [AttachmentType], "
                 "[Notes]) VALUES ('O''Brien''s receipt', ") +
             parent + QStringLiteral(", '/docs/O''Brien/receipt %2.pdf', 0, 'Paid \"cash\"; see p. 2')"));
        m_newNote =
            AddNote(QStringLiteral("INSERT INTO [My Collection] ([VarietyID], [TypeID], [CollectionId]) "
                                   "VALUES (%1, %2, %3)")
                        .arg(kVarietyId)
                        .arg(kTypeId)
                        .arg(kCollectionId));
    }
    qint32 m_newNote = 0;
};

TEST_F(CloneTest, NotebookItemsAreCopiedWithApostrophesAndCost)
{
    CCollectionItemsSet set(theSession().Context(), m_db);
    ASSERT_TRUE(set.OpenByID(m_fullNote));
    ASSERT_TRUE(set.CloneNotebookItems(m_newNote));

    CDaoRecordset copies(m_db);
    copies.Open(dbOpenSnapshot,
                QStringLiteral("SELECT * FROM [NotebookItems] WHERE [ParentItemID] = %1 ORDER BY [ItemDate]")
                    .arg(m_newNote));
    ASSERT_EQ(copies.GetRecordCount(), 2);
    copies.MoveFirst();
    EXPECT_EQ(COleDateTime(copies.GetFieldValue(QStringLiteral("ItemDate"))),
              COleDateTime(2024, 2, 1, 10, 30, 0));
    EXPECT_EQ(copies.GetFieldValue(QStringLiteral("Description")).bstrVal,
              QStringLiteral("Bought at the Farmers' fair"));
    EXPECT_EQ(copies.GetFieldValue(QStringLiteral("Type")).bstrVal, QStringLiteral("Purchase's"));
    EXPECT_EQ(COleCurrency(copies.GetFieldValue(QStringLiteral("Cost"))), COleCurrency(12, 3400));
    copies.MoveNext();
    EXPECT_EQ(COleDateTime(copies.GetFieldValue(QStringLiteral("ItemDate"))),
              COleDateTime(2024, 5, 20, 0, 0, 0));
    EXPECT_EQ(copies.GetFieldValue(QStringLiteral("Description")).bstrVal,
              QStringLiteral("Graded; 100% \"original\""));
    EXPECT_EQ(COleCurrency(copies.GetFieldValue(QStringLiteral("Cost"))), COleCurrency(40, 0));
    copies.Close();

    // The originals stay where they were.
    EXPECT_EQ(
        Ids(QStringLiteral("SELECT [ItemID] FROM [NotebookItems] WHERE [ParentItemID] = %1").arg(m_fullNote))
            .size(),
        2);
}

TEST_F(CloneTest, AttachmentsPointToTheSameFiles)
{
    CCollectionItemsSet set(theSession().Context(), m_db);
    ASSERT_TRUE(set.OpenByID(m_fullNote));
    ASSERT_TRUE(set.CloneAttachments(m_newNote));

    CDaoRecordset copies(m_db);
    copies.Open(dbOpenSnapshot,
                QStringLiteral("SELECT * FROM [Attachments] WHERE [ParentItemID] = %1").arg(m_newNote));
    ASSERT_EQ(copies.GetRecordCount(), 1);
    EXPECT_EQ(copies.GetFieldValue(QStringLiteral("Description")).bstrVal,
              QStringLiteral("O'Brien's receipt"));
    EXPECT_EQ(copies.GetFieldValue(QStringLiteral("Path")).bstrVal,
              QStringLiteral("/docs/O'Brien/receipt %2.pdf"));
    EXPECT_EQ(copies.GetFieldValue(QStringLiteral("AttachmentType")).lVal, 0);
    EXPECT_EQ(copies.GetFieldValue(QStringLiteral("Notes")).bstrVal,
              QStringLiteral("Paid \"cash\"; see p. 2"));
    copies.Close();
}

TEST_F(CloneTest, NoteWithoutItemsClonesNothingAndSucceeds)
{
    CCollectionItemsSet set(theSession().Context(), m_db);
    ASSERT_TRUE(set.OpenByID(m_bareNote));
    EXPECT_TRUE(set.CloneNotebookItems(m_newNote));
    EXPECT_TRUE(set.CloneAttachments(m_newNote));
    EXPECT_TRUE(
        Ids(QStringLiteral("SELECT [ItemID] FROM [NotebookItems] WHERE [ParentItemID] = %1").arg(m_newNote))
            .isEmpty());
    EXPECT_TRUE(
        Ids(QStringLiteral("SELECT [ItemID] FROM [Attachments] WHERE [ParentItemID] = %1").arg(m_newNote))
            .isEmpty());
}

// ---- comparison

TEST_F(ItemsSetTest, CompareByColumnTable)
{
    CCollectionItemsSet a(theSession().Context(), m_db);
    CCollectionItemsSet b(theSession().Context(), m_db);
    a.m_Country = QStringLiteral("canada");
    b.m_Country = QStringLiteral("CANADA");
    a.m_Series = QStringLiteral("1934");
    b.m_Series = QStringLiteral("1950");
    a.m_Current_Value = COleCurrency(5, 0);
    b.m_Current_Value = COleCurrency(9, 0);
    a.m_Amount_Paid = COleCurrency(5, 0);
    b.m_Amount_Paid.SetStatus(COleCurrency::null);
    a.m_Date_Purchased = COleDateTime(2024, 1, 1, 0, 0, 0);
    b.m_Date_Purchased = COleDateTime(2023, 1, 1, 0, 0, 0);
    a.m_Date_Sold.SetStatus(COleDateTime::null);
    b.m_Date_Sold = COleDateTime(2023, 1, 1, 0, 0, 0);
    a.m_Want = true;
    a.m_Quantity = 2;
    b.m_Quantity = 5;
    a.m_FRNum = QStringLiteral("150-A");
    b.m_FRNum = QStringLiteral("2000");
    a.m_KLNum = QStringLiteral("0099999999999999999999x");
    b.m_KLNum = QStringLiteral("99999999999999999998");

    struct Case
    {
        quint16 code;
        int direction;
        int expected;
    } const cases[] = {
        {0, 1, 0},  {0, -1, 0},                                         // case is ignored
        {3, 1, -1}, {3, -1, 1},  {3, 2, 1},                             // any non-zero but 1 is descending
        {7, 1, -1}, {7, -1, 1},  {9, 1, 0},                             // an empty amount compares equal
        {8, 1, 1},  {8, -1, -1}, {12, 1, -1}, {12, -1, 1},              // an empty date sorts first
        {11, 1, 1}, {18, 1, -1}, {18, -1, 1}, {23, 1, -1}, {23, -1, 1}, // 150 before 2000, not as text
        {24, 1, 1},                                                     // long digit runs compare exactly
        {99, 1, 1}, {95, -1, 1},                                        // codes without a comparison
    };
    for (const auto& c : cases)
        EXPECT_EQ(a.CompareByColumn(&b, c.code, c.direction), c.expected)
            << "code " << c.code << " direction " << c.direction;

    // Not a notes set: nothing to compare.
    CDisplayRecord* other = nullptr;
    EXPECT_EQ(a.CompareByColumn(other, 3, 1), 0);
}

TEST_F(ItemsSetTest, CompareByColumnSetNamesAndCatalogueNumbers)
{
    CCollectionItemsSet a(theSession().Context(), m_db);
    CCollectionItemsSet b(theSession().Context(), m_db);
    a.m_SetId = m_setIds[2]; // Errors
    b.m_SetId = m_setIds[0]; // Star Notes
    EXPECT_EQ(a.CompareByColumn(&b, 71, 1), -1);
    EXPECT_EQ(a.CompareByColumn(&b, 71, -1), 1);

    a.m_CatNum = QStringLiteral("A5");
    b.m_CatNum = QStringLiteral("a10");
    EXPECT_EQ(a.CompareByColumn(&b, 54, 1), CompareCatalogNumbers(a.m_CatNum, b.m_CatNum, true));
    EXPECT_LT(a.CompareByColumn(&b, 54, 1), 0);
    EXPECT_GT(a.CompareByColumn(&b, 54, -1), 0);
    a.m_CatalogNumber = QStringLiteral("B1");
    b.m_CatalogNumber = QStringLiteral("100");
    EXPECT_GT(a.CompareByColumn(&b, 84, 1), 0);
}

TEST_F(ItemsSetTest, DirectionZeroFollowsTheColumnModel)
{
    CCollectionItemsSet a(theSession().Context(), m_db);
    CCollectionItemsSet b(theSession().Context(), m_db);
    a.m_Series = QStringLiteral("1934");
    b.m_Series = QStringLiteral("1950");
    EXPECT_EQ(a.CompareByColumn(&b, 3, 0), -1); // no node model: ascending
    testsupport::ScopedCollectionModel model(theSession());
    model.sortDirection = 2; // descending
    EXPECT_EQ(a.CompareByColumn(&b, 3, 0), 1);
    model.sortDirection = 0; // a kind without columns
    EXPECT_EQ(a.CompareByColumn(&b, 3, 0), 1);
    model.sortDirection = 1;
    EXPECT_EQ(a.CompareByColumn(&b, 3, 0), -1);
    // An explicit direction does not ask.
    model.sortDirection = 2;
    EXPECT_EQ(a.CompareByColumn(&b, 3, 1), -1);
}

// ---- editing

class RecordingNoteSheet : public INoteSheet
{
public:
    void OpenForRecord(CDisplayRecord* record) override { edited.append(record); }
    QList<CDisplayRecord*> edited;
};

TEST_F(ItemsSetTest, EditRecordOpensTheNoteSheetOnThisSet)
{
    CCollectionItemsSet set(theSession().Context(), m_db);
    ASSERT_TRUE(set.OpenByID(m_fullNote));
    set.EditRecord(); // no note sheet: nothing happens

    RecordingNoteSheet sheet;
    theSession().Run().SetNoteSheet(&sheet);
    set.EditRecord();
    theSession().Run().SetNoteSheet(nullptr);
    EXPECT_EQ(sheet.edited, QList<CDisplayRecord*>{&set});
}

// A reference list's note columns read the note's members bound to them;
// the note keeps the record's name in the list's name column.
TEST_F(ItemsSetTest, AReferenceListsNoteColumnsReadTheNotesBoundNumbers)
{
    CCollectionItemsSet set(theSession().Context(), m_db);
    set.m_DealerId = 11;
    set.m_CustomerId = 12;
    set.m_SetId = 13;
    set.m_SetId2 = 14;
    set.m_SetId3 = 15;
    set.m_LocationId = 16;
    set.m_GradingServiceId = 17;
    const struct
    {
        ReferenceTable table;
        QList<qint32> ids;
        const char* nameColumn;
    } kCases[] = {
        {ReferenceTable::Dealers, {11}, "Dealer"},
        {ReferenceTable::Customers, {12}, "Sold To"},
        {ReferenceTable::Sets, {13, 14, 15}, nullptr},
        {ReferenceTable::Locations, {16}, "Location"},
        {ReferenceTable::GradingServices, {17}, "Grading Service"},
    };
    for (const auto& c : kCases) {
        const ReferenceDescription& list = Describe(c.table);
        SCOPED_TRACE(list.table);
        QList<qint32> ids;
        for (const QString& column : list.noteColumns)
            ids << set.NoteNumber(column);
        EXPECT_EQ(ids, c.ids);
        if (c.nameColumn) {
            EXPECT_STREQ(list.noteNameColumn, c.nameColumn);
        } else {
            EXPECT_EQ(list.noteNameColumn, nullptr);
        }
    }
    // Case is ignored, as in the file; a text column or an unknown one is no number.
    EXPECT_EQ(set.NoteNumber(QStringLiteral("dealerid")), 11);
    EXPECT_EQ(set.NoteNumber(QStringLiteral("Dealer")), 0);
    EXPECT_EQ(set.NoteNumber(QStringLiteral("NoSuchColumn")), 0);
}

} // namespace
