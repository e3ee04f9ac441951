// bench_backup [--notes N] [--pictures P]
//
// Measures a backup and a restore (without its question and safety backup)
// of a generated collection file (by default 100,000 notes) with P note
// pictures (by default 2,000 JPEG files) against their bare steps in the
// same run, and prints each figure with its ratio to the bare one:
//   - backup: the program's backup archive (compacted copy of the open file
//     plus every picture) against SQLite's VACUUM INTO and a libzip archive
//     of the same files;
//   - restore: the program's restore (checks, unpacking beside the data,
//     the check that the file opens, the copy of its rows into a file of the
//     program's schema, the swap and the reopening) against a libzip
//     extraction of every entry and one open of the file; then the copy of
//     the rows alone.
// Target: each <= 1.3x bare.
#include "app/backup/zipbackup.h"
#include "bench/support/backuphost.h"
#include "bench/support/barebackup.h"
#include "data/file/collectionrebuild.h"
#include "platform/dao/daodatabase.h"
#include "platform/dao/daoexception.h"
#include "platform/ui/scriptedprompts.h"
#include "res/defaults.h"
#include "tools/collectiongen.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>
#include <zip.h>

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kRepeats = 3;

double Millis(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

[[noreturn]] void Die(const QString& text)
{
    bench::Die("bench_backup", text);
}

QString Password()
{
    return bench::BackupHost::Password();
}

// libzip extraction of every entry into a folder, then one open of the file.
void BareRestore(const QString& archive, const QString& folder)
{
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    int code = 0;
    zip_t* za = zip_open(QFile::encodeName(archive).constData(), ZIP_RDONLY, &code);
    if (!za)
        Die(QStringLiteral("cannot open the archive"));
    QByteArray buffer(1 << 16, Qt::Uninitialized);
    for (zip_int64_t i = 0, n = zip_get_num_entries(za, 0); i < n; ++i) {
        zip_file_t* in = zip_fopen_index(za, zip_uint64_t(i), 0);
        QFile out(folder + u'/' + QString::fromUtf8(zip_get_name(za, zip_uint64_t(i), 0)));
        if (!in || !out.open(QIODevice::WriteOnly))
            Die(QStringLiteral("cannot extract"));
        zip_int64_t got;
        while ((got = zip_fread(in, buffer.data(), zip_uint64_t(buffer.size()))) > 0)
            out.write(buffer.constData(), got);
        zip_fclose(in);
    }
    zip_discard(za);
    CDaoDatabase db;
    try {
        db.Open(folder + QStringLiteral("/QUILLDB.MDB"), false, false, QStringLiteral(";PWD=") + Password());
    } catch (CDaoException* e) {
        e->Delete();
        Die(QStringLiteral("the extracted file does not open"));
    }
    db.Close();
}

QString Newest(const QString& folder)
{
    const QFileInfoList archives =
        QDir(folder).entryInfoList({QStringLiteral("Backup_*.zip")}, QDir::Files, QDir::Time);
    return archives.isEmpty() ? QString() : archives.first().absoluteFilePath();
}

void Report(const char* what, double measured, double bare)
{
    std::printf("%-8s program %8.1f ms   bare %8.1f ms   ratio %.2fx (target <= 1.30x)\n", what, measured,
                bare, measured / bare);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    tools::GenOptions o;
    int pictures = 2000;
    for (int i = 1; i + 1 < argc; i += 2) {
        const QByteArray a = argv[i];
        if (a == "--notes") {
            o.notes = std::atoi(argv[i + 1]);
        } else if (a == "--pictures") {
            pictures = std::atoi(argv[i + 1]);
        } else {
            std::fprintf(stderr, "usage: bench_backup [--notes N] [--pictures P]\n");
            return 2;
        }
    }

    QTemporaryDir root;
    bench::BackupHost host;
    host.dataDir = root.filePath(QStringLiteral("Data"));
    host.imagesDir = root.filePath(QStringLiteral("NoteImages"));
    host.backupDir = root.filePath(QStringLiteral("Backup"));
    const QString bare = root.filePath(QStringLiteral("bare"));
    for (const QString& dir : {host.dataDir, host.backupDir, bare})
        QDir().mkpath(dir);

    const auto t0 = Clock::now();
    QString error;
    if (!tools::GenerateCollectionFile(host.GetDatabasePath(), o, &error))
        Die(QStringLiteral("cannot generate the file: ") + error);
    bench::MakePictures(host.imagesDir, pictures);
    if (!host.OpenDatabase(Password()))
        Die(QStringLiteral("the generated file does not open"));
    std::printf("generated %d notes (%.1f MB) and %d pictures in %.2f s\n", o.notes,
                double(QFileInfo(host.GetDatabasePath()).size()) / 1e6, pictures,
                Millis(Clock::now() - t0) / 1e3);

    // Any question would mean a failure; none is expected.
    ScopedScriptedPrompts prompts;
    prompts.SetFailureHandler(
        [](const QString& message) { Die(QStringLiteral("unexpected question: ") + message); });
    CZipBackup backup(host);

    std::vector<double> ours;
    std::vector<double> plain;
    std::vector<double> restore;
    std::vector<double> plainRestore;
    const QString bareArchive = bare + QStringLiteral("/bare.zip");
    for (int run = 0; run <= kRepeats; ++run) {
        // The first run warms the caches and is not counted.
        for (const QString& old : QDir(host.backupDir).entryList({QStringLiteral("*.zip")}))
            QFile::remove(host.backupDir + u'/' + old);
        auto t = Clock::now();
        if (!backup.BackupToZip(false))
            Die(QStringLiteral("the backup failed"));
        const double b = Millis(Clock::now() - t);
        const QString archive = Newest(host.backupDir);

        t = Clock::now();
        bench::BareBackup(host.GetDatabasePath(), host.imagesDir, bare, bareArchive);
        const double bb = Millis(Clock::now() - t);

        t = Clock::now();
        if (!backup.RestoreArchive(archive, false))
            Die(QStringLiteral("the restore failed"));
        const double r = Millis(Clock::now() - t);

        t = Clock::now();
        BareRestore(archive, bare + QStringLiteral("/restored"));
        const double rb = Millis(Clock::now() - t);

        if (run > 0) {
            ours.push_back(b);
            plain.push_back(bb);
            restore.push_back(r);
            plainRestore.push_back(rb);
        }
        std::printf("run %d: backup %.1f / %.1f ms, restore %.1f / %.1f ms (program / bare)\n", run, b, bb, r,
                    rb);
    }
    std::printf("archive: %.1f MB\n", double(QFileInfo(Newest(host.backupDir)).size()) / 1e6);
    Report("backup", Median(ours), Median(plain));
    Report("restore", Median(restore), Median(plainRestore));

    // The part of the restore that copies the database's rows into a file of
    // the program's schema.
    std::vector<double> rebuilds;
    for (int run = 0; run < kRepeats; ++run) {
        const QString rebuilt = root.filePath(QStringLiteral("rebuilt-%1.MDB").arg(run));
        const auto t = Clock::now();
        try {
            collectionrebuild::Rebuild(host.GetDatabasePath(), rebuilt, Password());
        } catch (...) {
            Die(QStringLiteral("the rebuild failed"));
        }
        rebuilds.push_back(Millis(Clock::now() - t));
        QFile::remove(rebuilt);
    }
    std::printf("rebuild of the database alone (inside the restore): %.1f ms\n", Median(rebuilds));
    return 0;
}
