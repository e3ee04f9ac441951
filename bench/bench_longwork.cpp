// bench_longwork [--notes N] [--pictures P] [--runs R]
//
// Backup Database and Compact Database as a user runs them: the command on
// the main window's menu, with the notes of the largest collection listed,
// on a generated collection file (by default 100,000 notes) with P note
// pictures (by default 2,000). For each, over R runs (by default 3, after
// one that warms the caches):
//   - the longest stall of the window's event loop from the command to its
//     end, target 200 ms;
//   - the whole time of the command, against its bare side: SQLite's VACUUM
//     INTO and a libzip archive of the copy and the pictures for the backup;
//     VACUUM INTO for the compaction (the copy it makes), with a plain
//     VACUUM of the file shown beside it;
//   - for the compaction, the time until the list shows its rows again.
// Figures and ratios only; nothing is asserted.
#include "app/appcommands.h"
#include "app/collectapp.h"
#include "app/collectdoc.h"
#include "app/mainframe.h"
#include "bench/support/barebackup.h"
#include "bench/support/benchfixture.h"
#include "bench/support/rununtil.h"
#include "bench/support/stallmeter.h"
#include "collection/lists/mdlistview.h"
#include "collection/model/collection.h"
#include "collection/model/collectionmgr.h"
#include "collection/model/collectionmodels.h"
#include "platform/ui/scriptedprompts.h"
#include "res/commands.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <sqlite3.h>
#include <vector>

namespace {

using bench::RunUntil;

using bench::Clock;
using bench::Millis;

[[noreturn]] void Die(const QString& text)
{
    bench::Die("bench_longwork", text);
}

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

double Longest(const std::vector<double>& v)
{
    return v.empty() ? 0 : *std::max_element(v.begin(), v.end());
}

// One SQLite statement on the file, through a connection of its own.
void BareStatement(const QString& database, const QByteArray& sql)
{
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(database).constData(), &db, SQLITE_OPEN_READWRITE, nullptr) !=
        SQLITE_OK)
        Die(QStringLiteral("cannot open %1").arg(database));
    char* error = nullptr;
    if (sqlite3_exec(db, sql.constData(), nullptr, nullptr, &error) != SQLITE_OK)
        Die(QString::fromUtf8(error));
    sqlite3_close(db);
}

struct Figures
{
    std::vector<double> stall;
    std::vector<double> whole;
    std::vector<double> bare;
    std::vector<double> extra;
};

void Report(const char* what, const Figures& f, const char* bareName)
{
    const double whole = Median(f.whole);
    const double bare = Median(f.bare);
    std::printf("%-8s longest stall %8.1f ms (median %8.1f ms, %s <= %.0f ms)\n", what, Longest(f.stall),
                Median(f.stall), Longest(f.stall) <= bench::kStallTargetMs ? "met" : "not met",
                bench::kStallTargetMs);
    std::printf("%-8s whole %10.1f ms   bare (%s) %10.1f ms   ratio %.2fx\n", what, whole, bareName, bare,
                whole / bare);
}

int Run(bench::Fixture& fixture, const tools::GenOptions& o, int pictures, int runs)
{
    CAppSettings& settings = theApp().Settings();
    const QString images = fixture.FilePath(QStringLiteral("NoteImages"));
    const QString backups = fixture.FilePath(QStringLiteral("Backups"));
    const QString bare = fixture.FilePath(QStringLiteral("bare"));
    for (const QString& dir : {backups, bare})
        QDir().mkpath(dir);
    settings.UseImagesDirectory(images);
    settings.UseBackupDirectory(backups);
    bench::MakePictures(images, pictures);
    std::printf("%d notes (%.1f MB), %d pictures\n", o.notes,
                double(QFileInfo(fixture.DatabasePath()).size()) / 1e6, pictures);

    theApp().File().LoadIDSeeds();
    CCollectionMgr* pMgr = CCollectionMgr::CreateFor(theApp().Context());
    if (!pMgr || !pMgr->LoadCatalog())
        Die(QStringLiteral("cannot load the catalogue"));

    CCollectDoc doc;
    doc.OnNewDocument();
    CMainFrame frame(theApp().Context());
    if (!frame.Create(&doc))
        Die(QStringLiteral("cannot create the main window"));
    CAppCommands commands(theApp());
    commands.Attach(frame);
    frame.resize(1200, 800);
    frame.show();
    QApplication::processEvents();

    // The largest collection listed, every row in.
    CCollection* pMine = pMgr->FindCollectionByName(QStringLiteral("My Collection"));
    if (!pMine)
        Die(QStringLiteral("no collection to list"));
    pMgr->SetCurrentCollection(pMine);
    doc.ShowCollectionObject(pMine, false);
    CMDListView* pList = frame.GetActiveListView();
    if (!pList || !RunUntil([&] { return pList->HasAllRows(); }, 60000))
        Die(QStringLiteral("the notes list did not fill"));
    const int rows = pList->GetItemCount();

    // A question would be a failure; only the save dialog is answered.
    ScopedScriptedPrompts prompts;
    prompts.SetFailureHandler(
        [](const QString& message) { Die(QStringLiteral("unexpected question: ") + message); });

    const auto trigger = [&](int id) {
        frame.UpdateCommandUI();
        QAction* action = frame.FindAction(id);
        if (!action || !action->isEnabled())
            Die(QStringLiteral("command %1 is not enabled").arg(id));
        action->trigger();
    };

    Figures backup;
    Figures compact;
    std::vector<double> plainVacuum;
    const QString archive = QDir(backups).filePath(QStringLiteral("bench.zip"));
    const QString bareArchive = QDir(bare).filePath(QStringLiteral("bare.zip"));
    const QString compacted = QDir(backups).filePath(QStringLiteral("QUILLDB.MDB"));
    const QString bareCopy = QDir(bare).filePath(QStringLiteral("copy.MDB"));
    const QString scratch = QDir(bare).filePath(QStringLiteral("scratch.MDB"));
    for (int run = 0; run <= runs; ++run) {
        // The first run warms the caches and is not counted.
        const bool counted = run > 0;

        QFile::remove(archive);
        prompts.AnswerSaveFile(archive);
        Clock::time_point t;
        double whole = 0;
        double stall = bench::LongestStall([&] {
            t = Clock::now();
            trigger(cmd::ID_FILE_BACKUP);
            whole = Millis(Clock::now() - t);
        });
        if (!QFileInfo(archive).isFile())
            Die(QStringLiteral("the backup made no archive"));
        t = Clock::now();
        bench::BareBackup(fixture.DatabasePath(), images, bare, bareArchive);
        const double bareBackup = Millis(Clock::now() - t);
        std::printf("run %d: backup %.1f ms (stall %.1f ms), bare %.1f ms\n", run, whole, stall, bareBackup);
        if (counted) {
            backup.whole.push_back(whole);
            backup.stall.push_back(stall);
            backup.bare.push_back(bareBackup);
        }

        QFile::remove(compacted);
        double listed = 0;
        stall = bench::LongestStall([&] {
            t = Clock::now();
            trigger(cmd::ID_COMPACT_DATABASE);
            whole = Millis(Clock::now() - t);
            if (!RunUntil([&] { return pList->HasAllRows() && pList->GetItemCount() == rows; }, 60000))
                Die(QStringLiteral("the list did not fill again after the compaction"));
            listed = Millis(Clock::now() - t);
        });
        if (!QFileInfo(compacted).isFile())
            Die(QStringLiteral("the compaction made no copy"));
        QFile::remove(bareCopy);
        t = Clock::now();
        BareStatement(fixture.DatabasePath(), "VACUUM INTO '" + QFile::encodeName(bareCopy) + "'");
        const double bareCompact = Millis(Clock::now() - t);
        QFile::remove(scratch);
        if (!QFile::copy(fixture.DatabasePath(), scratch))
            Die(QStringLiteral("cannot copy the file"));
        t = Clock::now();
        BareStatement(scratch, "VACUUM");
        const double vacuum = Millis(Clock::now() - t);
        std::printf("run %d: compact %.1f ms, list again %.1f ms (stall %.1f ms), bare VACUUM INTO %.1f ms, "
                    "VACUUM %.1f ms\n",
                    run, whole, listed, stall, bareCompact, vacuum);
        if (counted) {
            compact.whole.push_back(whole);
            compact.stall.push_back(stall);
            compact.bare.push_back(bareCompact);
            compact.extra.push_back(listed);
            plainVacuum.push_back(vacuum);
        }
        for (const QString& old : QDir(backups).entryList({QStringLiteral("QUILLDB-*.MDB")}))
            QFile::remove(QDir(backups).filePath(old));
    }
    for (const QString& done : {archive, bareArchive, compacted, bareCopy, scratch})
        QFile::remove(done);

    std::printf("\n%d notes, %d rows listed, %d runs (medians; stalls: the longest)\n", o.notes, rows, runs);
    Report("backup", backup, "VACUUM INTO + libzip");
    Report("compact", compact, "VACUUM INTO");
    std::printf("compact  until the list shows its rows again %.1f ms; plain VACUUM %.1f ms (ratio %.2fx)\n",
                Median(compact.extra), Median(plainVacuum), Median(compact.whole) / Median(plainVacuum));
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    int pictures = 2000;
    int runs = 3;
    // The sizes of the file go to the fixture; the rest is read here.
    std::vector<char*> rest{argv[0]};
    for (int i = 1; i < argc; ++i) {
        const QByteArray a = argv[i];
        if ((a == "--pictures" || a == "--runs") && i + 1 < argc) {
            (a == "--pictures" ? pictures : runs) = std::max(a == "--runs" ? 1 : 0, std::atoi(argv[++i]));
            continue;
        }
        rest.push_back(argv[i]);
    }
    int restCount = int(rest.size());
    return bench::Main(
        restCount, rest.data(), "bench_longwork", {bench::kNotes}, tools::GenOptions(),
        [&](bench::Fixture& fixture, const tools::GenOptions& o) { return Run(fixture, o, pictures, runs); },
        bench::Columns::Defaults);
}
