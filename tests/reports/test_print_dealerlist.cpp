// The View By dealers list printed on the page engine beside the window:
// a list of many dealers spans several pages, each page holds its own
// dealers in list order with their cities, painted on a worker from rows
// read on a connection of their own, the totals page on the window's
// thread; the same pages come out of File > Print; a failed read is
// reported once and leaves no file.

#include "collection/columns/columninfo.h"
#include "collection/columns/headermgr.h"
#include "collection/lists/otherlistview.h"
#include "collection/model/collectionmodels.h"
#include "collection/model/referencenodes.h"
#include "data/records/columncodes.h"
#include "platform/ui/scriptedprompts.h"
#include "reports/appprinter.h"
#include "reports/modal.h"
#include "reports/ovprintdlg.h"
#include "reports/paintthread.h"
#include "reports/printengine.h"
#include "support/fixtures.h"
#include "test_print_support.h"
#include "tests/collection/model/testdocument.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QLineEdit>
#include <QPrinter>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>
#include <memory>

namespace {

constexpr int kDealers = 150;

QString DealerName(int n)
{
    return QStringLiteral("D%1").arg(n, 4, 10, QLatin1Char('0'));
}
QString DealerCity(int n)
{
    return QStringLiteral("C%1").arg(n, 4, 10, QLatin1Char('0'));
}

class HandLoop : public IPrintLoop
{
public:
    bool DoPreparePrinting(CPrintInfo* pInfo) override { return pInfo->m_pPD->DoModal(m_printer, *pInfo); }
    QPrinter m_printer{QPrinter::HighResolution};
};

class DealerListPrintTest : public testsupport::AppDatabaseTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(AppDatabaseTest::SetUp());
        m_locale = QLocale();
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        CCollectionModels::Of(theSession().Context()).SetColumnModelFactory(&m_columns);
        CHeaderMgr* mgr = CCollectionModels::Of(theSession().Context()).Columns();
        mgr->ResetToDefaults();
        // Inserted in the reverse of the list's order (by name).
        ASSERT_NO_FATAL_FAILURE(Exec(QStringLiteral("DELETE FROM [Dealers]")));
        for (int n = kDealers; n >= 1; --n)
            ASSERT_NO_FATAL_FAILURE(Exec(QStringLiteral("INSERT INTO [Dealers] ([DealerName], [City]) "
                                                        "VALUES ('%1', '%2')")
                                             .arg(DealerName(n), DealerCity(n))));
        CColumnArray columns;
        for (const int code : {int(kColumnName), int(kColumnContactCity)}) {
            CColumnInfo* column = mgr->FindContactColumn(code);
            ASSERT_NE(column, nullptr) << code;
            column->SetWidth(192);
            columns.append(column);
        }
        mgr->SetPrintColumns(COtherListView::PrintFieldKindOf(COtherListView::kModeDealers), columns);

        m_doc = std::make_unique<TestDocument>();
        m_doc->SetCurrentObject(&m_allDealers);
        ListHooks hooks;
        m_pEngine = std::make_unique<CPrintEngine>(theSession().Context());
        hooks.printEngine = m_pEngine.get();
        list = std::make_unique<COtherListView>(theSession().Context(), hooks);
        list->resize(600, 400);
        m_doc->AddView(list.get());
        m_doc->list = list.get();
        list->SetListMode(COtherListView::kModeDealers);
        ASSERT_TRUE(list->ShowRecords(&m_allDealers));
        const QDeadlineTimer giveUp(60000);
        while (!list->HasAllRows() && !giveUp.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        ASSERT_EQ(list->GetItemCount(), kDealers);
        printtest::InstallLetterPdfPrinter();
        m_path = m_dir.filePath(QStringLiteral("dealers.pdf"));
        m_prompts.SetFailureHandler([](const QString& message) { ADD_FAILURE() << message.toStdString(); });
    }
    void TearDown() override
    {
        SetAppPrinter(nullptr);
        EXPECT_EQ(m_prompts.PendingAnswers(), 0);
        list.reset();
        m_doc.reset();
        CCollectionModels::Of(theSession().Context()).SetColumnModelFactory(nullptr);
        QLocale::setDefault(m_locale);
        AppDatabaseTest::TearDown();
    }

    // The table layout with totals; afterAccept runs once it is confirmed.
    static ModalDialogRunner Confirm(const std::function<void()>& afterAccept = {})
    {
        return [=](QDialog& dialog) {
            auto* dlg = qobject_cast<COVPrintDlg*>(&dialog);
            EXPECT_NE(dlg, nullptr);
            if (!dlg)
                return int(QDialog::Rejected);
            dlg->m_pTableFormat->setChecked(true);
            dlg->m_pShowTotals->setChecked(true);
            dlg->m_pSelectedOnly->setChecked(false);
            dlg->m_pTitle->setText(QStringLiteral("Every Dealer"));
            dlg->accept();
            if (afterAccept)
                afterAccept();
            return int(QDialog::Accepted);
        };
    }

    // The dealers each page of path shows, with the city on the same row.
    static QList<QStringList> DealersByPage(const QString& path, int pages)
    {
        QList<QStringList> byPage;
        for (int page = 1; page <= pages; ++page) {
            QStringList dealers;
            const QRegularExpression row(QStringLiteral("(D\\d{4})\\s+(C\\d{4})"));
            for (auto it = row.globalMatch(printtest::PdfText(path, page)); it.hasNext();) {
                const QRegularExpressionMatch m = it.next();
                EXPECT_EQ(m.captured(1).mid(1), m.captured(2).mid(1)) << m.captured(0).toStdString();
                dealers << m.captured(1);
            }
            byPage << dealers;
        }
        return byPage;
    }

    // The dealers of each page: F on page 1, P on the others, the totals page
    // holds none.
    static QList<QStringList> ExpectedByPage(int F, int P, int pages)
    {
        QList<QStringList> byPage;
        int next = 1;
        for (int page = 1; page <= pages; ++page) {
            QStringList dealers;
            const int count = page == pages ? 0 : page == 1 ? F : P;
            for (int i = 0; i < count && next <= kDealers; ++i)
                dealers << DealerName(next++);
            byPage << dealers;
        }
        return byPage;
    }

    QTemporaryDir m_dir;
    QString m_path;
    ScopedScriptedPrompts m_prompts;
    std::unique_ptr<CPrintEngine> m_pEngine;
    CHeaderMgrFactory m_columns;
    CDealer m_allDealers{-1};
    std::unique_ptr<TestDocument> m_doc;
    std::unique_ptr<COtherListView> list;
    QLocale m_locale;
};

} // namespace

TEST_F(DealerListPrintTest, PagesOfManyDealersArePaintedOnAWorkerFromRowsReadOnTheirOwn)
{
    CPrintInfo info;
    HandLoop loop;
    info.m_pLoop = &loop;
    QList<QThread*> threads;
    ScopedModalDialogRunner runner(Confirm());
    ASSERT_TRUE(list->OnPreparePrinting(&info));
    {
        printtest::PdfPage pdf(m_path, QPageSize(QPageSize::Letter), QMarginsF(0.25, 0.25, 0.25, 0.25), 600);
        info.m_rectDraw = pdf.Rect();
        list->OnBeginPrinting(&pdf.DC(), &info);
        ASSERT_FALSE(info.m_bAbort);
        const int pages = list->GetPrintPageCount();
        ASSERT_GE(pages, 4);
        ASSERT_NE(info.m_pBeside, nullptr);
        for (int page = 1; page < pages; ++page)
            EXPECT_TRUE(info.m_pBeside->Paints(unsigned(page))) << page;
        EXPECT_FALSE(info.m_pBeside->Paints(unsigned(pages)));
        // The row pages on a thread of their own, the totals here; the
        // document ends on the thread whose fonts it holds.
        CPaintThread worker;
        const beside::Outcome painted = worker.Run(
            [&] {
                for (int page = 1; page < pages; ++page) {
                    if (page > 1)
                        pdf.NewPage();
                    info.m_nCurPage = unsigned(page);
                    threads << QThread::currentThread();
                    info.m_pBeside->Paint(&pdf.DC(), &info);
                }
            },
            {});
        EXPECT_FALSE(painted.failure);
        pdf.NewPage();
        info.m_nCurPage = unsigned(pages);
        list->OnPrint(&pdf.DC(), &info);
        list->OnEndPrinting(&pdf.DC(), &info);
        worker.Run([&] { pdf.Finish(); }, {});
    }
    for (QThread* thread : threads)
        EXPECT_NE(thread, QCoreApplication::instance()->thread());
    const int pages = list->GetPrintPageCount();
    const int P = list->PrintPlan().RowsPerPage(), F = list->PrintPlan().RowsFirstPage();
    EXPECT_EQ(F, P - 4);
    EXPECT_EQ(DealersByPage(m_path, pages), ExpectedByPage(F, P, pages));
    EXPECT_TRUE(printtest::PdfText(m_path, 1).contains(QStringLiteral("Every Dealer")));
    EXPECT_TRUE(printtest::PdfText(m_path, 2).contains(QStringLiteral("Page 2 of %1").arg(pages)));
    EXPECT_TRUE(printtest::PdfText(m_path, pages).contains(QStringLiteral("Number of Coins")));
}

TEST_F(DealerListPrintTest, FilePrintMakesTheSamePages)
{
    {
        ScopedModalDialogRunner runner(Confirm());
        m_prompts.AnswerSaveFile(m_path);
        list->PrintList();
    }
    const int pages = list->GetPrintPageCount();
    ASSERT_GE(pages, 4);
    ASSERT_EQ(printtest::PdfPageCount(m_path), pages);
    EXPECT_EQ(DealersByPage(m_path, pages),
              ExpectedByPage(list->PrintPlan().RowsFirstPage(), list->PrintPlan().RowsPerPage(), pages));
    for (int page = 1; page <= pages; ++page)
        EXPECT_TRUE(
            printtest::PdfText(m_path, page).contains(QStringLiteral("Page %1 of %2").arg(page).arg(pages)));
}

// The first two pages of File > Print, on a page as wide as the column the
// table is laid out for and on one a little narrower (drawn scaled down),
// look as they did when this was written; the footer, which holds the day's
// date, is cut off.
TEST_F(DealerListPrintTest, TheTablePagesDrawAsTheyDid)
{
    struct Case
    {
        const char* name;
        QPageSize size;
        double margin; // inches
        const char* pixels;
    };
    const Case cases[] = {
        {"Letter", QPageSize(QPageSize::Letter), 0.25,
         "4d91e1b2e6a6b2654c7803e299d8489b59ef92726893e7ed9fc181971ff13ea9"},
        {"A4, scaled down", QPageSize(QPageSize::A4), 0.15,
         "cd250fae681b8c126a2e54540ee1ae1ce8b0b887a1b36f674a847cdf2636445c"},
    };
    for (const Case& c : cases) {
        auto printer = std::make_shared<QPrinter>(QPrinter::HighResolution);
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setPageLayout(QPageLayout(c.size, QPageLayout::Portrait,
                                           QMarginsF(c.margin, c.margin, c.margin, c.margin),
                                           QPageLayout::Inch));
        SetAppPrinter(printer);
        QFile::remove(m_path);
        {
            ScopedModalDialogRunner runner(Confirm());
            m_prompts.AnswerSaveFile(m_path);
            list->PrintList();
        }
        ASSERT_EQ(printtest::PdfPageCount(m_path), list->GetPrintPageCount()) << c.name;
        EXPECT_EQ(printtest::PagePixelsAbove(m_path, 1, 2, 10.2), c.pixels) << c.name;
    }
}

TEST_F(DealerListPrintTest, ARowsReadThatFailsIsReportedOnceAndLeavesNoFile)
{
    // The printed city is gone once the job is laid out: the rows read on
    // the job's own connection fail.
    {
        ScopedModalDialogRunner runner(Confirm([] {
            testsupport::ExecOrFail(*Db(), QStringLiteral("ALTER TABLE [Dealers] DROP COLUMN [City]"));
        }));
        m_prompts.AnswerSaveFile(m_path);
        m_prompts.AnswerMessage(IDOK);
        list->PrintList();
    }
    EXPECT_FALSE(QFile::exists(m_path));
}
