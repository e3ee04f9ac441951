// Waiting for the keys of a list still read beside the window, for what
// needs every row (printing, an export, sums row by row): the window's
// events turn meanwhile, and a progress window with Cancel comes up after a
// quiet while.
#include "collection/lists/mdlistview.h"
#include "collection/lists/notetotalsrun.h"
#include "collection/lists/progressowner.h"
#include "platform/core/beside.h"
#include "platform/ui/besideprogress.h"

#include <QTimer>

bool CMDListView::WaitForAllRows(const QString& title)
{
    if (HasAllRows())
        return true;
    // The set's own handler takes the keys once they are in.
    m_sets.WatchKeys();
    // The keys come as an event: a turn sleeps until one comes, or the
    // timer's, which keeps the progress window's pace.
    QTimer turn;
    turn.start(beside::kTurnMs);
    CBesideProgress progress(ProgressOwner(this), title, QStringLiteral("Reading the rows of the list..."),
                             totalsrun::kQuietMs);
    beside::TurnUntil([&](std::chrono::milliseconds) { return progress.Cancelled() || HasAllRows(); },
                      [&] { return progress.Turn(QEventLoop::WaitForMoreEvents); });
    // Keys that came with the Cancel are taken.
    return HasAllRows();
}
