// The prices of a note's variety on its details page come from the current
// value table read off the window's thread: the window's connection runs no
// statement on the value table while a note is shown, and the page shows the
// same prices, in the same page, as the value tables write them.
#include "app/detailsview.h"
#include "catalog/valuesmgr.h"
#include "collection/columns/headermgr.h"
#include "collection/lists/mdlistview.h"
#include "data/file/collectionfile.h"
#include "data/file/databasepassword.h"
#include "data/records/collectionitemsset.h"
#include "display/notepage.h"
#include "platform/dao/daoconnection.h"
#include "support/collectionfile_access.h"
#include "support/statementtrace.h"
#include "test_mainframe_fixture.h"

#include <QElapsedTimer>
#include <QTest>

namespace frametest {
namespace {

class PageRecorder : public IHtmlView
{
public:
    void ShowHtml(const QString& html) override { page = html; }
    QString page;
};

class DetailsPrices : public FrameTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(FrameTest::SetUp());
        // The prices are read on a thread of their own, as the program opened the file.
        CCollectionFileTestAccess::SetPasswordInEffect(theApp().File(),
                                                       QString::fromLatin1(kDefaultDatabasePassword));
        ASSERT_TRUE(theApp().File().CopyTable(QStringLiteral("ValueTemplate"), QStringLiteral("MDVal~5")));
        const char* rows[] = {
            "INSERT INTO [ValueTables] ([TableID], [Name], [Description], [TableName]) "
            "VALUES (5, 'Spring', '', 'MDVal~5')",
            // Note 1 is of variety 11, notes 2 and 3 of variety 12.
            "INSERT INTO [MDVal~5] ([TypeID], [VarietyID], [F], [VF], [GEM CU]) VALUES (1, 11, 2.5, 4, 120)",
            "INSERT INTO [MDVal~5] ([TypeID], [VarietyID], [VF]) VALUES (2, 12, 6)",
        };
        ASSERT_NO_FATAL_FAILURE(ExecAll(rows));
        CCollectionModels::Of(theApp().Context()).SetColumnModelFactory(&columns);
        CCollectionModels::Of(theApp().Context()).Columns()->ResetToDefaults();
        values = CValuesMgr::CreateFor(theApp().Context());
        ASSERT_NE(values, nullptr);
        values->SetCurrentTable(values->FindTable(5));
        ASSERT_EQ(values->GetCurrentTableName(), QStringLiteral("MDVal~5"));
        ASSERT_NO_FATAL_FAILURE(MakeFrame());
    }
    void TearDown() override
    {
        frame.reset();
        doc.reset();
        CValuesMgr::Destroy(values);
        FrameTest::TearDown();
        CCollectionModels::Of(theApp().Context()).SetColumnModelFactory(nullptr);
    }

    // The page the note writes with its prices read where it is built.
    QString PageReadAtOnce(qint32 noteId) const
    {
        CCollectionItemsSet note(theApp().Context(), theApp().File().GetDatabase());
        EXPECT_TRUE(note.OpenByID(noteId));
        PageRecorder recorder;
        CNotePage(note, frame->GetDetailsView()->GetPageLook()).GetHtmlPage(&recorder);
        return recorder.page;
    }

    // Turns the event loop until done() holds, for at most five seconds.
    template <class Done> static bool Until(Done&& done)
    {
        QElapsedTimer clock;
        clock.start();
        while (!done() && clock.elapsed() < 5000)
            QTest::qWait(5);
        return done();
    }

    CHeaderMgrFactory columns;
    std::unique_ptr<CValuesMgr> values;
};

TEST_F(DetailsPrices, ANotesPricesAreReadOffTheWindowsThreadAndShownAsBefore)
{
    const struct
    {
        qint32 note;
        QStringList prices;
    } notes[] = {{1, {QStringLiteral("F\t"), QStringLiteral("GEM CU\t")}}, {2, {QStringLiteral("VF\t")}}};
    ASSERT_NO_FATAL_FAILURE(ListCollection(kMine));
    CMDListView* pList = frame->GetActiveListView();
    CDetailsView* details = frame->GetDetailsView();
    for (const auto& n : notes) {
        SCOPED_TRACE(n.note);
        const QString expected = PageReadAtOnce(n.note);
        for (const QString& grade : n.prices)
            ASSERT_TRUE(expected.contains(grade)) << qPrintable(expected);
        int row = -1;
        for (int r = 0; r < pList->GetItemCount() && row < 0; ++r) {
            QTest::mouseClick(pList->viewport(), Qt::LeftButton, {},
                              pList->visualRect(pList->model()->index(r, 1)).center());
            if (details->GetShownId() == n.note)
                row = r;
        }
        ASSERT_GE(row, 0);
        // Another note, then this one again, with the window's connection
        // traced.
        const int other = row == 0 ? 1 : 0;
        QTest::mouseClick(pList->viewport(), Qt::LeftButton, {},
                          pList->visualRect(pList->model()->index(other, 1)).center());
        ASSERT_NE(details->GetShownId(), n.note);
        {
            testsupport::StatementTrace trace(theApp().File().GetDatabase()->connection()->handle());
            QTest::mouseClick(pList->viewport(), Qt::LeftButton, {},
                              pList->visualRect(pList->model()->index(row, 1)).center());
            ASSERT_EQ(details->GetShownId(), n.note);
            EXPECT_TRUE(Until([&] { return details->GetPageText() == expected; }))
                << qPrintable(details->GetPageText());
            for (const QString& statement : trace.Statements())
                EXPECT_FALSE(statement.contains(QLatin1String("MDVal~5"))) << qPrintable(statement);
        }
        EXPECT_EQ(details->GetPageText(), expected);
    }
}

// A job's end tells the views in several hints of one turn (the list shows
// its selected note again, the notes changed, the details are redrawn): the
// page is written once, from the file, and shows the note as the job left
// it; the prices, read later off the window's thread, write it once more.
TEST_F(DetailsPrices, AJobsChangeWritesThePageOnceAndThePricesStillFollow)
{
    ASSERT_NO_FATAL_FAILURE(ListCollection(kMine));
    CMDListView* pList = frame->GetActiveListView();
    CDetailsView* details = frame->GetDetailsView();
    for (int r = 0; r < pList->GetItemCount() && details->GetShownId() != 1; ++r)
        QTest::mouseClick(pList->viewport(), Qt::LeftButton, {},
                          pList->visualRect(pList->model()->index(r, 1)).center());
    ASSERT_EQ(details->GetShownId(), 1);
    ASSERT_TRUE(Until([&] { return details->GetPageText() == PageReadAtOnce(1); }));

    const char* change[] = {"UPDATE [My Collection] SET [Comments] = 'Foxed corner' WHERE [ID] = 1"};
    ASSERT_NO_FATAL_FAILURE(ExecAll(change));
    const QString expected = PageReadAtOnce(1);
    ASSERT_TRUE(expected.contains(QStringLiteral("Foxed corner")) &&
                expected.contains(QStringLiteral("GEM CU\t")))
        << qPrintable(expected);
    const int before = details->GetPageWrites();
    CDisplayRecord* pShown = pList->GetSelRecordSet();
    ASSERT_NE(pShown, nullptr);
    doc->UpdateAllViews(nullptr, kHintShowRecord, CHintObject(static_cast<CDaoRecordset*>(pShown)));
    doc->UpdateAllViews(nullptr, kHintNotesChanged);
    doc->UpdateAllViews(nullptr, kHintRedrawDetails);
    // Read before the turn ends: the new values, never the page as it was.
    EXPECT_TRUE(details->GetPageText().contains(QStringLiteral("Foxed corner")));
    QCoreApplication::processEvents();
    EXPECT_EQ(details->GetPageWrites(), before + 1);

    EXPECT_TRUE(Until([&] { return details->GetPageText() == expected; }))
        << qPrintable(details->GetPageText());
    EXPECT_EQ(details->GetPageWrites(), before + 2);
}

} // namespace
} // namespace frametest
