// bench_dao [--notes N] [--types M] [--varieties V] [--keep <file>]
//
// Measures the DAO layer on a generated collection file (by default 100,000
// notes over 5,000 types and 20,000 varieties) against the same work done
// directly with the SQLite C API in the same run, and prints each figure
// with its ratio to the bare figure:
//   - opening the notes dynaset over the three-table join sorted on a text
//     column (bare: materialising the same keys in the same order), and the
//     bare sort with SQLite's own NOCASE in place of the layer's JETTEXT;
//   - reading 50 rows by absolute position (every field of each row);
//   - FindFirst on a note's key;
//   - AddNew/Update of one note;
//   - memory the open dynaset keeps per row, beyond SQLite's own.
// Targets: keyset open <= 1.5x bare, row read <= 50 us, <= 32 bytes/row.
#include "platform/dao/daodatabase.h"
#include "platform/dao/daoexception.h"
#include "platform/dao/daorecordset.h"
#include "platform/values/olevariant.h"
#include "res/defaults.h"
#include "tools/collectiongen.h"

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <malloc.h>
#include <random>
#include <sqlite3.h>
#include <vector>

namespace {

// The notes record set's statement, as the program sends it.
const char kNotesSelect[] =
    "SELECT [My Collection].*, [TYPES].BackDesign, [TYPES].Country, [TYPES].Denomination, "
    "[TYPES].Description, "
    "[TYPES].Designer, [TYPES].FaceDesign, [TYPES].Group, [TYPES].Imprint, [TYPES].[Series Letters], "
    "[Varieties].Series, [TYPES].Keywords, [TYPES].SearchDescriptions, [TYPES].TypeWeight, "
    "[TYPES].YearsPrinted, "
    "[Types].eBayID,[Varieties].UseGraphic, [Varieties].Bank, [Varieties].BankSignatures, [Varieties].Color, "
    "[Varieties].GovtSignatures,[Varieties].Seal, [Varieties].SerialNumbers, [Varieties].Signatures, "
    "[Varieties].CatNum, [Varieties].CharterNum, [Varieties].City, [Varieties].Date, [Varieties].FRNum, "
    "[Varieties].KLNum, [Varieties].Printer, [Varieties].QtyPrinted, [Varieties].Rarity, "
    "[Varieties].Variety, "
    "[Varieties].VarietyDenomination, [Varieties].PickNum, [Varieties].State, [Varieties].Type FROM ([My "
    "Collection] INNER JOIN Types ON [My Collection].TypeID = Types.TypeID) INNER JOIN [Varieties] ON [My "
    "Collection].[VarietyID] = [Varieties].[VarietyID]";
// Appended to kNotesSelect for the DAO open; BareKeys builds the same ORDER BY on its own, so both
// sides sort the same keys on the same column.
const char kOrderBy[] = " ORDER BY [My Collection].[Serial Number]";

// The same query in SQLite's own words (a reserved word after a dot needs
// brackets there).
const char kBareFrom[] = " FROM ([My Collection] INNER JOIN Types ON [My Collection].TypeID = Types.TypeID) "
                         "INNER JOIN [Varieties] ON "
                         "[My Collection].[VarietyID] = [Varieties].[VarietyID]";
// The same select list as kNotesSelect, but with [Group], [Date] and [Type] bracketed; it is
// joined with kBareFrom and a rowid condition to read one row on the bare side.
const char kBareColumns[] =
    "SELECT [My Collection].*, [TYPES].BackDesign, [TYPES].Country, [TYPES].Denomination, "
    "[TYPES].Description, "
    "[TYPES].Designer, [TYPES].FaceDesign, [TYPES].[Group], [TYPES].Imprint, [TYPES].[Series Letters], "
    "[Varieties].Series, [TYPES].Keywords, [TYPES].SearchDescriptions, [TYPES].TypeWeight, "
    "[TYPES].YearsPrinted, "
    "[Types].eBayID, [Varieties].UseGraphic, [Varieties].Bank, [Varieties].BankSignatures, "
    "[Varieties].Color, "
    "[Varieties].GovtSignatures, [Varieties].Seal, [Varieties].SerialNumbers, [Varieties].Signatures, "
    "[Varieties].CatNum, [Varieties].CharterNum, [Varieties].City, [Varieties].[Date], [Varieties].FRNum, "
    "[Varieties].KLNum, [Varieties].Printer, [Varieties].QtyPrinted, [Varieties].Rarity, "
    "[Varieties].Variety, "
    "[Varieties].VarietyDenomination, [Varieties].PickNum, [Varieties].State, [Varieties].[Type]";

// The number of random positions read in each run; a read figure is that run's total time divided
// by this count.
constexpr int kReads = 50;
// How many runs Best makes of each measure before keeping the lowest.
constexpr int kRepeats = 3;

using Clock = std::chrono::steady_clock;

// Answers a duration as fractional microseconds; callers divide by 1000 for milliseconds and by
// 1e6 for seconds.
double Micros(Clock::duration d)
{
    return std::chrono::duration<double, std::micro>(d).count();
}

// The best of several runs: the figure least disturbed by the machine.
double Best(const std::function<double()>& run)
{
    // Starts above any real time. A run that answers -1 on failure is lower than every time, so
    // one failing run makes the figure -1, which Print shows with a ratio of "-".
    double best = 1e300;
    for (int i = 0; i < kRepeats; ++i)
        best = std::min(best, run());
    return best;
}

// glibc's mallinfo2 uordblks is the number of bytes malloc has handed out and not yet freed. Only
// differences between two calls are used.
qint64 HeapInUse()
{
    return qint64(mallinfo2().uordblks);
}

// One printed row. dao and bare share one unit, and target is free text printed after the ratio.
struct Figure
{
    const char* what;
    double dao;
    double bare;
    const char* unit;
    const char* target;
};

void Print(const std::vector<Figure>& figures)
{
    std::printf("\n%-44s %14s %14s %8s  %s\n", "measure", "DAO", "bare SQLite", "ratio", "target");
    for (const Figure& f : figures) {
        // Stays "-" when the bare figure is zero or negative, for example after a failed bare run.
        char ratio[32] = "-";
        if (f.bare > 0)
            std::snprintf(ratio, sizeof ratio, "%.2fx", f.dao / f.bare);
        // The unit is padded to two characters, which is why the memory row passes "B ".
        std::printf("%-44s %11.1f %-2s %11.1f %-2s %8s  %s\n", f.what, f.dao, f.unit, f.bare, f.unit, ratio,
                    f.target);
    }
}

// Ends the process with status 1 instead of returning null, so callers never check. It opens
// read-write because BareInsert writes through it.
sqlite3* OpenBare(const QString& path)
{
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "cannot open %s\n", qPrintable(path));
        std::exit(1);
    }
    return db;
}

// Also ends the process on failure, printing SQLite's message and the statement.
sqlite3_stmt* Prepare(sqlite3* db, const QByteArray& sql)
{
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "prepare failed: %s\n%s\n", sqlite3_errmsg(db), sql.constData());
        std::exit(1);
    }
    return st;
}

// The text column sorts under its declared collation (JETTEXT), or under
// another one when asked.
std::vector<qint64> BareKeys(sqlite3* db, const char* collation = nullptr)
{
    std::vector<qint64> keys;
    // With no collation the column sorts under its declared one. Passing "NOCASE" appends "
    // COLLATE NOCASE".
    QByteArray order(" ORDER BY [My Collection].[Serial Number]");
    if (collation)
        order += QByteArray(" COLLATE ") + collation;
    // Only rowids are selected, so the bare open builds the sorted keyset without reading the
    // rows' fields.
    sqlite3_stmt* st = Prepare(db, QByteArray("SELECT [My Collection].rowid") + kBareFrom + order);
    while (sqlite3_step(st) == SQLITE_ROW)
        keys.push_back(sqlite3_column_int64(st, 0));
    sqlite3_finalize(st);
    return keys;
}

// Reads every column of the current row, as a record set does when it
// fills its fields.
qint64 TouchColumns(sqlite3_stmt* st)
{
    // Adds up text lengths in UTF-16 units after decoding, blob byte counts, and every other
    // column read as an integer. The total matters only so that each read is used.
    qint64 sum = 0;
    for (int i = 0; i < sqlite3_column_count(st); ++i) {
        switch (sqlite3_column_type(st, i)) {
        case SQLITE_TEXT:
            sum += QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, i)),
                                     sqlite3_column_bytes(st, i))
                       .size();
            break;
        case SQLITE_BLOB:
            sum += sqlite3_column_bytes(st, i);
            break;
        default:
            sum += sqlite3_column_int64(st, i);
        }
    }
    return sum;
}

void BareInsert(sqlite3* db, qint64 typeId, qint64 varietyId)
{
    sqlite3_stmt* st =
        Prepare(db, "INSERT INTO [My Collection] ([Quantity], [Grade], [Serial Number], [TypeID], "
                    "[VarietyID], [CollectionId], [Amount Paid]) VALUES (?, ?, ?, ?, ?, ?, ?)");
    // These values match the SetFieldValue calls of the DAO insert, so both sides add the same
    // note.
    sqlite3_bind_int(st, 1, 1);
    sqlite3_bind_text(st, 2, "VF", -1, SQLITE_STATIC);
    sqlite3_bind_text(st, 3, "Z00000001Z", -1, SQLITE_STATIC);
    sqlite3_bind_int64(st, 4, typeId);
    sqlite3_bind_int64(st, 5, varietyId);
    sqlite3_bind_int(st, 6, 3);
    sqlite3_bind_int64(st, 7, 125000); // 12.5 as the Currency column keeps it
    if (sqlite3_step(st) != SQLITE_DONE)
        std::fprintf(stderr, "bare insert failed: %s\n", sqlite3_errmsg(db));
    sqlite3_finalize(st);
}

int Run(const QString& path, int notes)
{
    std::vector<Figure> figures;
    // A fixed seed, so every run of the program reads the same positions.
    std::mt19937 pick(12345);

    // ---- bare SQLite --------------------------------------------------
    sqlite3* bare = OpenBare(path);
    // Warm the page cache for both sides alike.
    BareKeys(bare);

    // Rowids in sorted order, taken from the last bare open. positions index into it, and its size
    // is checked against the dynaset's row count.
    std::vector<qint64> keys;
    const double bareOpen = Best([&] {
        const auto t0 = Clock::now();
        keys = BareKeys(bare);
        return Micros(Clock::now() - t0);
    });
    const double bareNoCaseOpen = Best([&] {
        const auto t0 = Clock::now();
        const std::vector<qint64> sorted = BareKeys(bare, "NOCASE");
        // An empty result answers -1, so the row shows no ratio.
        return sorted.empty() ? -1.0 : Micros(Clock::now() - t0);
    });
    const qint64 heapBefore = HeapInUse();
    const qint64 sqliteBefore = sqlite3_memory_used();
    std::vector<qint64> keysHeld = BareKeys(bare);
    const double bareBytesPerRow =
        double((HeapInUse() - heapBefore) - (sqlite3_memory_used() - sqliteBefore)) / double(keysHeld.size());
    keysHeld.clear();
    // Gives the held keys' memory back before the DAO side takes its own heap readings.
    keysHeld.shrink_to_fit();

    std::vector<int> positions;
    // Zero-based rows of the sorted order. The bare side reads the row whose rowid is keys[p], and
    // the DAO side moves to absolute position p, so both read the same notes.
    for (int i = 0; i < kReads; ++i)
        positions.push_back(int(pick() % keys.size()));

    // Prepared once outside the timed runs and reset after each row, so the bare read time leaves
    // out preparing.
    sqlite3_stmt* row =
        Prepare(bare, QByteArray(kBareColumns) + kBareFrom + " WHERE [My Collection].rowid = ?");
    const double bareRead = Best([&] {
        qint64 sink = 0;
        const auto t0 = Clock::now();
        for (int p : positions) {
            sqlite3_bind_int64(row, 1, keys[std::size_t(p)]);
            if (sqlite3_step(row) == SQLITE_ROW)
                sink += TouchColumns(row);
            sqlite3_reset(row);
        }
        const double us = Micros(Clock::now() - t0) / kReads;
        // Tying the result to sink keeps the reads in use. Only a sum of exactly -1 would report
        // 0.
        return sink == -1 ? 0.0 : us;
    });
    sqlite3_finalize(row);

    // A rowid three quarters down the sorted keys (keys[75000] of 100,000), which both sides then
    // look up as [ID].
    const qint64 findId = keys[keys.size() * 3 / 4];
    const double bareFind = Best([&] {
        const auto t0 = Clock::now();
        // The timed bare find includes preparing the statement and a linear scan of the keys for
        // the found row. It answers -1 when the rowid is not among them.
        sqlite3_stmt* st = Prepare(bare, "SELECT rowid FROM [My Collection] WHERE [ID] = ?");
        sqlite3_bind_int64(st, 1, findId);
        qint64 id = -1;
        if (sqlite3_step(st) == SQLITE_ROW)
            id = sqlite3_column_int64(st, 0);
        sqlite3_finalize(st);
        const auto at = std::find(keys.begin(), keys.end(), id);
        const double us = Micros(Clock::now() - t0);
        return at == keys.end() ? -1.0 : us;
    });

    // Taken from the first Varieties row and shared by both inserts. Both stay 0 when Varieties is
    // empty.
    qint64 typeId = 0, varietyId = 0;
    {
        sqlite3_stmt* st = Prepare(bare, "SELECT [TypeID], [VarietyID] FROM [Varieties] LIMIT 1");
        if (sqlite3_step(st) == SQLITE_ROW) {
            typeId = sqlite3_column_int64(st, 0);
            varietyId = sqlite3_column_int64(st, 1);
        }
        sqlite3_finalize(st);
    }
    // Closed before the DAO side runs and opened again only for the bare insert.
    sqlite3_close(bare);

    // ---- DAO ------------------------------------------------------------
    try {
        CDaoDatabase db;
        const auto o0 = Clock::now();
        db.Open(path, false, false, QStringLiteral(";PWD=") + QString::fromLatin1(kDefaultDatabasePassword));
        // The database open is timed once in milliseconds and printed on its own line, not as a
        // figure.
        const double daoDbOpen = Micros(Clock::now() - o0) / 1000.0;
        const QString sql = QString::fromLatin1(kNotesSelect) + QString::fromLatin1(kOrderBy);

        const double daoOpen = Best([&] {
            // Each run opens and closes a record set of its own, so no run reuses another's
            // keyset.
            CDaoRecordset rs(&db);
            const auto t0 = Clock::now();
            rs.Open(dbOpenDynaset, sql);
            const double us = Micros(Clock::now() - t0);
            rs.Close();
            return us;
        });

        // This second open, outside Best, serves the memory reading and the read, find and insert
        // measures that follow.
        CDaoRecordset rs(&db);
        const qint64 heap0 = HeapInUse();
        const qint64 sqlite0 = sqlite3_memory_used();
        rs.Open(dbOpenDynaset, sql);
        const qint64 rows = rs.GetRecordCount();
        const double daoBytesPerRow =
            double((HeapInUse() - heap0) - (sqlite3_memory_used() - sqlite0)) / double(rows);
        // A count mismatch only warns; every figure is still printed.
        if (rows != qint64(keys.size()))
            std::printf("warning: the dynaset has %lld rows, the bare keyset %zu\n",
                        static_cast<long long>(rows), keys.size());

        const double daoRead = Best([&] {
            qint64 sink = 0;
            const auto t0 = Clock::now();
            for (int p : positions) {
                rs.SetAbsolutePosition(p);
                const short n = rs.GetFieldCount();
                for (short i = 0; i < n; ++i) {
                    const COleVariant v = rs.GetFieldValue(i);
                    // Only the variants' type codes are summed, which is enough to use every
                    // fetched value.
                    sink += v.vt;
                }
            }
            const double us = Micros(Clock::now() - t0) / kReads;
            return sink == -1 ? 0.0 : us;
        });

        const double daoFind = Best([&] {
            // Puts the record set on its first row outside the timed part.
            rs.MoveFirst();
            const auto t0 = Clock::now();
            const bool found = rs.FindFirst(QStringLiteral("[ID] = %1").arg(findId));
            const double us = Micros(Clock::now() - t0);
            return found ? us : -1.0;
        });

        // Each of the kRepeats runs adds a real note to the file. The bare insert later adds as
        // many again.
        const double daoAdd = Best([&] {
            const auto t0 = Clock::now();
            rs.AddNew();
            rs.SetFieldValue(QStringLiteral("Quantity"), COleVariant(qint32(1)));
            rs.SetFieldValue(QStringLiteral("Grade"), COleVariant(QStringLiteral("VF")));
            rs.SetFieldValue(QStringLiteral("Serial Number"), COleVariant(QStringLiteral("Z00000001Z")));
            rs.SetFieldValue(QStringLiteral("TypeID"), COleVariant(qint32(typeId)));
            rs.SetFieldValue(QStringLiteral("VarietyID"), COleVariant(qint32(varietyId)));
            rs.SetFieldValue(QStringLiteral("CollectionId"), COleVariant(qint32(3)));
            rs.SetFieldValue(QStringLiteral("Amount Paid"), COleVariant(12.5));
            rs.Update();
            return Micros(Clock::now() - t0);
        });
        rs.Close();
        db.Close();

        std::printf("file: %s, %d notes; DAO database open (with its file check): %.1f ms\n",
                    qPrintable(path), notes, daoDbOpen);
        // Best answers microseconds, so both open figures are divided into milliseconds here.
        figures.push_back({"keyset open, sorted on [Serial Number]", daoOpen / 1000.0, bareOpen / 1000.0,
                           "ms", "<= 1.5x bare"});
        // Here the DAO column holds the JETTEXT bare open, so the ratio is JETTEXT time over
        // NOCASE time.
        figures.push_back({"bare sort: JETTEXT against SQLite's NOCASE", bareOpen / 1000.0,
                           bareNoCaseOpen / 1000.0, "ms", ""});
        figures.push_back(
            {"row read by absolute position (all fields)", daoRead, bareRead, "us", "<= 50 us"});
        figures.push_back({"FindFirst [ID] = key", daoFind, bareFind, "us", ""});
        // The bare insert runs after the dynaset was measured, so that both
        // see the same rows.
        bare = OpenBare(path);
        // Each timed insert prepares and finalizes its own statement. An insert failure is
        // printed, but its time still counts.
        const double bareAdd = Best([&] {
            const auto t0 = Clock::now();
            BareInsert(bare, typeId, varietyId);
            return Micros(Clock::now() - t0);
        });
        sqlite3_close(bare);
        figures.push_back({"AddNew + Update of one note", daoAdd, bareAdd, "us", ""});
        figures.push_back(
            {"memory kept per row beyond SQLite's", daoBytesPerRow, bareBytesPerRow, "B ", "<= 32 B/row"});
    } catch (CDaoException* e) {
        QString message;
        e->GetErrorMessage(message);
        // An exception without error information prints code 0.
        std::fprintf(stderr, "DAO error %d: %s\n", e->m_pErrorInfo ? int(e->m_pErrorInfo->m_lErrorCode) : 0,
                     qPrintable(message));
        // The exception is thrown by pointer and released with Delete before Run answers 1.
        e->Delete();
        return 1;
    }
    Print(figures);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    tools::GenOptions o;
    QString keep;
    // Arguments are read in pairs, so a trailing lone argument is ignored. atoi turns a non-number
    // into 0, and an unknown flag exits with status 2.
    for (int i = 1; i + 1 < argc; i += 2) {
        const QByteArray a = argv[i];
        const int v = std::atoi(argv[i + 1]);
        if (a == "--notes")
            o.notes = v;
        else if (a == "--types")
            o.types = v;
        else if (a == "--varieties")
            o.varieties = v;
        else if (a == "--keep")
            keep = QString::fromLocal8Bit(argv[i + 1]);
        else {
            std::fprintf(stderr, "usage: bench_dao [--notes N] [--types M] [--varieties V] [--keep file]\n");
            return 2;
        }
    }
    QTemporaryDir dir;
    // Without --keep the file lives in a temporary directory that QTemporaryDir removes when main
    // ends. With --keep it stays at the given path.
    const QString path = keep.isEmpty() ? dir.filePath(QStringLiteral("QUILLDB.MDB")) : keep;
    QString error;
    const auto t0 = Clock::now();
    if (!tools::GenerateCollectionFile(path, o, &error)) {
        std::fprintf(stderr, "cannot generate the file: %s\n", qPrintable(error));
        return 1;
    }
    // Micros divided by 1e6 gives the generation time in seconds.
    std::printf("generated %d notes / %d types / %d varieties in %.2f s\n", o.notes, o.types, o.varieties,
                Micros(Clock::now() - t0) / 1e6);
    return Run(path, o.notes);
}
