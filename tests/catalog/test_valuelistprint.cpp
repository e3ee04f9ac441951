// A value list printed: the pages a print job paints beside the window,
// from rows read on a connection of their own, are the pages the window
// paints itself, drawing command for drawing command, and none of their
// reads reaches the window's connection; the printed file holds every row in
// the list's order with its prices; a failure beside the window is told
// once and leaves no file.
#include "catalog/valuelistview.h"
#include "platform/dao/daoconnection.h"
#include "platform/dao/daodatabase.h"
#include "platform/ui/scriptedprompts.h"
#include "reports/appprinter.h"
#include "reports/modal.h"
#include "reports/previewview.h"
#include "reports/printengine.h"
#include "reports/viewprint.h"
#include "support/fixtures.h"
#include "support/statementtrace.h"
#include "tests/reports/test_print_drawpage.h"
#include "valuelist_fixture.h"

#include <QDialog>
#include <QFileInfo>
#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <thread>

namespace catalogtest {
namespace {

// The varieties of the bulk rows: kFirstBulk up, kBulk of them; every
// third has a VF price of 40.00 (the table keeps ten-thousandths).
constexpr qint32 kFirstBulk = 20000;
constexpr int kBulk = 601;

// A job's loop without a dialog.
class DirectLoop : public IPrintLoop
{
public:
    bool DoPreparePrinting(CPrintInfo*) override { return true; }
    QPrinter m_printer{QPrinter::HighResolution};
};

class ValueListPrint : public ValueList
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(ValueList::SetUp());
        m_engine = std::make_unique<CPrintEngine>(theSession().Context());
        ListHooks hooks;
        hooks.printEngine = m_engine.get();
        list = std::make_unique<CValueListView>(theSession().Context(), hooks);
        list->resize(900, 400);
        list->OnInitialUpdate();
        // The table's rows go in a scattered order of their varieties.
        const QString sql =
            QStringLiteral("DELETE FROM \"MDVal~2\";"
                           "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < %2) "
                           "INSERT INTO Varieties (VarietyID, TypeID, FRNum, PickNum) "
                           "SELECT %1 + i, 101, 'F' || (%1 + i), 'P' || (%1 + i) FROM n;"
                           "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < %2) "
                           "INSERT INTO \"MDVal~2\" (TypeID, VarietyID, VF) "
                           "SELECT 101, %1 + (i * 7919) % %3, "
                           "CASE WHEN ((i * 7919) % %3) % 3 = 0 THEN 400000 ELSE NULL END FROM n;")
                .arg(kFirstBulk)
                .arg(kBulk - 1)
                .arg(kBulk);
        ASSERT_NO_FATAL_FAILURE(testsupport::SqliteExecOrFail(*Db(), sql));
        theSession().Settings().SetShowThumbnails(false);
        // A type's list: its printed columns are the value list's own.
        CType* pDollar = DollarType();
        ASSERT_NE(pDollar, nullptr);
        Show(pDollar, CCoinCollObject::kKindValueType, kDollarType,
             QStringLiteral("[Varieties].[VarietyID] DESC"));
        ASSERT_EQ(list->GetItemCount(), kBulk);
    }
    void TearDown() override
    {
        SetAppPrinter(nullptr);
        list.reset();
        m_engine.reset();
        ValueList::TearDown();
    }

    // File Print of the list to a PDF file.
    // then: the answers after the file's name.
    void PrintToPdf(const QString& path, const std::function<void()>& then = {})
    {
        auto printer = std::make_shared<QPrinter>(QPrinter::HighResolution);
        printer->setOutputFormat(QPrinter::PdfFormat);
        SetAppPrinter(printer);
        ScopedModalDialogRunner runner([](QDialog& dialog) {
            dialog.accept();
            return int(QDialog::Accepted);
        });
        m_prompts.AnswerSaveFile(path);
        if (then)
            then();
        list->PrintList();
    }

    static QString PdfText(const QString& path)
    {
        QProcess text;
        text.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
        text.waitForFinished();
        return QString::fromUtf8(text.readAllStandardOutput());
    }

    ScopedScriptedPrompts m_prompts;
    std::unique_ptr<CPrintEngine> m_engine;
};

TEST_F(ValueListPrint, ThePagesPaintedBesideTheWindowAreTheWindowsOwnByteForByte)
{
    DirectLoop loop;
    CPrintInfo info;
    info.m_pLoop = &loop;
    ASSERT_TRUE(list->OnPreparePrinting(&info));
    CPreviewPage measure(loop.m_printer);
    printtest::DrawPage(measure, info, 1,
                        [&](CDC& dc, CPrintInfo& job) { list->OnBeginPrinting(&dc, &job); });
    ASSERT_NE(info.m_pBeside, nullptr);
    const unsigned pages = info.GetMaxPage();
    ASSERT_GT(pages, 3u);
    for (unsigned page = 1; page <= pages; ++page)
        EXPECT_TRUE(info.m_pBeside->Paints(page)) << page;
    EXPECT_FALSE(info.m_pBeside->Paints(pages + 1));
    for (const unsigned page : {1u, 2u, pages - 1, pages}) {
        SCOPED_TRACE(page);
        CPreviewPage onWindow(loop.m_printer);
        printtest::DrawPage(onWindow, info, page,
                            [&](CDC& dc, CPrintInfo& job) { list->OnPrint(&dc, &job); });
        CPreviewPage beside(loop.m_printer);
        QStringList windowStatements;
        {
            testsupport::StatementTrace trace(Db()->connection()->handle());
            std::thread worker([&] {
                printtest::DrawPage(beside, info, page,
                                    [&](CDC& dc, CPrintInfo& job) { info.m_pBeside->Paint(&dc, &job); });
            });
            worker.join();
            windowStatements = trace.Statements();
        }
        ASSERT_GT(onWindow.size(), 0u);
        EXPECT_EQ(QByteArray(beside.data(), int(beside.size())),
                  QByteArray(onWindow.data(), int(onWindow.size())))
            << "the pages differ";
        for (const QString& sql : std::as_const(windowStatements))
            EXPECT_FALSE(sql.contains(QLatin1String("Varieties"))) << sql.toStdString();
    }
    CPreviewPage end(loop.m_printer);
    printtest::DrawPage(end, info, 1, [&](CDC& dc, CPrintInfo& job) { list->OnEndPrinting(&dc, &job); });
}

TEST_F(ValueListPrint, ThePrintedFileHoldsEveryRowInTheListsOrderWithItsPrice)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("values.pdf"));
    PrintToPdf(path);
    ASSERT_TRUE(QFileInfo::exists(path));
    const QString text = PdfText(path);
    // Each row's Pick number, in the list's order, and its VF price
    // on every third variety (the other prices empty).
    qint32 next = kFirstBulk + kBulk - 1;
    int rows = 0;
    const QRegularExpression number(QStringLiteral("^\\s*P(\\d{5})\\s"));
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        const QRegularExpressionMatch match = number.match(line);
        if (!match.hasMatch())
            continue;
        EXPECT_EQ(match.captured(1).toInt(), next) << line.toStdString();
        EXPECT_EQ(line.contains(QStringLiteral("40.00")), (next - kFirstBulk) % 3 == 0) << line.toStdString();
        --next;
        ++rows;
    }
    EXPECT_EQ(rows, kBulk);
    EXPECT_TRUE(text.contains(QStringLiteral("40.00")));
    EXPECT_TRUE(text.contains(QStringLiteral("----")));
}

TEST_F(ValueListPrint, AFailureBesideTheWindowIsToldOnceAndLeavesNoFile)
{
    // The rows' varieties are gone once the job is laid out.
    ASSERT_NO_FATAL_FAILURE(Exec(QStringLiteral("DROP TABLE [Varieties]")));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("values.pdf"));
    const DaoErrorReporter previous =
        SetDaoErrorReporter([](const QString& text, unsigned type) { return AfxMessageBox(text, type); });
    PrintToPdf(path, [&] { m_prompts.AnswerMessage(IDOK, QStringLiteral("Varieties")); });
    SetDaoErrorReporter(previous);
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_EQ(testsupport::MessageTexts(m_prompts).size(), 1);
}

} // namespace
} // namespace catalogtest
