// A multi-page print job without a document or view: the printer dialog, an
// output file when printing to a file, the document, the "Printing" status
// box with Cancel, the page hooks once per page, and the end or abort of the
// document. Subclasses supply the hooks (the list printer, the view print
// loop).
#pragma once

#include "display/dc.h"
#include "display/printing.h"

#include <QString>
#include <functional>
#include <memory>

class CPaintThread;
class CPrintStatus;
class QPrinter;
namespace printqueues {
class IPrintQueues;
}
class QWidget;

class CPrinterJob : public IPrintLoop
{
public:
    // The framework's texts of a job.
    static constexpr const char* kPageDescription = "Page %u\nPages %u-%u\n";
    static constexpr const char* kPortOn = "on %1";
    static constexpr const char* kPortTo = "to %1";
    static constexpr const char* kOutputFileName = "Output.pdf";
    static constexpr const char* kOutputFilter = "PDF Files (*.pdf)|*.pdf|All Files (*.*)|*.*||";
    static constexpr const char* kOutputTitle = "Print to File";
    static constexpr const char* kCannotStart = "Could not start print job.";
    // The status box's caption, with the job's title.
    static constexpr const char* kStatusCaption = "Stampa di %s in corso ..";
    // The status box is brought up to date at most this often (and for the
    // first and the last page).
    static constexpr int kStatusEveryMs = 100;

    CPrinterJob();
    ~CPrinterJob() override;
    CPrinterJob(const CPrinterJob&) = delete;
    CPrinterJob& operator=(const CPrinterJob&) = delete;

    // Runs the whole job. A BeginPrinting that clears the information's
    // m_bContinuePrinting ends the job before the document starts; a hook
    // that sets m_bAbort ends it there, the document aborted.
    virtual void Print();
    virtual void PrintPage(CDC* pDC, CPrintInfo* pInfo) {}
    virtual void EndPrinting(CDC* pDC, CPrintInfo* pInfo) {}
    virtual void BeginPrinting(CDC* pDC, CPrintInfo* pInfo) {}
    // True at once when bSkipDialog is set, else DoPreparePrinting.
    virtual bool PreparePrinting(CPrintInfo* pInfo, bool bSkipDialog);

    // Runs the printer dialog (the information's own, else the standard one)
    // for the page range; false when it is not confirmed or leaves no usable
    // printer.
    bool DoPreparePrinting(CPrintInfo* pInfo) override;
    // Continue while the last page is known or this is page 1.
    void ContinuePrinting(CDC* pDC, CPrintInfo* pInfo);
    // Lets the status box work while a page prints; false once the user
    // cancelled (or the application is closing).
    bool AbortProc(CDC* pDC, int code);

    // The time-left text of the status box for the count-th of total pages
    // with an average time per page.
    static QString TimeLeftText(unsigned total, unsigned count, unsigned averageMilliseconds);

    // The printer the job prints on: the application's settings when the
    // job starts; a subclass or test may change it before Print.
    QPrinter& GetPrinter();
    // The status box while the job prints, else null.
    CPrintStatus* GetStatusDialog() const { return m_pStatus.get(); }

    QWidget* m_pParentWnd = nullptr;
    QString m_strTitle = QStringLiteral("senza nome");
    // The collection file the program has open: a PDF is never printed into
    // it or a file kept beside it (empty: none open).
    QString m_strOpenCollection;
    // The print system asked whether a printer's queue takes the job before
    // anything is sent to it (a test puts its own answers here).
    const printqueues::IPrintQueues* m_pQueues;
    int m_nSpare = 0;

protected:
    // Milliseconds since some fixed point; tests replace the clock.
    virtual qint64 ElapsedMilliseconds() const;

public:
    // Asks for the output file of printer, which prints to a file; false when
    // cancelled, or when the file is the open collection or one kept beside
    // it (refused, naming the file, before anything is written).
    static bool ChooseOutputFile(QPrinter& printer, const QString& openCollection);

private:
    // Paints the pages from first up to end (not included) with the
    // information's pages beside the window, while the status box turns;
    // painted hears each page done, on the window's thread. firstPage is
    // cleared once a page started. False when the run stopped: a Cancel,
    // a page the printer refused, or a failure (reported, m_bAbort set).
    bool PaintBeside(CDC& dc, CPrintInfo& info, unsigned first, unsigned end, bool& firstPage,
                     const std::function<void(unsigned)>& painted);

    // The main window the job disables while it prints.
    static QWidget* MainWindow();

    std::unique_ptr<QPrinter> m_pPrinter;
    std::unique_ptr<CPrintStatus> m_pStatus;
    // The thread that paints pages beside the window, while the document
    // that holds its fonts is open.
    std::unique_ptr<CPaintThread> m_pPaintThread;
};
