// The list's sums of the Totals dialog, read beside the window thread: the
// list's statement runs on a read-only connection of a thread of its own
// while the window keeps turning its events; when it takes more than a
// moment a progress window with Cancel comes up over the window.
#pragma once

#include "collection/lists/notetotals.h"

#include <QString>
#include <functional>
#include <vector>

class NotesQuery;
class QWidget;

namespace totalsrun {

enum class Outcome {
    Summed,
    // The user pressed Cancel: nothing was summed.
    Cancelled,
    // The file could not be read beside the window (the caller sums another way).
    NotBeside,
};

// The progress window shows once the sums have run this long.
inline constexpr int kQuietMs = 150;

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
