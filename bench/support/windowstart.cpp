/*
 * Helpers for both sides of the window benchmark. The parent side builds a temporary home holding
 * a copy of the collection file and, optionally, prepared settings. It points HOME, the XDG
 * folders and the Qt platform at that home, starts this same executable, and parses each two-word
 * output line as a figure. On the child side, WindowApplication records when a list viewport first
 * paints rows. StartWindow, ShowFolder and SelectScatteredHalfInWindow then drive the shell
 * through RunUntil. The process figures come from /proc and the POSIX clocks.
 */
#include "bench/support/windowstart.h"

#include "app/collectapp.h"
#include "app/mainframe.h"
#include "app/shell.h"
#include "bench/support/peakresident.h"
#include "bench/support/scatteredhalf.h"
#include "collection/lists/mdlistview.h"
#include "collection/model/collection.h"
#include "collection/model/collectionmgr.h"
#include "collection/model/collectionmodels.h"
#include "res/commands.h"
#include "tools/collectiongen.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QLabel>
#include <QProcess>
#include <QTemporaryDir>
#include <QWindow>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <unistd.h>

namespace bench {

namespace {

using Clock = std::chrono::steady_clock;

// Reads any POSIX clock as milliseconds: 3 s and 250,000,000 ns give 3250.0.
double Now(clockid_t clock)
{
    timespec t{};
    clock_gettime(clock, &t);
    return double(t.tv_sec) * 1000.0 + double(t.tv_nsec) / 1e6;
}

// Written once by WindowApplication::notify and read by StartWindow and FirstRowsPainted; a
// negative sinceProcessStart means no rows have been painted yet.
FirstRows g_firstRows;

// The peak resident size before the last ResetPeakKeepingRun.
double g_peakBeforeReset = -1;

// An offscreen screen of a desktop's size.
QString ScreenConfig(const QString& folder)
{
    // The file is rewritten on every call, and the path is answered even when it could not be
    // written.
    const QString path = QDir(folder).filePath(QStringLiteral("screen.json"));
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(R"({"screens": [{"name": "bench", "x": 0, "y": 0, "width": 1920, "height": 1080,
                    "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
    return path;
}

// The settings a home keeps between starts: the settings folder and the
// column file.
const QStringList kSettingsPaths = {QStringLiteral("config"),
                                    QStringLiteral("Documents/Marrowdale/Headers.TND")};

void CopyPath(const QString& from, const QString& to)
{
    const QFileInfo info(from);
    // Folders are copied recursively, hidden entries included; a source that does not exist copies
    // nothing.
    if (info.isDir()) {
        QDir().mkpath(to);
        for (const QString& name :
             QDir(from).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot))
            CopyPath(QDir(from).filePath(name), QDir(to).filePath(name));
    } else if (info.exists()) {
        QDir().mkpath(QFileInfo(to).path());
        // QFile::copy does not overwrite an existing file, so the target is removed first.
        QFile::remove(to);
        QFile::copy(from, to);
    }
}

} // namespace

double MillisSinceProcessStart()
{
    QFile stat(QStringLiteral("/proc/self/stat"));
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray line = stat.readAll();
    // The command name in field 2 may contain spaces or parentheses, so splitting starts after the
    // last ')'. Index 0 is then field 3 (state), which makes index 19 field 22: the start time in
    // clock ticks since boot.
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 20)
        return -1;
    const double startTicks = fields[19].toDouble();
    // Ticks divided by CLK_TCK give seconds since boot, and CLOCK_BOOTTIME counts from the same
    // boot. At 100 Hz, 12,345 ticks means 123,450 ms are subtracted from now.
    return Now(CLOCK_BOOTTIME) - startTicks * 1000.0 / double(sysconf(_SC_CLK_TCK));
}

double ProcessCpuMs()
{
    // The process CPU clock sums every thread; the difference between two calls is a step's CPU
    // time in ms.
    return Now(CLOCK_PROCESS_CPUTIME_ID);
}

double ThreadCpuMs()
{
    return Now(CLOCK_THREAD_CPUTIME_ID);
}

Resident ResidentNow()
{
    Resident now;
    QFile rollup(QStringLiteral("/proc/self/smaps_rollup"));
    if (!rollup.open(QIODevice::ReadOnly))
        return now;
    // smaps_rollup gives sizes in kB, hence the division by 1024; a field that is not found stays
    // -1.
    for (const QByteArray& line : rollup.readAll().split('\n')) {
        const QList<QByteArray> parts = line.simplified().split(' ');
        if (parts.size() < 2)
            continue;
        if (parts[0] == "Rss:")
            now.total = parts[1].toDouble() / 1024.0;
        else if (parts[0] == "Anonymous:")
            now.anonymous = parts[1].toDouble() / 1024.0;
    }
    return now;
}

bool ResetPeakKeepingRun()
{
    // Keeps the highest peak seen before any reset, so RunPeakMb covers the whole run: a peak of
    // 900 MB, then a reset, then 400 MB still gives 900.
    g_peakBeforeReset = std::max(g_peakBeforeReset, PeakResidentMb());
    return ResetPeakResident();
}

double RunPeakMb()
{
    return std::max(g_peakBeforeReset, PeakResidentMb());
}

double LoadAverage1()
{
    QFile load(QStringLiteral("/proc/loadavg"));
    if (!load.open(QIODevice::ReadOnly))
        return -1;
    return load.readAll().split(' ').value(0).toDouble();
}

void PrintFigure(const QByteArray& key, double value)
{
    // One key and one value separated by a single space, the two-token shape RunWindowChild parses
    // as a figure, so a key must not contain spaces.
    std::printf("%s %.3f\n", key.constData(), value);
}

void PrintTimings(double stallMs, double wholeMs, double bareMs, double peakMb, double load)
{
    PrintFigure("stall_ms", stallMs);
    PrintFigure("whole_ms", wholeMs);
    PrintFigure("bare_ms", bareMs);
    PrintFigure("peak_mb", peakMb);
    PrintFigure("load1", load);
}

double Median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    // Takes the upper median for an even count: {1, 2, 3, 4} picks index 2, which is 3; an empty
    // list gives -1.
    return values.isEmpty() ? -1 : values[values.size() / 2];
}

const FirstRows& FirstRowsPainted()
{
    return g_firstRows;
}

bool WindowApplication::notify(QObject* receiver, QEvent* event)
{
    // Decided before delivery, so only paints before the first recorded one count. The time is
    // taken after QApplication::notify, so the painting itself is included.
    const bool painting = event->type() == QEvent::Paint && g_firstRows.sinceProcessStart < 0;
    const bool done = QApplication::notify(receiver, event);
    if (painting && receiver->isWidgetType()) {
        auto* widget = static_cast<QWidget*>(receiver);
        // Paints go to the list's viewport, whose parent widget is the list.
        auto* list = qobject_cast<CMDListView*>(widget->parentWidget());
        const QWindow* window = widget->window()->windowHandle();
        // An empty folder's rows are there once its keys are.
        const bool rows = list && (list->GetItemCount() > 0 || (list->GetRecordSet() && list->HasAllRows()));
        if (rows && list->viewport() == widget && window && window->isExposed() && widget->isVisible()) {
            // Once set, sinceProcessStart is no longer negative, so no later paint reaches this
            // point again.
            g_firstRows.at = Clock::now();
            g_firstRows.sinceProcessStart = MillisSinceProcessStart();
        }
    }
    return done;
}

bool TotalsShown(CMainFrame* frame)
{
    const QLabel* items = frame->GetPane(cmd::ID_INDICATOR_ITEMS);
    // Totals count as shown only with no totals ticket outstanding and an enabled items pane that
    // holds text.
    return frame->GetTotalsTicket() == 0 && items && items->isEnabled() && !items->text().isEmpty();
}

bool ProgressShown()
{
    // Matches by object name and visibility, the same test ProgressWatch makes.
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (top->objectName() == QLatin1String("ProgressDlg") && top->isVisible())
            return true;
    }
    return false;
}

int ColumnTitled(CMDListView* list, const QString& title)
{
    // The first column whose horizontal header text equals title exactly, case included, wins.
    for (int c = 0; c < list->model()->columnCount(); ++c) {
        if (list->model()->headerData(c, Qt::Horizontal).toString() == title)
            return c;
    }
    return -1;
}

StartedWindow StartWindow(CShell& shell)
{
    // Every failure path calls ExitInstance before answering an empty StartedWindow.
    if (!shell.InitInstance()) {
        std::fprintf(stderr, "start-up failed\n");
        shell.ExitInstance();
        return {};
    }
    CMainFrame* frame = shell.GetMainWnd();
    CMDListView* list = frame ? frame->GetActiveListView() : nullptr;
    if (!list) {
        std::fprintf(stderr, "no notes list\n");
        shell.ExitInstance();
        return {};
    }
    // The rows may have been painted inside InitInstance; else the window
    // turns until they are.
    if (!RunUntil([&] { return g_firstRows.sinceProcessStart >= 0; })) {
        std::fprintf(stderr, "the list's rows were never painted\n");
        shell.ExitInstance();
        return {};
    }
    return {frame, list};
}

CCollection* FolderNamed(const QString& name)
{
    CCollectionMgr* mgr = CCollectionModels::Of(theApp().Context()).Manager();
    CCollection* folder = mgr ? mgr->FindCollectionByName(name) : nullptr;
    // A folder whose tree item is null cannot be selected by ShowFolder, so it is treated as
    // absent.
    return folder && !folder->GetTreeItem().IsNull() ? folder : nullptr;
}

void ShowFolder(CMainFrame* frame, CMDListView* list, CCollection* folder)
{
    folder->GetTreeItem().Select();
    // RunUntil's result is not checked; callers read the list's state afterwards.
    RunUntil([&] { return list->HasAllRows() && TotalsShown(frame); });
}

int SelectScatteredHalfInWindow(CMainFrame* frame, CMDListView* list)
{
    SelectScatteredHalfAsKept(*list);
    // NoUpdate moves the current index to row 0 without touching the selection just made.
    list->selectionModel()->setCurrentIndex(list->model()->index(0, 0), QItemSelectionModel::NoUpdate);
    RunUntil([&] { return TotalsShown(frame); });
    return list->GetSelectedCount();
}

ScatteredHalf ShowScatteredHalfOfMyCollection(const StartedWindow& window)
{
    CCollection* mine = FolderNamed(QStringLiteral("My Collection"));
    if (!mine) {
        std::fprintf(stderr, "no \"My Collection\" folder\n");
        return {};
    }
    ShowFolder(window.frame, window.list, mine);
    ScatteredHalf shown;
    // Rows are counted before selecting; with 5 rows, every other row from the first selects rows
    // 0, 2 and 4, so half is 3.
    shown.rows = window.list->GetItemCount();
    shown.half = SelectScatteredHalfInWindow(window.frame, window.list);
    return shown;
}

bool TriggerCommand(CMainFrame* frame, int id)
{
    // Action enabled states come from the update pass, so without it a stale state would be read.
    frame->UpdateCommandUI();
    QAction* action = frame->FindAction(id);
    if (!action || !action->isEnabled()) {
        std::fprintf(stderr, "the command %d is not enabled\n", id);
        return false;
    }
    action->trigger();
    return true;
}

bool SyncAndRead(const QString& file)
{
    QFile warm(file);
    // On Linux, fsync on a read-only descriptor still flushes the file's dirty pages.
    if (!warm.open(QIODevice::ReadOnly) || ::fsync(warm.handle()) != 0) {
        std::fprintf(stderr, "cannot sync %s\n", qPrintable(file));
        return false;
    }
    // Reads and discards 1 MiB chunks only to bring the whole file into the page cache.
    while (!warm.read(1 << 20).isEmpty()) {
    }
    return true;
}

QMap<QString, double> RunWindowChild(const ChildSetup& setup, const ChildRun& run)
{
    QMap<QString, double> figures;
    QTemporaryDir home;
    const QString data = QDir(home.path()).filePath(QStringLiteral("Documents/Marrowdale/Data"));
    QDir().mkpath(data);
    // Only the known settings paths are copied, and a path missing from the prepared home is
    // skipped by CopyPath.
    if (!setup.settings.isEmpty()) {
        for (const QString& path : kSettingsPaths)
            CopyPath(QDir(setup.settings).filePath(path), QDir(home.path()).filePath(path));
    }
    const QString target = QDir(data).filePath(QStringLiteral("QUILLDB.MDB"));
    if (!QFile::copy(run.file, target)) {
        std::fprintf(stderr, "cannot copy %s\n", qPrintable(run.file));
        return figures;
    }
    // A copy may keep the source's read-only mode.
    QFile::setPermissions(target, QFile::permissions(target) | QFileDevice::WriteOwner);
    // The child inherits this environment with its home variables replaced; run.environment is
    // inserted last, so it wins on any key it shares.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), QDir(home.path()).filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("XDG_DOCUMENTS_DIR"), QDir(home.path()).filePath(QStringLiteral("Documents")));
    // Offscreen uses the generated 1920 x 1080 screen; a display name switches to xcb on that X
    // server instead.
    if (setup.display.isEmpty()) {
        env.insert(QStringLiteral("QT_QPA_PLATFORM"),
                   QStringLiteral("offscreen:configfile=") + ScreenConfig(home.path()));
    } else {
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.insert(QStringLiteral("DISPLAY"), setup.display);
    }
    // The copy is written out before the start, so that its dirty pages are
    // not flushed during it; the page cache then holds the file as it would
    // after a first start.
    if (!SyncAndRead(target))
        return figures;
    for (auto it = run.environment.cbegin(); it != run.environment.cend(); ++it)
        env.insert(it.key(), it.value());
    QProcess child;
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::SeparateChannels);
    child.start(QCoreApplication::applicationFilePath(), run.arguments);
    // Waits with no time limit; a failure is only printed, and any figures the child printed are
    // still parsed below.
    if (!child.waitForFinished(-1) || child.exitCode() != 0)
        std::fprintf(stderr, "the window run failed: %s\n", child.readAllStandardError().constData());
    // The copy is kept as the child left it; the old file is removed first because QFile::copy
    // will not overwrite.
    if (!run.keep.isEmpty()) {
        QFile::remove(run.keep);
        QFile::copy(target, run.keep);
    }
    if (!run.settingsOut.isEmpty()) {
        for (const QString& path : kSettingsPaths)
            CopyPath(QDir(home.path()).filePath(path), QDir(run.settingsOut).filePath(path));
    }
    // A line of exactly two tokens is a figure: "stall_ms 12.500" becomes stall_ms with 12.5, and
    // a repeated key keeps its last value. Other non-empty lines are printed only when echo is
    // set.
    for (const QByteArray& line : child.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> parts = line.trimmed().split(' ');
        if (parts.size() == 2)
            figures.insert(QString::fromLatin1(parts[0]), parts[1].toDouble());
        else if (run.echo && !line.trimmed().isEmpty())
            std::printf("%s\n", line.constData());
    }
    return figures;
}

QString CollectionFileOf(const QString& folder, int notes)
{
    const QString name = QStringLiteral("notes-%1.mdb").arg(notes);
    const QString file = QDir(folder).filePath(name);
    // The order is the folder's own file, then the shared folder, then generation into the folder;
    // a generated file is therefore found first on later runs.
    if (QFileInfo::exists(file))
        return file;
    const QString shared = qEnvironmentVariable("MARROWDALE_BENCH_FILES");
    if (!shared.isEmpty() && QFileInfo::exists(QDir(shared).filePath(name)))
        return QDir(shared).filePath(name);
    tools::GenOptions o;
    o.notes = notes;
    const auto g0 = Clock::now();
    QString error;
    // Writes straight to the final name, for example notes-500000.mdb for 500,000 notes.
    if (!tools::GenerateCollectionFile(file, o, &error)) {
        std::fprintf(stderr, "cannot generate %d notes: %s\n", notes, qPrintable(error));
        return QString();
    }
    std::printf("generated %d notes in %.1f s\n", notes,
                std::chrono::duration<double>(Clock::now() - g0).count());
    return file;
}

} // namespace bench
