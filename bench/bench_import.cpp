// bench_import [--notes N] [--other M]
// bench_import --make-memo-file PATH --memo-mb S [--other M]
// bench_import --make-legacy-file PATH --pictures N --picture-mb S [--other M]
// bench_import --make-dealers-file PATH --dealers N [--other M]
// bench_import --import-file PATH [--notes N]
// bench_import --probe-files N [--other M]
// bench_import --read-file PATH
// bench_import --open-check PATH
//
// Imports a generated collection file of 10,000 notes into a generated file
// of 100,000 notes (the defaults) and prints the time with its ratio to the
// same import done with SQLite alone (its C API, on a copy of the open file):
// the other file checked, the six reference lists merged by name, the types
// and varieties by key, the notes appended with their keys moved.
//
// Then the longest stall of the window's event loop, target 200 ms: for the
// import run on the window's thread (the steps only pump between them), and
// for the import command's road, its transaction on a connection of its own
// on a worker thread, run again on a fresh copy of the open file; with
// whether the progress box with Cancel was up.
//
// For the memory of an import: --make-memo-file writes a generated file whose
// first note holds a memo of S MB, --make-legacy-file one whose first N
// notes each hold a picture of S MB in their Bitmap column (as files of the
// older layout kept them), --make-dealers-file one with N dealers more;
// --import-file then only imports a file on the command's road, so
// /usr/bin/time -v reads the import's peak.
//
// --probe-files times the check of a pictures folder of N files named for
// notes the other file does not have (a folder chosen by mistake).
//
// --read-file times the read of the file at PATH that an import begins with
// (its copy, the check of the copy's pages where a journal or log lies
// beside it, its rebuild), stage by stage, with the longest stall of the
// event loop, and how long a Cancel pressed 1 s into each stage waits: the
// read answers it where it is; run whole, as it ran before it answered, the
// Cancel waited for the rest of the read.
//
// --open-check times the check of a collection file at PATH that File/Open
// makes (with a journal or log beside it: a copy that takes it in and reads
// every page): on the window's thread, as it ran before, against its run on
// a worker with the progress window, and how long that window's Cancel,
// clicked 1 s into the check of the pages, waits.
#include "app/collectapp.h"
#include "bench/support/baresqlite.h"
#include "bench/support/benchfixture.h"
#include "bench/support/stallmeter.h"
#include "data/file/filecheckprogress.h"
#include "data/import/collectionimport.h"
#include "data/import/importsource.h"
#include "data/import/importworker.h"
#include "data/import/picturefolderprobe.h"
#include "platform/dao/daoexception.h"
#include "platform/ui/progressdlg.h"
#include "res/defaults.h"
#include "tools/collectiongen.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QPushButton>
#include <QString>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>
#include <sqlite3.h>

namespace {

using Clock = std::chrono::steady_clock;

double Millis(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

// A list the bare import merges by name: its key, its name column and the
// note columns that hold its keys.
struct BareList
{
    const char* table;
    const char* key;
    const char* name;
    QStringList noteColumns;
};

const QList<BareList>& BareLists()
{
    static const QList<BareList> lists{
        {"Collections", "CollectionID", "Name", {QStringLiteral("CollectionId")}},
        {"Dealers", "DealerId", "DealerName", {QStringLiteral("DealerId")}},
        {"GradingServices", "GradingServiceID", "GradingServiceName", {QStringLiteral("GradingServiceId")}},
        {"Customers", "CustomerID", "CustomerName", {QStringLiteral("CustomerId")}},
        {"Sets",
         "NameId",
         "Name",
         {QStringLiteral("SetId"), QStringLiteral("SetId2"), QStringLiteral("SetId3")}},
        {"Locations", "LocationId", "LocationName", {QStringLiteral("LocationId")}},
    };
    return lists;
}

QString Quoted(const QString& name)
{
    return u'"' + QString(name).replace(u'"', QLatin1String("\"\"")) + u'"';
}

// The columns of a table of one of the attached files.
QStringList BareColumns(const bench::BareDb& db, const char* schema, const QString& table)
{
    QStringList columns;
    db.Each(QStringLiteral("SELECT name FROM %1.pragma_table_info('%2')")
                .arg(QLatin1String(schema), QString(table).replace(u'\'', QLatin1String("''"))),
            [&](sqlite3_stmt* st) { columns << bench::BareDb::Text(st, 0); });
    return columns;
}

// The columns both files' table has, less those left out.
QStringList Shared(const QStringList& local, const QStringList& other, const QStringList& except)
{
    QStringList shared;
    for (const QString& c : local) {
        if (other.contains(c, Qt::CaseInsensitive) && !except.contains(c, Qt::CaseInsensitive))
            shared << c;
    }
    return shared;
}

QString Joined(const QStringList& columns, const QString& prefix = {})
{
    QStringList quoted;
    for (const QString& c : columns)
        quoted << prefix + Quoted(c);
    return quoted.join(QLatin1String(", "));
}

// The import as a plain program does it with SQLite alone, on a copy of the
// open file: the other file checked (its pages, and the key and name columns
// of every table merged), then in one transaction the six reference lists
// merged by name (the names missing here added, a map from the other file's
// keys to these), the types and then the varieties merged by key (the rows
// both files have updated, the others added), and the notes appended with
// their reference keys moved through the maps (an unknown key cleared to 0)
// and their old ids kept. Milliseconds, or -1.
double BareImport(const QString& local, const QString& other)
{
    const bench::BareDb db(local, bench::BareDb::Access::ReadWrite);
    if (!db.IsOpen())
        return -1;
    bool sound = true;
    const auto run = [&](const QString& sql) { sound = sound && db.Each(sql, {}) >= 0; };
    run(QStringLiteral("ATTACH DATABASE '%1' AS other")
            .arg(QString(other).replace(u'\'', QLatin1String("''"))));
    if (!sound)
        return -1;
    const auto t0 = Clock::now();
    QString check;
    db.Each(QStringLiteral("PRAGMA other.quick_check"),
            [&](sqlite3_stmt* st) { check += bench::BareDb::Text(st, 0); });
    if (check != QLatin1String("ok")) {
        std::fprintf(stderr, "bare import: the other file fails its check: %s\n", qPrintable(check));
        return -1;
    }
    // Each table merged, with its key (and name) column, in both files.
    const auto hasAll = [](const QStringList& columns, const QStringList& needed) {
        for (const QString& c : needed) {
            if (!columns.contains(c, Qt::CaseInsensitive))
                return false;
        }
        return true;
    };
    QHash<QString, std::pair<QStringList, QStringList>> columns; // table: (local, other)
    const auto checkTable = [&](const QString& table, const QStringList& needed) {
        const QStringList here = BareColumns(db, "main", table);
        const QStringList there = BareColumns(db, "other", table);
        if (!hasAll(here, needed) || !hasAll(there, needed)) {
            std::fprintf(stderr, "bare import: %s lacks a column it needs\n", qPrintable(table));
            return false;
        }
        columns.insert(table, {here, there});
        return true;
    };
    QStringList noteKeys{QStringLiteral("ID")};
    for (const BareList& list : BareLists()) {
        if (!checkTable(QLatin1String(list.table), {QLatin1String(list.key), QLatin1String(list.name)}))
            return -1;
    }
    if (!checkTable(QStringLiteral("Types"), {QStringLiteral("TypeID")}) ||
        !checkTable(QStringLiteral("Varieties"), {QStringLiteral("VarietyID"), QStringLiteral("TypeID")}) ||
        !checkTable(QStringLiteral("My Collection"), noteKeys))
        return -1;

    qint64 lastNote = 0;
    db.Each(QStringLiteral("SELECT ifnull(max(rowid), 0) FROM main.\"My Collection\""),
            [&](sqlite3_stmt* st) { lastNote = sqlite3_column_int64(st, 0); });
    qint64 referenceRows = 0;
    run(QStringLiteral("BEGIN"));
    QHash<QString, QString> noteMaps; // note column: its map table
    for (const BareList& list : BareLists()) {
        const QString table = Quoted(QLatin1String(list.table));
        const QString key = Quoted(QLatin1String(list.key));
        const QString name = Quoted(QLatin1String(list.name));
        const auto& [here, there] = columns.value(QLatin1String(list.table));
        const QStringList copied = Shared(here, there, {QLatin1String(list.key), QLatin1String(list.name)});
        const QString others = copied.isEmpty() ? QString() : QStringLiteral(", ") + Joined(copied);
        const QString otherValues =
            copied.isEmpty() ? QString() : QStringLiteral(", ") + Joined(copied, "o.");
        // The names this file lacks (compared without case), each once.
        run(QStringLiteral("INSERT INTO main.%1 (%2%3) SELECT trim(o.%2)%4 FROM other.%1 AS o WHERE "
                           "trim(o.%2) <> '' AND NOT EXISTS (SELECT 1 FROM main.%1 AS m WHERE m.%2 = "
                           "trim(o.%2) COLLATE NOCASE) GROUP BY trim(o.%2) COLLATE NOCASE ORDER BY o.%5")
                .arg(table, name, others, otherValues, key));
        db.Each(QStringLiteral("SELECT changes()"),
                [&](sqlite3_stmt* st) { referenceRows += sqlite3_column_int64(st, 0); });
        const QString map = QStringLiteral("temp.\"map %1\"").arg(QLatin1String(list.table));
        run(QStringLiteral("CREATE TABLE %1 (old INTEGER PRIMARY KEY, new INTEGER)").arg(map));
        run(QStringLiteral("INSERT OR IGNORE INTO %1 SELECT o.%2, (SELECT min(m.%2) FROM main.%3 AS m WHERE "
                           "m.%4 = trim(o.%4) COLLATE NOCASE) FROM other.%3 AS o")
                .arg(map, key, table, name));
        for (const QString& c : list.noteColumns)
            noteMaps.insert(c.toLower(), map);
    }
    for (const auto& [tableName, key] : {std::pair{"Types", "TypeID"}, std::pair{"Varieties", "VarietyID"}}) {
        const QString table = Quoted(QLatin1String(tableName));
        const QString k = Quoted(QLatin1String(key));
        const auto& [here, there] = columns.value(QLatin1String(tableName));
        const QStringList copied = Shared(here, there, {QLatin1String(key)});
        if (!copied.isEmpty()) {
            QStringList sets;
            for (const QString& c : copied)
                sets << Quoted(c) + QStringLiteral(" = s.") + Quoted(c);
            run(QStringLiteral("UPDATE main.%1 SET %2 FROM other.%1 AS s WHERE s.%3 = main.%1.%3")
                    .arg(table, sets.join(QLatin1String(", ")), k));
        }
        const QStringList all = QStringList(copied) << QLatin1String(key);
        run(QStringLiteral("INSERT INTO main.%1 (%2) SELECT %3 FROM other.%1 AS s WHERE s.%4 NOT IN (SELECT "
                           "%4 FROM main.%1)")
                .arg(table, Joined(all), Joined(all, "s."), k));
    }
    {
        const auto& [here, there] = columns.value(QStringLiteral("My Collection"));
        const QStringList copied =
            Shared(here, there,
                   {QStringLiteral("ID"), QStringLiteral("ImportOldID"), QStringLiteral("Bitmap"),
                    QStringLiteral("Bitmap1"), QStringLiteral("Bitmap2")});
        QStringList values;
        for (const QString& c : copied) {
            const QString map = noteMaps.value(c.toLower());
            values << (map.isEmpty()
                           ? QStringLiteral("s.") + Quoted(c)
                           : QStringLiteral("ifnull((SELECT new FROM %1 WHERE old = s.%2), s.%2 * 0)")
                                 .arg(map, Quoted(c)));
        }
        run(QStringLiteral(
                "INSERT INTO main.\"My Collection\" (%1, \"ImportOldID\") SELECT %2, s.\"ID\" FROM "
                "other.\"My Collection\" AS s ORDER BY s.\"ID\"")
                .arg(Joined(copied), values.join(QLatin1String(", "))));
    }
    run(sound ? QStringLiteral("COMMIT") : QStringLiteral("ROLLBACK"));
    const double ms = Millis(Clock::now() - t0);
    // What the merge wrote, shown beside the program's count.
    const auto count = [&](const QString& sql) {
        qint64 n = -1;
        db.Each(sql, [&](sqlite3_stmt* st) { n = sqlite3_column_int64(st, 0); });
        return n;
    };
    std::printf(
        "bare import: %lld notes and %lld reference rows added\n",
        qlonglong(count(
            QStringLiteral("SELECT count(*) FROM main.\"My Collection\" WHERE rowid > %1").arg(lastNote))),
        qlonglong(referenceRows));
    return sound ? ms : -1;
}

// Prints how long each step of the import took, and the longest time in it
// that the window's events waited (they run at each step and turn only).
class StepTimer : public import::IImportProgress
{
public:
    bool Step(const QString& status) override
    {
        const auto now = Clock::now();
        Waited(now);
        std::printf("  %-44s %9.1f ms   events waited up to %7.1f ms\n",
                    m_started ? qPrintable(m_last) : "opening and checking the file", Millis(now - m_at),
                    m_longest);
        m_started = true;
        m_last = status;
        m_longest = 0;
        // The window's events between two steps, as the progress box lets
        // them through on the window's thread.
        QCoreApplication::processEvents();
        m_at = m_turned = Clock::now();
        return true;
    }
    // Between the slices of a step, as the progress box does.
    bool Turn() override
    {
        Waited(Clock::now());
        QCoreApplication::processEvents();
        m_turned = Clock::now();
        return true;
    }

private:
    void Waited(Clock::time_point now) { m_longest = std::max(m_longest, Millis(now - m_turned)); }

    bool m_started = false;
    QString m_last;
    Clock::time_point m_at = Clock::now();
    Clock::time_point m_turned = Clock::now();
    double m_longest = 0;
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
        bench::LongestStall([&] { import::ImportWithProgress(theApp().File(), otherPath, options, dlg); });
    dlg.DestroyWindow();
    *boxUp = watch.m_up;
    return stall;
}

// Writes a generated file at path whose first note holds a memo of mb
// megabytes.
// A database error or any other failure ends the run with 1, said on stderr.
int Reported(const std::function<int()>& run)
{
    try {
        return run();
    } catch (CDaoException* e) {
        std::fprintf(stderr, "database error %d\n",
                     e->m_pErrorInfo ? int(e->m_pErrorInfo->m_lErrorCode) : -1);
        e->Delete();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
    }
    return 1;
}

// Generates a collection file at path and opens it for writing; nullptr
// (and a word on stderr) when it cannot be made.
sqlite3* GenerateAndOpen(const tools::GenOptions& other, const QString& path)
{
    QString error;
    if (!tools::GenerateCollectionFile(path, other, &error)) {
        std::fprintf(stderr, "cannot generate the file: %s\n", qPrintable(error));
        return nullptr;
    }
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "cannot open the file: %s\n", sqlite3_errmsg(db));
        sqlite3_close(db);
        return nullptr;
    }
    return db;
}

int MakeMemoFile(const tools::GenOptions& other, const QString& path, int mb)
{
    sqlite3* db = GenerateAndOpen(other, path);
    if (!db)
        return 1;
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

// Writes a generated file at path whose first count notes each hold a
// packed 24-bit bitmap of about mb megabytes in their Bitmap column.
int MakeLegacyFile(const tools::GenOptions& other, const QString& path, int count, int mb)
{
    // A BITMAPINFOHEADER and rows of 3 bytes a pixel (4000 wide: no padding).
    constexpr int kWidth = 4000;
    const int height = std::max(1, int((qint64(mb) << 20) / (kWidth * 3)));
    QByteArray dib(40 + qsizetype(kWidth) * 3 * height, Qt::Uninitialized);
    const auto put32 = [&dib](int at, quint32 v) {
        for (int b = 0; b < 4; ++b)
            dib[at + b] = char((v >> (8 * b)) & 0xff);
    };
    std::fill(dib.begin(), dib.begin() + 40, '\0');
    put32(0, 40);
    put32(4, kWidth);
    put32(8, quint32(height));
    dib[12] = 1;
    dib[14] = 24;
    put32(20, quint32(dib.size() - 40));
    // A gradient with some grain, so that the encoding has work to do.
    quint32 grain = 12345;
    for (qsizetype i = 40; i < dib.size(); ++i) {
        grain = grain * 1103515245u + 12345u;
        dib[i] = char(((i / 3) % kWidth) * 255 / kWidth + (grain >> 28));
    }
    sqlite3* db = GenerateAndOpen(other, path);
    if (!db)
        return 1;
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db,
                       "UPDATE \"My Collection\" SET Bitmap = ?1 WHERE ID IN (SELECT ID FROM \"My "
                       "Collection\" ORDER BY ID LIMIT ?2)",
                       -1, &st, nullptr);
    sqlite3_bind_blob(st, 1, dib.constData(), int(dib.size()), SQLITE_STATIC);
    sqlite3_bind_int(st, 2, count);
    const int rc = sqlite3_step(st);
    sqlite3_finalize(st);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    if (rc != SQLITE_DONE) {
        std::fprintf(stderr, "cannot write the pictures\n");
        return 1;
    }
    return 0;
}

// Writes a generated file at path with count dealers more, each with a name
// of its own.
int MakeDealersFile(const tools::GenOptions& other, const QString& path, int count)
{
    sqlite3* db = GenerateAndOpen(other, path);
    if (!db)
        return 1;
    const QByteArray sql =
        "BEGIN; WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " +
        QByteArray::number(count) +
        ") INSERT INTO Dealers (DealerId, DealerName, City, Country, Phone, Notes) SELECT "
        "1000 + i, 'Dealer ' || i, 'City ' || (i % 977), 'Country ' || (i % 61), '+44 20 ' "
        "|| (7000000 + i), 'Dealt with since ' || (1990 + i % 30) FROM n; COMMIT";
    char* message = nullptr;
    const int rc = sqlite3_exec(db, sql.constData(), nullptr, nullptr, &message);
    if (rc != SQLITE_OK)
        std::fprintf(stderr, "cannot add the dealers: %s\n", message ? message : "");
    sqlite3_free(message);
    sqlite3_close(db);
    return rc == SQLITE_OK ? 0 : 1;
}

// Imports the file at otherPath on the import command's road (its
// transaction on a connection of its own on a worker thread) into a fresh
// local file; nothing else runs, so the process's peak is the import's.
int ImportFile(const tools::GenOptions& local, const QString& otherPath)
{
    QTemporaryDir dir;
    qputenv("HOME", dir.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", dir.filePath(QStringLiteral("config")).toUtf8());
    const QString path = theApp().File().GetDatabasePath();
    QDir().mkpath(QFileInfo(path).absolutePath());
    if (!bench::MakeCollectionFile(path, local))
        return 1;
    return Reported([&]() -> int {
        if (!theApp().File().OpenDatabase(true))
            return 1;
        import::ImportOptions options;
        options.imagesFolder = dir.filePath(QStringLiteral("images"));
        CProgressDlg dlg(171);
        dlg.Create();
        dlg.SetRange(0, 16);
        const auto t0 = Clock::now();
        const import::ImportSummary summary =
            import::ImportWithProgress(theApp().File(), otherPath, options, dlg);
        dlg.DestroyWindow();
        std::printf("%d notes, %d pictures, %d reference rows imported in %.1f ms\n", summary.notes,
                    summary.picturesCopied, summary.referenceRowsAdded, Millis(Clock::now() - t0));
        return 0;
    });
}

// The check of a pictures folder chosen by mistake: files pictures of
// notes the other file (of other.notes notes) does not have, so every name
// is looked up; the other file is read first and not counted.
int ProbeFolder(const tools::GenOptions& other, int files)
{
    QTemporaryDir dir;
    const QString otherPath = dir.filePath(QStringLiteral("OTHER.MDB"));
    QString error;
    if (!tools::GenerateCollectionFile(otherPath, other, &error)) {
        std::fprintf(stderr, "cannot generate the file: %s\n", qPrintable(error));
        return 1;
    }
    const QString folder = dir.filePath(QStringLiteral("NoteImages"));
    QDir().mkpath(folder);
    for (int i = 0; i < files; ++i) {
        QFile f(QStringLiteral("%1/BankNote%2(%3).jpg").arg(folder).arg(100000000 + i / 4).arg(1 + i % 4));
        if (!f.open(QIODevice::WriteOnly)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(f.fileName()));
            return 1;
        }
    }
    return Reported([&]() -> int {
        import::ImportSource source(otherPath, other.password);
        const auto t0 = Clock::now();
        const import::PictureFolderAnswer answer = import::ProbePictureFolder(source, folder);
        std::printf("%d files, %d notes: the pictures folder checked in %.1f ms (%s)\n", files, other.notes,
                    Millis(Clock::now() - t0),
                    answer == import::PictureFolderAnswer::NoneFound ? "none found" : "unexpected answer");
        return 0;
    });
}

// The read's turns: the stages as they come, each with its start, the
// window's events let through, and a Cancel once the read is delayMs into
// the stage named cancelAt.
class ReadWatch : public import::IImportProgress
{
public:
    explicit ReadWatch(const QString& cancelAt = {}, double delayMs = 1000)
        : m_cancelAt(cancelAt), m_delayMs(delayMs)
    {
    }
    bool Step(const QString&) override { return true; }
    bool Turn() override
    {
        QCoreApplication::processEvents();
        return !m_cancelled;
    }
    void Reading(const QString& status, int) override
    {
        const QString stage = status.section(u':', 0, 0);
        const auto now = Clock::now();
        if (m_stages.isEmpty() || m_stages.last().first != stage)
            m_stages.append({stage, now});
        if (!m_cancelled && !m_cancelAt.isEmpty() && stage.startsWith(m_cancelAt) &&
            Millis(now - m_stages.last().second) >= m_delayMs) {
            m_cancelled = true;
            m_cancelledAt = now;
        }
    }
    QList<QPair<QString, Clock::time_point>> m_stages;
    bool m_cancelled = false;
    Clock::time_point m_cancelledAt;

private:
    QString m_cancelAt;
    double m_delayMs;
};

const char* Load()
{
    static QByteArray load;
    QFile f(QStringLiteral("/proc/loadavg"));
    load = f.open(QIODevice::ReadOnly) ? f.readLine().trimmed() : QByteArray("?");
    return load.constData();
}

int ReadFile(const QString& path)
{
    const QString password = QString::fromLatin1(kDefaultDatabasePassword);
    return Reported([&]() -> int {
        ReadWatch whole;
        const auto t0 = Clock::now();
        const double stall =
            bench::LongestStall([&] { import::ImportSource source(path, password, &whole); });
        const auto end = Clock::now();
        std::printf("the read of %s run whole: %.1f ms, longest stall %.0f ms (load %s)\n", qPrintable(path),
                    Millis(end - t0), stall, Load());
        for (qsizetype i = 0; i < whole.m_stages.size(); ++i) {
            const auto next = i + 1 < whole.m_stages.size() ? whole.m_stages[i + 1].second : end;
            std::printf("  %-34s %9.1f ms\n", qPrintable(whole.m_stages[i].first),
                        Millis(next - whole.m_stages[i].second));
        }
        for (const auto& [stage, started] : std::as_const(whole.m_stages)) {
            const QString prefix = stage.section(u' ', 0, 0);
            if (prefix == QLatin1String("Copying"))
                continue;
            // Before: the read went on to its end.
            const double waitedBefore = Millis(end - started) - 1000;
            ReadWatch cancel(prefix);
            const auto c0 = Clock::now();
            bool cancelled = false;
            double cancelStall = 0;
            try {
                cancelStall =
                    bench::LongestStall([&] { import::ImportSource source(path, password, &cancel); });
            } catch (const import::ImportCancelled&) {
                cancelled = true;
            }
            const auto c1 = Clock::now();
            std::printf("Cancel 1 s into \"%s\": answered in %.1f ms (%s; read ended after %.1f ms), before "
                        "it waited %.1f ms (load %s)\n",
                        qPrintable(stage), cancel.m_cancelled ? Millis(c1 - cancel.m_cancelledAt) : -1.0,
                        cancelled ? "cancelled" : "not cancelled", Millis(c1 - c0), waitedBefore, Load());
            Q_UNUSED(cancelStall);
        }
        return 0;
    });
}

// Clicks the progress window's Cancel once its status has named the check
// of the pages for delayMs.
class CheckCanceller : public QObject
{
public:
    explicit CheckCanceller(double delayMs) : m_delayMs(delayMs)
    {
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, this, [this] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                auto* dlg = qobject_cast<CProgressDlg*>(w);
                if (!dlg || !dlg->isVisible() || !dlg->GetStatus().startsWith(QLatin1String("Checking")))
                    continue;
                if (!m_seen) {
                    m_seen = true;
                    m_seenAt = Clock::now();
                }
                if (!m_clicked && Millis(Clock::now() - m_seenAt) >= m_delayMs) {
                    m_clicked = true;
                    m_clickedAt = Clock::now();
                    dlg->GetCancelButton()->click();
                }
            }
        });
        m_timer.start();
    }
    bool m_clicked = false;
    Clock::time_point m_clickedAt;

private:
    QTimer m_timer;
    double m_delayMs;
    bool m_seen = false;
    Clock::time_point m_seenAt;
};

int OpenCheck(const QString& path)
{
    return Reported([&]() -> int {
        // Before: on the window's thread, no window, nothing to cancel.
        auto t0 = Clock::now();
        QString refusal;
        const double before = bench::LongestStall([&] { refusal = schemacompare::CheckFile(path).refusal; });
        const double beforeMs = Millis(Clock::now() - t0);
        std::printf("the check of %s on the window's thread: %.1f ms, longest stall %.0f ms, %s (load %s)\n",
                    qPrintable(path), beforeMs, before, refusal.isEmpty() ? "passed" : "refused", Load());
        {
            BoxWatch box;
            t0 = Clock::now();
            std::optional<schemacompare::FileCheck> check;
            const double after =
                bench::LongestStall([&] { check = schemacompare::CheckFileShowingProgress(path); });
            std::printf(
                "on a worker with the progress window: %.1f ms, longest stall %.0f ms, %s, window up: %s "
                "(load %s)\n",
                Millis(Clock::now() - t0), after, check && check->refusal.isEmpty() ? "passed" : "refused",
                box.m_up ? "yes" : "no", Load());
        }
        CheckCanceller canceller(1000);
        t0 = Clock::now();
        std::optional<schemacompare::FileCheck> check;
        bench::LongestStall([&] { check = schemacompare::CheckFileShowingProgress(path); });
        const auto end = Clock::now();
        std::printf("Cancel 1 s into the check of the pages: answered in %.1f ms (%s) after %.1f ms; before, "
                    "no Cancel (the check ran %.1f ms) (load %s)\n",
                    canceller.m_clicked ? Millis(end - canceller.m_clickedAt) : -1.0,
                    check ? "not cancelled" : "cancelled", Millis(end - t0), beforeMs, Load());
        return 0;
    });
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
    QString readFile;
    QString openCheck;
    QString legacyFile;
    QString dealersFile;
    int pictures = 0;
    int dealers = 0;
    int probeFiles = 0;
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
        } else if (a == "--make-legacy-file") {
            legacyFile = QString::fromLocal8Bit(argv[i + 1]);
        } else if (a == "--pictures") {
            pictures = std::atoi(argv[i + 1]);
        } else if (a == "--picture-mb") {
            memoMb = std::atoi(argv[i + 1]);
        } else if (a == "--make-dealers-file") {
            dealersFile = QString::fromLocal8Bit(argv[i + 1]);
        } else if (a == "--dealers") {
            dealers = std::atoi(argv[i + 1]);
        } else if (a == "--probe-files") {
            probeFiles = std::atoi(argv[i + 1]);
        } else if (a == "--read-file") {
            readFile = QString::fromLocal8Bit(argv[i + 1]);
        } else if (a == "--open-check") {
            openCheck = QString::fromLocal8Bit(argv[i + 1]);
        } else if (a == "--import-file") {
            importFile = QString::fromLocal8Bit(argv[i + 1]);
        } else {
            std::fprintf(stderr, "usage: bench_import [--notes N] [--other M] | --make-memo-file PATH "
                                 "--memo-mb S [--other M] | --make-legacy-file PATH --pictures N "
                                 "--picture-mb S [--other M] | --make-dealers-file PATH --dealers N "
                                 "[--other M] | --import-file PATH [--notes N] | --probe-files N "
                                 "[--other M] | --read-file PATH | --open-check PATH\n");
            return 2;
        }
    }
    if (!memoFile.isEmpty())
        return MakeMemoFile(other, memoFile, memoMb);
    if (!legacyFile.isEmpty())
        return MakeLegacyFile(other, legacyFile, pictures, memoMb);
    if (!dealersFile.isEmpty())
        return MakeDealersFile(other, dealersFile, dealers);
    if (!importFile.isEmpty())
        return ImportFile(local, importFile);
    if (!readFile.isEmpty())
        return ReadFile(readFile);
    if (!openCheck.isEmpty())
        return OpenCheck(openCheck);
    if (probeFiles > 0)
        return ProbeFolder(other, probeFiles);
    QTemporaryDir dir;
    qputenv("HOME", dir.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", dir.filePath(QStringLiteral("config")).toUtf8());
    const QString path = theApp().File().GetDatabasePath();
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
    const double bare = BareImport(barePath, otherPath);

    return Reported([&]() -> int {
        if (!theApp().File().OpenDatabase(true)) {
            std::fprintf(stderr, "cannot open %s\n", qPrintable(path));
            return 1;
        }
        import::ImportOptions options;
        options.imagesFolder = dir.filePath(QStringLiteral("images"));
        StepTimer steps;
        import::ImportSummary summary;
        const auto t0 = Clock::now();
        const double windowStall = bench::LongestStall(
            [&] { summary = import::ImportCollectionFile(theApp().File(), otherPath, options, &steps); });
        const double ms = Millis(Clock::now() - t0);
        steps.Step(QStringLiteral("(end)"));
        std::printf("%d notes imported into %d, %d reference rows added\n",
                    summary.notes + summary.legacyNotes, local.notes, summary.referenceRowsAdded);
        std::printf("%-40s %12s %14s %8s\n", "measure", "import", "bare import", "ratio");
        std::printf("%-40s %9.1f ms %11.1f ms %7.2fx\n", "whole import vs bare check and merge", ms, bare,
                    bare > 0 ? ms / bare : 0.0);

        // The command's road on a fresh copy of the open file.
        theApp().File().CloseDatabase(false);
        if (!QFile::remove(path) || !QFile::copy(freshPath, path) || !theApp().File().OpenDatabase(false)) {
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
        return 0;
    });
}
