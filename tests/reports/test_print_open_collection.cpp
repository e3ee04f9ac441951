// Printing to a PDF file never goes into the collection file the program has
// open, under any of its names, nor into a file kept beside it: the file is
// refused, naming it, before the job starts.

#include "platform/ui/scriptedprompts.h"
#include "reports/appprinter.h"
#include "reports/page.h"
#include "reports/viewprint.h"
#include "support/opencollectionfile.h"
#include "support/testsession.h"

#include <QDir>
#include <QFile>
#include <QPrinter>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

// A one-page view that logs which print steps ran, so a refused job (only "prepare") can be told
// from one that printed ("prepare begin print").
class OnePageView : public IPrintView
{
public:
    QStringList log;

    // One page at most, and returning true lets the job go on to ask for the output file, where
    // the refusal happens.
    bool OnPreparePrinting(CPrintInfo* pInfo) override
    {
        log << QStringLiteral("prepare");
        pInfo->SetMaxPage(1);
        return true;
    }
    void OnBeginPrinting(CDC*, CPrintInfo*) override { log << QStringLiteral("begin"); }
    void OnPrint(CDC* pDC, CPrintInfo* pInfo) override
    {
        log << QStringLiteral("print");
        // Prints the current page number so an accepted job writes real content to its PDF.
        CPage page(pInfo->m_rectDraw, pDC);
        page.PrintLine(1.0, 1.0, kPrintLeft, 14, "Sheet %u", {pInfo->m_nCurPage});
    }
};

// Installs a high-resolution PDF QPrinter as the app printer for the test's lifetime and clears it
// on destruction, so later tests do not inherit it.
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

TEST(PrintIntoOpenCollection, IsRefusedByEveryNameBeforeTheJobStarts)
{
    // Declared first so the PDF printer is installed before any print call and cleared only after
    // every other local is destroyed.
    AppPdfPrinter app;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    testsupport::OpenCollectionNames names;
    // Creates the collection file in the temporary folder together with its other names: a
    // subfolder "out", a symbolic link and a hard link; a failed assertion inside the helper stops
    // the test here.
    ASSERT_NO_FATAL_FAILURE(testsupport::MakeOpenCollectionNames(
        dir.path(), QStringLiteral("out"), QStringLiteral("link.pdf"), QStringLiteral("hard.pdf"), names));
    const QString& live = names.live;
    const QString& out = names.out;
    const QString& link = names.link;
    const QString& hard = names.hard;
    struct Case
    {
        const char* what;
        QString target;
        bool own; // the file itself, else a file kept beside it
    };
    // The first three cases are one file under three names; the last two are names formed by
    // adding a suffix to the collection's path.
    const Case cases[] = {
        {"the file itself", live, true},
        {"a link to it", link, true},
        {"a hard link to it", hard, true},
        {"its journal", live + QStringLiteral("-journal"), false},
        {"its shared memory file", live + QStringLiteral("-shm"), false},
    };
    // Snapshot taken once; no case may change the collection file's bytes.
    const QByteArray before = testsupport::FileBytes(live);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Listings taken before each case, so any file a case creates in either folder shows as a
        // difference.
        const QStringList folderBefore = testsupport::FolderEntries(dir.path());
        const QStringList outBefore = testsupport::FolderEntries(out);
        // Fresh script per case: the save dialog answers with the target, then the refusal message
        // is acknowledged with OK.
        ScopedScriptedPrompts prompts;
        prompts.AnswerSaveFile(c.target);
        prompts.AnswerMessage(IDOK);
        OnePageView view;
        PrintView(&view, QStringLiteral("Notes"), live);
        // Only "prepare" ran, so the refusal came after OnPreparePrinting and before
        // OnBeginPrinting.
        EXPECT_EQ(view.log.join(u' '), QStringLiteral("prepare"));
        EXPECT_EQ(prompts.Questions().size(), 2);
        const QString expected =
            c.own ? QStringLiteral("Nothing was printed into %1: it is the collection file Marrowdale has "
                                   "open (%2). Choose another file.")
                  : QStringLiteral("Nothing was printed into %1: the collection file Marrowdale has open "
                                   "(%2) keeps it beside it. Choose another file.");
        // Guards last() on an empty list; the size check above already reports that failure.
        if (!prompts.Questions().isEmpty()) {
            // %1 is the name chosen and %2 the open collection's path; for the link case, for
            // example, the message names the link, then the live path.
            EXPECT_EQ(prompts.Questions().last().text, expected.arg(c.target, live));
        }
        EXPECT_EQ(testsupport::FileBytes(live), before);
        EXPECT_EQ(testsupport::FolderEntries(dir.path()), folderBefore);
        EXPECT_EQ(testsupport::FolderEntries(out), outBefore);
    }
    // Another file is printed as before.
    const QString other = QDir(out).filePath(QStringLiteral("other.pdf"));
    // No message answer is scripted here: another file passes the check, and a refusal would reach
    // the failure handler.
    ScopedScriptedPrompts prompts;
    prompts.AnswerSaveFile(other);
    OnePageView view;
    PrintView(&view, QStringLiteral("Notes"), live);
    EXPECT_EQ(view.log.join(u' '), QStringLiteral("prepare begin print"));
    // The "%PDF" header shows a PDF was really written.
    EXPECT_TRUE(testsupport::FileBytes(other).startsWith("%PDF"));
    EXPECT_EQ(testsupport::FileBytes(live), before);
}

} // namespace
