// Find while it searches: the rows come in batches as the worker finds them,
// the final list is the one the whole statement gives, Cancel keeps the rows
// found so far, a new search drops the old one's late rows, and the dialog
// can go while a search runs. The worker is held at a hand-over where a
// test needs the search to be still running.
#include "data/records/collectionitemsset.h"
#include "data/records/displayrecord.h"
#include "notes/finddlg.h"
#include "notes/findworker.h"
#include "notes/itemlst.h"
#include "platform/dao/daoconnection.h"
#include "platform/dao/daodatabase.h"
#include "tests/notes/findfixture.h"
#include "tests/support/holdinside.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QThread>
#include <atomic>

namespace {

using findtest::FindDb;

// Notes enough that a search of them is handed over in several batches.
constexpr int kBulkNotes = 3000;

class FindProgress : public FindDb
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(FindDb::SetUp());
        Db()->connection()->Exec(
            QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                           "INSERT INTO \"My Collection\" (ID, TypeID, VarietyID, CollectionId, Quantity, "
                           "Comments) SELECT 1000 + i, 3, 30, 1, 1, 'bulk ' || i FROM n")
                .arg(kBulkNotes));
    }

    // Holds the worker at its hand-over number holdAt (from 1) until
    // Release, or until the search is given up.
    void HoldAt(CSearchDlg& dlg, int holdAt)
    {
        dlg.GetSearchWorker().SetHandOverHook([this, holdAt](const CFindWorker::Search& search) {
            if (++m_handOvers != holdAt)
                return;
            m_holding = true;
            while (!m_release && !search.IsCancelled())
                QThread::msleep(1);
            m_holding = false;
        });
    }
    void Release() { m_release = true; }

    template <class Done> static bool RunUntil(Done&& done)
    {
        QDeadlineTimer deadline(30000);
        while (!done() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        return done();
    }

    // Waits until the worker has stopped and its last news is handled.
    static void Settle(CSearchDlg& dlg)
    {
        ASSERT_TRUE(RunUntil([&] { return !dlg.GetSearchWorker().IsBusy(); }));
        QCoreApplication::processEvents();
    }

    static QList<qint32> ListedIds(CSearchDlg& dlg)
    {
        QList<qint32> ids;
        CItemLst* list = dlg.GetResultList();
        for (int row = 0; row < list->GetResultCount(); ++row)
            ids << list->RecordAt(row)->GetID();
        return ids;
    }

    // The ids the whole statement gives in its own order, read at once.
    static QList<qint32> StatementIds(const QString& sql, const QList<QVariant>& values)
    {
        QList<qint32> ids;
        CCollectionItemsSet set(theSession().Context(), Db());
        set.OpenWithValues(dbOpenDynaset, sql, values);
        for (int row = 0; row < set.GetRecordCount(); ++row) {
            set.SetAbsolutePosition(row);
            ids << set.GetID();
        }
        return ids;
    }

    static QString CountText(qsizetype count) { return QStringLiteral("Items Found: %1").arg(count); }

    std::atomic<int> m_handOvers{0};
    std::atomic<bool> m_holding{false};
    std::atomic<bool> m_release{false};
};

TEST_F(FindProgress, FirstRowsAreListedWhileTheSearchRuns)
{
    CSearchDlg dlg(theSession().Context(), nullptr);
    dlg.show();
    HoldAt(dlg, 1);
    dlg.GetSearchEdit()->setText(QStringLiteral("bulk"));
    dlg.OnSearch();
    ASSERT_TRUE(RunUntil([&] { return dlg.GetResultList()->GetResultCount() > 0; }));
    const int shown = dlg.GetResultList()->GetResultCount();
    EXPECT_TRUE(dlg.IsSearching());
    EXPECT_LT(shown, kBulkNotes);
    EXPECT_EQ(dlg.GetCountText(), CountText(shown));
    EXPECT_TRUE(dlg.GetProgressBar()->isVisible());
    EXPECT_TRUE(dlg.GetCancelButton()->isVisible());
    EXPECT_TRUE(dlg.GetGotoButton()->isEnabled());
    EXPECT_EQ(dlg.GetResultList()->GetFirstSelectedRow(), 0);
    Release();
    ASSERT_NO_FATAL_FAILURE(findtest::WaitForSearch(dlg));
    EXPECT_GT(m_handOvers.load(), 2);
    EXPECT_EQ(dlg.GetResultList()->GetResultCount(), kBulkNotes);
    EXPECT_EQ(dlg.GetCountText(), CountText(kBulkNotes));
    EXPECT_FALSE(dlg.GetProgressBar()->isVisible());
    EXPECT_FALSE(dlg.GetCancelButton()->isVisible());
    // The first row stays chosen while the rest come.
    EXPECT_EQ(dlg.GetResultList()->GetFirstSelectedRow(), 0);
}

TEST_F(FindProgress, FinalRowsAreThoseOfTheWholeStatementInItsOrder)
{
    enum class Fields { All, Grade, Notebook };
    const struct
    {
        Fields fields;
        const char* text;
        qsizetype count;
    } cases[] = {
        // A note's own column, a catalogue column of the join, the notebook.
        {Fields::All, "bulk 1", 1 + 10 + 100 + 1000},
        {Fields::Grade, "VF", 2},
        {Fields::All, "Farmers", kBulkNotes + 3},
        {Fields::Notebook, "ÉCU", 1},
        // Nothing, and everything.
        {Fields::All, "zzqx", 0},
        {Fields::All, "*", kBulkNotes + 9},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        CSearchDlg dlg(theSession().Context(), nullptr);
        if (c.fields == Fields::All) {
            dlg.GetAllFieldsRadio()->setChecked(true);
        } else {
            const QString column = c.fields == Fields::Grade
                                       ? QStringLiteral("[Grade]")
                                       : QString::fromLatin1(findquery::kNotebookColumn);
            QListWidget* fields = dlg.GetFieldList();
            for (int i = 0; i < fields->count(); ++i)
                fields->item(i)->setCheckState(fields->item(i)->data(Qt::UserRole) == column ? Qt::Checked
                                                                                             : Qt::Unchecked);
            dlg.GetChosenFieldsRadio()->setChecked(true);
        }
        dlg.GetSearchEdit()->setText(QString::fromUtf8(c.text));
        ASSERT_NO_FATAL_FAILURE(findtest::SearchToEnd(dlg));
        const QList<qint32> listed = ListedIds(dlg);
        EXPECT_EQ(listed.size(), c.count);
        EXPECT_EQ(listed, StatementIds(dlg.GetLastStatement(), dlg.GetLastValues()));
        EXPECT_EQ(dlg.GetCountText(), CountText(c.count));
        EXPECT_EQ(dlg.GetResultList()->IsPlaceholderShown(), c.count == 0);
        EXPECT_EQ(dlg.GetGotoButton()->isEnabled(), c.count > 0);
    }
}

TEST_F(FindProgress, EverySearchEndsWhenItsEndComesWithRowsUntaken)
{
    // The worker's end often lands while its last batch waits untaken; the
    // dialog must learn of it whatever the order. Searched many times, as
    // the race shows only now and then.
    CSearchDlg dlg(theSession().Context(), nullptr);
    dlg.show();
    dlg.GetSearchEdit()->setText(QStringLiteral("bulk"));
    for (int i = 0; i < 40; ++i) {
        SCOPED_TRACE(i);
        ASSERT_NO_FATAL_FAILURE(findtest::SearchToEnd(dlg));
        ASSERT_EQ(dlg.GetResultList()->GetResultCount(), kBulkNotes);
    }
}

TEST_F(FindProgress, CancelKeepsTheRowsFoundSoFar)
{
    CSearchDlg dlg(theSession().Context(), nullptr);
    dlg.show();
    HoldAt(dlg, 2);
    dlg.GetSearchEdit()->setText(QStringLiteral("bulk"));
    dlg.OnSearch();
    ASSERT_TRUE(RunUntil([&] { return m_holding && dlg.GetResultList()->GetResultCount() > 0; }));
    QCoreApplication::processEvents();
    // The second batch waits to be taken when Cancel is clicked: found, so
    // it is listed; nothing after it is.
    dlg.GetCancelButton()->click();
    EXPECT_FALSE(dlg.IsSearching());
    const QList<qint32> kept = ListedIds(dlg);
    ASSERT_FALSE(kept.isEmpty());
    EXPECT_LT(kept.size(), kBulkNotes);
    EXPECT_EQ(kept, StatementIds(dlg.GetLastStatement(), dlg.GetLastValues()).mid(0, kept.size()));
    Release();
    ASSERT_NO_FATAL_FAILURE(Settle(dlg));
    EXPECT_EQ(ListedIds(dlg), kept);
    EXPECT_EQ(dlg.GetCountText(), CountText(kept.size()));
    EXPECT_FALSE(dlg.GetProgressBar()->isVisible());
    EXPECT_FALSE(dlg.GetCancelButton()->isVisible());
    EXPECT_TRUE(dlg.GetGotoButton()->isEnabled());
    EXPECT_FALSE(dlg.GetResultList()->IsPlaceholderShown());

    // The dialog searches again as before.
    dlg.GetSearchEdit()->setText(QStringLiteral("overprint"));
    ASSERT_NO_FATAL_FAILURE(findtest::SearchToEnd(dlg));
    EXPECT_EQ(ListedIds(dlg), QList<qint32>{12});
    EXPECT_EQ(dlg.GetCountText(), CountText(1));
}

TEST_F(FindProgress, ACancelInsideTheSearchStatementStopsItAndTheDialogSearchesAgain)
{
    // The search's statement waits inside its run while Cancel is clicked;
    // it goes on into the interrupt Cancel gave.
    testsupport::HoldInsideStatement hold("bulk", false);
    CSearchDlg dlg(theSession().Context(), nullptr);
    dlg.show();
    dlg.GetSearchEdit()->setText(QStringLiteral("bulk"));
    dlg.OnSearch();
    ASSERT_TRUE(RunUntil([&] { return hold.Inside(); }));
    dlg.GetCancelButton()->click();
    hold.Release(false);
    ASSERT_NO_FATAL_FAILURE(Settle(dlg));
    EXPECT_FALSE(dlg.IsSearching());
    // Stopped before its first row.
    EXPECT_TRUE(ListedIds(dlg).isEmpty());
    EXPECT_FALSE(dlg.GetCancelButton()->isVisible());

    dlg.GetSearchEdit()->setText(QStringLiteral("overprint"));
    ASSERT_NO_FATAL_FAILURE(findtest::SearchToEnd(dlg));
    EXPECT_EQ(ListedIds(dlg), QList<qint32>{12});
    dlg.GetSearchEdit()->setText(QStringLiteral("bulk"));
    ASSERT_NO_FATAL_FAILURE(findtest::SearchToEnd(dlg));
    EXPECT_EQ(ListedIds(dlg).size(), kBulkNotes);
}

TEST_F(FindProgress, ANewSearchDropsTheLateRowsOfTheOldOne)
{
    CSearchDlg dlg(theSession().Context(), nullptr);
    dlg.show();
    HoldAt(dlg, 2);
    dlg.GetSearchEdit()->setText(QStringLiteral("bulk"));
    dlg.OnSearch();
    // The old search's second batch is handed over, not yet listed.
    ASSERT_TRUE(RunUntil([&] { return m_holding && dlg.GetResultList()->GetResultCount() > 0; }));
    dlg.GetSearchEdit()->setText(QStringLiteral("overprint"));
    dlg.OnSearch();
    Release();
    ASSERT_NO_FATAL_FAILURE(findtest::WaitForSearch(dlg));
    ASSERT_NO_FATAL_FAILURE(Settle(dlg));
    EXPECT_EQ(ListedIds(dlg), QList<qint32>{12});
    EXPECT_EQ(dlg.GetCountText(), CountText(1));
}

TEST_F(FindProgress, TheDialogGoesWhileItSearches)
{
    for (const bool bClosed : {true, false}) {
        SCOPED_TRACE(bClosed);
        m_handOvers = 0;
        m_release = false;
        auto* dlg = new CSearchDlg(theSession().Context(), nullptr);
        dlg->show();
        HoldAt(*dlg, 1);
        dlg->GetSearchEdit()->setText(QStringLiteral("bulk"));
        dlg->OnSearch();
        ASSERT_TRUE(RunUntil([&] { return m_holding.load(); }));
        // Closed with its button, or destroyed with the search running.
        if (bClosed) {
            dlg->OnCloseButton();
            EXPECT_FALSE(dlg->IsSearching());
        }
        delete dlg;
        QCoreApplication::processEvents();
    }
    CSearchDlg dlg(theSession().Context(), nullptr);
    dlg.GetSearchEdit()->setText(QStringLiteral("overprint"));
    ASSERT_NO_FATAL_FAILURE(findtest::SearchToEnd(dlg));
    EXPECT_EQ(ListedIds(dlg), QList<qint32>{12});
}

} // namespace
