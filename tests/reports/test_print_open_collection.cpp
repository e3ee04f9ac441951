// Printing to a PDF file never goes into the collection file the program has
// open, under any of its names, nor into a file kept beside it: the file is
// refused, naming it, before the job starts.

#include "platform/ui/scriptedprompts.h"
#include "reports/appprinter.h"
#include "reports/page.h"
#include "reports/viewprint.h"
#include "support/testsession.h"

#include <QDir>
#include <QFile>
#include <QPrinter>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

class OnePageView : public IPrintView
{
public:
    QStringList log;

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
        CPage page(pInfo->m_rectDraw, pDC);
        page.PrintLine(1.0, 1.0, kPrintLeft, 14, "Sheet %u", {pInfo->m_nCurPage});
    }
};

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

QByteArray Bytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QStringList Entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

TEST(PrintIntoOpenCollection, IsRefusedByEveryNameBeforeTheJobStarts)
{
    AppPdfPrinter app;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString live = dir.filePath(QStringLiteral("QUILLDB.MDB"));
    {
        QFile f(live);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray("collection bytes that stay as they are"));
    }
    const QString out = dir.filePath(QStringLiteral("out"));
    ASSERT_TRUE(QDir().mkpath(out));
    const QString link = QDir(out).filePath(QStringLiteral("link.pdf"));
    ASSERT_TRUE(QFile::link(live, link));
    const QString hard = QDir(out).filePath(QStringLiteral("hard.pdf"));
    ASSERT_EQ(::link(QFile::encodeName(live).constData(), QFile::encodeName(hard).constData()), 0);
    struct Case
    {
        const char* what;
        QString target;
        bool own; // the file itself, else a file kept beside it
    };
    const Case cases[] = {
        {"the file itself", live, true},
        {"a link to it", link, true},
        {"a hard link to it", hard, true},
        {"its journal", live + QStringLiteral("-journal"), false},
        {"its shared memory file", live + QStringLiteral("-shm"), false},
    };
    const QByteArray before = Bytes(live);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QStringList folderBefore = Entries(dir.path());
        const QStringList outBefore = Entries(out);
        ScopedScriptedPrompts prompts;
        prompts.AnswerSaveFile(c.target);
        prompts.AnswerMessage(IDOK);
        OnePageView view;
        PrintView(&view, QStringLiteral("Notes"), live);
        EXPECT_EQ(view.log.join(u' '), QStringLiteral("prepare"));
        EXPECT_EQ(prompts.Questions().size(), 2);
        const QString expected =
            c.own ? QStringLiteral("Nothing was exported into %1: it is the collection file Marrowdale has "
                                   "open (%2). Choose another file.")
                  : QStringLiteral("Nothing was exported into %1: the collection file Marrowdale has open "
                                   "(%2) keeps it beside it. Choose another file.");
        if (!prompts.Questions().isEmpty()) {
            EXPECT_EQ(prompts.Questions().last().text, expected.arg(c.target, live));
        }
        EXPECT_EQ(Bytes(live), before);
        EXPECT_EQ(Entries(dir.path()), folderBefore);
        EXPECT_EQ(Entries(out), outBefore);
    }
    // Another file is printed as before.
    const QString other = QDir(out).filePath(QStringLiteral("other.pdf"));
    ScopedScriptedPrompts prompts;
    prompts.AnswerSaveFile(other);
    OnePageView view;
    PrintView(&view, QStringLiteral("Notes"), live);
    EXPECT_EQ(view.log.join(u' '), QStringLiteral("prepare begin print"));
    EXPECT_TRUE(Bytes(other).startsWith("%PDF"));
    EXPECT_EQ(Bytes(live), before);
}

} // namespace
