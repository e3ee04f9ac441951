/*
 * Pins the HTML that CNotePage builds from one CCollectionItemsSet record. It covers the details
 * page pushed to an IHtmlView, the purchasing, selling and notebook tables, picture strips,
 * marketplace search links and the page file written to disk. The NotePages fixture opens a fresh
 * database in a temporary home and forces an en_US default locale so dates and amounts format
 * predictably. It also captures DAO error messages and builds the page over a record with ID 5 and
 * variety 77. Tests set record fields or insert rows keyed by that ID, render, and compare either
 * whole strings byte for byte or required fragments.
 */
#include "data/records/collectionitemsset.h"
#include "data/records/shownvalues.h"
#include "data/values/webaddresses.h"
#include "display/notepage.h"
#include "display/recordhtml.h"
#include "platform/dao/daodatabase.h"
#include "platform/dao/daoexception.h"
#include "platform/jetsql/jetsql.h"
#include "platform/values/olecurrency.h"
#include "platform/values/oledatetime.h"
#include "support/fixtures.h"
#include "support/testdb.h"
#include "support/testsession.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLocale>
#include <QRegularExpression>
#include <QUrlQuery>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

// Converts to std::string so gtest prints both sides of a failed comparison readably; every
// whole-string comparison goes through it.
std::string S(const QString& text)
{
    return text.toStdString();
}

using testsupport::pagehtml::C;
using testsupport::pagehtml::Half;
using testsupport::pagehtml::V;

// Builds one expected row of the purchasing and selling tables: a left-aligned caption cell at 25%
// width on the fixture's grey and a light-blue value cell at 75%, each tag line ending in CRLF.
// The mixed-case BGCOLOR attribute is part of the pinned output and must match byte for byte.
QString Own(const QString& captionHtml, const QString& valueHtml)
{
    return QStringLiteral("<tr>\r\n<td align=\"left\" bgcolor=\"#808080\" width=\"25%\">") + C(captionHtml) +
           QStringLiteral("</td>\r\n<td width=\"75%\" BGCOLOR=\"#E3F0FF\">") + V(valueHtml) +
           QStringLiteral("</td>\r\n</tr>\r\n");
}

// Opening tag of each field-table row; counting it in a page gives the number of field rows.
const QString kStripe = QStringLiteral("<TR BGCOLOR=\"#D3DFED\">");
// Opening of the field table; tests also search for it to find where the fields start on a page.
const QString kFieldTable =
    QStringLiteral("<TABLE cellpadding=\"1\" cellspacing=\"1\" border=\"0\" width=\"100%\">\r\n");
// Opening of the boxed tables (purchasing, selling, notebook, info links); the unquoted attribute
// values are part of the pinned output.
const QString kTableStart =
    QStringLiteral("<TABLE cellpadding=2 cellspacing=0 border=1 bordercolor=\"#999999\" width=\"100%\">\r\n");
// Font run that opens a section heading; the heading text and the closing </b></font> follow it.
const QString kHeading =
    QStringLiteral("<font face=\"Arial, Verdana, Helvetica, sans-serif\" size=\"4\" color=\"#000000\"><b>");

// View that records each page handed to ShowHtml, so a test can check how many pages were shown
// and read them back.
class RecordingView : public IHtmlView
{
public:
    void ShowHtml(const QString& html) override { pages.append(html); }
    QStringList pages;
};

// Gives each test a fresh database, a record and a page over it; members are protected so tests
// can set record fields and read the reported errors.
class NotePages : public testsupport::TempHome
{
protected:
    void SetUp() override
    {
        TempHome::SetUp();
        // Saves the process default locale so TearDown can restore it; the default would otherwise
        // carry into later tests.
        m_locale = QLocale();
        // Dates and amounts use the default locale, so en_US makes them come out as 3/5/2024 and
        // $1,234.00 in every test.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        // The wrapper makes SetUp return as soon as the helper raised a fatal failure, since
        // ASSERT inside the helper only leaves the helper.
        ASSERT_NO_FATAL_FAILURE(testsupport::OpenFreshAppDatabase(home().dataDir(), false));
        // Swaps in a reporter that keeps each message, so tests can assert that nothing, or
        // exactly one error, was reported; the earlier reporter is kept for TearDown.
        m_previousReporter = SetDaoErrorReporter([this](const QString& message, unsigned) {
            m_reported.append(message);
            return 1;
        });
        // The record is bound to the session's context and open database, which is why the
        // database is opened first.
        m_set =
            std::make_unique<CCollectionItemsSet>(theSession().Context(), theSession().File().GetDatabase());
        // The caption background follows the desktop theme; fix it.
        m_look.captionBack = QColor(0x80, 0x80, 0x80);
        // Built after the caption colour is set, so the page sees #808080 rather than a theme
        // colour.
        m_page = std::make_unique<CNotePage>(*m_set, m_look);
        // ID 5 appears on the details page and names the page file Coin_5.htm; every notebook and
        // attachment row the tests insert uses ParentItemID 5 to match it.
        m_set->m_ID = 5;
        m_set->m_VarietyID = 77;
        // Description search starts on; the search-link tests switch it per case.
        m_set->m_SearchDescriptions = true;
    }
    void TearDown() override
    {
        // The page goes before the record it was built over, then the reporter, session and locale
        // are put back in the reverse order of SetUp.
        m_page.reset();
        m_set.reset();
        SetDaoErrorReporter(m_previousReporter);
        ResetTheSession();
        QLocale::setDefault(m_locale);
        TempHome::TearDown();
    }

    // Runs SQL on the session's open database to seed lookup, notebook and attachment tables
    // before rendering.
    void Execute(const QString& sql) { theSession().File().GetDatabase()->Execute(sql); }

    QString DetailsPage()
    {
        RecordingView view;
        // GetHtmlPage pushes the finished page to the view instead of returning it.
        m_page->GetHtmlPage(&view);
        // Each call must show exactly one page.
        EXPECT_EQ(view.pages.size(), 1);
        // value(0) yields an empty string when nothing was shown, so a missing page fails the
        // later checks instead of crashing.
        return view.pages.value(0);
    }

    // The texts of a hostile note: markup, quotes, an apostrophe, an
    // ampersand and non-ASCII letters.
    void FillTrickyNote()
    {
        m_set->m_Country = QString::fromUtf8("C\xc3\xb4te d'Ivoire");
        m_set->m_Denomination = QStringLiteral("<5> & \"Francs\"");
        m_set->m_Series = QStringLiteral("1934");
        m_set->m_Grade = QStringLiteral("VF");
        m_set->m_Status = QStringLiteral("Out & About");
        m_set->m_Comments = QStringLiteral("Bought at <Paris> & 'Lyon'");
        // A nonzero quantity so the Quantity pair carries a value other than the default.
        m_set->m_Quantity = 2;
    }

    // Held by pointer so TearDown controls destruction order, page before record.
    std::unique_ptr<CCollectionItemsSet> m_set;
    // Look settings handed to the page; the fixture sets only the caption background.
    PageLook m_look;
    std::unique_ptr<CNotePage> m_page;
    // Messages passed to the DAO error reporter during a test; empty means no database error
    // occurred.
    QStringList m_reported;

private:
    // Default locale as found at SetUp, restored in TearDown.
    QLocale m_locale;
    // Reporter in force before SetUp, restored in TearDown.
    DaoErrorReporter m_previousReporter;
};

// With quantity 0 and a zero current value, only Quantity, the ID and Variety ID are shown: a zero
// quantity still prints as 0 while a zero amount is hidden. The three pairs fill one full row and
// start a second holding only Variety ID, and no header or info tables come before the field
// table.
TEST_F(NotePages, BareNoteGivesFieldTableOneBreakAndTheClosingTags)
{
    m_set->m_Quantity = 0;
    m_set->m_Current_Value = COleCurrency(0, 0);
    const QString expected = QStringLiteral("<HTML><BODY>") + kFieldTable + kStripe +
                             Half(QStringLiteral("Quantity"), QStringLiteral("0")) +
                             Half(QStringLiteral("Marrowdale ID"), QStringLiteral("5")) +
                             QStringLiteral("</TR>") + kStripe +
                             Half(QStringLiteral("Variety ID"), QStringLiteral("77")) +
                             QStringLiteral("</TABLE>\r\n<br></BODY></HTML>");
    EXPECT_EQ(S(DetailsPage()), S(expected));
    // Rendering without any seeded lookup rows must not report a database error.
    EXPECT_TRUE(m_reported.isEmpty());
}

TEST_F(NotePages, DetailsPageEscapesEveryTextFromTheDatabase)
{
    FillTrickyNote();
    const QString page = DetailsPage();
    const QString country = QString::fromUtf8("C\xc3\xb4te d'Ivoire");
    // Display name as the details link of the header.
    EXPECT_TRUE(page.startsWith(QStringLiteral("<HTML><BODY><p><table ")));
    // The header link joins series, denomination and grade with three spaces after each, the
    // trailing ones included, and escapes the denomination.
    EXPECT_TRUE(
        page.contains(QStringLiteral("<a href=\"builddetails:\">1934   &lt;5&gt; &amp; &quot;Francs&quot;   "
                                     "VF   </a>")));
    // The first row: country and denomination.
    EXPECT_TRUE(page.contains(
        kFieldTable + kStripe + Half(QStringLiteral("Country"), country) +
        Half(QStringLiteral("Denomination"), QStringLiteral("&lt;5&gt; &amp; &quot;Francs&quot;")) +
        QStringLiteral("</TR>")));
    // The status is a link to the note carrying the escaped status text.
    EXPECT_TRUE(page.contains(Half(QStringLiteral("Status"),
                                   V(QStringLiteral("<a  TITLE=\"Out &amp; About\" href=\"notestatuslink:5\">"
                                                    "Out &amp; About</a>")))));
    // The comments under "Notes".
    EXPECT_TRUE(page.contains(QStringLiteral("<b>Notes</b></font></td></tr><tr><td bgcolor=\"#FFFFFF\">") +
                              V(QStringLiteral("Bought at &lt;Paris&gt; &amp; 'Lyon'")) +
                              QStringLiteral("</td>\r\n</tr>\r\n</table></BODY></HTML>")));
    // None of the raw hostile forms may survive anywhere on the page.
    for (const char* raw : {"<5>", "<Paris>", "\"Francs\"", "Out & About"})
        EXPECT_FALSE(page.contains(QString::fromUtf8(raw))) << raw;
}

// A hostile text naming what it fills, and how it must stand on a page.
QString Hostile(const QString& name)
{
    // The markup, double quotes and ampersand must be escaped on a page, while the apostrophe is
    // expected to stay as it is.
    return QStringLiteral("<em>") + name + QStringLiteral("</em> & \"q\" l'x");
}

QString HostileEscaped(const QString& name)
{
    // Escaped form of Hostile: <, >, & and the double quote become entities and the apostrophe is
    // left alone, matching what the page writes.
    return QStringLiteral("&lt;em&gt;") + name + QStringLiteral("&lt;/em&gt; &amp; &quot;q&quot; l'x");
}

// Every text the details page shows, each filled with markup and quotes.
TEST_F(NotePages, EveryTextFieldOfTheDetailsPageIsEscaped)
{
    // Pairs each caption with a pointer to the QString member shown under it, so one table drives
    // both filling and checking.
    struct Field
    {
        const char* caption;
        QString CCollectionItemsSet::*member;
    };
    const Field fields[] = {
        {"Country", &CCollectionItemsSet::m_Country},
        {"Denomination", &CCollectionItemsSet::m_Denomination},
        {"Friedberg #", &CCollectionItemsSet::m_FRNum},
        {"Krause-Lemke#", &CCollectionItemsSet::m_KLNum},
        {"Pick #", &CCollectionItemsSet::m_PickNum},
        {"Cat Num.", &CCollectionItemsSet::m_CatNum},
        {"Serial #", &CCollectionItemsSet::m_Serial_Number},
        {"Note Type", &CCollectionItemsSet::m_Description},
        {"Bar Code", &CCollectionItemsSet::m_BarCode},
        {"Series Letters", &CCollectionItemsSet::m_Series_Letters},
        {"Grading Service", &CCollectionItemsSet::m_Grading_Service},
        {"Back Design", &CCollectionItemsSet::m_BackDesign},
        {"Qty. Printed", &CCollectionItemsSet::m_QtyPrinted},
        {"Rarity", &CCollectionItemsSet::m_Rarity},
        {"Years Printed", &CCollectionItemsSet::m_YearsPrinted},
        {"Date", &CCollectionItemsSet::m_Date},
        {"Charter Num.", &CCollectionItemsSet::m_CharterNumber},
        {"My Cat#", &CCollectionItemsSet::m_CatalogNumber},
        {"State", &CCollectionItemsSet::m_State},
        {"National City", &CCollectionItemsSet::m_NationalCity},
        {"National State", &CCollectionItemsSet::m_NationalState},
        {"National Bank", &CCollectionItemsSet::m_NationalBank},
        {"Series", &CCollectionItemsSet::m_Series},
        {"Issue Date", &CCollectionItemsSet::m_IssueDate},
        {"Face Design", &CCollectionItemsSet::m_FaceDesign},
        {"Imprint", &CCollectionItemsSet::m_Imprint},
        {"Printer", &CCollectionItemsSet::m_Printer},
        {"City", &CCollectionItemsSet::m_City},
        {"Designer", &CCollectionItemsSet::m_Designer},
        {"Defects", &CCollectionItemsSet::m_Defects},
        {"Color", &CCollectionItemsSet::m_Color},
        {"Grade", &CCollectionItemsSet::m_Grade},
        {"Var. Denomination", &CCollectionItemsSet::m_VarietyDenomination},
        {"Seal", &CCollectionItemsSet::m_Seal},
        {"Variety", &CCollectionItemsSet::m_Variety},
        {"Bank", &CCollectionItemsSet::m_Bank},
        {"Bank Signatures", &CCollectionItemsSet::m_BankSignatures},
        {"Govt. Signatures", &CCollectionItemsSet::m_GovtSignatures},
        {"Signatures", &CCollectionItemsSet::m_Signatures},
        {"Serial #2", &CCollectionItemsSet::m_SerialNumber2},
        {"Signature 1", &CCollectionItemsSet::m_Signature1},
        {"Signature 2", &CCollectionItemsSet::m_Signature2},
        {"User Field 1", &CCollectionItemsSet::m_UDF1},
        {"User Field 2", &CCollectionItemsSet::m_UDF2},
    };
    // Writes through the member pointer, giving each field a text that names its own caption so
    // that swapping two fields on the page would fail the check.
    for (const Field& f : fields)
        m_set.get()->*f.member = Hostile(QString::fromUtf8(f.caption));
    // The texts looked up by key, the purchase and sale, the status, the notes.
    Execute(QStringLiteral("INSERT INTO [Locations] ([LocationId], [LocationName]) VALUES (4, %1)")
                .arg(jet::quoteText(Hostile(QStringLiteral("Location")))));
    // Sets 1 to 3 each get a hostile name, found later through the three set IDs of the record.
    for (int set = 1; set <= 3; ++set) {
        Execute(QStringLiteral("INSERT INTO [Sets] ([NameId], [Name]) VALUES (%1, %2)")
                    .arg(set)
                    .arg(jet::quoteText(Hostile(QStringLiteral("Set %1").arg(set)))));
    }
    // The IDs must match the rows just inserted for the looked-up names to be shown.
    m_set->m_LocationId = 4;
    m_set->m_SetId = 1;
    m_set->m_SetId2 = 2;
    m_set->m_SetId3 = 3;
    m_set->m_Dealer = Hostile(QStringLiteral("Dealer"));
    m_set->m_Sold_To = Hostile(QStringLiteral("Sold To"));
    // A nonzero sale price is set; with a zero price the selling table stays off the details page,
    // as InfoTablesWithoutDataLeaveTheFlag shows.
    m_set->m_Sold_For = COleCurrency(10, 0);
    m_set->m_Status = Hostile(QStringLiteral("Status"));
    m_set->m_Comments = Hostile(QStringLiteral("Notes"));
    // Notebook rows belong to the note through ParentItemID 5, the record's ID.
    Execute(QStringLiteral("INSERT INTO [NotebookItems] (ParentItemID, Description, Type) VALUES (5, %1, %2)")
                .arg(jet::quoteText(Hostile(QStringLiteral("Notebook Description"))),
                     jet::quoteText(Hostile(QStringLiteral("Notebook Type")))));
    // An attachment row for ID 5 puts the attachments section, and its description, on the page.
    Execute(QStringLiteral("INSERT INTO [Attachments] (ParentItemID, AttachmentType, Description, Path) "
                           "VALUES (5, 0, %1, '/r/a.pdf')")
                .arg(jet::quoteText(Hostile(QStringLiteral("Attachment")))));

    const QString page = DetailsPage();
    // Any message here means a seeded table or column did not match what the page reads, so the
    // messages are printed on failure.
    EXPECT_TRUE(m_reported.isEmpty()) << S(m_reported.join(u'\n'));
    // Each captioned field must appear as a caption and value pair holding its escaped text.
    for (const Field& f : fields) {
        const QString caption = QString::fromUtf8(f.caption);
        EXPECT_TRUE(page.contains(Half(caption, HostileEscaped(caption)))) << f.caption;
    }
    // Looked-up names are shown under their own captions, so they are checked as pairs as well.
    for (const char* caption : {"Location", "Set 1", "Set 2", "Set 3"}) {
        const QString name = QString::fromUtf8(caption);
        EXPECT_TRUE(page.contains(Half(name, HostileEscaped(name)))) << caption;
    }
    // These texts appear in tables of other layouts, so only the escaped text itself is searched
    // for.
    for (const char* shown :
         {"Dealer", "Sold To", "Status", "Notes", "Notebook Description", "Notebook Type", "Attachment"})
        EXPECT_TRUE(page.contains(HostileEscaped(QString::fromUtf8(shown)))) << shown;
    // No text reaches the page as markup, the header's display name included.
    EXPECT_FALSE(page.contains(QStringLiteral("<em>"))) << S(page);
    // A bare pair of double quotes would mean a quote reached the page unescaped.
    EXPECT_FALSE(page.contains(QStringLiteral("\"q\"")));
}

// Non-empty fields are packed two per row in a set order and empty ones skipped, so Friedberg #
// moves up beside Country and Grade shares the last row with Variety ID; Quantity 3 and ID 5 fill
// the middle row.
TEST_F(NotePages, PairsAreShownInOrderAndEmptyOnesSkipped)
{
    m_set->m_Country = QStringLiteral("USA");
    m_set->m_FRNum = QStringLiteral("1500");
    m_set->m_Grade = QStringLiteral("VF");
    m_set->m_Quantity = 3;
    const QString page = DetailsPage();
    const QString expected =
        kFieldTable + kStripe + Half(QStringLiteral("Country"), QStringLiteral("USA")) +
        Half(QStringLiteral("Friedberg #"), QStringLiteral("1500")) + QStringLiteral("</TR>") + kStripe +
        Half(QStringLiteral("Quantity"), QStringLiteral("3")) +
        Half(QStringLiteral("Marrowdale ID"), QStringLiteral("5")) + QStringLiteral("</TR>") + kStripe +
        Half(QStringLiteral("Grade"), QStringLiteral("VF")) +
        Half(QStringLiteral("Variety ID"), QStringLiteral("77")) + QStringLiteral("</TR>") +
        QStringLiteral("</TABLE>\r\n<br>");
    // Checked with contains because a header table now comes before the field table.
    EXPECT_TRUE(page.contains(expected)) << S(page);
}

// Set and location names are looked up by ID; the cases check which lookups reach the page.
TEST_F(NotePages, LookedUpNamesAndTheSetRules)
{
    Execute(QStringLiteral("INSERT INTO [Sets] ([NameId], [Name]) VALUES (1, %1)")
                .arg(jet::quoteText(QStringLiteral("Farmers' <Set>"))));
    Execute(QStringLiteral("INSERT INTO [Sets] ([NameId], [Name]) VALUES (2, 'Second')"));
    Execute(
        QStringLiteral("INSERT INTO [Locations] ([LocationId], [LocationName]) VALUES (4, 'Safe & Box')"));
    // Four IDs and whether the caption or value of each lookup should appear.
    struct Case
    {
        qint32 set1, set2, set3, location;
        bool set1Shown, set2Shown, set3Shown, locationShown;
    };
    // Set IDs of 0 or the pseudo-null marker count as no set and location 0 as none; positive IDs
    // with a matching row are shown, and set 3 may point at the same row as set 1.
    const Case cases[] = {
        {1, AFX_RFX_LONG_PSEUDO_NULL, 0, 4, true, false, false, true},
        {0, 2, AFX_RFX_LONG_PSEUDO_NULL, 0, false, true, false, false},
        {0, 0, 1, 0, false, false, true, false},
    };
    for (const Case& c : cases) {
        m_set->m_SetId = c.set1;
        m_set->m_SetId2 = c.set2;
        m_set->m_SetId3 = c.set3;
        m_set->m_LocationId = c.location;
        const QString page = DetailsPage();
        EXPECT_EQ(page.contains(QStringLiteral("Set 1")), c.set1Shown);
        EXPECT_EQ(page.contains(QStringLiteral("Set 2")), c.set2Shown);
        EXPECT_EQ(page.contains(QStringLiteral("Set 3")), c.set3Shown);
        // The location is recognised by its escaped value, with the ampersand as &amp;.
        EXPECT_EQ(page.contains(V(QStringLiteral("Safe &amp; Box"))), c.locationShown);
        if (c.set1Shown) {
            // The first set's name keeps its apostrophe and has its angle brackets escaped.
            EXPECT_TRUE(page.contains(V(QStringLiteral("Farmers' &lt;Set&gt;"))));
        }
    }
    // None of the cases may report a database error, including the pseudo-null IDs.
    EXPECT_TRUE(m_reported.isEmpty());
}

// A zero or null current value hides its row; any other value is shown in dollars with two
// decimals and thousands separators.
TEST_F(NotePages, CurrentValueShownOnlyWhenPresent)
{
    struct Case
    {
        COleCurrency value;
        const char* shown;
    };
    COleCurrency null;
    null.SetStatus(COleCurrency::null);
    // COleCurrency(units, fraction) takes the fraction in ten-thousandths, so (12, 5000) is 12.5
    // and shows as $12.50, and (1234, 0) shows as $1,234.00.
    const Case cases[] = {
        {COleCurrency(0, 0), nullptr},
        {null, nullptr},
        {COleCurrency(12, 5000), "$12.50"},
        {COleCurrency(1234, 0), "$1,234.00"},
    };
    for (const Case& c : cases) {
        m_set->m_Current_Value = c.value;
        const QString page = DetailsPage();
        EXPECT_EQ(page.contains(QStringLiteral("Current Value")), c.shown != nullptr);
        if (c.shown) {
            EXPECT_TRUE(page.contains(Half(QStringLiteral("Current Value"), QString::fromLatin1(c.shown))));
        }
    }
}

// Checks the presence rules of shownvalues directly, without a page.
TEST(NotePageRules, PresenceOfDatesAndAmounts)
{
    COleCurrency nullAmount;
    nullAmount.SetStatus(COleCurrency::null);
    // Zero and null amounts are absent; the smallest positive and a small negative value are
    // present.
    EXPECT_FALSE(shownvalues::IsAmountPresent(COleCurrency(0, 0)));
    EXPECT_FALSE(shownvalues::IsAmountPresent(nullAmount));
    EXPECT_TRUE(shownvalues::IsAmountPresent(COleCurrency(CURRENCY(1))));
    EXPECT_TRUE(shownvalues::IsAmountPresent(COleCurrency(CURRENCY(-5))));
    // Low half zero and high half negative: not shown, as always.
    EXPECT_FALSE(shownvalues::IsAmountPresent(COleCurrency(CURRENCY(-(qint64(1) << 32)))));
    // The same magnitude with a positive sign is present, so a zero low half alone does not hide
    // an amount.
    EXPECT_TRUE(shownvalues::IsAmountPresent(COleCurrency(CURRENCY(qint64(1) << 32))));

    COleDateTime nullDate;
    nullDate.SetStatus(COleDateTime::null);
    // A date of 0.0, a null date and a negative date all count as absent, so such dates are left
    // off pages.
    EXPECT_FALSE(shownvalues::IsDatePresent(COleDateTime(0.0)));
    EXPECT_FALSE(shownvalues::IsDatePresent(nullDate));
    EXPECT_FALSE(shownvalues::IsDatePresent(COleDateTime(-3.0)));
    EXPECT_TRUE(shownvalues::IsDatePresent(COleDateTime(2024, 3, 5, 0, 0, 0)));
    // A null date formats as an empty string rather than a placeholder.
    EXPECT_TRUE(shownvalues::DateText(nullDate).isEmpty());
}

// The purchasing table lists date, dealer and cost; the selling table shows the sale price, the
// stored profit and a profit percentage.
TEST_F(NotePages, PurchasingAndSellingTables)
{
    m_set->m_Date_Purchased = COleDateTime(2024, 3, 5, 0, 0, 0);
    m_set->m_Dealer = QStringLiteral("Smith & Sons");
    m_set->m_Amount_Paid = COleCurrency(40, 0);
    m_set->m_Sold_For = COleCurrency(50, 0);
    m_set->m_Profit = COleCurrency(7, 0); // stored earlier, out of date

    bool found = false;
    // Each table opens with a named anchor for the info links, then the boxed table and a centred
    // heading row.
    EXPECT_EQ(S(m_page->GetPurchasingInfoHtml(found)),
              S(QStringLiteral("<a name=\"PurchasingInfo\"></a>") + kTableStart +
                QStringLiteral("<tr><td colspan=\"2\" align=\"center\" bgcolor=\"#CCCCFF\" width=\"100%\">") +
                kHeading + QStringLiteral("Purchasing Info</b></font></td></tr>") +
                Own(QStringLiteral("Date Purchased"), QStringLiteral("3/5/2024")) +
                Own(QStringLiteral("Dealer"), QStringLiteral("Smith &amp; Sons")) +
                Own(QStringLiteral("Cost"), QStringLiteral("$40.00")) + QStringLiteral("</TABLE>\r\n")));
    EXPECT_TRUE(found);

    found = false;
    // Profit % reads 25.00, which is (50 − 40) / 40 × 100, while Profit shows the stored $7.00, so
    // the percentage does not follow the stored profit.
    EXPECT_EQ(S(m_page->GetSellingInfoHtml(found)),
              S(QStringLiteral("<a name=\"SellingInfo\"></a>") + kTableStart +
                QStringLiteral("<tr><td colspan=\"2\" align=\"center\" bgcolor=\"#CCCCFF\" width=\"100%\">") +
                kHeading + QStringLiteral("Selling Info</b></font></td></tr>") +
                Own(QStringLiteral("Sold For"), QStringLiteral("$50.00")) +
                Own(QStringLiteral("Profit"), QStringLiteral("$7.00")) +
                Own(QStringLiteral("Profit %"), QStringLiteral("25.00")) + QStringLiteral("</TABLE>\r\n")));
    EXPECT_TRUE(found);
    // Showing the page changed nothing in the record.
    EXPECT_EQ(m_set->m_Profit.m_cur, COleCurrency(7, 0).m_cur);
    EXPECT_EQ(m_set->m_Profit.GetStatus(), COleCurrency::valid);
}

// Each table call reports through found whether it got any row; with none, the method still
// returns its anchor, box and heading.
TEST_F(NotePages, InfoTablesWithoutDataLeaveTheFlag)
{
    // Sold To is cleared so no sale text can give the selling table a row.
    m_set->m_Sold_To = QString();
    bool found = false;
    const QString purchasing = m_page->GetPurchasingInfoHtml(found);
    EXPECT_FALSE(found);
    EXPECT_TRUE(purchasing.endsWith(QStringLiteral("Purchasing Info</b></font></td></tr></TABLE>\r\n")));
    // A profit without a sale price is not shown.
    m_set->m_Profit = COleCurrency(3, 0);
    // found is passed in still false from the purchasing call and comes back false.
    const QString selling = m_page->GetSellingInfoHtml(found);
    EXPECT_FALSE(found);
    EXPECT_FALSE(selling.contains(QStringLiteral("Profit")));
    // A null profit shows no profit rows under the sale.
    m_set->m_Sold_For = COleCurrency(10, 0);
    m_set->m_Profit.SetStatus(COleCurrency::null);
    EXPECT_FALSE(m_page->GetSellingInfoHtml(found).contains(QStringLiteral("Profit")));
    // A sale price alone is enough for the selling table to count as having data.
    EXPECT_TRUE(found);
    // Neither table reaches the details page without data.
    m_set->m_Sold_For = COleCurrency(0, 0);
    const QString page = DetailsPage();
    EXPECT_FALSE(page.contains(QStringLiteral("PurchasingInfo")));
    EXPECT_FALSE(page.contains(QStringLiteral("SellingInfo")));
}

TEST_F(NotePages, NotebookRowsAndTable)
{
    // A notebook row is four cells, date, description, type and cost; only the date cell carries a
    // white background, and the description's angle brackets are escaped.
    const QString row =
        m_page->GetNotebookRowHtml(COleDateTime(2023, 12, 31, 0, 0, 0), QStringLiteral("Re-holder <new>"),
                                   QString::fromUtf8("Fr\xc3\xa4ight"), COleCurrency(3, 5000));
    EXPECT_EQ(S(row), S(QStringLiteral("<tr>\r\n<td bgcolor=\"#FFFFFF\">") + V(QStringLiteral("12/31/2023")) +
                        QStringLiteral("</td>\r\n<td>") + V(QStringLiteral("Re-holder &lt;new&gt;")) +
                        QStringLiteral("</td>\r\n<td>") + V(QString::fromUtf8("Fr\xc3\xa4ight")) +
                        QStringLiteral("</td>\r\n<td>") + V(QStringLiteral("$3.50")) +
                        QStringLiteral("</td>\r\n</tr>\r\n")));

    bool found = false;
    // With no notebook rows for ID 5, found stays false and only the table head is returned.
    const QString empty = m_page->GetNotebookHtml(found);
    EXPECT_FALSE(found);
    EXPECT_TRUE(empty.endsWith(QStringLiteral("</b></font></tr></TABLE>\r\n")));

    // The Jet date literal #12/31/2023# and cost 3.5 reproduce the row built above, so the table
    // must contain it verbatim.
    Execute(QStringLiteral("INSERT INTO [NotebookItems] (ParentItemID, ItemDate, Description, Type, Cost) "
                           "VALUES (5, #12/31/2023#, 'Re-holder <new>', %1, 3.5)")
                .arg(jet::quoteText(QString::fromUtf8("Fr\xc3\xa4ight"))));
    // A row for another record, ParentItemID 6, must not appear.
    Execute(
        QStringLiteral("INSERT INTO [NotebookItems] (ParentItemID, Description) VALUES (6, 'other note')"));
    const QString table = m_page->GetNotebookHtml(found);
    EXPECT_TRUE(found);
    // The notebook table opens with the PurchasingInfo anchor name, as pinned here.
    EXPECT_TRUE(table.startsWith(QStringLiteral("<a name=\"PurchasingInfo\"></a>") + kTableStart));
    EXPECT_TRUE(table.endsWith(QStringLiteral("</b></font></tr>") + row + QStringLiteral("</TABLE>\r\n")));
    EXPECT_FALSE(table.contains(QStringLiteral("other note")));

    const QString page = DetailsPage();
    // On the details page the notebook table is the last section, followed by one break and the
    // closing tags.
    EXPECT_TRUE(page.endsWith(table + QStringLiteral("<br></BODY></HTML>")));
}

// Dropping the notebook table makes its query fail; the error reaches the reporter once and the
// page is still built from the other sections.
TEST_F(NotePages, NotebookErrorIsReportedAndThePageBuiltWithoutIt)
{
    FillTrickyNote();
    Execute(QStringLiteral("DROP TABLE [NotebookItems]"));
    const QString page = DetailsPage();
    EXPECT_EQ(m_reported.size(), 1);
    EXPECT_FALSE(page.contains(QStringLiteral("Item Notebook")));
    EXPECT_TRUE(page.contains(QStringLiteral("Marrowdale ID")));
    // The page then ends with the notes table rather than the notebook.
    EXPECT_TRUE(page.endsWith(QStringLiteral("</table></BODY></HTML>")));
}

// The attachments section sits between the header and the field table.
TEST_F(NotePages, AttachmentsComeAfterTheHeader)
{
    FillTrickyNote();
    Execute(QStringLiteral("INSERT INTO [Attachments] (ParentItemID, AttachmentType, Description, Path) "
                           "VALUES (5, 0, 'Receipt', '/r/a b.pdf')"));
    const QString page = DetailsPage();
    const qsizetype header = page.indexOf(QStringLiteral("builddetails:"));
    const qsizetype attachments = page.indexOf(QStringLiteral("<b>Related links and Attachments</b>"));
    const qsizetype fields = page.indexOf(kFieldTable);
    // Stops here because the ordering checks mean nothing without a header.
    ASSERT_GE(header, 0);
    EXPECT_LT(header, attachments);
    EXPECT_LT(attachments, fields);
    // The attachment path goes into a custom link scheme with its space percent-encoded as %20.
    EXPECT_TRUE(page.contains(QStringLiteral("href=\"corvadinelink:/r/a%20b.pdf\"")));
    EXPECT_TRUE(page.contains(QStringLiteral("bgcolor=\"#000099\"")));
    // The table before the fields is closed and followed by one break right before the field
    // table.
    EXPECT_TRUE(page.contains(QStringLiteral("</TABLE>\r\n<br>") + kFieldTable));
}

TEST_F(NotePages, PictureStripOfTheExport)
{
    // Each call makes a new 2×2 picture; only which slots hold one matters, not the pixels.
    const auto picture = [] { return std::make_shared<CImage>(QImage(2, 2, QImage::Format_RGB32)); };
    // Pictures go into slots 1 and 3, leaving slot 2 empty.
    m_set->SetImage(1, picture(), false);
    m_set->SetImage(3, picture(), false);
    // Expected hrefs are the LinkTarget of each stored image path, as the page writes them.
    const QString p1 = recordhtml::LinkTarget(m_set->GetImagePath(1));
    const QString p3 = recordhtml::LinkTarget(m_set->GetImagePath(3));
    // Builds one expected thumbnail link: the target serves as both href and src, with a TARGET
    // attribute, alt text naming the slot and the requested width.
    const auto link = [](const QString& p, int n, int w) {
        return QStringLiteral("<a href=\"%1\"><img border=\"0\" src=\"%1\" TARGET=\"_new\" alt=\"Image %2\" "
                              "width=\"%3\"></a>")
            .arg(p)
            .arg(n)
            .arg(w);
    };
    // A third argument of 2 leaves slot 3 out while 4 brings it in, and the first argument becomes
    // the width.
    EXPECT_EQ(S(m_page->GetImagesHtml(120, 0, 2, false)), S(link(p1, 1, 120)));
    EXPECT_EQ(S(m_page->GetImagesHtml(80, 0, 4, false)), S(link(p1, 1, 80) + link(p3, 3, 80)));
    // Picture 1 is always shown, whatever the limit.
    EXPECT_EQ(S(m_page->GetImagesHtml(80, 0, 0, false)), S(link(p1, 1, 80)));
    // The export form names files after the record ID and slot, such as BankNote5(1).jpg, instead
    // of using the stored paths.
    EXPECT_EQ(S(m_page->GetImagesHtml(80, 0, 4, true)), S(link(QStringLiteral("BankNote5(1).jpg"), 1, 80) +
                                                          link(QStringLiteral("BankNote5(3).jpg"), 3, 80)));

    // The page file's strip: full paths, a quarter width, no limit.
    EXPECT_EQ(
        S(m_page->GetPictureStripHtml()),
        S(QStringLiteral("<a href=\"%1\"><img border=\"0\" src=\"%1\" alt=\"Image 1\" width=\"25%\"></a>"
                         "<a href=\"%2\"><img border=\"0\" src=\"%2\" alt=\"Image 3\" width=\"25%\"></a>")
              .arg(p1, p3)));
}

// With no pictures stored, the strips show the catalogue picture chosen for the country instead.
TEST_F(NotePages, PictureStripFallsBackToTheCataloguePicture)
{
    m_set->m_Country = QStringLiteral("Ireland");
    bool found = true;
    // The fallback path comes from the record itself; the test only needs it to be non-empty.
    const QString fallback = m_set->GetNoImageName(found, QString(), false);
    ASSERT_FALSE(fallback.isEmpty());
    const QString target = recordhtml::LinkTarget(fallback);
    // The fallback link has empty alt text and width 50, whatever width was asked for.
    EXPECT_EQ(S(m_page->GetImagesHtml(120, 0, 4, false)),
              S(QStringLiteral(
                    "<a href=\"%1\"><img border=\"0\" src=\"%1\" TARGET=\"_new\" alt=\"\" width=\"50\"></a>")
                    .arg(target)));
    // The export form links only the fallback's file name.
    EXPECT_EQ(S(m_page->GetImagesHtml(120, 0, 4, true)),
              S(QStringLiteral(
                    "<a href=\"%1\"><img border=\"0\" src=\"%1\" TARGET=\"_new\" alt=\"\" width=\"50\"></a>")
                    .arg(recordhtml::LinkTarget(QFileInfo(fallback).fileName()))));
    // The page file's strip uses the full fallback target at a quarter width.
    EXPECT_EQ(S(m_page->GetPictureStripHtml()),
              S(QStringLiteral("<a href=\"%1\"><img border=\"0\" src=\"%1\" alt=\"\" width=\"25%\"></a>")
                    .arg(target)));
}

// The href of the first link in html, as the browser reads it.
QUrl FirstHref(const QString& html)
{
    // Takes the first href attribute value, turns &amp; back into & as a browser would, and parses
    // it strictly so a badly encoded address fails isValid; other entities are left as they are.
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("href=\"([^\"]*)\"")).match(html);
    QString href = m.captured(1);
    href.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    return QUrl(href, QUrl::StrictMode);
}

TEST_F(NotePages, MarketplaceLinksCarryTheSearchWordsEncoded)
{
    m_set->m_Keywords = QStringLiteral("red \"seal\" & star");
    m_set->m_FRNum = QStringLiteral("1500");
    m_set->m_eBayID = QStringLiteral("3412");
    // The search words are the keywords, a space, a plus and the Friedberg number: here red "seal"
    // & star +1500.
    const QString words = m_set->GetSearchText(true);

    const QString links = m_page->GetMarketplaceLinksHtml();
    // The expected hrefs are built with the same weblinks functions and LinkTarget, so this
    // comparison checks the markup around them; the pinned test below checks the addresses
    // themselves.
    const QString listing = recordhtml::LinkTarget(
        QString::fromLatin1(weblinks::ListingSearchUrl(words, QStringLiteral("3412")).toEncoded()));
    const QString completed = recordhtml::LinkTarget(
        QString::fromLatin1(weblinks::AuctionSearchUrl(QStringLiteral("3412"), words, true).toEncoded()));
    EXPECT_EQ(
        S(links),
        S(QStringLiteral(
              "<p><font face=\"Arial, Verdana, Helvetica, sans-serif\" size=\"3\" color=\"#000000\">"
              "<table border=\"1\" cellspacing=\"0\" cellpadding=\"1\" width=\"100%\" "
              "bordercolor=\"#999999\" bgcolor=\"#CCCCFF\"><tr>"
              "<td align=\"center\" bgcolor=\"#CCCCFF\" width=\"50%\"><a href=\"") +
          listing +
          QStringLiteral("\" target=\"_blank\">Search eBay(tm) for this variety</a></td>"
                         "<td align=\"center\" bgcolor=\"#CCCCFF\" width=\"50%\"><a href=\"") +
          completed +
          QStringLiteral("\" target=\"_blank\">Search Completed eBay(tm) items for this variety</a></td>"
                         "</tr></table></font></p>")));
    // Parsing the first link back shows that the words survive encoding: _nkw decodes to them
    // exactly, quotes and ampersand included, and _sacat to the category.
    const QUrl url = FirstHref(links);
    ASSERT_TRUE(url.isValid());
    EXPECT_EQ(S(QUrlQuery(url).queryItemValue(QStringLiteral("_nkw"), QUrl::FullyDecoded)),
              "red \"seal\" & star +1500");
    EXPECT_EQ(S(QUrlQuery(url).queryItemValue(QStringLiteral("_sacat"), QUrl::FullyDecoded)), "3412");
    // The record keeps its keywords as read.
    EXPECT_EQ(S(m_set->m_Keywords), "red \"seal\" & star");
}

// The search links of the pages, pinned byte for byte for words and
// categories with non-ASCII, reserved and markup characters: each value is
// percent-encoded as one value (a category as one path segment) and every
// '&' of the address is written as "&amp;" in the attribute.
TEST_F(NotePages, TheSearchLinksArePinnedForReservedAndNonAsciiText)
{
    struct Case
    {
        const char* keywords;
        const char* frNumber;
        const char* series;
        const char* category;
        // The page file's listing and completed links (the completed one is
        // also the one-link completed page's), then the one-link sale search
        // with the note's [SearchDescriptions] on and off.
        const char* listing;
        const char* completed;
        const char* saleFlagOn;
        const char* saleFlagOff;
    };
    // Case one: keywords with reserved characters keep a starred number verbatim after them as
    // +1500*. Case two: with no keywords the words become Fr, the number and the series, the
    // series' trailing star written as the word star. Case three: a + in the keywords turns into a
    // space, an empty number leaves a bare +, and an empty category leaves an empty path segment,
    // dsc//.
    const Case cases[] = {
        {"C\xc3\xb4te d'Ivoire \"5\" & 10% #2/3", "1500*", "", "34/12 a",
         "https://www.ebay.com/sch/"
         "i.html?nkw=C%C3%B4te%20d%27Ivoire%20%225%22%20%26%2010%25%20%232%2F3%20%2B1500%2A"
         "&amp;_from=R40&amp;_nkw=C%C3%B4te%20d%27Ivoire%20%225%22%20%26%2010%25%20%232%2F3%20%2B1500%2A"
         "&amp;_sacat=34%2F12%20a",
         "https://www.ebay.com/dsc/34%2F12%20a/"
         "i.html?LH_TitleDesc=1&amp;_armrs=1&amp;_from=R10&amp;_ipg=&amp;"
         "_sop=1&amp;_nkw=C%C3%B4te%20d%27Ivoire%20%225%22%20%26%2010%25%20%232%2F3%20%2B1500%2A&amp;LH_"
         "Complete=1",
         "https://search.ebay.com/ws/search/"
         "SaleSearch?satitle=C%C3%B4te%20d%27Ivoire%20%225%22%20%26%2010%25%20"
         "%232%2F3%20%2B1500%2A&amp;sosortproperty=1&amp;ht=1&amp;from=R10&amp;catref=C3&amp;"
         "sacategory=34%2F12%20a&amp;BasicSearch=",
         "https://search-desc.ebay.com/ws/search/"
         "SaleSearch?satitle=C%C3%B4te%20d%27Ivoire%20%225%22%20%26%2010%25"
         "%20%232%2F3%20%2B1500%2A&amp;sosortproperty=1&amp;ht=1&amp;from=R10&amp;catref=C3&amp;"
         "sacategory=34%2F12%20a&amp;BasicSearch="},
        {"", "2000-A", "1934*", "?q=1&x",
         "https://www.ebay.com/sch/i.html?nkw=Fr%202000-A%201934%20star%20&amp;_from=R40&amp;"
         "_nkw=Fr%202000-A%201934%20star%20&amp;_sacat=%3Fq%3D1%26x",
         "https://www.ebay.com/dsc/%3Fq%3D1%26x/"
         "i.html?LH_TitleDesc=1&amp;_armrs=1&amp;_from=R10&amp;_ipg=&amp;"
         "_sop=1&amp;_nkw=Fr%202000-A%201934%20star%20&amp;LH_Complete=1",
         "https://search.ebay.com/ws/search/"
         "SaleSearch?satitle=Fr%202000-A%201934%20star%20&amp;sosortproperty=1"
         "&amp;ht=1&amp;from=R10&amp;catref=C3&amp;sacategory=%3Fq%3D1%26x&amp;BasicSearch=",
         "https://search-desc.ebay.com/ws/search/SaleSearch?satitle=Fr%202000-A%201934%20star%20&amp;"
         "sosortproperty=1&amp;ht=1&amp;from=R10&amp;catref=C3&amp;sacategory=%3Fq%3D1%26x&amp;BasicSearch="},
        {"Big+Head {x} | <b>", "", "", "",
         "https://www.ebay.com/sch/i.html?nkw=Big%20Head%20%7Bx%7D%20%7C%20%3Cb%3E%20%2B&amp;_from=R40&amp;"
         "_nkw=Big%20Head%20%7Bx%7D%20%7C%20%3Cb%3E%20%2B&amp;_sacat=",
         "https://www.ebay.com/dsc//"
         "i.html?LH_TitleDesc=1&amp;_armrs=1&amp;_from=R10&amp;_ipg=&amp;_sop=1&amp;"
         "_nkw=Big%20Head%20%7Bx%7D%20%7C%20%3Cb%3E%20%2B&amp;LH_Complete=1",
         "https://search.ebay.com/ws/search/"
         "SaleSearch?satitle=Big%20Head%20%7Bx%7D%20%7C%20%3Cb%3E%20%2B&amp;"
         "sosortproperty=1&amp;ht=1&amp;from=R10&amp;catref=C3&amp;sacategory=&amp;BasicSearch=",
         "https://search-desc.ebay.com/ws/search/"
         "SaleSearch?satitle=Big%20Head%20%7Bx%7D%20%7C%20%3Cb%3E%20%2B&amp;"
         "sosortproperty=1&amp;ht=1&amp;from=R10&amp;catref=C3&amp;sacategory=&amp;BasicSearch="},
    };
    // Collects every href value in order, still entity-escaped, so the pins cover the &amp; forms
    // as written in the attribute.
    const auto hrefs = [](const QString& html) {
        std::vector<std::string> found;
        QRegularExpressionMatchIterator it =
            QRegularExpression(QStringLiteral("href=\"([^\"]*)\"")).globalMatch(html);
        while (it.hasNext())
            found.push_back(S(it.next().captured(1)));
        return found;
    };
    for (const Case& c : cases) {
        // Labels any failure with the keywords of its case.
        SCOPED_TRACE(c.keywords);
        m_set->m_Keywords = QString::fromUtf8(c.keywords);
        m_set->m_FRNum = QString::fromUtf8(c.frNumber);
        m_set->m_Series = QString::fromUtf8(c.series);
        m_set->m_eBayID = QString::fromUtf8(c.category);
        // The page file's links are exactly two: listing, then completed.
        EXPECT_EQ(hrefs(m_page->GetMarketplaceLinksHtml()),
                  (std::vector<std::string>{c.listing, c.completed}));
        m_set->m_SearchDescriptions = true;
        // The one-link sale search changes host with the flag, search.ebay.com when on and
        // search-desc.ebay.com when off.
        EXPECT_EQ(hrefs(m_page->GetEbaySearchHtml()), std::vector<std::string>{c.saleFlagOn});
        m_set->m_SearchDescriptions = false;
        EXPECT_EQ(hrefs(m_page->GetEbaySearchHtml()), std::vector<std::string>{c.saleFlagOff});
        // The one-link completed page reuses the completed address from the page file's links.
        EXPECT_EQ(hrefs(m_page->GetEbayCompletedHtml()), std::vector<std::string>{c.completed});
    }
}

TEST_F(NotePages, OneLinkSearchPages)
{
    m_set->m_FRNum = QStringLiteral("2000-A*");
    m_set->m_Series = QStringLiteral("1934");
    m_set->m_eBayID = QStringLiteral("3412");
    // Runs both flag values; the host check maps true to Site::AuctionSaleSearch and false to
    // Site::AuctionDescriptionSearch.
    for (bool descriptions : {true, false}) {
        m_set->m_SearchDescriptions = descriptions;
        const QString page = m_page->GetEbaySearchHtml();
        const QUrl expected =
            weblinks::SaleSearchUrl(m_set->GetSearchText(true), QStringLiteral("3412"), descriptions);
        EXPECT_EQ(
            S(page),
            S(QStringLiteral("<html><body><a href=\"") +
              recordhtml::LinkTarget(QString::fromLatin1(expected.toEncoded())) +
              QStringLiteral("\" target=\"_blank\">Search eBay\u2122 for this bank note</a></body></html>")));
        EXPECT_EQ(FirstHref(page).host(),
                  weblinks::SiteAddress(descriptions ? weblinks::Site::AuctionSaleSearch
                                                     : weblinks::Site::AuctionDescriptionSearch)
                      .host());
        // With no keywords, Fr 2000-A* and series 1934 give Fr 2000-A star, then the series after
        // a second space, hence the double space before 1934.
        EXPECT_EQ(S(QUrlQuery(FirstHref(page)).queryItemValue(QStringLiteral("satitle"), QUrl::FullyDecoded)),
                  "Fr 2000-A star  1934");
    }
    const QString completed = m_page->GetEbayCompletedHtml();
    EXPECT_TRUE(
        completed.endsWith(QStringLiteral("\" target=\"_blank\">Search eBay\u2122 Completed for this bank "
                                          "note</a></body></html>")));
    // The completed page's only link must parse back to exactly the completed-search address.
    EXPECT_EQ(FirstHref(completed),
              weblinks::AuctionSearchUrl(QStringLiteral("3412"), m_set->GetSearchText(true), true));
}

TEST_F(NotePages, InfoLinksPointAtTheAnchors)
{
    // The info links jump to the anchors of the purchasing, selling and depreciation tables.
    const QString html = m_page->GetInfoLinksHtml();
    for (const char* anchor : {"#PurchasingInfo", "#SellingInfo", "#DepreciationInfo"})
        EXPECT_TRUE(html.contains(QStringLiteral("href=\"%1\"").arg(QLatin1String(anchor)))) << anchor;
    EXPECT_TRUE(html.startsWith(kTableStart));
}

TEST_F(NotePages, PageFileIsWrittenAsUtf8IntoACreatedFolder)
{
    FillTrickyNote();
    m_set->m_Location = QStringLiteral("Safe <1>");
    m_set->m_CatalogNumber = QStringLiteral("MC-7");
    // The folder must not exist yet, so the write itself has to create it.
    const QString folder = home().documentsDir() + QStringLiteral("/Marrowdale/HTML");
    ASSERT_FALSE(QFileInfo::exists(folder));

    QString html;
    // Returns the file path and hands the written page back through html.
    const QString path = m_page->WriteHtmlFile(html);
    // The file name comes from the record ID 5.
    EXPECT_EQ(S(path), S(folder + QStringLiteral("/Coin_5.htm")));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    file.close();
    // The file holds exactly the UTF-8 bytes of the returned page, with a charset meta tag in its
    // head.
    EXPECT_EQ(bytes, html.toUtf8());
    EXPECT_TRUE(bytes.startsWith("<HTML><HEAD><meta charset=\"utf-8\"></HEAD><BODY><p><table"));
    EXPECT_TRUE(bytes.contains("C\xc3\xb4te d'Ivoire"));
    EXPECT_TRUE(bytes.endsWith("</table></BODY></HTML>"));

    // The fixed table: 26 rows of two pairs, then one empty row.
    EXPECT_EQ(html.count(kStripe), 27);
    // Unlike the details page, the file's table keeps empty fields, so State and Issue Date appear
    // with empty values.
    EXPECT_TRUE(html.contains(kStripe + Half(QStringLiteral("Catalog #"), QStringLiteral("MC-7")) +
                              Half(QStringLiteral("State"), QString()) + QStringLiteral("</TR>")));
    EXPECT_TRUE(html.contains(kStripe + Half(QStringLiteral("Issue Date"), QString()) +
                              Half(QStringLiteral("Location"), QStringLiteral("Safe &lt;1&gt;")) +
                              QStringLiteral("</TR>")));
    // Set 2 and Set 3 end the last full row, then a stripe row with no cells closes the table.
    EXPECT_TRUE(html.contains(kStripe + Half(QStringLiteral("Set 2"), QString()) +
                              Half(QStringLiteral("Set 3"), QString()) + QStringLiteral("</TR>") + kStripe +
                              QStringLiteral("</TR></TABLE>\r\n<br>")));
    EXPECT_TRUE(html.contains(QStringLiteral("Search eBay(tm) for this variety")));
    // The file leaves out the ID, the status link, the variety ID and any unescaped comment text.
    for (const char* absent : {"Marrowdale ID", "notestatuslink:", "Variety ID", "<Paris>"})
        EXPECT_FALSE(html.contains(QString::fromUtf8(absent))) << absent;

    // A second write replaces the file with a complete page.
    m_set->m_Comments = QStringLiteral("short");
    QString second;
    // Writing again returns the same path and overwrites the page instead of adding a second file.
    EXPECT_EQ(m_page->WriteHtmlFile(second), path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), second.toUtf8());
    EXPECT_TRUE(second.contains(V(QStringLiteral("short"))));
    // Only one file exists in the folder after both writes.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files).size(), 1);
}

TEST_F(NotePages, PageFileFailureGivesNothingBack)
{
    // A file where the folder should be: the folder cannot be made.
    ASSERT_TRUE(QDir().mkpath(home().documentsDir() + QStringLiteral("/Marrowdale")));
    // A plain file named HTML where the folder belongs makes the folder creation fail.
    QFile blocker(home().documentsDir() + QStringLiteral("/Marrowdale/HTML"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    QString html = QStringLiteral("untouched");
    // On failure the returned path is empty and html keeps its earlier contents.
    EXPECT_TRUE(m_page->WriteHtmlFile(html).isEmpty());
    EXPECT_EQ(S(html), "untouched");
}

} // namespace
