// The real main window run as a user meets it, for the benchmarks that
// measure it: the parent side starts a child process on a home of its own
// (a copy of a collection file where the program looks for it, the settings
// of a prepared home, an offscreen screen of a desktop's size or an X
// display) and reads back the "key value" lines it prints; the child side
// starts the shell, waits for the list's first rows painted, shows a folder
// and selects a scattered half of it. Beside them: the process's CPU and
// memory figures and the event loop turned until a state holds.
#pragma once

#include "bench/support/rununtil.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <chrono>

class CCollection;
class CMainFrame;
class CMDListView;
class CShell;

namespace bench {

// ---- figures of this process

// Milliseconds since the kernel started this process (10 ms resolution).
double MillisSinceProcessStart();
// CPU time of the whole process (every thread), and of the calling thread, in ms.
double ProcessCpuMs();
double ThreadCpuMs();

// The process's resident size and its anonymous part, in MB, as
// /proc/self/smaps_rollup gives them; the rest is mapped from files (the
// program's libraries, a database read through a memory map).
struct Resident
{
    double total = -1;
    double anonymous = -1;
};
Resident ResidentNow();

// The peak resident size starts again from the size now, the peak before it
// kept for RunPeakMb; false where the kernel cannot.
bool ResetPeakKeepingRun();
// The peak resident size of the whole run, across resets.
double RunPeakMb();

// The first value of /proc/loadavg: the load of the last minute.
double LoadAverage1();

// Prints one figure as the parent reads it: "key value".
void PrintFigure(const QByteArray& key, double value);
// Prints a road's timings in the order every road gives them: its longest
// stall, its whole time, its bare side's time (ms), its peak (MB) and the
// load.
void PrintTimings(double stallMs, double wholeMs, double bareMs, double peakMb, double load);

double Median(QList<double> values);

// ---- the child: the window

// When the list's first rows (none for an empty folder) were painted on an
// exposed window; the application sees the paint event through, so the
// figure includes the painting itself.
struct FirstRows
{
    double sinceProcessStart = -1;
    std::chrono::steady_clock::time_point at{};
};
const FirstRows& FirstRowsPainted();

// The application of a window child: it notes the first rows painted.
class WindowApplication : public QApplication
{
public:
    using QApplication::QApplication;
    bool notify(QObject* receiver, QEvent* event) override;
};

// The totals are on the status bar: no sum pending, the panes enabled.
bool TotalsShown(CMainFrame* frame);
// A job's progress window is up.
bool ProgressShown();

// The column of a list by its title, or -1.
int ColumnTitled(CMDListView* list, const QString& title);

// The window the shell started, its notes list and its rows painted.
struct StartedWindow
{
    CMainFrame* frame = nullptr;
    CMDListView* list = nullptr;
};
// Starts the shell on the home's file and turns the loop until the list's
// first rows are painted. On failure prints why, ends the shell and answers
// an empty window.
StartedWindow StartWindow(CShell& shell);

// A collection folder of the open file by its name, or null (also when the
// tree has no item for it).
CCollection* FolderNamed(const QString& name);

// Lists the folder (a click on its tree item) and turns the loop until
// every row is in and the totals are shown.
void ShowFolder(CMainFrame* frame, CMDListView* list, CCollection* folder);

// Every other row of the list shown selected (a scattered half), the
// current row on the first, until the totals are shown; answers the count
// selected.
int SelectScatteredHalfInWindow(CMainFrame* frame, CMDListView* list);

// "My Collection" listed in the started window and its scattered half
// selected: the list's rows and the count selected; rows is -1 (after a
// message) when the file has no such folder.
struct ScatteredHalf
{
    int rows = -1;
    int half = 0;
};
ScatteredHalf ShowScatteredHalfOfMyCollection(const StartedWindow& window);

// The command as the menu gives it: the window's commands brought up to
// date (as a menu about to show does), then its action triggered; false
// (after a message) when it is not enabled.
bool TriggerCommand(CMainFrame* frame, int id);

// ---- the parent: children on homes of their own

// How the children run.
struct ChildSetup
{
    // The X display of a real screen; empty: offscreen.
    QString display;
    // A home whose settings and column file each child's home starts with
    // (empty: none).
    QString settings;
};

// One child run.
struct ChildRun
{
    // The collection file the home gets a copy of (never changed itself).
    QString file;
    // The child's arguments (this same program is started).
    QStringList arguments;
    // Where the copy, as the child left it, is kept (empty: nowhere).
    QString keep;
    // Where the home's settings are kept after the run (empty: nowhere).
    QString settingsOut;
    // Variables added to the child's environment.
    QMap<QString, QString> environment;
    // Lines of the child's output that are not figures are printed.
    bool echo = false;
};

// Writes a fresh copy out and reads it once: its dirty pages are not
// flushed by the next commit, and the page cache holds it as after a first
// start. False (printed) when it cannot.
bool SyncAndRead(const QString& file);

// Runs one child on a home holding a fresh copy of run.file; its figures by
// key. The copy is synced and read once before the start, so that the page
// cache holds it as after a first start.
QMap<QString, double> RunWindowChild(const ChildSetup& setup, const ChildRun& run);

// The generated collection file of n notes: the folder's notes-N.mdb, else
// MARROWDALE_BENCH_FILES's, else one generated into the folder (once; a
// line tells). Empty when the generation failed (printed).
QString CollectionFileOf(const QString& folder, int notes);

} // namespace bench
