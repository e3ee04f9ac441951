// Writing the output with the program's progress window: the file is the one
// a quiet run writes, the bar moves a page at a time, and Cancel stops the
// output, leaves no file behind and reports nothing.
#include "platform/ui/progressdlg.h"
#include "platform/ui/scriptedprompts.h"
#include "report_fixture.h"
#include "reports/engine/outputbeside.h"
#include "reports/engine/outputprogress.h"
#include "reports/engine/shippedprojects.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QProgressBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <optional>
#include <thread>

using namespace rpt;
using namespace rtest;

namespace {

struct Target
{
    const char* id;
    const char* ext;
};

const Target kTargets[] = {
    {"PDF", "pdf"},
    {"HTML", "htm"},
    {"XLS", "xlsx"},
    {"PICTURE_PNG", "png"},
};

// What the event loop saw of the progress box while the output ran.
struct BoxWatch
{
    QList<int> positions; // each position once, in the order seen
    int upper = -1;
    int cancelAt = -1;         // presses Cancel once the bar shows this
    QStringList filesAtCancel; // the output's files on disk at that moment
};

// Holds the drawing worker at each page it begins until the window has told
// the progress that page (or Release), so the pages come one a turn: a
// worker ahead of the turns has the window tell only the latest page.
class OnePageATurn
{
public:
    // onTold runs on the window at each page told.
    explicit OnePageATurn(std::function<void(int page)> onTold = {})
    {
        COutputProgress::SetPageHookForTests([this, onTold = std::move(onTold)](int page) {
            if (onTold)
                onTold(page);
            m_told = std::max(m_told.load(), page);
        });
        COutputBeside::SetPageBegunHookForTests([this](int pages) {
            // A minute at most, should the window never tell it.
            const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(1);
            while (m_told < pages && !m_released && std::chrono::steady_clock::now() < end)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        });
    }
    ~OnePageATurn()
    {
        COutputBeside::SetPageBegunHookForTests({});
        COutputProgress::SetPageHookForTests({});
    }
    OnePageATurn(const OnePageATurn&) = delete;
    OnePageATurn& operator=(const OnePageATurn&) = delete;

    // The window will tell no more (Cancel was pressed): the worker goes on.
    void Release() { m_released = true; }

private:
    std::atomic<int> m_told{-1};
    std::atomic<bool> m_released{false};
};

class OutputProgress : public ::testing::TestWithParam<Target>
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        QStringList written;
        QString error;
        ASSERT_TRUE(InstallShippedProjects(m_dir.filePath(QStringLiteral("Reports")), &written, &error));
        m_window.resize(400, 300);
        m_window.show();
    }

    QString Out(const QString& name) const
    {
        return m_dir.filePath(name + QLatin1Char('.') + QLatin1String(GetParam().ext));
    }

    // The output's files in the folder of out, under any name that holds
    // out's (a file written under a hidden name of its own, or in a hidden
    // folder of its own, counts), by their paths from that folder.
    QStringList FilesOf(const QString& out) const
    {
        const QFileInfo fi(out);
        const QRegularExpression name(QRegularExpression::wildcardToRegularExpression(
            QStringLiteral("*") + fi.completeBaseName() + QStringLiteral("*.") + fi.suffix() +
            QStringLiteral("*")));
        QStringList files;
        QDirIterator it(fi.absolutePath(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            if (name.match(it.fileName()).hasMatch())
                files << fi.dir().relativeFilePath(path);
        }
        files.sort();
        return files;
    }

    // Prints notes notes through the notes list to out: quietly without a
    // window, else over the window with the box watched. Answers EndPrinting's.
    int Print(const QString& out, int notes, BoxWatch* watch, QStringList* files)
    {
        const QString project = m_dir.filePath(QStringLiteral("Reports/BankNoteList.lst"));
        const QString target = QLatin1String(GetParam().id);
        CReportJob job;
        if (watch)
            StartShownJob(job, project, kTypeList, target, out, &m_window);
        else
            StartJob(job, project, kTypeList, target, out);
        if (HasFatalFailure())
            return kJobBadArgument;
        const QList<Row> rows = NoteRows(notes);
        PushTables(job, [&](const QString& t, const Row*) {
            return t == QLatin1String("BankNote") ? rows : QList<Row>();
        });
        // Watched, each page is seen on the bar.
        std::optional<OnePageATurn> paced;
        if (watch)
            paced.emplace();
        QTimer look;
        look.setInterval(0);
        QObject::connect(&look, &QTimer::timeout, [&] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                auto* dlg = qobject_cast<CProgressDlg*>(w);
                if (!dlg || !dlg->isVisible() || !watch)
                    continue;
                int lower = 0;
                dlg->GetRange(lower, watch->upper);
                if (watch->positions.isEmpty() || watch->positions.last() != dlg->GetPos())
                    watch->positions.append(dlg->GetPos());
                if (watch->cancelAt >= 0 && dlg->GetPos() >= watch->cancelAt && !dlg->m_bCancelled) {
                    watch->filesAtCancel = FilesOf(out);
                    dlg->GetCancelButton()->click();
                    paced->Release();
                }
            }
        });
        look.start();
        const int r = job.EndPrinting(0);
        look.stop();
        paced.reset();
        m_pages = job.PageCount();
        m_error = job.LastErrorText();
        if (files)
            *files = job.OutputFiles();
        job.CloseJob();
        return r;
    }

    QTemporaryDir m_dir;
    QWidget m_window;
    int m_pages = 0;
    QString m_error;
};

// A file's content without what its format stamps at writing: the time
// and the document's identity.
QByteArray Stable(const QString& path)
{
    QByteArray bytes;
    if (path.endsWith(QLatin1String(".xlsx"))) {
        QProcess unzip;
        unzip.start(QStringLiteral("unzip"), {QStringLiteral("-p"), path});
        if (!unzip.waitForFinished(60000))
            return QByteArray("unzip did not finish");
        bytes = unzip.readAllStandardOutput();
    } else {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            return QByteArray("cannot read ") + path.toUtf8();
        bytes = f.readAll();
    }
    if (!path.endsWith(QLatin1String(".pdf")) && !path.endsWith(QLatin1String(".xlsx")))
        return bytes;
    QString text = QString::fromLatin1(bytes);
    text.replace(QRegularExpression(QStringLiteral("\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d[^<\"]*")),
                 QStringLiteral("TIME"));
    text.replace(QRegularExpression(QStringLiteral("D:\\d{14}[^)]*")), QStringLiteral("TIME"));
    text.replace(QRegularExpression(QStringLiteral("uuid:[0-9a-fA-F-]+")), QStringLiteral("UUID"));
    text.replace(QRegularExpression(QStringLiteral("/ID \\[<[0-9a-fA-F]+> <[0-9a-fA-F]+>\\]")),
                 QStringLiteral("ID"));
    return text.toLatin1();
}

} // namespace

TEST_P(OutputProgress, WritesWhatTheQuietRunWrites)
{
    QStringList quiet;
    ASSERT_EQ(Print(Out(QStringLiteral("quiet")), 200, nullptr, &quiet), kJobOk) << m_error.toStdString();
    BoxWatch watch;
    QStringList shown;
    ASSERT_EQ(Print(Out(QStringLiteral("shown")), 200, &watch, &shown), kJobOk) << m_error.toStdString();
    ASSERT_GE(m_pages, 3);
    EXPECT_FALSE(watch.positions.isEmpty()) << "no progress box while the file was written";
    ASSERT_EQ(shown.size(), quiet.size());
    ASSERT_FALSE(quiet.isEmpty());
    for (int i = 0; i < quiet.size(); ++i) {
        EXPECT_EQ(QFileInfo(shown[i]).fileName().mid(5), QFileInfo(quiet[i]).fileName().mid(5));
        const QByteArray a = Stable(quiet[i]);
        const QByteArray b = Stable(shown[i]);
        EXPECT_GT(a.size(), 100);
        EXPECT_TRUE(a == b) << quiet[i].toStdString() << " and " << shown[i].toStdString() << " differ";
    }
    EXPECT_TRUE(m_window.isEnabled());
}

// The pages are drawn on a thread of their own: while the second page is
// held there, the window turns and shows the first one done.
TEST_P(OutputProgress, ThePagesAreDrawnBesideTheWindow)
{
    const std::thread::id window = std::this_thread::get_id();
    std::atomic<int> onWindow{0};
    std::atomic<int> beside{0};
    std::atomic<bool> firstShown{false};
    std::atomic<bool> heldUntilShown{false};
    COutputProgress::SetPageHookForTests([&](int page) {
        if (page >= 1)
            firstShown = true;
    });
    COutputBeside::SetPageBegunHookForTests([&](int pages) {
        ++(std::this_thread::get_id() == window ? onWindow : beside);
        if (pages != 1)
            return;
        // Held for a minute at most, should the window never turn.
        const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(1);
        while (!firstShown && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        heldUntilShown = firstShown.load();
    });
    QStringList shown;
    const int r = Print(Out(QStringLiteral("beside")), 200, nullptr, &shown);
    COutputBeside::SetPageBegunHookForTests({});
    COutputProgress::SetPageHookForTests({});
    ASSERT_EQ(r, kJobOk) << m_error.toStdString();
    ASSERT_GE(m_pages, 3);
    EXPECT_EQ(onWindow, 0);
    EXPECT_GE(beside, m_pages - 1);
    EXPECT_TRUE(heldUntilShown) << "the window did not show a page while the next was drawn";
    ASSERT_FALSE(shown.isEmpty());
    for (const QString& file : shown)
        EXPECT_GT(QFileInfo(file).size(), 100) << file.toStdString();
}

TEST_P(OutputProgress, BarMovesAPageAtATime)
{
    BoxWatch watch;
    ASSERT_EQ(Print(Out(QStringLiteral("paged")), 200, &watch, nullptr), kJobOk) << m_error.toStdString();
    ASSERT_GE(m_pages, 3);
    EXPECT_EQ(watch.upper, m_pages);
    // The events run as each page begins: the bar shows the pages before it.
    QList<int> expected;
    for (int page = 0; page < m_pages; ++page)
        expected.append(page);
    EXPECT_EQ(watch.positions, expected);
}

TEST_P(OutputProgress, CancelLeavesNoFileAndReportsNothing)
{
    ScopedScriptedPrompts prompts; // any message box fails the test
    BoxWatch watch;
    watch.cancelAt = 2;
    QStringList files;
    const QString out = Out(QStringLiteral("cancelled"));
    EXPECT_EQ(Print(out, 200, &watch, &files), kJobUserAbort);
    ASSERT_GE(m_pages, 4);
    ASSERT_EQ(watch.positions.last(), 2) << "Cancel did not stop the output";
    // Files an output had begun (the web page is written as it grows) are
    // gone again.
    if (QLatin1String(GetParam().ext) == QLatin1String("pdf") ||
        QLatin1String(GetParam().ext) == QLatin1String("png") ||
        QLatin1String(GetParam().ext) == QLatin1String("htm")) {
        EXPECT_FALSE(watch.filesAtCancel.isEmpty());
    }
    EXPECT_EQ(FilesOf(out), QStringList());
    EXPECT_EQ(files, QStringList());
    EXPECT_EQ(m_error, QString());
    EXPECT_TRUE(prompts.Failures().isEmpty()) << prompts.Failures().join(u'\n').toStdString();
    EXPECT_TRUE(m_window.isEnabled());
}

TEST_P(OutputProgress, CancelAfterTheLastPageLeavesNoFile)
{
    // Once the last page is drawn the file is still being finished (the
    // page written out, the workbook packed, the last picture saved): a
    // Cancel there ends the same way as one between pages.
    ASSERT_EQ(Print(Out(QStringLiteral("counted")), 200, nullptr, nullptr), kJobOk) << m_error.toStdString();
    const int pages = m_pages;
    ASSERT_GE(pages, 3);
    ScopedScriptedPrompts prompts;
    BoxWatch watch;
    watch.cancelAt = pages - 1;
    QStringList files;
    const QString out = Out(QStringLiteral("late"));
    EXPECT_EQ(Print(out, 200, &watch, &files), kJobUserAbort);
    ASSERT_FALSE(watch.positions.isEmpty());
    EXPECT_EQ(watch.positions.last(), pages - 1);
    EXPECT_EQ(FilesOf(out), QStringList());
    EXPECT_EQ(files, QStringList());
    EXPECT_EQ(m_error, QString());
    EXPECT_TRUE(prompts.Failures().isEmpty()) << prompts.Failures().join(u'\n').toStdString();
    EXPECT_TRUE(m_window.isEnabled());
}

// A report cancelled over the files of an earlier run leaves them byte for
// byte (the first page's file and a later page's); one that finishes
// replaces them.
TEST_P(OutputProgress, CancelOverAnExistingFileLeavesItByteForByte)
{
    const QString out = Out(QStringLiteral("earlier"));
    const QString page2 = m_dir.filePath(QStringLiteral("earlier_2.") + QLatin1String(GetParam().ext));
    const QByteArray old = QByteArrayLiteral("the collector's earlier report\n");
    for (const QString& path : {out, page2}) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(old);
    }
    const auto bytes = [](const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("missing");
    };
    for (int cancelAt : {1, 3}) {
        SCOPED_TRACE(cancelAt);
        ScopedScriptedPrompts prompts;
        BoxWatch watch;
        watch.cancelAt = cancelAt;
        QStringList files;
        EXPECT_EQ(Print(out, 200, &watch, &files), kJobUserAbort);
        ASSERT_GE(m_pages, 4);
        EXPECT_FALSE(watch.filesAtCancel.isEmpty());
        EXPECT_EQ(bytes(out), old);
        EXPECT_EQ(bytes(page2), old);
        EXPECT_EQ(FilesOf(out), (QStringList{QFileInfo(out).fileName(), QFileInfo(page2).fileName()}));
        EXPECT_EQ(files, QStringList());
        EXPECT_TRUE(prompts.Failures().isEmpty()) << prompts.Failures().join(u'\n').toStdString();
    }
    QStringList files;
    ASSERT_EQ(Print(out, 200, nullptr, &files), kJobOk) << m_error.toStdString();
    ASSERT_FALSE(files.isEmpty());
    EXPECT_EQ(files.first(), out);
    EXPECT_NE(bytes(out), old);
    EXPECT_GT(bytes(out).size(), 100);
    // Only the files the run reports are there: nothing hidden is left.
    const QStringList all = QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden);
    for (const QString& name : all) {
        EXPECT_FALSE(name.startsWith(QLatin1Char('.'))) << name.toStdString();
    }
}

// An output whose page count grows while it runs (more pages than it knew
// at the start), after a laying out that left the bar at 40 %: every value
// the bar shows is at least the one before, and it ends full.
TEST(OutputProgressBar, GrowingPageCountNeverTakesTheBarBack)
{
    QWidget window;
    window.resize(400, 300);
    window.show();
    QList<int> shown;
    {
        COutputProgress progress(&window, 4, 0, 400);
        ASSERT_TRUE(progress.PagesDone(0));
        CProgressDlg* dlg = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (auto* d = qobject_cast<CProgressDlg*>(w); d && d->isVisible())
                dlg = d;
        }
        ASSERT_NE(dlg, nullptr);
        QProgressBar* bar = dlg->findChild<QProgressBar*>();
        ASSERT_NE(bar, nullptr);
        shown.append(bar->value());
        QObject::connect(bar, &QProgressBar::valueChanged, [&](int value) { shown.append(value); });
        for (int page = 1; page <= 10; ++page)
            ASSERT_TRUE(progress.PagesDone(page));
        progress.Finish();
    }
    // 40 % carried over; pages 1..4 of 4 fill the rest; pages 5..10 make
    // the count grow and stay at the end.
    EXPECT_EQ(shown, (QList<int>{400, 550, 700, 850, 1000}));
    for (int i = 1; i < shown.size(); ++i)
        EXPECT_GE(shown[i], shown[i - 1]) << i;
    EXPECT_EQ(shown.last(), 1000);
}

// A job whose laying out reports a pass that starts over, then writes its
// pages: the laying out's box and the pages' window never show less than
// before, and the last value is 100 %.
TEST_P(OutputProgress, TheWholeJobsBarOnlyGoesForward)
{
    const QString project = m_dir.filePath(QStringLiteral("Reports/BankNoteList.lst"));
    CReportJob job;
    StartShownJob(job, project, kTypeList, QLatin1String(GetParam().id), Out(QStringLiteral("forward")),
                  &m_window);
    ASSERT_FALSE(HasFatalFailure());
    QList<int> shown; // tenths of a percent
    QProgressDialog* box = nullptr;
    const auto watchBox = [&] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* b = qobject_cast<QProgressDialog*>(w);
            if (b && b != box) {
                box = b;
                if (auto* bar = b->findChild<QProgressBar*>())
                    QObject::connect(bar, &QProgressBar::valueChanged,
                                     [&](int value) { shown.append(value * 10); });
            }
        }
    };
    for (int percent : {0, 30, 60, 85, 10, 50, 90}) {
        ASSERT_EQ(job.Progress(QStringLiteral("Printing report..."), percent), kJobOk);
        watchBox();
    }
    const QList<Row> rows = NoteRows(200);
    PushTables(job, [&](const QString& t, const Row*) {
        return t == QLatin1String("BankNote") ? rows : QList<Row>();
    });
    int r = kJobBadArgument;
    {
        // The pages come one a turn: the pages' window is seen from its first.
        OnePageATurn paced([&](int) {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                auto* dlg = qobject_cast<CProgressDlg*>(w);
                if (!dlg || dlg->property("watched").toBool())
                    continue;
                dlg->setProperty("watched", true);
                QProgressBar* bar = dlg->findChild<QProgressBar*>();
                shown.append(bar->value());
                QObject::connect(bar, &QProgressBar::valueChanged, [&](int value) { shown.append(value); });
            }
        });
        r = job.EndPrinting(0);
    }
    ASSERT_EQ(r, kJobOk) << job.LastErrorText().toStdString();
    job.CloseJob();
    ASSERT_GE(shown.size(), 4);
    for (int i = 1; i < shown.size(); ++i)
        EXPECT_GE(shown[i], shown[i - 1]) << "value " << i << " of " << shown.size();
    // The laying out is half the job: 30, 60, 85 % of it show 15, 30, 42 %;
    // its pass that starts over (10, 50 %) shows nothing lower, 90 % shows
    // 45 %, and the pages' window starts there.
    EXPECT_EQ(shown.mid(0, 5), (QList<int>{150, 300, 420, 450, 450}));
    EXPECT_EQ(shown.last(), 1000);
}

// A worker that begins many pages between two turns of the window: the
// window tells the progress only the latest page, once, instead of every
// page with a pass over its events each; a Cancel told there still stops
// the worker at its next page and abandons the output.
TEST(OutputProgressTurns, ManyPagesBegunBetweenTwoTurnsAreToldOnce)
{
    constexpr int kOk = 7;
    constexpr int kCancelled = 9;
    struct Case
    {
        const char* name;
        int pages;       // pages the worker begins after the first page told
        int cancelAt;    // the page whose telling presses Cancel, or -1
        QList<int> told; // the distinct pages told, in order
        int lastBegun;   // the last page the worker began and told
        int result;
        bool kept;
    };
    const Case cases[] = {
        {"to the end", 1000, -1, {0, 1000}, 1000, kOk, true},
        {"cancelled", 1000, 500, {0, 500}, 500, kCancelled, false},
    };
    QWidget window;
    window.resize(400, 300);
    window.show();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::atomic<bool> firstTold{false};
        std::atomic<int> begun{-1};
        QList<int> told;
        COutputProgress::SetPageHookForTests([&](int page) {
            if (told.isEmpty() || told.last() != page)
                told.append(page);
            if (page == c.cancelAt) {
                for (QWidget* w : QApplication::topLevelWidgets()) {
                    if (auto* dlg = qobject_cast<CProgressDlg*>(w); dlg && dlg->isVisible())
                        dlg->GetCancelButton()->click();
                }
            }
            if (firstTold.exchange(true))
                return;
            // The first turn lasts until the worker is at its last page
            // (or held at the Cancel's): they all come before the next.
            const int until = c.cancelAt >= 0 ? c.cancelAt : c.pages;
            const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(1);
            while (begun < until && std::chrono::steady_clock::now() < end)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        });
        std::optional<bool> kept;
        int r = -1;
        {
            COutputProgress progress(&window, c.pages, 0);
            COutputBeside beside(progress);
            r = beside.Run(
                [&](const std::function<bool(int)>& pagesDone) {
                    const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(1);
                    while (!firstTold && std::chrono::steady_clock::now() < end)
                        std::this_thread::sleep_for(std::chrono::milliseconds(1));
                    for (int page = 1; page <= c.pages; ++page) {
                        if (!pagesDone(page))
                            return kCancelled;
                        begun = page;
                        // Held at the Cancel's page, telling it again as a
                        // long step does, until the worker is told to stop.
                        while (page == c.cancelAt && std::chrono::steady_clock::now() < end) {
                            if (!pagesDone(page))
                                return kCancelled;
                            std::this_thread::sleep_for(std::chrono::milliseconds(1));
                        }
                    }
                    return kOk;
                },
                [&](bool keep) { kept = keep; }, kCancelled);
        }
        COutputProgress::SetPageHookForTests({});
        EXPECT_EQ(told, c.told);
        EXPECT_EQ(begun, c.lastBegun);
        EXPECT_EQ(r, c.result);
        ASSERT_TRUE(kept.has_value());
        EXPECT_EQ(*kept, c.kept);
    }
}

INSTANTIATE_TEST_SUITE_P(Targets, OutputProgress, ::testing::ValuesIn(kTargets),
                         [](const ::testing::TestParamInfo<Target>& info) {
                             return std::string(info.param.ext);
                         });
