// The sums of a notes list read beside the window's thread, for the Totals
// dialog and the printed totals alike: the list's statement runs on a
// read-only connection of a thread of its own while the window keeps turning
// its events; a wait that takes more than a moment brings up a progress
// window with Cancel over the window.
#pragma once

#include "collection/lists/notetotals.h"
#include "collection/model/notesquery.h"

#include <QString>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

class QWidget;

namespace totalsrun {

enum class Outcome {
    Summed,
    // The user pressed Cancel: nothing was summed.
    Cancelled,
    // The file could not be read beside the window (the caller sums another way).
    NotBeside,
};

// The progress window shows once a wait has lasted this long.
inline constexpr int kQuietMs = 150;

// What a run sums, in the file at path opened with connect.
struct Job
{
    QString path;
    QString connect;
    NotesQuery query;
    // Every row of the list, by the statement's own sums.
    bool all = true;
    // The notes whose ids these are (ascending), in one pass over the list's
    // rows; none: not summed.
    std::vector<qint64> selectedKeys;
};

// Whether job can run beside the window at all.
bool CanRun(const Job& job);

// A run started at once on a thread of its own; a run still going when it
// is destroyed is cancelled (its statement interrupted) and waited for.
class Run
{
public:
    explicit Run(Job job);
    ~Run();
    Run(const Run&) = delete;
    Run& operator=(const Run&) = delete;

    // Whether the worker has ended (the sums are in, or it failed).
    bool Done() const;
    // Waits for the end with the window's events turning; the progress
    // window shows over parent's window once the wait takes kQuietMs.
    // Summed: all and selected hold the sums asked for.
    Outcome Wait(QWidget* parent, NoteTotals& all, NoteTotals& selected);

    struct Shared;

private:
    std::shared_ptr<Shared> m_shared;
    std::thread m_worker;
};

// Sums every row of query (in the file at path opened with connect) into
// all; the progress window shows over parent's window.
Outcome SumBeside(const QString& path, const QString& connect, const NotesQuery& query, QWidget* parent,
                  NoteTotals& all);
// The same, and the notes whose ids are selectedKeys (ascending, none: not
// summed) into selected, in one more pass over the list's rows there.
Outcome SumBeside(const QString& path, const QString& connect, const NotesQuery& query, QWidget* parent,
                  NoteTotals& all, const std::vector<qint64>& selectedKeys, NoteTotals& selected);

// Called on the worker thread before it opens the file (a test holds the
// worker there).
void SetWorkStartsForTests(std::function<void()> hook);

} // namespace totalsrun
