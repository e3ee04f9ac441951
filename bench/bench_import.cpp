// bench_import [--notes N] [--other M]
//
// Imports a generated collection file of 10,000 notes into a generated file
// of 100,000 notes (the defaults) and prints the time with its ratio to the
// bare copy of the same notes: one INSERT ... SELECT through the SQLite C API
// between the two files, on a copy of the open file.
#include "bench/support/benchfixture.h"
#include "data/collectapp.h"
#include "data/import/collectionimport.h"
#include "platform/dao/daoexception.h"
#include "tools/collectiongen.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QTemporaryDir>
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
        m_at = now;
        return true;
    }

private:
    bool m_started = false;
    QString m_last;
    Clock::time_point m_at = Clock::now();
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    tools::GenOptions local;
    tools::GenOptions other;
    other.notes = 10000;
    other.types = 500;
    other.varieties = 2000;
    other.seed = 7;
    for (int i = 1; i + 1 < argc; i += 2) {
        const QByteArray a = argv[i];
        if (a == "--notes") {
            local.notes = std::atoi(argv[i + 1]);
        } else if (a == "--other") {
            other.notes = std::atoi(argv[i + 1]);
        } else {
            std::fprintf(stderr, "usage: bench_import [--notes N] [--other M]\n");
            return 2;
        }
    }
    QTemporaryDir dir;
    qputenv("HOME", dir.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", dir.filePath(QStringLiteral("config")).toUtf8());
    const QString path = theApp().GetDatabasePath();
    QDir().mkpath(QFileInfo(path).absolutePath());
    const QString otherPath = dir.filePath(QStringLiteral("OTHER.MDB"));
    const QString barePath = dir.filePath(QStringLiteral("BARE.MDB"));
    QString error;
    if (!bench::MakeCollectionFile(path, local))
        return 1;
    if (!tools::GenerateCollectionFile(otherPath, other, &error) || !QFile::copy(path, barePath)) {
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
        const auto t0 = Clock::now();
        const import::ImportSummary summary =
            import::ImportCollectionFile(theApp(), otherPath, options, &steps);
        const double ms = Millis(Clock::now() - t0);
        steps.Step(QStringLiteral("(end)"));
        std::printf("%d notes imported into %d\n", summary.notes + summary.legacyNotes, local.notes);
        std::printf("%-40s %12s %14s %8s\n", "measure", "import", "bare copy", "ratio");
        std::printf("%-40s %9.1f ms %11.1f ms %7.2fx\n", "whole import vs INSERT ... SELECT", ms, bare,
                    ms / bare);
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
