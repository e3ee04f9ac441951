// What the benchmarks share: the clock, the heap figure, the "--notes N"
// style arguments and a generated collection file opened where the program
// looks for it, under a home of its own.
#pragma once

#include "collection/columns/headermgr.h"
#include "tools/collectiongen.h"

#include <QString>
#include <QTemporaryDir>
#include <chrono>
#include <functional>
#include <initializer_list>

namespace bench {

using Clock = std::chrono::steady_clock;

double Millis(Clock::duration d);

template <class Body> double Time(Body&& body)
{
    const auto t0 = Clock::now();
    body();
    return Millis(Clock::now() - t0);
}

// Bytes malloc holds for the program now (in use and mapped).
qint64 HeapBytesInUse();

// The time of a dynaset open of sql on the program's database, its rows
// counted; -1 when the count fails.
double KeysetOpen(const QString& sql);

// One "--name N" argument that sets a size of the generated file.
struct SizeOption
{
    const char* name;
    int tools::GenOptions::*field;
};

inline constexpr SizeOption kNotes{"--notes", &tools::GenOptions::notes};
inline constexpr SizeOption kVarieties{"--varieties", &tools::GenOptions::varieties};
inline constexpr SizeOption kTypes{"--types", &tools::GenOptions::types};

// Reads "--name N" pairs into o (a lone last word is passed over). On any
// other name prints the usage line ("usage: <program> [--notes N] ...") and answers false.
bool ParseSizes(int argc, char** argv, const char* program, std::initializer_list<SizeOption> options,
                tools::GenOptions& o);

// Writes the generated collection file of o at path (replacing it). When the
// environment names a folder in MARROWDALE_BENCH_FILES and o differs from the
// generator's defaults only in its notes, the folder's notes-N.mdb (made by
// "mkcollection --notes N") is copied when it is there, so that repeated runs
// share one generation. Prints what failed and answers false.
bool MakeCollectionFile(const QString& path, const tools::GenOptions& o);

// A temporary home (settings and documents inside it) with the collection
// file generated where theApp() opens it. Make it after the application
// object, before anything reads the settings.
class Fixture
{
public:
    Fixture();

    // Both print what failed and answer false.
    bool Generate(const tools::GenOptions& o);
    bool Open();

    const QString& DatabasePath() const { return m_path; }
    QString FilePath(const QString& name) const { return m_dir.filePath(name); }

private:
    QTemporaryDir m_dir;
    QString m_path;
};

// The default columns, installed for the lists; thumbnails off.
class DefaultColumns
{
public:
    DefaultColumns();
    ~DefaultColumns();

private:
    CHeaderMgrFactory m_factory;
};

// Runs body; a database error it throws is printed and gives exit code 1.
int ReportDatabaseErrors(const std::function<int()>& body);

enum class Columns { None, Defaults };

// The main of a benchmark on a generated collection file: the offscreen
// platform unless one is set, the application object, the sizes read from
// the arguments over o (exit code 2 on a bad one), the file generated (with
// the default columns installed when asked) and opened, then body under
// ReportDatabaseErrors. Answers body's exit code, 1 when the file fails.
int Main(int argc, char** argv, const char* program, std::initializer_list<SizeOption> sizes,
         tools::GenOptions o, const std::function<int(Fixture&, const tools::GenOptions&)>& body,
         Columns columns = Columns::None);

} // namespace bench
