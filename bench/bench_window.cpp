// bench_window [--notes N] [--scroll R]
//
// The main window on a generated collection file (100,000 notes by default,
// every one of them in "My Collection"):
//   - from process start to the first painted page of the "My Collection" list
//     (measured in a child process started on the prepared file);
//   - selecting the folder of all those notes in the collections tree;
//   - a header click that sorts on a text column;
//   - scrolling R rows (1,000 by default) one row at a time, each painted;
// each with its ratio to the bare keyset open of the same statement (a
// CDaoRecordset dynaset open), and the heap memory the list holds per row.
// Figures only; nothing is asserted.
#include "app/collectdoc.h"
#include "app/mainframe.h"
#include "collection/lists/mdlistview.h"
#include "collection/model/collection.h"
#include "collection/model/collectionmgr.h"
#include "collection/model/notesquery.h"
#include "collection/trees/qtreecontrol.h"
#include "data/collectapp.h"
#include "data/displayrecord.h"
#include "platform/core/settings.h"
#include "platform/dao/dao.h"
#include "tools/collectiongen.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QPointer>
#include <QProcess>
#include <QScrollBar>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <malloc.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

double Millis(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

// Milliseconds since the kernel started this process (10 ms resolution).
double MillisSinceProcessStart()
{
    QFile stat(QStringLiteral("/proc/self/stat"));
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray line = stat.readAll();
    // Fields after the command name, which is in parentheses.
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    // starttime is field 22 overall, the 20th after the name.
    if (fields.size() < 20)
        return -1;
    const double startTicks = fields[19].toDouble();
    timespec now{};
    clock_gettime(CLOCK_BOOTTIME, &now);
    const double nowMs = double(now.tv_sec) * 1000.0 + double(now.tv_nsec) / 1e6;
    return nowMs - startTicks * 1000.0 / double(sysconf(_SC_CLK_TCK));
}

// Heap bytes in use: unlike the resident size, this counts memory the list
// takes even when the allocator reuses what an earlier list gave back.
qint64 HeapBytesInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return qint64(info.uordblks) + qint64(info.hblkhd);
}

// Paints of a widget, counted by an event filter.
class PaintCounter : public QObject
{
public:
    explicit PaintCounter(QWidget* widget) : m_widget(widget) { widget->installEventFilter(this); }
    ~PaintCounter() override
    {
        // The window may be gone already (the exit deletes it).
        if (m_widget)
            m_widget->removeEventFilter(this);
    }
    int paints = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_widget && event->type() == QEvent::Paint)
            ++paints;
        return false;
    }

private:
    QPointer<QWidget> m_widget;
};

// Runs the event loop until the widget has painted once more (or 60 s).
bool WaitForPaint(PaintCounter& counter, QWidget* viewport)
{
    const int before = counter.paints;
    viewport->update();
    QElapsedTimer guard;
    guard.start();
    while (counter.paints == before && guard.elapsed() < 60000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return counter.paints > before;
}

double KeysetOpen(const QString& sql)
{
    const auto t0 = Clock::now();
    CDaoRecordset rs(theApp().GetDatabase());
    rs.Open(dbOpenDynaset, sql);
    const qint32 count = rs.GetRecordCount();
    rs.Close();
    const double ms = Millis(Clock::now() - t0);
    return count >= 0 ? ms : -1;
}

void PrintRow(const char* what, double ms, double bare)
{
    std::printf("%-56s %10.1f ms %10.1f ms %8.2fx\n", what, ms, bare, bare > 0 ? ms / bare : 0.0);
}

CMDListView* NotesList()
{
    CMainFrame* frame = theApp().GetMainWnd();
    return frame ? frame->GetActiveListView() : nullptr;
}

// The child: a real start on the prepared home, then the list measurements.
int RunWindow(int scrollRows)
{
    const double mainEntered = MillisSinceProcessStart();
    const auto t0 = Clock::now();
    if (!theApp().InitInstance()) {
        std::fprintf(stderr, "start-up failed\n");
        theApp().ExitInstance();
        return 1;
    }
    CMDListView* list = NotesList();
    if (!list) {
        std::fprintf(stderr, "no notes list\n");
        theApp().ExitInstance();
        return 1;
    }
    PaintCounter paints(list->viewport());
    if (paints.paints == 0 && !WaitForPaint(paints, list->viewport()))
        std::fprintf(stderr, "the list never painted\n");
    const double startup = MillisSinceProcessStart();
    const double startupFromMain = Millis(Clock::now() - t0);

    int status = 0;
    try {
        CCollectionMgr* mgr = theApp().GetCollectionMgr();
        CCollection* mine = mgr ? mgr->FindCollectionByName(QStringLiteral("My Collection")) : nullptr;
        CCollection* other = mgr ? mgr->FindCollectionByName(QStringLiteral("World Notes")) : nullptr;
        CCollectDoc* doc = theApp().GetMainWnd()->GetDocument();
        if (!mine || !other || mine->GetTreeItem().IsNull() || other->GetTreeItem().IsNull() || !doc) {
            std::fprintf(stderr, "the collections tree is not there\n");
            theApp().ExitInstance();
            return 1;
        }

        // The folder's notes in its sort order, as a header click reopens them.
        auto sortedFolder = [&] {
            return NodeNotesQuery(mine, *list->GetRecordSet(), theApp().GetHeaderMgr()).ToSql();
        };
        const double startupBare = KeysetOpen(sortedFolder());

        // Selecting the folder of every note, from another folder.
        other->GetTreeItem().Select();
        QCoreApplication::processEvents();
        WaitForPaint(paints, list->viewport());
        const qint64 memBefore = HeapBytesInUse();
        auto t = Clock::now();
        mine->GetTreeItem().Select();
        WaitForPaint(paints, list->viewport());
        const double select = Millis(Clock::now() - t);
        const qint64 memAfter = HeapBytesInUse();
        const int rows = list->GetItemCount();
        const double selectBare = KeysetOpen(sortedFolder());

        // A header click on a text column.
        int textColumn = -1;
        for (int c = 0; c < list->model()->columnCount() && textColumn < 0; ++c) {
            if (list->model()->headerData(c, Qt::Horizontal).toString() == QStringLiteral("Country"))
                textColumn = c;
        }
        if (textColumn < 0) {
            std::fprintf(stderr, "the list shows no Country column\n");
            theApp().ExitInstance();
            return 1;
        }
        t = Clock::now();
        list->OnColumnClick(textColumn);
        WaitForPaint(paints, list->viewport());
        const double sort = Millis(Clock::now() - t);
        const QString sortedSql = list->GetQuery().ToSql();
        const double sortBare = sortedSql.isEmpty() ? -1 : KeysetOpen(sortedSql);

        // Scrolling, one row at a time, each step painted.
        QScrollBar* bar = list->verticalScrollBar();
        const int steps = std::min(scrollRows, std::max(0, bar->maximum() - bar->value()));
        t = Clock::now();
        for (int i = 0; i < steps; ++i) {
            bar->setValue(bar->value() + 1);
            list->viewport()->repaint();
        }
        const double scroll = Millis(Clock::now() - t);

        std::printf("%d notes in the list, %d rows scrolled; sorted by ...ORDER BY %s\n", rows, steps,
                    qPrintable(list->GetQuery().GetOrderBy()));
        std::printf("%-56s %13s %13s %9s\n", "measure", "window", "keyset open", "ratio");
        PrintRow("process start to the first painted list page", startup, startupBare);
        std::printf("%-56s %10.1f ms (start-up code only; %.1f ms before it)\n", "", startupFromMain,
                    mainEntered);
        PrintRow("selecting the folder of every note", select, selectBare);
        PrintRow("header click sort on a text column", sort, sortBare);
        PrintRow("scrolling, one painted row at a time", scroll, sortBare);
        if (rows > 0)
            std::printf("%-56s %10.1f bytes per row\n", "heap memory the folder's list holds",
                        double(memAfter - memBefore) / rows);
    } catch (CDaoException* e) {
        std::fprintf(stderr, "database error %d\n",
                     e->m_pErrorInfo ? int(e->m_pErrorInfo->m_lErrorCode) : -1);
        e->Delete();
        status = 1;
    }
    theApp().ExitInstance();
    return status;
}

// Every note goes into "My Collection", so that its folder holds them all.
bool GatherNotes(const QString& path, const QString& password)
{
    try {
        CDaoDatabase db;
        db.Open(path, false, false, QStringLiteral(";PWD=") + password);
        CDaoRecordset rs(&db);
        rs.Open(dbOpenSnapshot,
                QStringLiteral("SELECT [CollectionID] FROM [Collections] WHERE [Name] = 'My Collection'"));
        if (rs.IsEOF())
            return false;
        const qint32 id = rs.GetFieldValue(0).lVal;
        rs.Close();
        db.Execute(QStringLiteral("UPDATE [My Collection] SET [CollectionID] = %1").arg(id));
        db.Close();
    } catch (CDaoException* e) {
        e->Delete();
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    tools::GenOptions o;
    int scrollRows = 1000;
    bool child = false;
    for (int i = 1; i < argc; ++i) {
        const QByteArray a = argv[i];
        if (a == "--window")
            child = true;
        else if (a == "--notes" && i + 1 < argc)
            o.notes = std::atoi(argv[++i]);
        else if (a == "--scroll" && i + 1 < argc)
            scrollRows = std::atoi(argv[++i]);
        else {
            std::fprintf(stderr, "usage: bench_window [--notes N] [--scroll R]\n");
            return 2;
        }
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (child)
        return RunWindow(scrollRows);

    // A home of its own: the file in its data folder, the settings beside it.
    QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")).toUtf8());
    qputenv("XDG_DOCUMENTS_DIR", home.filePath(QStringLiteral("Documents")).toUtf8());
    const QString path = theApp().GetDatabasePath();
    QDir().mkpath(QFileInfo(path).absolutePath());
    QString error;
    const auto g0 = Clock::now();
    if (!tools::GenerateCollectionFile(path, o, &error) || !GatherNotes(path, o.password)) {
        std::fprintf(stderr, "cannot prepare the file: %s\n", qPrintable(error));
        return 1;
    }
    std::printf("generated %d notes in %.1f s\n", o.notes, Millis(Clock::now() - g0) / 1000.0);
    // The list opens on "My Collection".
    Settings::RedirectToFile(home.filePath(QStringLiteral("config/Orvantis Works/Marrowdale.ini")));
    Settings::WriteProfileString(QString(), QStringLiteral("LastCollection"),
                                 QStringLiteral("My Collection"));
    std::fflush(stdout);

    QProcess window;
    window.setProcessChannelMode(QProcess::ForwardedChannels);
    window.start(QCoreApplication::applicationFilePath(),
                 {QStringLiteral("--window"), QStringLiteral("--scroll"), QString::number(scrollRows)});
    if (!window.waitForFinished(-1))
        return 1;
    return window.exitCode();
}
