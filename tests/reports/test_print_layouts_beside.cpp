// The notes list's catalogue and record layouts painted beside the window:
// each page a worker paints from rows read on a connection of its own is the
// page the window paints itself, drawing command for drawing command (the
// notes' own pictures, the catalogue picture, set names in the tables and
// the summary); none of its reads reaches the window's connection; the page
// of the totals stays with the window; a failure beside the window is told
// once and leaves no file.

#include "data/records/collectionitemsset.h"
#include "data/session/appsettings.h"
#include "platform/dao/daoconnection.h"
#include "platform/dao/daodatabase.h"
#include "reports/previewview.h"
#include "support/fixtures.h"
#include "support/statementtrace.h"
#include "test_print_drawpage.h"
#include "test_print_listview_fixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>
#include <thread>

namespace {

using printlisttest::HandLoop;
using printlisttest::kBulkCollection;
using printlisttest::kBulkFirst;
using printlisttest::Layout;

bool IsRed(const QColor& c)
{
    return c.red() > 200 && c.green() < 60 && c.blue() < 60;
}

bool IsMagenta(const QColor& c)
{
    return c.red() > 200 && c.green() < 60 && c.blue() > 200;
}

class PrintLayoutsBeside : public printlisttest::ListPrintViewTest
{
protected:
    void SetUp() override
    {
        ListPrintViewTest::SetUp();
        if (HasFatalFailure())
            return;
        // Sets on the second and third notes; the first holds a picture of
        // its own, the others show their type's catalogue picture.
        for (const char* sql :
             {"INSERT INTO [Sets] ([NameId], [Name], [Description]) VALUES (901, 'Star Notes', '')",
              "INSERT INTO [Sets] ([NameId], [Name], [Description]) VALUES (902, 'Mules', '')"})
            ASSERT_NO_FATAL_FAILURE(Exec(QString::fromLatin1(sql)));
        ASSERT_NO_FATAL_FAILURE(
            Exec(QStringLiteral("UPDATE [My Collection] SET [SetId] = 901, [SetId2] = 902 WHERE [ID] = %1")
                     .arg(kBulkFirst + 1)));
        ASSERT_NO_FATAL_FAILURE(Exec(
            QStringLiteral("UPDATE [My Collection] SET [SetId] = 902 WHERE [ID] = %1").arg(kBulkFirst + 2)));
        CCollectionItemsSet note(theSession().Context(), Db());
        ASSERT_TRUE(note.OpenByID(kBulkFirst));
        QImage own(100, 60, QImage::Format_RGB32);
        own.fill(Qt::red);
        note.SetImage(1, std::make_shared<CImage>(own), true);
        ASSERT_TRUE(note.SaveImages());
        // The catalogue picture of the notes' type, in a folder of the user's choice.
        const QString catalogue = m_dir.filePath(QStringLiteral("catpics"));
        ASSERT_TRUE(QDir().mkpath(catalogue + QLatin1Char('/') + note.m_Country));
        QImage front(100, 60, QImage::Format_RGB32);
        front.fill(Qt::magenta);
        ASSERT_TRUE(front.save(catalogue + QLatin1Char('/') + note.m_Country + QStringLiteral("/1.jpg")));
        theSession().Context().Settings().UseCatalogImagesDirectory(catalogue);
        ShowCollection(kBulkCollection);
        BuildHeader();
        Select(6);
    }

    // The job laid out as the preview lays it out.
    void Begin(HandLoop& loop, CPrintInfo& info, Layout layout, bool totals)
    {
        info.m_pLoop = &loop;
        ScopedModalDialogRunner runner(Confirm(layout, totals, true));
        ASSERT_TRUE(view->OnPreparePrinting(&info));
        CPreviewPage measure(loop.m_printer);
        printtest::DrawPage(measure, info, 1,
                            [&](CDC& dc, CPrintInfo& job) { view->OnBeginPrinting(&dc, &job); });
    }
};

} // namespace

TEST_F(PrintLayoutsBeside, ThePagesPaintedBesideTheWindowAreTheWindowsOwnByteForByte)
{
    const struct
    {
        Layout layout;
        bool totals;
        int pages;
        std::vector<bool> beside;
    } cases[] = {
        // Four catalogue records a page; the totals in the seventh slot.
        {Layout::Catalog, true, 2, {true, false}},
        {Layout::Catalog, false, 2, {true, true}},
        {Layout::Detailed, true, 0, {}},
        {Layout::Detailed, false, 0, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.layout == Layout::Catalog ? "catalogue" : "record")
                                        << (c.totals ? " with totals" : ""));
        HandLoop loop;
        CPrintInfo info;
        ASSERT_NO_FATAL_FAILURE(Begin(loop, info, c.layout, c.totals));
        ASSERT_NE(info.m_pBeside, nullptr);
        const int pages = view->GetPrintPageCount();
        const int perPage = view->PrintPlan().RowsPerPage();
        ASSERT_EQ(pages, (6 + (c.totals ? 1 : 0) + perPage - 1) / perPage);
        if (c.pages > 0) {
            ASSERT_EQ(pages, c.pages);
        }
        int paintedBeside = 0;
        for (int page = 1; page <= pages; ++page) {
            SCOPED_TRACE(page);
            const bool expectBeside =
                c.pages > 0 ? bool(c.beside[size_t(page - 1)]) : !(c.totals && page == pages);
            EXPECT_EQ(info.m_pBeside->Paints(unsigned(page)), expectBeside);
            if (!expectBeside)
                continue;
            CPreviewPage onWindow(loop.m_printer);
            printtest::DrawPage(onWindow, info, unsigned(page),
                                [&](CDC& dc, CPrintInfo& job) { view->OnPrint(&dc, &job); });
            // On a worker, while the window's connection is watched.
            CPreviewPage beside(loop.m_printer);
            QStringList windowStatements;
            {
                testsupport::StatementTrace trace(Db()->connection()->handle());
                std::thread worker([&] {
                    printtest::DrawPage(beside, info, unsigned(page),
                                        [&](CDC& dc, CPrintInfo& job) { info.m_pBeside->Paint(&dc, &job); });
                });
                worker.join();
                windowStatements = trace.Statements();
            }
            ++paintedBeside;
            ASSERT_GT(onWindow.size(), 0u);
            EXPECT_EQ(QByteArray(beside.data(), int(beside.size())),
                      QByteArray(onWindow.data(), int(onWindow.size())))
                << "the pages differ";
            for (const QString& sql : std::as_const(windowStatements))
                for (const char* table : {"Sets", "My Collection"})
                    EXPECT_FALSE(sql.contains(QLatin1String(table))) << sql.toStdString();
            if (page != 1 || c.layout != Layout::Catalog)
                continue;
            // The first note's own picture in the first slot, the catalogue
            // picture in the second.
            QImage image(int(8.5 * 40), int(11 * 40), QImage::Format_RGB32);
            image.fill(Qt::white);
            {
                QPainter painter(&image);
                painter.scale(40.0 / beside.logicalDpiX(), 40.0 / beside.logicalDpiY());
                painter.drawPicture(0, 0, beside);
            }
            const double slot = (11.0 - 1.05) / 4;
            const QRect first(0, int(0.75 * 40), int(4.25 * 40), int(slot * 40));
            const QRect second = first.translated(0, int(slot * 40));
            EXPECT_GT(printtest::CountPixels(image, first, IsRed), 100);
            EXPECT_EQ(printtest::CountPixels(image, first, IsMagenta), 0);
            EXPECT_GT(printtest::CountPixels(image, second, IsMagenta), 100);
        }
        EXPECT_GE(paintedBeside, 1);
        CPreviewPage end(loop.m_printer);
        printtest::DrawPage(end, info, 1, [&](CDC& dc, CPrintInfo& job) { view->OnEndPrinting(&dc, &job); });
    }
}

// A page whose records lie past the first 1,000 selected is painted beside
// the window from the chunk that holds them, after a page of the first
// chunk: each is the window's own page byte for byte.
TEST_F(PrintLayoutsBeside, APageOfALaterChunkIsTheWindowsOwnByteForByte)
{
    // 1,200 notes more in the listed collection, copies of its first ones.
    QString copies =
        QStringLiteral("CREATE TEMP TABLE copies AS SELECT * FROM \"My Collection\" WHERE ID >= %1;")
            .arg(kBulkFirst);
    for (int i = 0; i < 4; ++i)
        copies += QStringLiteral(
            "UPDATE copies SET ID = ID + 1000; INSERT INTO \"My Collection\" SELECT * FROM copies;");
    copies += QStringLiteral("DROP TABLE copies;");
    ASSERT_NO_FATAL_FAILURE(testsupport::SqliteExecOrFail(*Db(), copies));
    ShowCollection(kBulkCollection);
    BuildHeader();
    Select(1010);
    HandLoop loop;
    CPrintInfo info;
    ASSERT_NO_FATAL_FAILURE(Begin(loop, info, Layout::Catalog, false));
    ASSERT_NE(info.m_pBeside, nullptr);
    ASSERT_EQ(view->PrintPlan().RowsPerPage(), 4);
    ASSERT_EQ(view->GetPrintPageCount(), 253);
    // Page 1 reads the first chunk; page 251 holds records 1,001 to 1,004.
    for (const unsigned page : {1u, 251u}) {
        SCOPED_TRACE(page);
        ASSERT_TRUE(info.m_pBeside->Paints(page));
        CPreviewPage onWindow(loop.m_printer);
        printtest::DrawPage(onWindow, info, page,
                            [&](CDC& dc, CPrintInfo& job) { view->OnPrint(&dc, &job); });
        CPreviewPage beside(loop.m_printer);
        std::thread worker([&] {
            printtest::DrawPage(beside, info, page,
                                [&](CDC& dc, CPrintInfo& job) { info.m_pBeside->Paint(&dc, &job); });
        });
        worker.join();
        ASSERT_GT(onWindow.size(), 0u);
        EXPECT_EQ(QByteArray(beside.data(), int(beside.size())),
                  QByteArray(onWindow.data(), int(onWindow.size())))
            << "the pages differ";
    }
    CPreviewPage end(loop.m_printer);
    printtest::DrawPage(end, info, 1, [&](CDC& dc, CPrintInfo& job) { view->OnEndPrinting(&dc, &job); });
}

// Printed through the page engine, the pages painted beside the window hold
// the set names read on their own connection, and the totals follow the
// last record on the window's page.
TEST_F(PrintLayoutsBeside, APrintedJobShowsTheSetNamesAndItsTotalsAfterTheLastRecord)
{
    PrintToPdf(Layout::Catalog, true, true);
    ASSERT_TRUE(QFileInfo::exists(m_path));
    ASSERT_EQ(printtest::PdfPageCount(m_path), 2);
    const QString first = printtest::PdfText(m_path, 1).simplified();
    EXPECT_TRUE(first.contains(QStringLiteral("Set 1: Star Notes...Set 2: Mules"))) << first.toStdString();
    EXPECT_TRUE(first.contains(QStringLiteral("Set 1: Mules"))) << first.toStdString();
    EXPECT_FALSE(first.contains(QStringLiteral("Number of Coins")));
    EXPECT_TRUE(printtest::PdfText(m_path, 2).contains(QStringLiteral("Number of Coins")));

    PrintToPdf(Layout::Detailed, false, true);
    ASSERT_TRUE(QFileInfo::exists(m_path));
    const QString records = printtest::PdfText(m_path);
    EXPECT_EQ(records.count(QStringLiteral("Star Notes")), 1) << records.toStdString();
    EXPECT_EQ(records.count(QStringLiteral("Mules")), 2) << records.toStdString();
    EXPECT_EQ(records.count(QStringLiteral("Sell Date")), 6);
}

// A set name that cannot be read beside the window drops the job: the
// failure is told once, and no file is left.
TEST_F(PrintLayoutsBeside, AFailureBesideTheWindowIsToldOnceAndLeavesNoFile)
{
    ASSERT_NO_FATAL_FAILURE(Exec(QStringLiteral("DROP TABLE [Sets]")));
    ScopedModalDialogRunner runner(Confirm(Layout::Detailed, false, true));
    m_prompts.AnswerSaveFile(m_path);
    m_prompts.AnswerMessage(IDOK, QStringLiteral("Sets"));
    view->PrintList();
    EXPECT_FALSE(QFileInfo::exists(m_path));
    EXPECT_EQ(testsupport::MessageTexts(m_prompts).size(), 1);
}
