// The sums a printed list's totals show, taken once a job when the page that
// shows them is drawn first: beside the window, waited for with the events
// turning, progress and Cancel; where they cannot be taken beside (no
// statement of the rows, a few selected rows, a file not open), on the window
// through the list's own sums.
#pragma once

#include "collection/lists/noteselection.h"
#include "collection/lists/notetotals.h"

#include <functional>
#include <memory>
#include <optional>

class CAppContext;
class QWidget;
namespace totalsrun {
class Run;
}

struct PrintedTotalsSources
{
    // The list's selected notes and statement.
    std::function<NoteSelection()> selection;
    // The sums taken on the window: of the selected rows when selectedOnly,
    // else of every row; none when the user cancelled them.
    std::function<std::optional<NoteTotals>(bool selectedOnly)> onWindow;
};

class CPrintedTotals
{
public:
    // The sums read beside the window from the context's file; their
    // progress shows over the list's window (or the modal one up).
    CPrintedTotals(CAppContext& context, QWidget* list, PrintedTotalsSources sources);
    ~CPrintedTotals();
    CPrintedTotals(const CPrintedTotals&) = delete;
    CPrintedTotals& operator=(const CPrintedTotals&) = delete;

    // A new job: nothing is taken yet, and sums still running are dropped.
    void NewJob();
    // The job's end: sums still running are not waited for.
    void EndJob();
    // The sums of the selected rows or of every row, taken at the first
    // call of the job; false when the user cancelled them (the next call
    // takes them again).
    bool Take(bool selectedOnly, NoteTotals& totals);

private:
    void StartBeside(bool selectedOnly);

    CAppContext& m_context;
    QWidget* m_pList;
    PrintedTotalsSources m_sources;
    NoteTotals m_totals;
    bool m_taken = false;
    std::shared_ptr<totalsrun::Run> m_pRun;
};
