// bench_import [--notes N] [--other M]
// bench_import --make-memo-file PATH --memo-mb S [--other M]
// bench_import --import-file PATH [--notes N]
//
// Imports a generated collection file of 10,000 notes into a generated file
// of 100,000 notes (the defaults) and prints the time with its ratio to the
// bare copy of the same notes: one INSERT ... SELECT through the SQLite C API
// between the two files, on a copy of the open file.
//
// Then the longest stall of the window's event loop, target 200 ms: for the
// import run on the window's thread (the steps only pump between them), and
// for the import command's road, its transaction on a connection of its own
// on a worker thread, run again on a fresh copy of the open file; with
// whether the progress box with Cancel was up.
//
// For the memory of an import: --make-memo-file writes a generated file whose
// first note holds a memo of S MB; --import-file then only imports a file on
// the command's road, so /usr/bin/time -v reads the import's peak.
#include "bench/support/benchfixture.h"
#include "bench/support/stallmeter.h"
#include "data/collectapp.h"
#include "data/import/collectionimport.h"
#include "data/import/importworker.h"
#include "platform/dao/daoexception.h"
#include "platform/ui/progressdlg.h"
#include "tools/collectiongen.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QString>
#include <QTemporaryDir>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <sqlite3.h>

namespace {

using Clock = std::chrono::steady_clock;

double Millis(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

// The notes of other appended to a copy of local: every column but the id.
double BareCopy(const QString& local, const QString& other)
{
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(local.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
        return -1;
    const QByteArray attach = QStringLiteral("ATTACH DATABASE '%1' AS other").arg(other).toUtf8();
    sqlite3_exec(db, attach.constData(), nullptr, nullptr, nullptr);
    QStringList columns;
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "SELECT name FROM pragma_table_info('My Collection')", -1, &st, nullptr);
    while (sqlite3_step(st) == SQLITE_ROW) {
        const QString name = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        if (name != QLatin1String("ID"))
            columns << u'"' + name + u'"';
    }
    sqlite3_finalize(st);
    const QString list = columns.join(QLatin1String(", "));
    const QByteArray sql = QStringLiteral("INSERT INTO main.\"My Collection\" (%1) SELECT %1 FROM other.\"My "
                                          "Collection\" ORDER BY ID")
                               .arg(list)
                               .toUtf8();
    const auto t0 = Clock::now();
    const int rc = sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr);
    const double ms = Millis(Clock::now() - t0);
    sqlite3_close(db);
    return rc == SQLITE_OK ? ms : -1;
}

// Prints how long each step of the import took.
class StepTimer : public import::IImportProgress
{
public:
    bool Step(const QString& status) override
    {
        const auto now = Clock::now();
        std::printf("  %-44s %9.1f ms\n", m_started ? qPrintable(m_last) : "opening and checking the file",
                    Millis(now - m_at));
        m_started = true;
        m_last = status;
        // The window's events between two steps, as the progress box lets
        // them through on the window's thread.
        QCoreApplication::processEvents();
        m_at = Clock::now();
        return true;
    }

private:
    bool m_started = false;
    QString m_last;
    Clock::time_point m_at = Clock::now();
};

// Whether the progress box was up with its Cancel button while the event
// loop turned.
class BoxWatch : public QObject
{
public:
    BoxWatch()
    {
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, this, [this] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                auto* dlg = qobject_cast<CProgressDlg*>(w);
                m_up = m_up || (dlg && dlg->isVisible() && dlg->GetCancelButton() &&
                                dlg->GetCancelButton()->isVisible());
            }
        });
        m_timer.start();
    }
    bool m_up = false;

private:
    QTimer m_timer;
};

const char* Met(double ms)
{
    return ms <= 200.0 ? "met" : "not met";
}

// The import as the command runs it, its longest stall and whether the box
// was up.
double CommandStall(const QString& otherPath, const import::ImportOptions& options, bool* boxUp)
{
    CProgressDlg dlg(171);
    BoxWatch watch;
    dlg.Create();
    dlg.SetRange(0, 16);
    const double stall =
        bench::LongestStall([&] { import::ImportWithProgress(theApp(), otherPath, options, dlg); });
    dlg.DestroyWindow();
    *boxUp = watch.m_up;
    return stall;
}

// Writes a generated file at path whose first note holds a memo of mb
// megabytes.
int MakeMemoFile(const tools::GenOptions& other, const QString& path, int mb)
{
    QString error;
    if (!tools::GenerateCollectionFile(path, other, &error)) {
        std::fprintf(stderr, "cannot generate the file: %s\n", qPrintable(error));
        return 1;
    }
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db,
                       "UPDATE \"My Collection\" SET Comments = ?1 WHERE ID = (SELECT MIN(ID) FROM \"My "
                       "Collection\")",
                       -1, &st, nullptr);
    const QByteArray memo(qsizetype(mb) << 20, 'm');
    sqlite3_bind_text(st, 1, memo.constData(), int(memo.size()), SQLITE_STATIC);
    const int rc = sqlite3_step(st);
    sqlite3_finalize(st);
    sqlite3_close(db);
    if (rc != SQLITE_DONE) {
        std::fprintf(stderr, "cannot write the memo\n");
        return 1;
    }
    return 0;
}

// Imports the file at otherPath on the import command's road (its
// transaction on a connection of its own on a worker thread) into a fresh
// local file; nothing else runs, so the process's peak is the import's.
int ImportFile(const tools::GenOptions& local, const QString& otherPath)
{
    QTemporaryDir dir;
    qputenv("HOME", dir.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", dir.filePath(QStringLiteral("config")).toUtf8());
    const QString path = theApp().GetDatabasePath();
    QDir().mkpath(QFileInfo(path).absolutePath());
    if (!bench::MakeCollectionFile(path, local))
        return 1;
    try {
        if (!theApp().OpenDatabase(true))
            return 1;
        import::ImportOptions options;
        options.imagesFolder = dir.filePath(QStringLiteral("images"));
        CProgressDlg dlg(171);
        dlg.Create();
        dlg.SetRange(0, 16);
        const auto t0 = Clock::now();
        const import::ImportSummary summary = import::ImportWithProgress(theApp(), otherPath, options, dlg);
        dlg.DestroyWindow();
        std::printf("%d notes imported in %.1f ms\n", summary.notes, Millis(Clock::now() - t0));
    } catch (CDaoException* e) {
        std::fprintf(stderr, "database error %d\n",
                     e->m_pErrorInfo ? int(e->m_pErrorInfo->m_lErrorCode) : -1);
        e->Delete();
        return 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    tools::GenOptions local;
    tools::GenOptions other;
    other.notes = 10000;
    other.types = 500;
    other.varieties = 2000;
    other.seed = 7;
    int memoMb = 0;
    QString memoFile;
    QString importFile;
    for (int i = 1; i + 1 < argc; i += 2) {
        const QByteArray a = argv[i];
        if (a == "--notes") {
            local.notes = std::atoi(argv[i + 1]);
        } else if (a == "--other") {
            other.notes = std::atoi(argv[i + 1]);
        } else if (a == "--memo-mb") {
            memoMb = std::atoi(argv[i + 1]);
        } else if (a == "--make-memo-file") {
            memoFile = QString::fromLocal8Bit(argv[i + 1]);
        } else if (a == "--import-file") {
            importFile = QString::fromLocal8Bit(argv[i + 1]);
        } else {
            std::fprintf(stderr, "usage: bench_import [--notes N] [--other M] | --make-memo-file PATH "
                                 "--memo-mb S [--other M] | --import-file PATH [--notes N]\n");
            return 2;
        }
    }
    if (!memoFile.isEmpty())
        return MakeMemoFile(other, memoFile, memoMb);
    if (!importFile.isEmpty())
        return ImportFile(local, importFile);
    QTemporaryDir dir;
    qputenv("HOME", dir.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", dir.filePath(QStringLiteral("config")).toUtf8());
    const QString path = theApp().GetDatabasePath();
    QDir().mkpath(QFileInfo(path).absolutePath());
    const QString otherPath = dir.filePath(QStringLiteral("OTHER.MDB"));
    const QString barePath = dir.filePath(QStringLiteral("BARE.MDB"));
    const QString freshPath = dir.filePath(QStringLiteral("FRESH.MDB"));
    QString error;
    if (!bench::MakeCollectionFile(path, local))
        return 1;
    if (!tools::GenerateCollectionFile(otherPath, other, &error) || !QFile::copy(path, barePath) ||
        !QFile::copy(path, freshPath)) {
        std::fprintf(stderr, "cannot generate the files: %s\n", qPrintable(error));
        return 1;
    }
    const double bare = BareCopy(barePath, otherPath);

    try {
        if (!theApp().OpenDatabase(true)) {
            std::fprintf(stderr, "cannot open %s\n", qPrintable(path));
            return 1;
        }
        import::ImportOptions options;
        options.imagesFolder = dir.filePath(QStringLiteral("images"));
        StepTimer steps;
        import::ImportSummary summary;
        const auto t0 = Clock::now();
        const double windowStall = bench::LongestStall(
            [&] { summary = import::ImportCollectionFile(theApp(), otherPath, options, &steps); });
        const double ms = Millis(Clock::now() - t0);
        steps.Step(QStringLiteral("(end)"));
        std::printf("%d notes imported into %d\n", summary.notes + summary.legacyNotes, local.notes);
        std::printf("%-40s %12s %14s %8s\n", "measure", "import", "bare copy", "ratio");
        std::printf("%-40s %9.1f ms %11.1f ms %7.2fx\n", "whole import vs INSERT ... SELECT", ms, bare,
                    ms / bare);

        // The command's road on a fresh copy of the open file.
        theApp().CloseDatabase(false);
        if (!QFile::remove(path) || !QFile::copy(freshPath, path) || !theApp().OpenDatabase(false)) {
            std::fprintf(stderr, "cannot open a fresh copy of %s\n", qPrintable(path));
            return 1;
        }
        bool boxUp = false;
        const auto c0 = Clock::now();
        const double commandStall = CommandStall(otherPath, options, &boxUp);
        const double commandMs = Millis(Clock::now() - c0);
        std::printf("longest stall of the event loop, target <= 200 ms:\n");
        std::printf("  import on the window's thread, events between the steps: %.0f ms (%s)\n", windowStall,
                    Met(windowStall));
        std::printf("  the import command (worker thread): %.0f ms (%s) in %.1f ms; progress box with "
                    "Cancel up: %s\n",
                    commandStall, Met(commandStall), commandMs, boxUp ? "yes" : "no");
    } catch (CDaoException* e) {
        std::fprintf(stderr, "database error %d\n",
                     e->m_pErrorInfo ? int(e->m_pErrorInfo->m_lErrorCode) : -1);
        e->Delete();
        return 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
