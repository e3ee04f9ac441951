// "Additional Info" on its own: combo boxes and the ids behind them, folder
// defaults, the profit, the charter look-up, the record round trip and
// HISTORY.TND.
#include "collection/model/referencenodes.h"
#include "data/context/appcontext.h"
#include "data/file/historyfile.h"
#include "notes/coin2page.h"
#include "notes/limitedtextedit.h"
#include "notes/notebookitemdlgs.h"
#include "notes/propertiesdlg.h"
#include "platform/ui/dateedit.h"
#include "platform/ui/optionaldatectrl.h"
#include "tests/notes/notepagesfixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

using notepagestest::NotePagesDb;

// Fixture for the Additional Info page: on top of the shared note database it adds two
// NationalData rows, charters 1 and 20000, which the charter look-up test expects to find.
class AdditionalInfoPage : public NotePagesDb
{
protected:
    void SetUp() override
    {
        // Stops SetUp at once when the base fixture failed, so no rows are inserted into a
        // database that was never prepared.
        ASSERT_NO_FATAL_FAILURE(NotePagesDb::SetUp());
        // Charter 999 is deliberately left out of these rows, so that the look-up test can see
        // "Not Found".
        const char* rows[] = {
            "INSERT INTO [NationalData] ([CharterNumber], [City], [Bank], [State]) "
            "VALUES (1, 'Philadelphia', 'First NB', 'PA')",
            "INSERT INTO [NationalData] ([CharterNumber], [City], [Bank], [State]) "
            "VALUES (20000, 'Nowhere', 'Late NB', 'ZZ')",
        };
        // ExecAll runs each statement in turn; wrapping it means a failed insert ends SetUp rather
        // than leaving the tests with a half-filled table.
        ASSERT_NO_FATAL_FAILURE(ExecAll(rows));
    }

    // The page over note id in edit mode, reading the history file given.
    CCoin2Page* ShowEdit(qint32 id, const QString& history = QString())
    {
        // Opens the record in edit mode; the lambda runs on the page before it is shown, so the
        // history path is in place before the page reads it.
        OpenNote(true, id);
        return ShowPage<CCoin2Page>([&](CCoin2Page& page) { page.SetHistoryPath(history); });
    }
};

// Each combo either shows the list entry that its id names or the note's own text, and saving
// turns kept texts into new list entries that the note then points at.
TEST_F(AdditionalInfoPage, CombosShowTheRecordsEntriesOrItsOwnTextAndOkKeepsThem)
{
    // Note 2: its dealer id names "Joe's Notes"; the other ids name nothing
    // but the note carries texts of its own (an older file's names).
    Exec(QStringLiteral("UPDATE [My Collection] SET [Dealer] = 'stale text', [CustomerId] = 77, "
                        "[Sold To] = 'Gone Buyer', [LocationId] = 66, [Location] = 'Old Shed', "
                        "[GradingServiceId] = 0, [Grading Service] = 'XGS''s' WHERE [ID] = 2"));
    // Note 2 was changed just above: a dealer id whose entry exists, ids 77 and 66 that name
    // nothing, a grading id of 0 and its own texts.
    CCoin2Page* page = ShowEdit(2);
    // Pairs a combo with the text it is expected to show once the page is open.
    struct Case
    {
        QComboBox* combo;
        const char* shown;
    };
    // The dealer row shows the list's name even though the record's Dealer text says "stale text",
    // so the id wins over the text when it names an entry.
    const Case cases[] = {
        {page->GetDealerCombo(), "Joe's Notes"},
        {page->GetCustomerCombo(), "Gone Buyer"},
        {page->GetLocationCombo(), "Old Shed"},
        {page->GetGradingCombo(), "XGS's"},
        {page->GetSetCombo(0), "Star Notes"},
        {page->GetSetCombo(1), "Star Notes"},
        {page->GetSetCombo(2), ""},
    };
    // The failure message carries the expected text, so a failing row of the table can be told
    // apart.
    for (const Case& c : cases)
        EXPECT_EQ(c.combo->currentText(), QString::fromUtf8(c.shown)) << c.shown;

    // SavePages runs the sheet's OK path; afterwards set holds the values that were written.
    ASSERT_TRUE(sheet->SavePages());
    // Kept texts became entries of their lists, the note points at them.
    const qint32 buyer = Ints(QStringLiteral("SELECT [CustomerID] FROM [Customers] WHERE "
                                             "[CustomerName] = 'Gone Buyer'"))
                             .value(0);
    // Ints returns the query's rows; value(0) gives 0 when nothing matched, so a text that was
    // never added fails the bounds below.
    const qint32 shed =
        Ints(QStringLiteral("SELECT [LocationId] FROM [Locations] WHERE [LocationName] = 'Old Shed'"))
            .value(0);
    const qint32 xgs = Ints(QStringLiteral("SELECT [GradingServiceID] FROM [GradingServices] WHERE "
                                           "[GradingServiceName] = 'XGS''s'"))
                           .value(0);
    // The bounds require ids beyond those already in the fixture's lists, so each kept text is a
    // newly added entry and not the reuse of an existing one.
    ASSERT_GT(buyer, 4);
    ASSERT_GT(shed, 3);
    ASSERT_GT(xgs, 2);
    // Dealer id 1 is kept, and the "stale text" in the record is replaced by the name that the
    // list holds for that id.
    EXPECT_EQ(set->m_DealerId, 1);
    EXPECT_EQ(set->m_Dealer, QStringLiteral("Joe's Notes"));
    EXPECT_EQ(set->m_CustomerId, buyer);
    EXPECT_EQ(set->m_Sold_To, QStringLiteral("Gone Buyer"));
    EXPECT_EQ(set->m_LocationId, shed);
    EXPECT_EQ(set->m_Location, QStringLiteral("Old Shed"));
    EXPECT_EQ(set->m_GradingServiceId, xgs);
    EXPECT_EQ(set->m_Grading_Service, QStringLiteral("XGS's"));
    // The two set combos that showed "Star Notes" both save id 1; the empty third one saves 0.
    EXPECT_EQ(set->m_SetId, 1);
    EXPECT_EQ(set->m_SetId2, 1);
    EXPECT_EQ(set->m_SetId3, 0);
}

// A dealer with id 0 or with an id missing from the list (55) still shows its text, and saving
// adds that text exactly once.
TEST_F(AdditionalInfoPage, ADealerKnownOnlyByItsTextIsShownAndKept)
{
    // The note names its dealer by text alone: no id, or an id the list
    // no longer has.
    for (qint32 id : {0, 55}) {
        // Tags every failure inside this pass with the id being tried.
        SCOPED_TRACE(id);
        // Drops the previous pass's sheet and record, so note 3 is opened fresh from the updated
        // row.
        sheet.reset();
        set.reset();
        Exec(QStringLiteral("UPDATE [My Collection] SET [DealerId] = %1, [Dealer] = 'Ann''s Corner' WHERE "
                            "[ID] = 3")
                 .arg(id));
        // Reopens note 3 after the UPDATE, so the page reads the id and text of this pass.
        CCoin2Page* page = ShowEdit(3);
        // Neither id names an entry, so the record's text is what is shown.
        EXPECT_EQ(page->GetDealerCombo()->currentText(), QStringLiteral("Ann's Corner"));
        ASSERT_TRUE(sheet->SavePages());
        const QList<qint32> dealer =
            Ints(QStringLiteral("SELECT [DealerId] FROM [Dealers] WHERE [DealerName] = 'Ann''s Corner'"));
        // One row only: saving neither duplicated the text nor left it out.
        ASSERT_EQ(dealer.size(), 1) << "the text became one entry, not two";
        EXPECT_EQ(set->m_DealerId, dealer.first());
        EXPECT_EQ(set->m_Dealer, QStringLiteral("Ann's Corner"));
    }
}

// Text typed into a combo becomes a list entry, and an emptied combo clears both the id and the
// text of the note.
TEST_F(AdditionalInfoPage, TypedNamesBecomeEntriesAndClearedOnesClearTheNote)
{
    CCoin2Page* page = ShowEdit(1);
    // Precondition: note 1 starts out with a customer, so clearing it below is a real change.
    EXPECT_EQ(page->GetCustomerCombo()->currentText(), QStringLiteral("O'Brien"));
    page->GetDealerCombo()->setEditText(QStringLiteral("New Dealer's Shop"));
    // The empty text is what clears the customer: after saving, the id is 0 and Sold To is empty.
    page->GetCustomerCombo()->setEditText(QString());
    // "free set" differs only in case from the existing entry "Free Set" (id 3), so m_SetId2 is
    // expected to be 3 and no new set is added.
    page->GetSetCombo(1)->setEditText(QStringLiteral("free set"));
    page->GetStatusCombo()->setEditText(QStringLiteral("On Loan"));
    ASSERT_TRUE(sheet->SavePages());

    const QList<qint32> dealer =
        Ints(QStringLiteral("SELECT [DealerId] FROM [Dealers] WHERE [DealerName] = 'New Dealer''s Shop'"));
    ASSERT_EQ(dealer.size(), 1);
    EXPECT_EQ(set->m_DealerId, dealer.first());
    EXPECT_EQ(set->m_Dealer, QStringLiteral("New Dealer's Shop"));
    EXPECT_EQ(set->m_CustomerId, 0);
    EXPECT_EQ(set->m_Sold_To, QString());
    // An existing entry is found whatever its case.
    EXPECT_EQ(set->m_SetId2, 3);
    EXPECT_EQ(set->m_Status, QStringLiteral("On Loan"));
    // A typed status is stored on the note and also added to the session's status list.
    EXPECT_TRUE(theSession().Context().ReferenceLists().StatusList().contains(QStringLiteral("On Loan")));
}

// A new note opened from a folder node starts with that folder's entry in the matching combo and
// id field; the "All Dealers" folder sets nothing.
TEST_F(AdditionalInfoPage, FolderDefaultsNameTheNewNotesEntry)
{
    // node builds the folder node, id reads the record field to check, combo picks the page's
    // combo, and expectedId and shown are the results wanted.
    struct Case
    {
        std::function<std::unique_ptr<CCoinCollObject>()> node;
        std::function<qint32(const CCollectionItemsSet&)> id;
        std::function<QComboBox*(CCoin2Page&)> combo;
        qint32 expectedId;
        const char* shown;
    };
    // The names include "%", markup and an apostrophe, to show that the combo displays them as
    // plain text.
    const Case cases[] = {
        {[] { return std::make_unique<CDealer>(2, QStringLiteral("50% Off")); },
         [](const CCollectionItemsSet& s) { return s.m_DealerId; },
         [](CCoin2Page& p) { return p.GetDealerCombo(); }, 2, "50% Off"},
        {[] { return std::make_unique<CCustomer>(3, QStringLiteral("<b>Bold</b>")); },
         [](const CCollectionItemsSet& s) { return s.m_CustomerId; },
         [](CCoin2Page& p) { return p.GetCustomerCombo(); }, 3, "<b>Bold</b>"},
        {[] { return std::make_unique<CLocation>(1, QStringLiteral("Bank's Safe")); },
         [](const CCollectionItemsSet& s) { return s.m_LocationId; },
         [](CCoin2Page& p) { return p.GetLocationCombo(); }, 1, "Bank's Safe"},
        {[] { return std::make_unique<CSet>(3, QStringLiteral("Free Set")); },
         [](const CCollectionItemsSet& s) { return s.m_SetId; },
         [](CCoin2Page& p) { return p.GetSetCombo(0); }, 3, "Free Set"},
        {[] { return std::make_unique<CGradingService>(1, QStringLiteral("PMG")); },
         [](const CCollectionItemsSet& s) { return s.m_GradingServiceId; },
         [](CCoin2Page& p) { return p.GetGradingCombo(); }, 1, "PMG"},
        // The "All Dealers" folder names no dealer.
        {[] { return std::make_unique<CDealer>(-1, QStringLiteral("All Dealers")); },
         [](const CCollectionItemsSet& s) { return s.m_DealerId; },
         [](CCoin2Page& p) { return p.GetDealerCombo(); }, 0, ""},
    };
    // Each case opens its own new note and resets the sheet at the end, so no default carries over
    // into the next case.
    for (const Case& c : cases) {
        // OpenNote(false) opens a note that has not been saved, which is the mode where folder
        // defaults apply.
        OpenNote(false);
        const std::unique_ptr<CCoinCollObject> node = c.node();
        // The defaults are applied in the pre-show callback, so the page fills its combos from the
        // record that already carries them.
        CCoin2Page* page = ShowPage<CCoin2Page>([&](CCoin2Page& p) { p.ApplyFolderDefaults(node.get()); });
        EXPECT_EQ(c.id(*set) == AFX_RFX_LONG_PSEUDO_NULL ? 0 : c.id(*set), c.expectedId) << c.shown;
        EXPECT_EQ(c.combo(*page)->currentText(), QString::fromUtf8(c.shown)) << c.shown;
        ASSERT_TRUE(sheet->SavePages());
        EXPECT_EQ(c.id(*set), c.expectedId) << c.shown;
        // Ends this case's sheet before the next OpenNote.
        sheet.reset();
    }
}

// Record values load into the boxes, edits go back on save, and the boxes have fixed length
// limits.
TEST_F(AdditionalInfoPage, RecordRoundTripDatesAndBarCode)
{
    Exec(QStringLiteral("UPDATE [My Collection] SET [Date Purchased] = #03/15/2024#, [Serial Number] = "
                        "'A123', [BarCode] = 'B''C', [Sell] = True, [Comments] = 'two\r\nlines', "
                        "[CharterNumber] = '1' WHERE [ID] = 1"));
    // Note 1 was just given a purchase date, serial, bar code with an apostrophe, Sell ticked,
    // two-line comments and charter "1".
    CCoin2Page* page = ShowEdit(1);
    EXPECT_EQ(page->GetDateBought()->GetTime().date(), QDate(2024, 3, 15));
    // Date Sold was not set, so its optional date control shows no date.
    EXPECT_FALSE(page->GetDateSold()->HasDate());
    EXPECT_EQ(page->GetSerialEdit(0)->text(), QStringLiteral("A123"));
    EXPECT_EQ(page->GetBarCodeEdit()->text(), QStringLiteral("B'C"));
    EXPECT_TRUE(page->GetSellCheck()->isChecked());
    // A non-empty charter number enables Look Up.
    EXPECT_TRUE(page->GetLookupButton()->isEnabled());
    // The limits of the boxes.
    EXPECT_EQ(page->GetBarCodeEdit()->maxLength(), 50);
    EXPECT_EQ(page->GetSerialEdit(0)->maxLength(), 28);
    EXPECT_EQ(page->GetCharterEdit()->maxLength(), 19);

    page->GetDateBought()->SetTime(QDateTime());
    page->GetDateSold()->SetTime(QDateTime(QDate(2025, 1, 2), QTime(0, 0)));
    page->GetUserFieldEdit(1)->setText(QStringLiteral("shelf 3"));
    // Clicking Sell writes to set->m_Sell at once, before any save, as the next check shows.
    page->GetSellCheck()->click();
    EXPECT_FALSE(set->m_Sell);
    // Emptying the charter box disables Look Up again.
    page->GetCharterEdit()->clear();
    EXPECT_FALSE(page->GetLookupButton()->isEnabled());
    ASSERT_TRUE(sheet->SavePages());
    // A cleared date is stored as COleDateTime null, not as a zero date.
    EXPECT_EQ(set->m_Date_Purchased.GetStatus(), COleDateTime::null);
    EXPECT_EQ(set->m_Date_Sold.toQDateTime().date(), QDate(2025, 1, 2));
    EXPECT_EQ(set->m_UDF2, QStringLiteral("shelf 3"));
    // Untouched comments keep their own line ends.
    EXPECT_EQ(set->m_Comments, QStringLiteral("two\r\nlines"));
}

// Profit is the selling price minus Amount Paid (10), shown as money and as a percentage of the
// amount paid; text that is not money blocks leaving the page.
TEST_F(AdditionalInfoPage, ProfitFollowsTheSellingPriceAndBadMoneyIsRefused)
{
    // Amount Paid 10 is the basis for every row below.
    Exec(QStringLiteral("UPDATE [My Collection] SET [Amount Paid] = 10 WHERE [ID] = 1"));
    CCoin2Page* page = ShowEdit(1);
    struct Case
    {
        const char* price;
        const char* profit;
        const char* percent;
    };
    // Example: 15 − 10 = $5.00, and 5 / 10 is 50.00; $7.50 − 10 = −$2.50, which is −25.00. A price
    // of 0 or empty leaves both labels blank.
    const Case cases[] = {
        {"15", "$5.00", "50.00"},
        {"$7.50", "-$2.50", "-25.00"},
        {"0", "", ""},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        page->GetSellingPriceEdit()->setText(QString::fromUtf8(c.price));
        // ShowProfit is called directly after setText, so the labels are read right after it
        // recomputes them.
        page->ShowProfit();
        EXPECT_EQ(page->GetProfitText()->text(), QString::fromUtf8(c.profit)) << c.price;
        EXPECT_EQ(page->GetProfitPercentText()->text(), QString::fromUtf8(c.percent)) << c.price;
    }
    page->GetSellingPriceEdit()->setText(QStringLiteral("15"));
    page->ShowProfit();
    // Leaving the page writes Sold For and the profit into the record: 15 and 5.
    ASSERT_TRUE(page->OnKillActive());
    EXPECT_EQ(set->m_Sold_For, COleCurrency(qint64(15), qint64(0)));
    EXPECT_EQ(set->m_Profit, COleCurrency(qint64(5), qint64(0)));

    // Text that is no amount keeps the page, naming the box.
    page->GetSellingPriceEdit()->setText(QStringLiteral("abc"));
    // The exact message expected; it names the box that holds the bad text.
    const QString refusal = QStringLiteral("Enter an amount of money in the Selling Price box.");
    // Two answers are queued, one for OnKillActive and one for the refusal that SavePages meets
    // again.
    m_prompts.AnswerMessage(IDOK, refusal).AnswerMessage(IDOK, refusal);
    EXPECT_FALSE(page->OnKillActive());
    // The save is refused as well, so the bad text never reaches the record.
    EXPECT_FALSE(sheet->SavePages());
    // Sold For keeps the 15 accepted earlier.
    EXPECT_EQ(set->m_Sold_For, COleCurrency(qint64(15), qint64(0)));
}

// Look Up fills City from NationalData for a charter that is found, reports "Not Found" otherwise,
// and leaves the charter text selected.
TEST_F(AdditionalInfoPage, CharterLookUp)
{
    CCoin2Page* page = ShowEdit(1);
    struct Case
    {
        const char* charter;
        const char* city;
        const char* result;
    };
    // City is filled in by hand first, so it can be seen whether a look-up overwrites it.
    page->GetCityEdit()->setText(QStringLiteral("typed"));
    // The cases run in order on one page, so each sees the boxes left by the one before: 20000
    // keeps the result text from charter 1, and 999 clears City and shows "Not Found".
    const Case cases[] = {
        // Nothing is looked up: the boxes stay.
        {"0", "typed", ""},
        {"abc", "typed", ""},
        {"1", "Philadelphia", "Organized in 1863"},
        // Found, but beyond the known charters: the result text stays.
        {"20000", "Nowhere", "Organized in 1863"},
        {"999", "", "Not Found"},
    };
    for (const Case& c : cases) {
        page->GetCharterEdit()->setText(QString::fromUtf8(c.charter));
        page->GetLookupButton()->click();
        EXPECT_EQ(page->GetCityEdit()->text(), QString::fromUtf8(c.city)) << c.charter;
        EXPECT_EQ(page->GetLookupResult()->text(), QString::fromUtf8(c.result)) << c.charter;
        // After every click, the charter box's own text is left selected.
        EXPECT_EQ(page->GetCharterEdit()->selectedText(), QString::fromUtf8(c.charter)) << c.charter;
    }
    // Bank is still empty after the last case, 999, which found nothing.
    EXPECT_EQ(page->GetBankEdit()->text(), QString());
}

// The page reads a HISTORY.TND-style file: a missing file gives nothing without a message, a good
// one gives its lists, and a damaged one is reported once while the page still opens.
TEST_F(AdditionalInfoPage, HistoryFileIsReadWhenSoundAndReportedWhenDamaged)
{
    // The good file is written with WriteHistoryFile; its bytes are then the source for every
    // variant below.
    const QString good = QDir(home().dataDir()).filePath(QStringLiteral("HISTORY.TND"));
    HistoryLists lists;
    // One dealer name is 300 characters long, so a long entry is part of the valid file.
    lists.dealers = {QStringLiteral("Joe's"), QString(QLatin1Char('x')).repeated(300)};
    lists.locations = {QStringLiteral("Safe")};
    lists.gradingServices = {};
    WriteHistoryFile(good, lists);
    // The good file's bytes are read once, both to build the variants and to compare at the end.
    QFile file(good);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    file.close();

    // The page is only ever pointed at this second path; the good file is never handed to it.
    const QString damaged = QDir(home().dataDir()).filePath(QStringLiteral("damaged.tnd"));
    struct Case
    {
        const char* name;
        QByteArray bytes; // empty: no file at all
        int dealers;
        bool reported;
    };
    // A copy whose first byte is changed to 0x7f, which the test expects to be reported as damage.
    QByteArray countBeyond = bytes;
    countBeyond[0] = char(0x7f);
    // absent: no file and no message; valid: two dealers; truncated (last 3 bytes cut) and the
    // changed first byte: no dealers and one message.
    const Case cases[] = {
        {"absent", QByteArray(), 0, false},
        {"valid", bytes, 2, false},
        {"truncated", bytes.left(bytes.size() - 3), 0, true},
        {"count beyond the file", countBeyond, 0, true},
    };
    for (const Case& c : cases) {
        // Removing the file first means the absent case really has no file, and every case starts
        // from nothing.
        QFile::remove(damaged);
        if (!c.bytes.isEmpty()) {
            QFile out(damaged);
            ASSERT_TRUE(out.open(QIODevice::WriteOnly));
            out.write(c.bytes);
        }
        if (c.reported)
            m_prompts.AnswerMessage(IDOK);
        OpenNote(true, 1);
        CCoin2Page* page = ShowPage<CCoin2Page>([&](CCoin2Page& p) { p.SetHistoryPath(damaged); });
        EXPECT_EQ(page->GetHistory().dealers.size(), c.dealers) << c.name;
        EXPECT_EQ(m_prompts.PendingAnswers(), 0) << c.name;
        // The page opened normally all the same.
        EXPECT_TRUE(page->IsCreated()) << c.name;
        EXPECT_EQ(page->GetCustomerCombo()->currentText(), QStringLiteral("O'Brien")) << c.name;
        // Closes this case's sheet before the next one opens note 1 again.
        sheet.reset();
    }
    // The page never writes the file.
    QFile after(good);
    // The good file's bytes are unchanged after every case.
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    EXPECT_EQ(after.readAll(), bytes);
}

} // namespace

namespace {

// Tabs into a date field, types keys and tabs on.
void TypeDate(COptionalDateCtrl& picker, const QString& keys)
{
    // An unticked optional date has no active editor, so the box is ticked first.
    if (!picker.HasDate())
        picker.GetCheckBox()->click();
    // The inner editor is looked up by its object name "date".
    QDateEdit* editor = picker.findChild<QDateEdit*>(QStringLiteral("date"));
    ASSERT_NE(editor, nullptr);
    // Focus-in and focus-out events are sent directly with the tab reason, so the editor's focus
    // handling runs around the typed keys without real window focus.
    QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
    QApplication::sendEvent(editor, &in);
    QTest::keyClicks(editor, keys);
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(editor, &out);
}

} // namespace

// A date typed in the user's locale, separators and a year of four or two
// digits included, is the date stored.
TEST_F(AdditionalInfoPage, ADateTypedInTheUsersLocaleIsTheDateStored)
{
    // Each locale types its own order and separators; the German and US cases give the sold date
    // with a two-digit year.
    const struct
    {
        QLocale locale;
        const char* bought;
        const char* sold;
    } cases[] = {
        {QLocale(QLocale::German, QLocale::Germany), "24.12.2023", "2.1.25"},
        {QLocale(QLocale::French, QLocale::France), "24/12/2023", "02/01/2025"},
        {QLocale(QLocale::English, QLocale::UnitedStates), "12/24/2023", "1/2/25"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.locale.name().toStdString());
        // The default locale is set before the page is built, so its date fields are created under
        // that locale.
        QLocale::setDefault(c.locale);
        CCoin2Page* page = ShowEdit(1);
        ASSERT_NO_FATAL_FAILURE(TypeDate(*page->GetDateBought(), QString::fromLatin1(c.bought)));
        ASSERT_NO_FATAL_FAILURE(TypeDate(*page->GetDateSold(), QString::fromLatin1(c.sold)));
        ASSERT_TRUE(sheet->SavePages());
        // Whatever was typed, the stored dates are 24 December 2023 and 2 January 2025.
        EXPECT_EQ(set->m_Date_Purchased.toQDate().toString(Qt::ISODate), QStringLiteral("2023-12-24"));
        EXPECT_EQ(set->m_Date_Sold.toQDate().toString(Qt::ISODate), QStringLiteral("2025-01-02"));
        // The sheet is dropped, so the next locale gets a freshly built page.
        sheet.reset();
    }
}

// Every date field of the editing dialogs is the shared one: the note
// sheet's, the Properties dialog's, the notebook entry's and the report
// range's, each showing the year in full.
TEST_F(AdditionalInfoPage, EveryDateFieldIsTheSharedOneWithTheYearInFull)
{
    // German is set so that the expected full-year format is dd.MM.yyyy.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    CCoin2Page* page = ShowEdit(1);
    // The Properties dialog opens over record 2.
    CPropertiesDlg properties(theSession().Context(), 2);
    CNotebookItemPropsDlg entry(theSession().Context());
    CNotebookItemReportDlg range;
    // The number of QDateEdit children each dialog is expected to have.
    const struct
    {
        const char* name;
        QWidget* dialog;
        int fields;
    } cases[] = {{"note sheet", page, 2},
                 {"Properties", &properties, 2},
                 {"notebook entry", &entry, 1},
                 {"report range", &range, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // findChildren searches every level below the dialog, so nested date editors are counted
        // too.
        const QList<QDateEdit*> fields = c.dialog->findChildren<QDateEdit*>();
        EXPECT_EQ(fields.size(), c.fields);
        for (QDateEdit* field : fields) {
            // Each field must be a CDateEdit, not a plain QDateEdit.
            EXPECT_NE(qobject_cast<CDateEdit*>(field), nullptr);
            EXPECT_EQ(field->displayFormat().toStdString(), "dd.MM.yyyy");
        }
    }
}

// A word typed into a ticked date field, the field emptied, or a date before
// 31 December 1899 (the first day a record keeps and shows; day 0 and the
// days before it stand for no date) is no date the field takes: each
// dialog's OK refuses it naming the text and stays open, the date stored or
// built as it was, never today. The note sheet's, the Properties dialog's,
// the notebook entry's and the report range's.
TEST_F(AdditionalInfoPage, EveryDateFieldRefusesWhatItCannotTakeAtOk)
{
    // German is set so that words such as "morgen" are typed under that locale.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    CCoin2Page* page = ShowEdit(1);
    CPropertiesDlg properties(theSession().Context(), 2);
    CNotebookItemPropsDlg entry(theSession().Context());
    // The notebook entry dialog's OnInitDialog is called directly, before its picker is used.
    entry.OnInitDialog();
    CNotebookItemReportDlg range;
    // A dialog's OK as its button runs it: true when the dialog ended with it.
    const auto accepted = [](QDialog& d) {
        d.setResult(QDialog::Rejected);
        d.accept();
        return d.result() == QDialog::Accepted;
    };
    // Each case names a picker, the keys typed over it, and how OK is pressed on its dialog.
    const struct
    {
        const char* name;
        COptionalDateCtrl* picker;
        const char* keys;         // typed over the field; "" empties it
        std::function<bool()> ok; // OK pressed: true when the dialog took it
    } cases[] = {
        {"note sheet", page->GetDateBought(), "morgen", [&] { return sheet->SavePages(); }},
        {"note sheet emptied", page->GetDateSold(), "", [&] { return sheet->SavePages(); }},
        {"Properties", properties.GetDateBought(), "morgen", [&] { return accepted(properties); }},
        {"Properties emptied", properties.GetDateSold(), "", [&] { return accepted(properties); }},
        {"notebook entry", entry.GetDatePicker(), "Dienstag", [&] { return accepted(entry); }},
        {"report range", range.GetEndPicker(), "heute", [&] { return accepted(range); }},
        {"note sheet, 1850", page->GetDateBought(), "15.6.1850", [&] { return sheet->SavePages(); }},
        {"note sheet, day 0", page->GetDateSold(), "30.12.1899", [&] { return sheet->SavePages(); }},
        {"Properties, 1899", properties.GetDateBought(), "1.1.1899", [&] { return accepted(properties); }},
        {"notebook entry, 1850", entry.GetDatePicker(), "1850-06-15", [&] { return accepted(entry); }},
        {"report range, 1850", range.GetStartPicker(), "15.06.1850", [&] { return accepted(range); }},
    };
    // The cases share the same dialogs in order, so a date accepted in one case is the starting
    // value of a later case on that picker.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Ticks an empty optional date, so there is a date to type over.
        if (!c.picker->HasDate())
            c.picker->GetCheckBox()->click();
        ASSERT_TRUE(c.picker->HasDate());
        // Both the shown date and the record's purchase date are captured, so the checks after the
        // refusal compare against the state before it.
        const QDate shown = c.picker->GetTime().date();
        const COleDateTime stored = set->m_Date_Purchased;
        QDateEdit* editor = c.picker->findChild<QDateEdit*>(QStringLiteral("date"));
        ASSERT_NE(editor, nullptr);
        // Selecting all first makes the typed keys replace the field's text.
        editor->selectAll();
        // Empty keys press Backspace over the selection, which leaves the field empty.
        if (*c.keys)
            QTest::keyClicks(editor, QString::fromLatin1(c.keys));
        else
            QTest::keyClick(editor, Qt::Key_Backspace);
        EXPECT_EQ(editor->text(), QString::fromLatin1(c.keys)) << "the text typed stays in the field";
        const qsizetype asked = m_prompts.Questions().size();
        // The expected message contains the typed text in quotes, or "No date is given" for an
        // emptied field.
        m_prompts.AnswerMessage(IDOK, *c.keys ? QStringLiteral("\"%1\"").arg(QString::fromLatin1(c.keys))
                                              : QStringLiteral("No date is given"));
        EXPECT_FALSE(c.ok()) << "the dialog stays open";
        // Exactly one message per refusal.
        EXPECT_EQ(m_prompts.Questions().size(), asked + 1) << "one message";
        EXPECT_EQ(m_prompts.PendingAnswers(), 0);
        EXPECT_EQ(editor->text(), QString::fromLatin1(c.keys)) << "nothing is lost";
        EXPECT_EQ(c.picker->GetTime().date(), shown);
        // The record's purchase date is unchanged by any refusal, even in cases where the typed
        // field belongs to another dialog.
        EXPECT_EQ(set->m_Date_Purchased, stored);
        // A date typed over the word is taken.
        editor->selectAll();
        // An ISO date typed over the refused text lets the same OK succeed.
        QTest::keyClicks(editor, QStringLiteral("2024-03-15"));
        EXPECT_TRUE(c.ok());
        EXPECT_EQ(c.picker->GetTime().date(), QDate(2024, 3, 15));
    }
}
