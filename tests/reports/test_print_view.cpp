// The views' print loop: the hooks in order, pages read back from the PDF,
// and the print preview with its pages and the focus on Print.

#include "platform/ui/scriptedprompts.h"
#include "reports/appprinter.h"
#include "reports/modal.h"
#include "reports/ovprintdlg.h"
#include "reports/page.h"
#include "reports/previewview.h"
#include "reports/printengine.h"
#include "reports/viewprint.h"
#include "support/testsession.h"
#include "test_print_support.h"

#include <QApplication>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// A print dialog that shows nothing: each DoModal adds one to a counter the caller owns and
// answers with the fixed accept flag, so a test can count how many dialogs the print loop asked
// for and choose whether the job goes on.
class ScriptedDialog : public IPrintDialog
{
public:
    explicit ScriptedDialog(bool accept, int* shown) : m_accept(accept), m_shown(shown) {}
    bool DoModal(QPrinter&, CPrintInfo&) override
    {
        // The counter lives outside the dialog because the view hands the dialog to CPrintInfo's
        // m_pPD, which owns it.
        ++*m_shown;
        return m_accept;
    }

private:
    bool m_accept;
    int* m_shown;
};

// A view of three pages that logs its hooks.
class LoggingView : public IPrintView
{
public:
    // Each hook appends one word, so the joined log spells out the call order, for three pages
    // "prepare begin dc1 print1 dc2 print2 dc3 print3 end".
    QStringList log;
    // What the scripted dialog answers; false makes the prepare step fail, so the log stops at
    // "prepare".
    bool accept = true;
    int dialogs = 0;

    bool OnPreparePrinting(CPrintInfo* pInfo) override
    {
        log << QStringLiteral("prepare%1").arg(pInfo->m_bPreview ? " preview" : "");
        // Three pages bound the loop: dc and print run for pages 1 to 3, then end.
        pInfo->SetMaxPage(3);
        // Set before DoPreparePrinting so the dialog it shows is this counted one; the tests
        // expect exactly one dialog per print or preview.
        pInfo->m_pPD = std::make_unique<ScriptedDialog>(accept, &dialogs);
        return DoPreparePrinting(pInfo);
    }
    void OnBeginPrinting(CDC*, CPrintInfo*) override { log << QStringLiteral("begin"); }
    void OnPrepareDC(CDC*, CPrintInfo* pInfo) override
    {
        log << QStringLiteral("dc%1").arg(pInfo->m_nCurPage);
    }
    void OnPrint(CDC* pDC, CPrintInfo* pInfo) override
    {
        log << QStringLiteral("print%1").arg(pInfo->m_nCurPage);
        // Each page draws "Sheet N" in its drawing rectangle, so the PDF text of page N can be
        // searched for it.
        CPage page(pInfo->m_rectDraw, pDC);
        page.PrintLine(1.0, 1.0, kPrintLeft, 14, "Sheet %u", {pInfo->m_nCurPage});
    }
    void OnEndPrinting(CDC*, CPrintInfo*) override { log << QStringLiteral("end"); }
};

// Installs a high-resolution PDF printer as the application printer for as long as the object
// lives; the destructor clears it so later tests start without one.
class AppPdfPrinter
{
public:
    AppPdfPrinter()
    {
        auto printer = std::make_shared<QPrinter>(QPrinter::HighResolution);
        printer->setOutputFormat(QPrinter::PdfFormat);
        SetAppPrinter(printer);
    }
    ~AppPdfPrinter() { SetAppPrinter(nullptr); }
};

} // namespace

TEST(ViewPrint, HooksRunInOrderAndPagesPrint)
{
    AppPdfPrinter app;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("view.pdf"));
    ScopedScriptedPrompts prompts;
    // The save-file prompt answered with this path decides where the PDF goes; PendingAnswers
    // being 0 afterwards shows the prompt was actually asked.
    prompts.AnswerSaveFile(path);
    LoggingView view;
    PrintView(&view, QStringLiteral("Notes"), QString());
    EXPECT_EQ(view.log.join(' '), QStringLiteral("prepare begin dc1 print1 dc2 print2 dc3 print3 end"));
    EXPECT_EQ(view.dialogs, 1);
    ASSERT_EQ(printtest::PdfPageCount(path), 3);
    EXPECT_TRUE(printtest::PdfText(path, 3).contains(QStringLiteral("Sheet 3")));
    EXPECT_EQ(prompts.PendingAnswers(), 0);
}

TEST(ViewPrint, CancelledDialogEndsBeforeTheJob)
{
    AppPdfPrinter app;
    ScopedScriptedPrompts prompts;
    LoggingView view;
    view.accept = false;
    PrintView(&view, QStringLiteral("Notes"), QString());
    // A refused dialog ends right after prepare: no begin, no pages, no end, and no save-file
    // question is asked.
    EXPECT_EQ(view.log.join(' '), QStringLiteral("prepare"));
    EXPECT_TRUE(prompts.Questions().isEmpty());
}

TEST(ViewPrint, PreviewShowsThePagesWithTheFocusOnPrint)
{
    AppPdfPrinter app;
    LoggingView view;
    int previewPages = -1;
    bool printFocused = false;
    // The runner is handed the preview dialog instead of running it modally: it shows it, lets
    // events settle twice, reads the page count and focus, then rejects it.
    ScopedModalDialogRunner runner([&](QDialog& dialog) {
        auto* preview = qobject_cast<CPhonePreviewView*>(&dialog);
        EXPECT_NE(preview, nullptr);
        if (!preview)
            return int(QDialog::Rejected);
        preview->show();
        QApplication::processEvents();
        QApplication::processEvents();
        previewPages = preview->PageCount();
        printFocused = preview->PrintButton() && preview->focusWidget() == preview->PrintButton();
        // The last page is drawn when it is shown.
        preview->ShowPage(3);

        preview->hide();
        return int(QDialog::Rejected);
    });
    EXPECT_TRUE(PrintPreviewView(&view, QString()));
    EXPECT_EQ(previewPages, 3);
    EXPECT_TRUE(printFocused);
    EXPECT_EQ(view.dialogs, 1);
    // Preview sets m_bPreview before prepare, which is why the first word is "prepare preview",
    // and the same one dialog is still asked for.
    EXPECT_EQ(view.log.first(), QStringLiteral("prepare preview"));
    EXPECT_EQ(view.log.last(), QStringLiteral("end"));
    EXPECT_TRUE(view.log.contains(QStringLiteral("print3")));
}

// The preview draws a page when it is shown, not every page as it opens:
// Ctrl+End shows the last page, drawn then, and the pages between are not.
TEST(ViewPrint, PreviewDrawsAPageWhenItIsShown)
{
    AppPdfPrinter app;
    LoggingView view;
    QStringList opened;
    QStringList atTheEnd;
    ScopedModalDialogRunner runner([&](QDialog& dialog) {
        dialog.show();
        QApplication::processEvents();
        QApplication::processEvents();
        opened = view.log;
        // Ctrl+End jumps to the last page; afterwards the log holds print3 but still no print2, so
        // pages skipped over are never drawn.
        QTest::keyClick(&dialog, Qt::Key_End, Qt::ControlModifier);
        QApplication::processEvents();
        atTheEnd = view.log;
        dialog.hide();
        return int(QDialog::Rejected);
    });
    EXPECT_TRUE(PrintPreviewView(&view, QString()));
    EXPECT_TRUE(opened.contains(QStringLiteral("print1"))) << opened.join(' ').toStdString();
    EXPECT_FALSE(opened.contains(QStringLiteral("print2"))) << opened.join(' ').toStdString();
    EXPECT_FALSE(opened.contains(QStringLiteral("print3"))) << opened.join(' ').toStdString();
    EXPECT_TRUE(atTheEnd.contains(QStringLiteral("print3"))) << atTheEnd.join(' ').toStdString();
    EXPECT_FALSE(atTheEnd.contains(QStringLiteral("print2"))) << atTheEnd.join(' ').toStdString();
}

TEST(ViewPrint, RenderStopsWhenTheLastPageIsUnknown)
{
    // Without a known last page only page 1 is drawn, as when printing.
    class OnePage : public IPrintView
    {
    public:
        int printed = 0;
        // Returns true without setting a maximum page, leaving the last page unknown to the loop.
        bool OnPreparePrinting(CPrintInfo*) override { return true; }
        void OnPrint(CDC*, CPrintInfo*) override { ++printed; }
    } view;
    QTemporaryDir dir;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath(QStringLiteral("one.pdf")));
    CPrintInfo info;
    // RenderViewPages answers the number of pages it drew, here one, matching the single OnPrint
    // call.
    EXPECT_EQ(RenderViewPages(&view, info, printer), 1);
    EXPECT_EQ(view.printed, 1);
}

TEST(ViewPrint, TheEngineAsTheLayersBelowSeeIt)
{
    {
        CPrintEngine printEngine(theSession().Context());
        IPrintEngine* engine = &printEngine;
        // A device 8.5 wide, 1 high at 100 dpi; the page the engine creates reports 8.5 back as
        // its width, and the device's LOGPIXELSY of 100.
        printtest::ImagePage device(8.5, 1.0, 100, false);
        std::unique_ptr<IPrintPage> page = engine->CreatePage(device.Rect(), &device.DC(), MM_TEXT);
        ASSERT_NE(page, nullptr);
        EXPECT_DOUBLE_EQ(page->GetPageWidth(), 8.5);
        EXPECT_EQ(engine->GetDeviceCaps(&device.DC(), LOGPIXELSY), 100);
        // With no DC the engine answers 0 for LOGPIXELSY.
        EXPECT_EQ(engine->GetDeviceCaps(nullptr, LOGPIXELSY), 0);

        // The arguments land in the dialog as its preview flag, available kind 26 and print kind
        // 30; totals start off and table format starts on.
        std::unique_ptr<IListPrintDialog> dialog = engine->CreateListPrintDialog(true, 26, 30);
        auto* dlg = dynamic_cast<COVPrintDlg*>(dialog.get());
        ASSERT_NE(dlg, nullptr);
        EXPECT_TRUE(dlg->m_bPreview);
        EXPECT_EQ(dlg->m_nAvailableKind, 26);
        EXPECT_EQ(dlg->m_nPrintKind, 30);
        EXPECT_FALSE(dialog->GetShowTotals());
        EXPECT_TRUE(dialog->IsTableFormat());
        dialog->SetTitle(QStringLiteral("Dealers"));
        EXPECT_EQ(dialog->GetTitle(), QStringLiteral("Dealers"));

        AppPdfPrinter app;
        QTemporaryDir dir;
        ScopedScriptedPrompts prompts;
        prompts.AnswerSaveFile(dir.filePath(QStringLiteral("engine.pdf")));
        LoggingView view;
        // Printing through the engine runs the same loop as PrintView, so the answered path
        // receives the view's three pages.
        engine->Print(&view, QStringLiteral("Dealers"));
        EXPECT_EQ(printtest::PdfPageCount(dir.filePath(QStringLiteral("engine.pdf"))), 3);
    }
}
