// The printer job's print loop.

#include "reports/printerjob.h"

#include "data/file/outputtarget.h"
#include "platform/core/beside.h"
#include "platform/ui/forwardprogress.h"
#include "platform/ui/prompt.h"
#include "reports/appprinter.h"
#include "reports/modal.h"
#include "reports/paintthread.h"
#include "reports/printqueues.h"
#include "reports/printstatus.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMainWindow>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProgressBar>
#include <algorithm>
#include <atomic>
#include <chrono>

// Print checks each printer against this queue list before drawing a job.
CPrinterJob::CPrinterJob() : m_pQueues(&printqueues::CupsQueues()) {}
CPrinterJob::~CPrinterJob() = default;

QPrinter& CPrinterJob::GetPrinter()
{
    // The printer is made at its first use and kept for the job's life.
    if (!m_pPrinter)
        m_pPrinter = MakeJobPrinter();
    return *m_pPrinter;
}

qint64 CPrinterJob::ElapsedMilliseconds() const
{
    // Only differences are read: any clock that never goes back will do.
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// The first visible main window, which is kept disabled while pages print.
QWidget* CPrinterJob::MainWindow()
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (qobject_cast<QMainWindow*>(widget) && widget->isVisible())
            return widget;
    return nullptr;
}

bool CPrinterJob::PreparePrinting(CPrintInfo* pInfo, bool bSkipDialog)
{
    // Skipping the dialog answers true and leaves the page range as the caller set it.
    return bSkipDialog || DoPreparePrinting(pInfo);
}

bool CPrinterJob::DoPreparePrinting(CPrintInfo* pInfo)
{
    QPrinter& printer = GetPrinter();
    // A maximum below the minimum is raised to it, so the range holds at least one page.
    if (pInfo->GetMaxPage() < pInfo->GetMinPage())
        pInfo->SetMaxPage(pInfo->GetMinPage());
    // The whole document is offered until a range is chosen.
    pInfo->SetFromPage(pInfo->GetMinPage());
    pInfo->SetToPage(pInfo->GetMaxPage());

    bool confirmed = false;
    // A dialog supplied with the information takes the place of the standard print dialog.
    if (pInfo->m_pPD) {
        confirmed = pInfo->m_pPD->DoModal(printer, *pInfo);
    } else {
        QPrintDialog dialog(&printer, m_pParentWnd);
        dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
        dialog.setMinMax(int(pInfo->GetMinPage()), int(pInfo->GetMaxPage()));
        confirmed = RunModalDialog(dialog) == QDialog::Accepted;
        // Only an explicit range with a first page above 0 replaces the whole document.
        if (confirmed && printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
            pInfo->SetFromPage(unsigned(printer.fromPage()));
            pInfo->SetToPage(unsigned(printer.toPage()));
        }
    }
    if (!confirmed)
        return false;
    // A real printer that cannot be used stops the job; output to a file does not need one.
    if (printer.outputFormat() == QPrinter::NativeFormat && !printer.isValid())
        return false;
    pInfo->m_bPrintToFile = printer.outputFormat() == QPrinter::PdfFormat;
    pInfo->m_nNumPreviewPages = 1;
    pInfo->m_strPageDesc = QString::fromLatin1(kPageDescription);
    return true;
}

void CPrinterJob::ContinuePrinting(CDC* pDC, CPrintInfo* pInfo)
{
    // A document that has not told its last page prints only its first; one with a known last page
    // goes on.
    pInfo->m_bContinuePrinting = pInfo->GetMaxPage() != CPrintInfo::kUnknownPage || pInfo->m_nCurPage == 1;
}

bool CPrinterJob::AbortProc(CDC* pDC, int code)
{
    // Events are let through so that Cancel can be clicked; a job that is already aborted lets
    // none.
    if (!CPrintStatus::IsAborted())
        QCoreApplication::processEvents();
    // An application shutting down stops the job.
    if (QCoreApplication::closingDown())
        return false;
    return !CPrintStatus::IsAborted();
}

QString CPrinterJob::TimeLeftText(unsigned total, unsigned count, unsigned averageMilliseconds)
{
    // Pages left, counting the current one, times the average: total 10, count 4 and 1500 ms give
    // 7 * 1500 / 1000 = 10 seconds.
    const unsigned seconds = unsigned(quint64(total - count + 1) * averageMilliseconds / 1000);
    // More than a minute is told in minutes and seconds: 200 seconds is 3 and 20.
    if (seconds > 60)
        return PrintFormat(QStringLiteral("%d minuti, %d secondi"), {seconds / 60, seconds % 60});
    // A one-page job of a minute or less shows no time left.
    if (total > 1)
        return seconds == 0 ? QStringLiteral("??") : PrintFormat(QStringLiteral("%d secondi"), {seconds});
    return {};
}

bool CPrinterJob::ChooseOutputFile(QPrinter& printer, const QString& openCollection)
{
    FileDialogRequest request;
    request.title = QString::fromLatin1(kOutputTitle);
    // The last file chosen is offered again.
    request.fileName =
        printer.outputFileName().isEmpty() ? QString::fromLatin1(kOutputFileName) : printer.outputFileName();
    request.filter = QString::fromLatin1(kOutputFilter);
    request.defaultExt = QStringLiteral("pdf");
    request.overwritePrompt = true;
    request.help = HelpContext::PrintSetup;
    const FileDialogResult result = Prompts().GetSaveFileName(request);
    if (!result.accepted || result.path.isEmpty())
        return false;
    // A target refused for the open collection gives its reason and stops the job; an empty reason
    // lets it go on.
    if (const QString why = RefusalOfOutputTarget(openCollection, result.path, OutputKind::Print);
        !why.isEmpty()) {
        Prompts().MessageBox(why, QStringLiteral("Marrowdale"), MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    // The file is written as PDF from now on.
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(result.path);
    return true;
}

void CPrinterJob::Print()
{
    CPrintInfo info;
    info.m_pLoop = this;
    QPrinter& printer = GetPrinter();
    if (!PreparePrinting(&info, false))
        return;
    // PDF output is how the print dialog tells that the job goes to a file.
    const bool toFile = printer.outputFormat() == QPrinter::PdfFormat;
    if (toFile && !ChooseOutputFile(printer, m_strOpenCollection))
        return;
    // The printer's answer to the job is lost on the way: a queue that would
    // refuse it is told before the job is drawn.
    if (!toFile) {
        if (const QString why = printqueues::QueueRefusal(*m_pQueues, printer.printerName());
            !why.isEmpty()) {
            Prompts().MessageBox(why, QStringLiteral("Marrowdale"), MB_OK | MB_ICONEXCLAMATION);
            return;
        }
    }

    printer.setDocName(m_strTitle);
    QString port;
    QString device = printer.printerName();
    // The status box names the file for a file job, and the printer's location, or else its name,
    // for a printer.
    if (toFile) {
        port = QString::fromLatin1(kPortTo).arg(QDir::toNativeSeparators(printer.outputFileName()));
        if (device.isEmpty())
            device = QStringLiteral("PDF");
    } else {
        const QString location = QPrinterInfo::printerInfo(device).location();
        port = QString::fromLatin1(kPortOn).arg(location.isEmpty() ? device : location);
    }

    CDC dc;
    dc.AttachDevice(&printer, true);
    // The whole printable area in the device context's logical units.
    info.m_rectDraw = dc.DPtoLP(QRect(0, 0, dc.GetDeviceCaps(HORZRES), dc.GetDeviceCaps(VERTRES)));
    BeginPrinting(&dc, &info);
    // BeginPrinting may end the job before any page, with nothing shown.
    if (!info.m_bContinuePrinting || info.m_bAbort) {
        EndPrinting(&dc, &info);
        dc.Detach();
        return;
    }

    QWidget* mainWindow = MainWindow();
    // The document cannot be changed while its pages print; finish enables the window again.
    if (mainWindow)
        mainWindow->setEnabled(false);
    m_pStatus = std::make_unique<CPrintStatus>(m_pParentWnd);
    m_pStatus->setWindowTitle(PrintFormat(QString::fromLatin1(kStatusCaption), {m_strTitle}));
    m_pStatus->m_pPrinting->setText(PrintFormat(m_pStatus->m_pPrinting->text(), {m_strTitle, device, port}));
    m_pStatus->show();
    // Lets the status box paint before the first page starts.
    QCoreApplication::processEvents();

    // Undoes the setup once the status box is up: enables the window, ends the printing, closes
    // the box and releases the device context, in that order.
    auto finish = [&] {
        if (mainWindow)
            mainWindow->setEnabled(true);
        EndPrinting(&dc, &info);
        m_pStatus.reset();
        dc.Detach();
    };

    QPainter painter;
    // A printer that will not start the document is reported only after the job has been undone.
    if (!painter.begin(&printer)) {
        finish();
        AfxMessageBox(QString::fromLatin1(kCannotStart));
        return;
    }
    dc.Attach(&painter, true);

    // The range, each end held to the document's pages; printed backwards
    // when it runs backwards.
    auto clampPage = [&info](unsigned page) {
        // With pages 1 to 20, a range of 0 to 25 becomes 1 to 20.
        return std::min(std::max(page, info.GetMinPage()), info.GetMaxPage());
    };
    const unsigned start = clampPage(info.GetFromPage());
    unsigned end = clampPage(info.GetToPage());
    // From 8 to 3 gives a step of -1 and an end of 2, one past the last page in the direction
    // printed: 6 pages.
    const int step = end >= start ? 1 : -1;
    // An unknown last page stays as the sentinel, and ContinuePrinting decides when to stop.
    if (end != CPrintInfo::kUnknownPage)
        end = unsigned(int(end) + step);
    const unsigned total = unsigned(std::abs(int(end) - int(start)));

    // Pages done over pages known: a last page told while printing makes the
    // count grow, and the bar never goes back.
    const bool totalKnown = end != CPrintInfo::kUnknownPage;
    ForwardProgress forward;
    m_pStatus->m_pProgress->setRange(0, ForwardProgress::kScale);
    m_pStatus->m_pProgress->setValue(0);
    const QString pageTemplate = m_pStatus->m_pPage->text();
    const qint64 startTime = ElapsedMilliseconds();
    unsigned average = 0;
    unsigned count = 0;
    qint64 told = startTime;
    bool error = false;
    bool firstPage = true;

    // The status box's lines for the count-th page; told a few times a
    // second, for the first and for the last page.
    auto showPage = [&](unsigned page) {
        qint64 known = total;
        if (!totalKnown) {
            // One more page may follow until the document tells its last.
            known = info.GetMaxPage() != CPrintInfo::kUnknownPage ? qint64(info.GetMaxPage()) - start + 1
                                                                  : qint64(count) + 1;
        }
        // With nothing known to print, the bar goes straight to its end.
        const int shown = total ? forward.Advance(count, known) : forward.Finish();
        // Painting the box for every page of a long job costs as much as a page.
        const qint64 now = ElapsedMilliseconds();
        // Told for the first page, for the last page, and otherwise at most once per
        // kStatusEveryMs.
        const bool tell = count == 1 || unsigned(int(page) + step) == end || now - told >= kStatusEveryMs;
        if (tell) {
            m_pStatus->m_pProgress->setValue(shown);
            m_pStatus->m_pPercent->setText(
                PrintFormat(QStringLiteral("%d %%"), {unsigned(ForwardProgress::Percent(shown))}));
        }
        return tell;
    };
    // Without a time left the plain count is shown. The box is repainted at once, since no events
    // may be processed before the next page.
    auto tellPage = [&] {
        const QString timeLeft = TimeLeftText(total, count, average);
        m_pStatus->m_pPage->setText(timeLeft.isEmpty()
                                        ? PrintFormat(QStringLiteral("Page %d of %d"), {count, total})
                                        : PrintFormat(pageTemplate, {count, total, timeLeft}));
        m_pStatus->repaint();
        told = ElapsedMilliseconds();
    };
    auto nextOf = [step](unsigned page) { return unsigned(int(page) + step); };

    for (unsigned page = start; page != end; page = nextOf(page)) {
        // Only with a known end: a run of pages that the beside painter takes, from here up to the
        // last in a row, is painted in one go.
        if (totalKnown && info.m_pBeside && info.m_pBeside->Paints(page)) {
            // The pages that follow and paint without the view, in one run
            // beside the window.
            unsigned last = page;
            while (nextOf(last) != end && info.m_pBeside->Paints(nextOf(last)))
                last = nextOf(last);
            error = !PaintBeside(dc, info, page, nextOf(last), firstPage, [&](unsigned painted) {
                ++count;
                if (showPage(painted))
                    tellPage();
                average = unsigned((ElapsedMilliseconds() - startTime) / count);
            });
            if (error)
                break;
            // The loop's step then moves past the run.
            page = last;
            continue;
        }
        info.m_nCurPage = page;
        ++count;
        const bool tell = showPage(page);
        // Checked before the page, so a document that has not told its last page stops after its
        // first.
        ContinuePrinting(&dc, &info);
        if (!info.m_bContinuePrinting)
            break;
        if (tell)
            tellPage();
        info.m_rectDraw = dc.DPtoLP(QRect(0, 0, dc.GetDeviceCaps(HORZRES), dc.GetDeviceCaps(VERTRES)));

        // Every page but the document's first needs a new sheet; a printer that refuses one ends
        // the job as failed.
        if (!firstPage && !printer.newPage()) {
            error = true;
            break;
        }
        firstPage = false;
        ContinuePrinting(&dc, &info);
        // Each page starts from the same device context state, whatever the last page left.
        dc.SaveDC();
        PrintPage(&dc, &info);
        // Cancel in the status box and an abort set by the page both end the job as failed.
        const bool go = AbortProc(&dc, 0) && !info.m_bAbort;
        dc.RestoreDC(-1);
        if (!go) {
            error = true;
            break;
        }
        // The average over every page so far feeds the time left.
        average = unsigned((ElapsedMilliseconds() - startTime) / count);
    }

    // A failed job is aborted at the printer rather than sent in part.
    auto endDocument = [&] {
        if (error)
            printer.abort();
        painter.end();
    };
    // A paint thread is left over only when pages were painted beside the window.
    if (m_pPaintThread) {
        // The fonts of the pages painted beside are written with the
        // document's end, on the thread that owns them.
        const beside::Outcome ended = m_pPaintThread->Run(endDocument, &beside::TurnHeld);
        m_pPaintThread.reset();
        if (ended.failure)
            error = true;
    } else {
        endDocument();
    }
    // A cancelled or failed job leaves no file behind.
    if (error && toFile)
        QFile::remove(printer.outputFileName());
    // The same undoing as on every other way out.
    finish();
}

bool CPrinterJob::PaintBeside(CDC& dc, CPrintInfo& info, unsigned first, unsigned end, bool& firstPage,
                              const std::function<void(unsigned)>& painted)
{
    QPrinter& printer = GetPrinter();
    const int step = end >= first ? 1 : -1;
    // The worker counts finished pages here; the window's thread only reads the count.
    std::atomic<unsigned> done{0};
    std::atomic<bool> stop{false};
    unsigned told = 0;
    // Tells each finished page once and in order: from page 5 upward, with 3 done and 1 told,
    // pages 6 and 7 are told.
    auto tellDone = [&] {
        for (const unsigned now = done; told < now; ++told)
            painted(unsigned(int(first) + step * int(told)));
    };
    bool pageRefused = false;
    // Whether the document already has a page, so that only its very first goes without a new
    // sheet.
    bool started = !firstPage;
    const std::shared_ptr<IPagesBeside> pages = info.m_pBeside;
    // The worker owns the painter, the printer and the information until
    // the run ends; the window's thread reads only the count of pages done.
    if (!m_pPaintThread)
        m_pPaintThread = std::make_unique<CPaintThread>();
    const beside::Outcome outcome = m_pPaintThread->Run(
        [&] {
            // The stop flag is checked before each page, so a page once begun is finished.
            for (unsigned page = first; page != end && !stop; page = unsigned(int(page) + step)) {
                info.m_nCurPage = page;
                info.m_rectDraw =
                    dc.DPtoLP(QRect(0, 0, dc.GetDeviceCaps(HORZRES), dc.GetDeviceCaps(VERTRES)));
                if (started && !printer.newPage()) {
                    pageRefused = true;
                    return;
                }
                started = true;
                dc.SaveDC();
                // The device context's state is put back before a failure goes on, so that saves
                // and restores stay paired.
                try {
                    pages->Paint(&dc, &info);
                } catch (...) {
                    dc.RestoreDC(-1);
                    throw;
                }
                dc.RestoreDC(-1);
                ++done;
            }
        },
        [&] {
            // Brings the status box up to date, lets input in, and answers false once the job is
            // cancelled or the application is closing.
            tellDone();
            beside::TurnEvents(beside::Input::Let);
            return !CPrintStatus::IsAborted() && !QCoreApplication::closingDown();
        },
        [&] { stop = true; });
    tellDone();
    // The caller's next page needs a new sheet only if one was started here.
    firstPage = !started;
    // A page that failed aborts the job and is reported by the beside painter.
    if (outcome.failure) {
        info.m_bAbort = true;
        pages->Report(outcome.failure);
        return false;
    }
    // A Cancel after the last page came too late: every page is there.
    const unsigned wanted = unsigned(std::abs(int(end) - int(first)));
    // Pages 3 up to an end of 8 want 5 done; a refused sheet fails the run even when the count is
    // right.
    return !pageRefused && done == wanted;
}
