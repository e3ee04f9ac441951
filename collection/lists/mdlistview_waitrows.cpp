// Waiting for the keys of a list still read beside the window, for what
// needs every row (printing, an export, sums row by row): the window's
// events turn meanwhile, and a progress window with Cancel comes up after a
// quiet while.
#include "collection/lists/mdlistview.h"
#include "collection/lists/notetotalsrun.h"
#include "collection/lists/progressowner.h"
#include "platform/ui/progressdlg.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <memory>

namespace {

// The window's events between two looks at a wait.
constexpr int kTurnMs = 20;

} // namespace

bool CMDListView::WaitForAllRows(const QString& title)
{
    if (HasAllRows())
        return true;
    // The set's own handler takes the keys once they are in.
    WatchKeyset();
    QTimer turn;
    turn.start(kTurnMs);
    QElapsedTimer waited;
    waited.start();
    std::unique_ptr<CProgressDlg> dlg;
    bool cancelled = false;
    while (!HasAllRows()) {
        if (!dlg && waited.elapsed() >= totalsrun::kQuietMs) {
            dlg = std::make_unique<CProgressDlg>();
            dlg->setWindowTitle(title);
            dlg->SetStatus(QStringLiteral("Reading the rows of the list..."));
            dlg->SetRange(0, 0);
            dlg->Create(ProgressOwner(this));
        }
        if (dlg && dlg->m_bCancelled) {
            cancelled = true;
            break;
        }
        // Input reaches the window only through the progress window.
        QCoreApplication::processEvents((dlg ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents) |
                                        QEventLoop::WaitForMoreEvents);
    }
    if (dlg)
        dlg->DestroyWindow();
    return !cancelled;
}
