// bench_rebuild [--dir FOLDER] [--cases NAME,...] [--ops NAME,...] [--timeout S] [--repeat N] [--keep]
//
// The rebuild of a collection file that comes from elsewhere, at the sizes
// where its cost shows, against SQLite doing the same copy bare:
//   tables2000, tables20000  a collection with 2,000 / 20,000 price tables
//                            (a few rows each, listed in ValueTables);
//   dealers2m                a collection with 2,000,000 dealers;
//   picture600               a collection one of whose notes holds a 600 MB
//                            picture column.
// The files (and a backup archive of each) are crafted once into FOLDER
// (by default /work/benchdata/rebuild) and removed at the end unless --keep.
// With --repeat N each operation and its bare side run N times in turn, and
// the table shows the fastest run of each (the machine may be shared).
//
// Each operation runs in a child process of its own (this program with
// --child), so that its peak resident size is its own (getrusage of the
// child):
//   restore  the restore of the file's archive (checks, unpacking, the copy
//            of its rows into a file of the program's schema, the swap and
//            the reopening); bare: the archive unpacked with libzip, then
//            VACUUM INTO of the unpacked file;
//   import   what the import does with the other file before it reads it
//            (its private copy, the checks, the rebuild); bare: VACUUM INTO
//            of the file;
//   open     the file opened in place as File > Open does it (the look at
//            its schema, the open); bare: the sqlite3 tool reading the
//            columns and indexes of every table.
// The bare copy is VACUUM INTO rather than ".dump | sqlite3": both make
// every table and index of a new file and copy every row, but .dump writes
// each value out as SQL text and parses it back, work the rebuild never
// does, so its figure would flatter the program. VACUUM INTO copies the rows
// inside one engine, as the rebuild does (unchecked, and a table's records
// whole, so it is the faster of the two). It runs through SQLite's C API
// with the program's collation registered (the files' indexes name it, and
// the sqlite3 tool, which lacks it, refuses to copy them) and the new file's
// cache as large as the rebuild's.
#include "app/backup/zipbackup.h"
#include "app/collectapp.h"
#include "bench/support/backuphost.h"
#include "bench/support/benchfixture.h"
#include "bench/support/peakresident.h"
#include "data/file/schemacompare.h"
#include "data/import/importsource.h"
#include "platform/dao/daodatabase.h"
#include "platform/dao/daoexception.h"
#include "platform/jetsql/jetsql.h"
#include "platform/ui/scriptedprompts.h"
#include "res/defaults.h"
#include "tools/collectiongen.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringList>
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <optional>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <zip.h>

namespace {

using Clock = std::chrono::steady_clock;

double Millis(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

[[noreturn]] void Die(const QString& text)
{
    std::fprintf(stderr, "bench_rebuild: %s\n", qPrintable(text));
    std::exit(1);
}

QString Password()
{
    return bench::BackupHost::Password();
}

// ---------------------------------------------------------------- crafting

void Exec(sqlite3* db, const QByteArray& sql)
{
    char* error = nullptr;
    if (sqlite3_exec(db, sql.constData(), nullptr, nullptr, &error) != SQLITE_OK) {
        const QString text = QString::fromUtf8(error ? error : "unknown error");
        sqlite3_free(error);
        Die(QStringLiteral("crafting: %1 (%2)").arg(text, QString::fromUtf8(sql.left(120))));
    }
}

QByteArray Quoted(const QByteArray& name)
{
    return '"' + QByteArray(name).replace('"', "\"\"") + '"';
}

sqlite3* OpenForCrafting(const QString& path)
{
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr) !=
        SQLITE_OK)
        Die(QStringLiteral("cannot open %1").arg(path));
    // The generated file names the program's collation; the crafting only
    // adds rows and tables, so a plain one of that name serves.
    sqlite3_create_collation(db, "JETTEXT", SQLITE_UTF8, nullptr,
                             [](void*, int n1, const void* a, int n2, const void* b) {
                                 const int c = std::memcmp(a, b, size_t(std::min(n1, n2)));
                                 return c != 0 ? c : n1 - n2;
                             });
    Exec(db, "PRAGMA journal_mode = OFF; PRAGMA synchronous = OFF; PRAGMA cache_size = -262144");
    return db;
}

// price tables in ValueTemplate's shape, each with three rows and its row
// in ValueTables.
void AddPriceTables(sqlite3* db, int count)
{
    QByteArray shape;
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "SELECT sql FROM sqlite_master WHERE name = 'ValueTemplate'", -1, &st, nullptr);
    if (sqlite3_step(st) == SQLITE_ROW)
        shape = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    sqlite3_finalize(st);
    const qsizetype open = shape.indexOf('(');
    if (open < 0)
        Die(QStringLiteral("no ValueTemplate"));
    Exec(db, "BEGIN");
    for (int i = 0; i < count; ++i) {
        const int id = 1000 + i;
        const QByteArray name = "MDVal~" + QByteArray::number(id);
        Exec(db, "CREATE TABLE " + Quoted(name) + ' ' + shape.mid(open) + ";CREATE UNIQUE INDEX " +
                     Quoted(name + ".PrimaryKey") + " ON " + Quoted(name) + " (VarietyID);INSERT INTO " +
                     Quoted(name) + " (TypeID, VarietyID, ValueTableID, F, VF, UNC) VALUES (1, 1, " +
                     QByteArray::number(id) + ", 10000, 20000, 90000), (1, 2, " + QByteArray::number(id) +
                     ", 10000, 30000, 95000), (2, 3, " + QByteArray::number(id) +
                     ", 15000, 40000, 99000);INSERT INTO ValueTables (TableID, Name, TableName) VALUES (" +
                     QByteArray::number(id) + ", 'Prices " + QByteArray::number(id) + "', '" + name + "');");
    }
    Exec(db, "COMMIT");
}

void AddDealers(sqlite3* db, int count)
{
    Exec(db, "BEGIN; WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " +
                 QByteArray::number(count) +
                 ") INSERT INTO Dealers (DealerId, DealerName, City, Country, Phone, Notes) SELECT 1000 + i, "
                 "'Dealer ' || i, 'City ' || (i % 977), 'Country ' || (i % 61), '+44 20 ' || (7000000 + i), "
                 "'Dealt with since ' || (1990 + i % 30) FROM n; COMMIT");
}

void AddPicture(sqlite3* db, qint64 bytes)
{
    Exec(db, "UPDATE \"My Collection\" SET Bitmap = zeroblob(" + QByteArray::number(bytes) +
                 ") WHERE ID = (SELECT min(ID) FROM \"My Collection\")");
}

// A backup archive holding the file as QUILLDB.MDB, deflated as the
// program's backups are.
void MakeArchive(const QString& database, const QString& archive)
{
    QFile::remove(archive);
    int code = 0;
    zip_t* za = zip_open(QFile::encodeName(archive).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!za)
        Die(QStringLiteral("zip_open failed"));
    zip_source_t* src = zip_source_file_create(QFile::encodeName(database).constData(), 0, -1, nullptr);
    const zip_int64_t i = zip_file_add(za, "QUILLDB.MDB", src, ZIP_FL_ENC_UTF_8);
    zip_set_file_compression(za, zip_uint64_t(i), ZIP_CM_DEFLATE, 6);
    if (zip_close(za) != 0)
        Die(QStringLiteral("zip_close failed"));
}

struct Case
{
    const char* name;
    const char* shown;
    std::function<void(sqlite3*)> craft;
};

const QList<Case>& Cases()
{
    static const QList<Case> cases{
        {"tables2000", "2,000 price tables", [](sqlite3* db) { AddPriceTables(db, 2000); }},
        {"tables20000", "20,000 price tables", [](sqlite3* db) { AddPriceTables(db, 20000); }},
        {"dealers2m", "2,000,000 dealers", [](sqlite3* db) { AddDealers(db, 2000000); }},
        {"picture600", "600 MB picture column", [](sqlite3* db) { AddPicture(db, qint64(600) << 20); }},
    };
    return cases;
}

// The small collection every case starts from, and the open file of the
// restore and the import.
tools::GenOptions BaseOptions()
{
    tools::GenOptions o;
    o.notes = 200;
    o.types = 50;
    o.varieties = 200;
    o.withValueTable = false;
    return o;
}

QString BasePath(const QString& dir)
{
    return dir + QStringLiteral("/base.mdb");
}

void CraftAll(const QString& dir, const QStringList& wanted)
{
    QDir().mkpath(dir);
    QString error;
    if (!QFileInfo::exists(BasePath(dir)) &&
        !tools::GenerateCollectionFile(BasePath(dir), BaseOptions(), &error))
        Die(QStringLiteral("cannot generate the base file: ") + error);
    for (const Case& c : Cases()) {
        const QString name = QLatin1String(c.name);
        if (!wanted.contains(name))
            continue;
        const QString file = dir + u'/' + name + QStringLiteral(".mdb");
        const QString done = file + QStringLiteral(".done");
        if (QFileInfo::exists(done))
            continue;
        const auto t0 = Clock::now();
        QFile::remove(file);
        if (!QFile::copy(BasePath(dir), file))
            Die(QStringLiteral("cannot copy the base file"));
        sqlite3* db = OpenForCrafting(file);
        c.craft(db);
        Exec(db, "PRAGMA journal_mode = DELETE");
        sqlite3_close(db);
        MakeArchive(file, dir + u'/' + name + QStringLiteral(".zip"));
        QFile(done).open(QIODevice::WriteOnly);
        std::fprintf(stderr, "crafted %s: %.1f MB, archive %.1f MB, in %.1f s\n", c.name,
                     double(QFileInfo(file).size()) / 1e6,
                     double(QFileInfo(dir + u'/' + name + QStringLiteral(".zip")).size()) / 1e6,
                     Millis(Clock::now() - t0) / 1e3);
        std::fflush(stdout);
    }
}

// ---------------------------------------------------------------- children

QString FirstLine(const QString& text)
{
    return text.simplified().left(150);
}

// What an operation answers: its time, its peak and what came of it.
void Answer(double ms, const QString& outcome)
{
    std::printf("@result %.1f %lld %s\n", ms, qlonglong(bench::ProcessStatusKb("VmHWM")),
                qPrintable(FirstLine(outcome)));
}

QString DaoText(CDaoException* e)
{
    QString text;
    if (!e->GetErrorMessage(text))
        text = QStringLiteral("database error");
    e->Delete();
    return text;
}

int ChildRestore(const QString& dir, const QString& name, const QString& work)
{
    bench::BackupHost host;
    host.dataDir = work + QStringLiteral("/Data");
    host.imagesDir = work + QStringLiteral("/NoteImages");
    host.backupDir = work + QStringLiteral("/Backup");
    for (const QString& d : {host.dataDir, host.imagesDir, host.backupDir})
        QDir().mkpath(d);
    if (!QFile::copy(BasePath(dir), host.GetDatabasePath()) || !host.OpenDatabase(Password()))
        Die(QStringLiteral("cannot open the open file of the restore"));
    QString said;
    ScopedScriptedPrompts prompts;
    prompts.SetFailureHandler([&](const QString& message) { said = message; });
    CZipBackup backup(host);
    const auto t0 = Clock::now();
    const bool restored = backup.RestoreArchive(dir + u'/' + name + QStringLiteral(".zip"), false);
    const double ms = Millis(Clock::now() - t0);
    Answer(ms, restored ? QStringLiteral("restored") : QStringLiteral("refused: ") + said);
    return 0;
}

int ChildImport(const QString& dir, const QString& name)
{
    const QString path = dir + u'/' + name + QStringLiteral(".mdb");
    const auto t0 = Clock::now();
    QString outcome;
    try {
        const import::ImportSource source(path, Password());
        outcome = QStringLiteral("read: %1 tables").arg(source.Tables().size());
    } catch (CDaoException* e) {
        outcome = QStringLiteral("refused: ") + DaoText(e);
    } catch (const std::exception& e) {
        outcome = QStringLiteral("refused: ") + QString::fromUtf8(e.what());
    }
    Answer(Millis(Clock::now() - t0), outcome);
    return 0;
}

int ChildOpen(const QString& dir, const QString& name)
{
    bench::Fixture fixture;
    const QString path = theApp().File().GetDatabasePath();
    QDir().mkpath(QFileInfo(path).absolutePath());
    if (!QFile::copy(dir + u'/' + name + QStringLiteral(".mdb"), path))
        Die(QStringLiteral("cannot copy the file to open"));
    QString said;
    ScopedScriptedPrompts prompts;
    prompts.SetFailureHandler([&](const QString& message) { said = message; });
    const auto t0 = Clock::now();
    // As File > Open: the file's schema is looked at, then it opens with that
    // check handed over.
    const schemacompare::FileCheck check = schemacompare::CheckFile(path);
    const auto checked = Clock::now();
    const QString why = check.refusal;
    const bool opened = why.isEmpty() && theApp().File().OpenDatabase(false, &check);
    const double ms = Millis(Clock::now() - t0);
    // Where the time went: the look at the schema, then the open.
    const QString split = QStringLiteral(" (check %1 s, open %2 s)")
                              .arg(Millis(checked - t0) / 1000.0, 0, 'f', 2)
                              .arg(Millis(Clock::now() - checked) / 1000.0, 0, 'f', 2);
    Answer(ms, (opened ? QStringLiteral("opened") : QStringLiteral("refused: ") + why + said) + split);
    return 0;
}

int ChildUnzip(const QString& dir, const QString& name, const QString& work)
{
    const auto t0 = Clock::now();
    int code = 0;
    zip_t* za = zip_open(QFile::encodeName(dir + u'/' + name + QStringLiteral(".zip")).constData(),
                         ZIP_RDONLY, &code);
    if (!za)
        Die(QStringLiteral("cannot open the archive"));
    zip_file_t* in = zip_fopen(za, "QUILLDB.MDB", 0);
    QFile out(work + QStringLiteral("/QUILLDB.MDB"));
    if (!in || !out.open(QIODevice::WriteOnly))
        Die(QStringLiteral("cannot unpack"));
    QByteArray buffer(1 << 16, Qt::Uninitialized);
    zip_int64_t got;
    while ((got = zip_fread(in, buffer.data(), zip_uint64_t(buffer.size()))) > 0)
        out.write(buffer.constData(), got);
    zip_fclose(in);
    zip_discard(za);
    out.close();
    Answer(Millis(Clock::now() - t0), QStringLiteral("unpacked"));
    return 0;
}

// The bare copy: SQLite's VACUUM INTO of the file into a new one, through
// its C API with the program's collation registered (the file's indexes
// name it, so the sqlite3 tool alone cannot copy them).
int ChildVacuum(const QString& source, const QString& target)
{
    QFile::remove(target);
    const auto t0 = Clock::now();
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(source).constData(), &db, SQLITE_OPEN_READONLY, nullptr) !=
        SQLITE_OK)
        Die(QStringLiteral("cannot open %1").arg(source));
    jet::registerFunctions(db);
    // The new file's cache as large as the rebuild's (VACUUM INTO gives it
    // the source's).
    sqlite3_exec(db, "PRAGMA cache_size = -65536", nullptr, nullptr, nullptr);
    char* error = nullptr;
    const QByteArray sql = "VACUUM INTO '" + QFile::encodeName(target).replace('\'', "''") + "'";
    const int rc = sqlite3_exec(db, sql.constData(), nullptr, nullptr, &error);
    const QString text = QString::fromUtf8(error ? error : "");
    sqlite3_free(error);
    sqlite3_close(db);
    const double ms = Millis(Clock::now() - t0);
    QFile::remove(target);
    if (rc != SQLITE_OK)
        Die(QStringLiteral("VACUUM INTO failed: ") + text);
    Answer(ms, QStringLiteral("copied"));
    return 0;
}

// ---------------------------------------------------------------- parent

struct Run
{
    double ms = -1; // -1: did not end in time or failed
    double peakMb = 0;
    QString outcome;
};

// Runs argv as a child process, its standard output read; the time is the
// child's own "@result" figure when it gives one, else the process's wall
// time.
Run RunChild(const QStringList& args, int timeoutS)
{
    int out[2];
    if (pipe(out) != 0)
        Die(QStringLiteral("pipe failed"));
    const auto t0 = Clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(out[1], STDOUT_FILENO);
        close(out[0]);
        close(out[1]);
        std::vector<QByteArray> bytes;
        for (const QString& a : args)
            bytes.push_back(QFile::encodeName(a));
        std::vector<char*> argv;
        for (QByteArray& b : bytes)
            argv.push_back(b.data());
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    close(out[1]);
    QByteArray text;
    Run run;
    int status = 0;
    rusage usage{};
    bool ended = false;
    // Read as it comes, so that a child that writes much never waits on us.
    const int flags = fcntl(out[0], F_GETFL);
    fcntl(out[0], F_SETFL, flags | O_NONBLOCK);
    for (;;) {
        char buffer[4096];
        ssize_t n;
        while ((n = read(out[0], buffer, sizeof buffer)) > 0)
            text.append(buffer, n);
        if (wait4(pid, &status, WNOHANG, &usage) == pid) {
            ended = true;
            break;
        }
        if (Millis(Clock::now() - t0) > timeoutS * 1000.0) {
            kill(pid, SIGKILL);
            wait4(pid, &status, 0, &usage);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    const double wall = Millis(Clock::now() - t0);
    char buffer[4096];
    ssize_t n;
    while ((n = read(out[0], buffer, sizeof buffer)) > 0)
        text.append(buffer, n);
    close(out[0]);
    run.peakMb = double(usage.ru_maxrss) / 1024.0;
    if (!ended) {
        run.outcome = QStringLiteral("stopped after %1 s").arg(timeoutS);
        return run;
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        run.outcome = QStringLiteral("failed: ") + QString::fromLocal8Bit(text).right(200).simplified();
        return run;
    }
    run.ms = wall;
    for (const QByteArray& line : text.split('\n')) {
        if (line.startsWith("@result ")) {
            const QList<QByteArray> parts = line.mid(8).split(' ');
            run.ms = parts.value(0).toDouble();
            // The child's own peak: the process's figure counts the parent's
            // memory it was forked with.
            if (parts.value(1).toLongLong() > 0)
                run.peakMb = double(parts.value(1).toLongLong()) / 1024.0;
            run.outcome =
                QString::fromLocal8Bit(line.mid(8 + parts.value(0).size() + 1 + parts.value(1).size() + 1));
        }
    }
    return run;
}

QString Sqlite3Tool()
{
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
    if (tool.isEmpty())
        Die(QStringLiteral("the sqlite3 tool is not installed"));
    return tool;
}

// VACUUM INTO of file into a new file in work, in a child of its own.
Run BareCopy(const QString& self, const QString& file, const QString& work, int timeoutS)
{
    return RunChild(
        {self, QStringLiteral("--child"), QStringLiteral("vacuum"), file, work + QStringLiteral("/bare.mdb")},
        timeoutS);
}

struct Row
{
    QString what;
    Run program;
    Run bare;
};

void Print(const QList<Row>& rows)
{
    std::printf("\n%-42s %11s %9s %11s %9s %7s  %s\n", "case / operation", "program", "peak", "bare", "peak",
                "ratio", "outcome");
    for (const Row& r : rows) {
        const auto ms = [](const Run& run) {
            return run.ms < 0 ? QStringLiteral("-")
                              : QString::number(run.ms / 1000.0, 'f', 2) + QStringLiteral(" s");
        };
        const QString ratio = r.program.ms > 0 && r.bare.ms > 0
                                  ? QString::number(r.program.ms / r.bare.ms, 'f', 2) + u'x'
                                  : QStringLiteral("-");
        std::printf("%-42s %11s %6.0f MB %11s %6.0f MB %7s  %s\n", qPrintable(r.what),
                    qPrintable(ms(r.program)), r.program.peakMb, qPrintable(ms(r.bare)), r.bare.peakMb,
                    qPrintable(ratio), qPrintable(r.program.outcome));
    }
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 4 && qstrcmp(argv[1], "--craft") == 0) {
        QCoreApplication app(argc, argv);
        CraftAll(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]).split(u','));
        return 0;
    }
    if (argc >= 5 && qstrcmp(argv[1], "--child") == 0) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        QApplication app(argc, argv);
        const QByteArray op = argv[2];
        const QString dir = QString::fromLocal8Bit(argv[3]);
        const QString name = QString::fromLocal8Bit(argv[4]);
        const QString work = argc >= 6 ? QString::fromLocal8Bit(argv[5]) : QString();
        if (op == "restore")
            return ChildRestore(dir, name, work);
        if (op == "import")
            return ChildImport(dir, name);
        if (op == "open")
            return ChildOpen(dir, name);
        if (op == "unzip")
            return ChildUnzip(dir, name, work);
        if (op == "vacuum")
            return ChildVacuum(dir, name);
        return 2;
    }
    QCoreApplication app(argc, argv);
    QString dir = QStringLiteral("/work/benchdata/rebuild");
    QStringList cases;
    for (const Case& c : Cases())
        cases << QLatin1String(c.name);
    QStringList ops{QStringLiteral("restore"), QStringLiteral("import"), QStringLiteral("open")};
    int timeoutS = 900;
    int repeat = 1;
    bool keep = false;
    for (int i = 1; i < argc; ++i) {
        const QByteArray a = argv[i];
        if (a == "--keep") {
            keep = true;
        } else if (i + 1 < argc && a == "--dir") {
            dir = QString::fromLocal8Bit(argv[++i]);
        } else if (i + 1 < argc && a == "--cases") {
            cases = QString::fromLocal8Bit(argv[++i]).split(u',');
        } else if (i + 1 < argc && a == "--ops") {
            ops = QString::fromLocal8Bit(argv[++i]).split(u',');
        } else if (i + 1 < argc && a == "--timeout") {
            timeoutS = std::atoi(argv[++i]);
        } else if (i + 1 < argc && a == "--repeat") {
            repeat = std::max(1, std::atoi(argv[++i]));
        } else {
            std::fprintf(stderr, "usage: bench_rebuild [--dir FOLDER] [--cases NAME,...] [--ops "
                                 "restore,import,open] [--timeout S] [--repeat N] [--keep]\n");
            return 2;
        }
    }
    const QString self = QCoreApplication::applicationFilePath();
    // Crafted in a child, so that this process stays small: a child forked
    // from it starts with its memory.
    const Run crafted = RunChild({self, QStringLiteral("--craft"), dir, cases.join(u',')}, 24 * 3600);
    if (crafted.ms < 0)
        Die(QStringLiteral("the files could not be crafted: ") + crafted.outcome);
    const QString work = dir + QStringLiteral("/work");
    QList<Row> rows;
    for (const Case& c : Cases()) {
        const QString name = QLatin1String(c.name);
        if (!cases.contains(name))
            continue;
        const QString file = dir + u'/' + name + QStringLiteral(".mdb");
        for (const QString& op : ops) {
            if (op != QLatin1String("restore") && op != QLatin1String("import") &&
                op != QLatin1String("open"))
                continue;
            Row row;
            row.what = QStringLiteral("%1 / %2").arg(QLatin1String(c.shown), op);
            // The two sides take turns; each keeps its fastest run, the one
            // the other processes of a shared machine slowed least.
            for (int turn = 0; turn < repeat; ++turn) {
                QDir(work).removeRecursively();
                QDir().mkpath(work);
                Run program, bare;
                if (op == QLatin1String("restore")) {
                    program = RunChild({self, QStringLiteral("--child"), op, dir, name, work}, timeoutS);
                    QDir(work).removeRecursively();
                    QDir().mkpath(work);
                    const Run unzip =
                        RunChild({self, QStringLiteral("--child"), QStringLiteral("unzip"), dir, name, work},
                                 timeoutS);
                    const Run copy = BareCopy(self, work + QStringLiteral("/QUILLDB.MDB"), work, timeoutS);
                    bare.ms = unzip.ms >= 0 && copy.ms >= 0 ? unzip.ms + copy.ms : -1;
                    bare.peakMb = std::max(unzip.peakMb, copy.peakMb);
                } else if (op == QLatin1String("import")) {
                    program = RunChild({self, QStringLiteral("--child"), op, dir, name}, timeoutS);
                    bare = BareCopy(self, file, work, timeoutS);
                } else {
                    program = RunChild({self, QStringLiteral("--child"), op, dir, name}, timeoutS);
                    bare = RunChild(
                        {Sqlite3Tool(), QStringLiteral("file:%1?mode=ro").arg(file),
                         QStringLiteral("SELECT count(*) FROM sqlite_schema AS m, "
                                        "pragma_table_xinfo(m.name) AS c WHERE m.type = 'table'; "
                                        "SELECT count(*) FROM sqlite_schema AS m, pragma_index_list(m.name) "
                                        "AS x, pragma_index_xinfo(x.name) AS k WHERE m.type = 'table'")},
                        timeoutS);
                }
                std::printf("%s: program %.1f ms (%.0f MB, %s), bare %.1f ms (%.0f MB)\n",
                            qPrintable(row.what), program.ms, program.peakMb, qPrintable(program.outcome),
                            bare.ms, bare.peakMb);
                std::fflush(stdout);
                // A run that failed stands: it is not hidden behind a later one.
                if (turn == 0 || program.ms < 0 || (row.program.ms >= 0 && program.ms < row.program.ms))
                    row.program = program;
                if (turn == 0 || bare.ms < 0 || (row.bare.ms >= 0 && bare.ms < row.bare.ms))
                    row.bare = bare;
            }
            rows << row;
        }
    }
    QDir(work).removeRecursively();
    Print(rows);
    if (!keep) {
        QDir(dir).removeRecursively();
        std::printf("removed %s\n", qPrintable(dir));
    }
    return 0;
}
