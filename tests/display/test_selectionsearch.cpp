// The commands on a list's selected rows: the auction search of a notes
// list and of a variety list, the marketplace search and the rows' pages,
// walked over a real record set whose rows say what to search for.
#include "data/records/collectionitemsset.h"
#include "data/records/displayrecord.h"
#include "data/statements/services_db.h"
#include "display/recordpage.h"
#include "display/recordselection.h"
#include "display/weblinks.h"
#include "platform/ui/progressdlg.h"
#include "platform/ui/scriptedprompts.h"
#include "support/fixtures.h"
#include "support/testsession.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

// Rows of [Probe]: ID, search words, category, catalogue number, series,
// whether it has a Friedberg number.
class ProbeSet : public CDisplayRecord
{
public:
    explicit ProbeSet(CDaoDatabase* pDb) : CDisplayRecord(pDb) {}

    qint32 GetID() override { return services::VarLong(GetFieldValue(QStringLiteral("ID"))); }
    QString GetFieldText(quint16) override { return {}; }
    QString GetDisplayName() override { return {}; }
    QString GetSearchCategory() override { return Text("Category"); }
    bool SearchTitlesOnly() override { return false; }
    QString GetSearchText(bool) override { return Text("Words"); }
    QString GetQuotedSearchText(bool) override
    {
        return QStringLiteral("%22") + Text("Words") + QStringLiteral("%22");
    }
    QString GetCatalogNumber() override
    {
        if (onRow)
            onRow(*this);
        return Text("CatNo");
    }
    bool HasFRNumber() override { return Text("FR") == QLatin1String("1"); }
    QString GetSeriesText() override { return Text("Series"); }
    // Sets of this class read the selection beside the window.
    std::unique_ptr<CDisplayRecord> NewOfKindOn(CDaoDatabase& db) override
    {
        auto set = std::make_unique<ProbeSet>(&db);
        set->onRow = onRow;
        return set;
    }
    QString GetSelectSQL(const QString&) override { return QStringLiteral("SELECT * FROM [Probe]"); }
    QString GetFieldName(int code) override { return code == -1 ? QStringLiteral("ID") : QString(); }
    // Called as each row's catalogue number is read, with the set read from.
    std::function<void(ProbeSet&)> onRow;

private:
    QString Text(const char* field) { return services::VarText(GetFieldValue(QString::fromLatin1(field))); }
};

// The page of a probe row: a file named after the record id the walk told
// the set, in the folder given.
class ProbePage : public CRecordPage
{
public:
    ProbePage(CDisplayRecord& record, const QString& folder, std::atomic<int>* pWrittenOnWindow = nullptr)
        : CRecordPage(record, PageLook()), m_folder(folder), m_pWrittenOnWindow(pWrittenOnWindow)
    {
    }
    QString WriteHtmlFile(QString& html) override
    {
        if (m_pWrittenOnWindow && QThread::currentThread() == qApp->thread())
            ++*m_pWrittenOnWindow;
        html = QStringLiteral("<p>%1</p>").arg(Record().GetRecordID());
        const QString path =
            QDir(m_folder).filePath(QStringLiteral("note%1.html").arg(Record().GetRecordID()));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return {};
        file.write(html.toUtf8());
        return path;
    }

private:
    QString m_folder;
    std::atomic<int>* m_pWrittenOnWindow;
};

class FakeSelection : public IRecordSelection
{
public:
    CDisplayRecord* GetSelectionRecordSet() override { return set; }
    QList<int> GetSelectedRowsInOrder() override { return rows; }
    void SetSelectionRedraw(bool bRedraw) override { redraws.append(bRedraw); }
    CCollectionFile* SelectionFile() override { return file; }

    CDisplayRecord* set = nullptr;
    CCollectionFile* file = nullptr;
    QList<int> rows;
    QList<bool> redraws;
};

class SelectionSearch : public testsupport::AppDatabaseTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(AppDatabaseTest::SetUp());
        testsupport::FailOnUnscripted(m_prompts);
        // Database failures reach the user as message boxes, as in the program.
        m_previousReporter =
            SetDaoErrorReporter([](const QString& text, unsigned type) { return AfxMessageBox(text, type); });
        const char* rows[] = {
            "CREATE TABLE [Probe] ([ID] INTEGER4, [Words] TEXT(50), [Category] TEXT(10), [CatNo] TEXT(10), "
            "[Series] TEXT(10), [FR] TEXT(1))",
            "INSERT INTO [Probe] VALUES (1, 'red+seal*', '3412', '10*', '1934', '1')",
            "INSERT INTO [Probe] VALUES (2, 'blue+seal', '3411', '20', '1934', '0')",
            "INSERT INTO [Probe] VALUES (3, 'gold', '3413', '30', '1928', '1')",
        };
        ASSERT_NO_FATAL_FAILURE(ExecAll(rows));
        m_set = std::make_unique<ProbeSet>(Db());
        m_set->Open(dbOpenDynaset, QStringLiteral("SELECT * FROM [Probe] ORDER BY [ID]"));
        m_set->SetAbsolutePosition(2);
        m_selection.set = m_set.get();
    }
    void TearDown() override
    {
        // The walk puts the set back where it stood.
        if (m_set && m_set->IsOpen()) {
            EXPECT_EQ(m_set->GetAbsolutePosition(), 2);
            m_set->Close();
        }
        m_set.reset();
        SetDaoErrorReporter(m_previousReporter);
        EXPECT_EQ(m_prompts.PendingAnswers(), 0);
        AppDatabaseTest::TearDown();
    }

    ScopedScriptedPrompts m_prompts;
    DaoErrorReporter m_previousReporter;
    QTemporaryDir m_pages;
    std::unique_ptr<ProbeSet> m_set;
    FakeSelection m_selection;
    QList<QUrl> m_opened;
    weblinks::ScopedUrlOpener m_opener{[this](const QUrl& url) {
        m_opened.append(url);
        return true;
    }};
};

TEST_F(SelectionSearch, AuctionSearchTextsFollowTheSelection)
{
    const struct
    {
        QList<int> rows;
        const char* category;
        const char* notesQuery;   // a notes list
        const char* varietyQuery; // a variety list
    } cases[] = {
        // One row: its words (a "*" in them stays); a variety list adds its
        // quoted words first.
        {{0}, "3412", "red+seal*", "%22red+seal*%22 red+seal*"},
        // Several rows: the first row's quoted words, then the numbers with
        // every "*" gone; rows of one series end with it on a variety list.
        {{0, 1}, "3411", "%22red+seal%22 %2B(10,20)", "%22red+seal%22 %2B(10,20) 1934"},
        {{1, 2}, "3413", "%22blue+seal%22 %2B(20,30)", "%22blue+seal%22 %2B(20,30)"},
        // A "*" in a later row's number goes as well.
        {{2, 0}, "3412", "%22gold%22 %2B(30,10)", "%22gold%22 %2B(30,10)"},
        // Nothing selected: an empty search.
        {{}, "", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.notesQuery);
        m_selection.rows = c.rows;
        for (const bool completed : {false, true}) {
            m_opened.clear();
            SearchEbayForSelection(m_selection, completed);
            SearchEbayForVarieties(m_selection, completed);
            ASSERT_EQ(m_opened.size(), 2);
            EXPECT_EQ(m_opened[0], weblinks::AuctionSearchUrl(QString::fromLatin1(c.category),
                                                              QString::fromLatin1(c.notesQuery), completed));
            EXPECT_EQ(m_opened[1],
                      weblinks::AuctionSearchUrl(QString::fromLatin1(c.category),
                                                 QString::fromLatin1(c.varietyQuery), completed));
        }
    }
    // Redrawing goes off for each walk and always comes back.
    ASSERT_FALSE(m_selection.redraws.isEmpty());
    EXPECT_TRUE(m_selection.redraws.last());
    EXPECT_EQ(m_selection.redraws.count(false), m_selection.redraws.count(true));
}

TEST_F(SelectionSearch, MarketplaceOpensOnePagePerRowWithAFriedbergNumber)
{
    m_selection.rows = {0, 1, 2};
    SearchMarketplaceForSelection(m_selection);
    EXPECT_EQ(m_opened, (QList<QUrl>{weblinks::MarketplaceSearchUrl(QStringLiteral("10*")),
                                     weblinks::MarketplaceSearchUrl(QStringLiteral("30"))}));
    m_opened.clear();
    m_selection.rows = {1};
    SearchMarketplaceForSelection(m_selection);
    EXPECT_TRUE(m_opened.isEmpty());
}

TEST_F(SelectionSearch, PagesOfTheSelectedRowsOpenAsLocalFiles)
{
    m_selection.rows = {0, 2};
    QList<CDisplayRecord*> given;
    ViewSelectionInBrowser(m_selection,
                           [&](CDisplayRecord& record, const PageLook&) -> std::unique_ptr<CRecordPage> {
                               given.append(&record);
                               return std::make_unique<ProbePage>(record, m_pages.path());
                           });
    // One page made over the list's set serves both rows (it shows the
    // set's current row).
    EXPECT_EQ(given, (QList<CDisplayRecord*>{m_set.get()}));
    ASSERT_EQ(m_opened.size(), 2);
    for (int i = 0; i < 2; ++i) {
        EXPECT_TRUE(m_opened[i].isLocalFile());
        EXPECT_EQ(QFileInfo(m_opened[i].toLocalFile()).fileName(),
                  QStringLiteral("note%1.html").arg(i * 2 + 1));
    }

    // A set of no kind the program knows writes no page: nothing opens.
    m_opened.clear();
    ViewSelectionInBrowser(m_selection);
    EXPECT_TRUE(m_opened.isEmpty());
}

TEST_F(SelectionSearch, TheWindowTurnsBetweenThePagesItOpens)
{
    // Each page takes the opener a while (a browser starting); an event
    // posted before the command runs between two of them.
    m_selection.rows = {0, 1, 2};
    bool turned = false;
    QTimer::singleShot(0, [&] { turned = true; });
    QList<bool> turnedAtOpen;
    weblinks::ScopedUrlOpener slow([&](const QUrl&) {
        turnedAtOpen.append(turned);
        QThread::msleep(40);
        return true;
    });
    ViewSelectionInBrowser(m_selection,
                           [&](CDisplayRecord& record, const PageLook&) -> std::unique_ptr<CRecordPage> {
                               return std::make_unique<ProbePage>(record, m_pages.path());
                           });
    EXPECT_EQ(turnedAtOpen, (QList<bool>{false, true, true}));
}

TEST_F(SelectionSearch, AFailedWalkIsReportedAndOpensNothing)
{
    // The second row is gone: the set cannot move there.
    m_selection.rows = {0, 7};
    m_prompts.AnswerMessage(IDOK);
    SearchMarketplaceForSelection(m_selection);
    m_prompts.AnswerMessage(IDOK);
    SearchEbayForSelection(m_selection, false);
    EXPECT_TRUE(m_opened.isEmpty());
    EXPECT_TRUE(m_selection.redraws.last());
    // The set is left where the failure stopped it; put it back for TearDown.
    m_set->SetAbsolutePosition(2);
}

// A large selection of a list on the open file is read beside the window,
// a chunk of rows at a time on a connection and thread of its own, in the
// list's order: one auction search with every number, one marketplace
// search per row with a Friedberg number.
class LargeSelection : public SelectionSearch
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(SelectionSearch::SetUp());
        Exec(QStringLiteral("DELETE FROM [Probe]"));
        Db()->m_pWorkspace->BeginTrans();
        for (int id = 1; id <= 2600; ++id)
            Exec(QStringLiteral("INSERT INTO [Probe] VALUES (%1, 'w%1', '77', 'c%1', '1934', '%2')")
                     .arg(id)
                     .arg(id % 1000 == 0 ? 1 : 0));
        Db()->m_pWorkspace->CommitTrans();
        m_set->Requery();
        m_set->SetAbsolutePosition(2);
        m_set->onRow = [this](ProbeSet& row) {
            if (row.OwnOrContextDatabase() == Db() || QThread::currentThread() == qApp->thread())
                ++m_onWindow;
        };
        // Rows 2,560 down to 59 (ids 2,561 down to 60): 2,502 rows.
        for (int row = 2560; row >= 59; --row)
            m_selection.rows.append(row);
        m_selection.file = &theSession().File();
    }
    std::atomic<int> m_onWindow{0};
};

TEST_F(LargeSelection, TheSearchesReadEveryRowBesideTheWindowInTheListsOrder)
{
    QStringList numbers;
    for (int id = 2561; id >= 60; --id)
        numbers.append(QStringLiteral("c%1").arg(id));
    for (const bool completed : {false, true}) {
        m_opened.clear();
        SearchEbayForSelection(m_selection, completed);
        EXPECT_EQ(m_opened, (QList<QUrl>{weblinks::AuctionSearchUrl(
                                QStringLiteral("77"),
                                QStringLiteral("%22w2561%22 %2B(") + numbers.join(u',') + u')', completed)}));
    }
    m_opened.clear();
    SearchMarketplaceForSelection(m_selection);
    EXPECT_EQ(m_opened, (QList<QUrl>{weblinks::MarketplaceSearchUrl(QStringLiteral("c2000")),
                                     weblinks::MarketplaceSearchUrl(QStringLiteral("c1000"))}));
    EXPECT_EQ(m_onWindow, 0);
}

TEST_F(LargeSelection, TheMarketplaceOpensEveryAddressInOrderWithTheWindowTurningBetween)
{
    Exec(QStringLiteral("UPDATE [Probe] SET [FR] = '1'"));
    QList<QUrl> expected;
    for (int id = 2561; id >= 60; --id)
        expected.append(weblinks::MarketplaceSearchUrl(QStringLiteral("c%1").arg(id)));
    // Posted as the first address opens: it runs at the window's first turn.
    qsizetype openedAtTurn = -1;
    QObject context;
    weblinks::ScopedUrlOpener opener([&](const QUrl& url) {
        if (m_opened.isEmpty())
            QMetaObject::invokeMethod(
                &context, [&] { openedAtTurn = m_opened.size(); }, Qt::QueuedConnection);
        m_opened.append(url);
        return true;
    });
    SearchMarketplaceForSelection(m_selection);
    EXPECT_EQ(m_opened.size(), 2502);
    EXPECT_EQ(m_opened, expected);
    EXPECT_GT(openedAtTurn, 0);
    EXPECT_LT(openedAtTurn, 2502);
}

TEST_F(LargeSelection, ACancelOpensNothing)
{
    // Cancel is pressed on each progress window once it shows; the first
    // row of each reading waits for it.
    std::atomic<int> presses{0};
    QTimer watch;
    watch.setInterval(0);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* dlg = qobject_cast<CProgressDlg*>(w);
            if (dlg && dlg->isVisible() && !dlg->property("pressed").toBool()) {
                dlg->setProperty("pressed", true);
                dlg->GetCancelButton()->click();
                ++presses;
            }
        }
    });
    watch.start();
    int readings = 0;
    m_set->onRow = [&](ProbeSet&) {
        // A row read on the window's thread would wait for ever.
        if (QThread::currentThread() == qApp->thread())
            return;
        while (presses <= readings)
            QThread::yieldCurrentThread();
    };
    SearchEbayForSelection(m_selection, false);
    EXPECT_EQ(presses, 1);
    readings = 1;
    SearchMarketplaceForSelection(m_selection);
    EXPECT_EQ(presses, 2);
    EXPECT_TRUE(m_opened.isEmpty());
    EXPECT_TRUE(m_selection.redraws.last());
}

TEST_F(LargeSelection, ThePagesAreWrittenBesideTheWindowAndOpenInTheListsOrderAfterwards)
{
    std::atomic<int> writtenOnWindow{0};
    // Nothing opens while the pages are written.
    std::atomic<int> openedMeanwhile{0};
    ViewSelectionInBrowser(m_selection,
                           [&](CDisplayRecord& record, const PageLook&) -> std::unique_ptr<CRecordPage> {
                               if (!m_opened.isEmpty())
                                   ++openedMeanwhile;
                               return std::make_unique<ProbePage>(record, m_pages.path(), &writtenOnWindow);
                           });
    EXPECT_EQ(writtenOnWindow, 0);
    EXPECT_EQ(openedMeanwhile, 0);
    ASSERT_EQ(m_opened.size(), 2502);
    for (int i = 0; i < 2502; ++i) {
        // Ids 2,561 down to 60.
        ASSERT_EQ(QFileInfo(m_opened[i].toLocalFile()).fileName(),
                  QStringLiteral("note%1.html").arg(2561 - i))
            << i;
    }
    EXPECT_TRUE(m_selection.redraws.last());
}

TEST_F(LargeSelection, ACancelledViewInBrowserOpensNothing)
{
    std::atomic<int> presses{0};
    QTimer watch;
    watch.setInterval(0);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* dlg = qobject_cast<CProgressDlg*>(w);
            if (dlg && dlg->isVisible() && presses == 0) {
                dlg->GetCancelButton()->click();
                ++presses;
            }
        }
    });
    watch.start();
    int pages = 0;
    ViewSelectionInBrowser(m_selection,
                           [&](CDisplayRecord& record, const PageLook&) -> std::unique_ptr<CRecordPage> {
                               // The first page beside the window waits for the press.
                               if (QThread::currentThread() != qApp->thread()) {
                                   while (presses == 0)
                                       QThread::yieldCurrentThread();
                               }
                               ++pages;
                               return std::make_unique<ProbePage>(record, m_pages.path());
                           });
    EXPECT_EQ(presses, 1);
    EXPECT_GT(pages, 0);
    EXPECT_TRUE(m_opened.isEmpty());
    EXPECT_TRUE(m_selection.redraws.last());
}

// A notes list's own set: each selected note's search words, catalogue
// number and category come from its type and variety as the addresses show
// them in full.
class NotesListSearch : public testsupport::AppDatabaseTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(AppDatabaseTest::SetUp());
        const char* rows[] = {
            "INSERT INTO [Collections] ([CollectionID], [Name], [Type]) VALUES (1, 'My Collection', 0)",
            "INSERT INTO [Types] ([TypeID], [Country], [Keywords], [eBayID], [SearchDescriptions]) "
            "VALUES (1, 'United States', 'Silver \"Cert\"', '3412', 0)",
            "INSERT INTO [Types] ([TypeID], [Country], [eBayID], [SearchDescriptions]) "
            "VALUES (2, 'Canada', '3411', 1)",
            "INSERT INTO [Varieties] ([VarietyID], [TypeID], [FRNum], [Series]) VALUES (10, 1, '1620*', "
            "'1934')",
            "INSERT INTO [Varieties] ([VarietyID], [TypeID], [PickNum], [Series]) VALUES (11, 1, 'P-12', "
            "'1935')",
            "INSERT INTO [Varieties] ([VarietyID], [TypeID], [CatNum], [Series]) VALUES (12, 2, 'C7*', "
            "'1899')",
            "INSERT INTO [Varieties] ([VarietyID], [TypeID], [FRNum], [Series]) VALUES (13, 2, '40', '1901')",
        };
        ASSERT_NO_FATAL_FAILURE(ExecAll(rows));
        const int varieties[] = {10, 11, 12, 13, 10};
        for (int id = 1; id <= 5; ++id)
            Exec(QStringLiteral("INSERT INTO [My Collection] ([ID], [TypeID], [VarietyID], [CollectionId], "
                                "[Quantity]) VALUES (%1, %2, %3, 1, 1)")
                     .arg(id)
                     .arg(varieties[id - 1] == 12 || varieties[id - 1] == 13 ? 2 : 1)
                     .arg(varieties[id - 1]));
        m_notes = std::make_unique<CCollectionItemsSet>(theSession().Context(), Db());
        m_notes->Open(dbOpenDynaset,
                      m_notes->GetSelectSQL() + QStringLiteral(" ORDER BY [My Collection].[ID]"));
        m_selection.set = m_notes.get();
        m_selection.file = &theSession().File();
    }
    void TearDown() override
    {
        m_notes.reset();
        AppDatabaseTest::TearDown();
    }

    std::unique_ptr<CCollectionItemsSet> m_notes;
    FakeSelection m_selection;
    QList<QUrl> m_opened;
    weblinks::ScopedUrlOpener m_opener{[this](const QUrl& url) {
        m_opened.append(url);
        return true;
    }};
};

TEST_F(NotesListSearch, TheAddressesNameEachNotesWordsNumbersAndCategory)
{
    const char* const kSearch =
        "https://www.ebay.com/dsc/%1/i.html?LH_TitleDesc=1&_armrs=1&_from=R10&_ipg=&_sop=1&_nkw=";
    const struct
    {
        QList<int> rows; // positions in the list (note ids 1 to 5)
        const char* category;
        const char* words; // the _nkw value as the address carries it
    } cases[] = {
        // One note: its keywords (quotes kept) and its Friedberg number.
        {{0}, "3412", "Silver%20%22Cert%22%20%2B1620%2A"},
        // No Friedberg number: the keywords and a bare plus.
        {{1}, "3412", "Silver%20%22Cert%22%20%2B"},
        // No keywords and no Friedberg number: the series alone.
        {{2}, "3411", "%201899"},
        // No keywords: the Friedberg number and the series.
        {{3}, "3411", "Fr%2040%201901"},
        // Several: the first note's keywords, then each note's Friedberg,
        // else Pick, else catalogue number, every "*" gone; the category
        // is the last note's.
        {{3, 0, 2, 1}, "3412", "%20%2B%2840%2C1620%2CC7%2CP-12%29"},
        {{0, 4, 2}, "3411", "Silver%20%22Cert%22%20%2B%281620%2C1620%2CC7%29"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.words);
        m_selection.rows = c.rows;
        for (const bool completed : {false, true}) {
            m_opened.clear();
            SearchEbayForSelection(m_selection, completed);
            ASSERT_EQ(m_opened.size(), 1);
            QString expected = QString::fromLatin1(kSearch).arg(QString::fromLatin1(c.category)) +
                               QString::fromLatin1(c.words);
            if (completed)
                expected += QStringLiteral("&LH_Complete=1");
            EXPECT_EQ(m_opened[0].toEncoded().toStdString(), expected.toStdString());
        }
    }

    // One marketplace page for each note with a Friedberg number, in the
    // list's order.
    m_opened.clear();
    m_selection.rows = {3, 0, 2, 1, 4};
    SearchMarketplaceForSelection(m_selection);
    QStringList opened;
    for (const QUrl& url : std::as_const(m_opened))
        opened << QString::fromLatin1(url.toEncoded());
    const QString kMarket =
        QStringLiteral("https://www.collectiblesmarket.com/currency/us-currency/-9999?frno=");
    EXPECT_EQ(opened, (QStringList{kMarket + QStringLiteral("40"), kMarket + QStringLiteral("1620%2A"),
                                   kMarket + QStringLiteral("1620%2A")}));
}

} // namespace
