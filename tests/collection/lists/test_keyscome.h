// A notes list whose keys are still read beside the window: the background
// read held where it starts, a watch that lets it through or presses the
// progress window's Cancel once that shows, and the list of the bulk folder
// shown while the keys come.
#pragma once

#include "platform/dao/daokeyreader.h"
#include "platform/ui/progressdlg.h"
#include "tests/collection/lists/test_listview_fixture.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <functional>
#include <memory>

namespace listtest {

inline CProgressDlg* ShownProgress()
{
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* dlg = qobject_cast<CProgressDlg*>(w); dlg && dlg->isVisible())
            return dlg;
    }
    return nullptr;
}

// Holds every background read of a list's keys where it starts, until let go
// (or the read is cancelled); a reader still inside when this goes keeps
// the state it looks at.
class HeldKeyReads
{
public:
    struct State
    {
        std::atomic<bool> reading{false};
        std::atomic<bool> letGo{false};
    };
    HeldKeyReads() : m_state(std::make_shared<State>())
    {
        dao::KeyReader::SetReadHook(
            [state = m_state](const dao::KeyRead& read, dao::KeyReader::ReadPoint at) {
                if (at != dao::KeyReader::ReadPoint::Starting)
                    return;
                state->reading = true;
                // Let go at the latest after a while: a window that never
                // turns fails on the checks, not here.
                QElapsedTimer held;
                held.start();
                while (!state->letGo.load() && !read.cancelled.load() && held.elapsed() < 10000)
                    QThread::msleep(2);
            });
    }
    ~HeldKeyReads()
    {
        m_state->letGo = true;
        dao::KeyReader::SetReadHook({});
    }
    HeldKeyReads(const HeldKeyReads&) = delete;
    HeldKeyReads& operator=(const HeldKeyReads&) = delete;

    State& state() { return *m_state; }

private:
    std::shared_ptr<State> m_state;
};

// While the keys are held: the progress window, once it shows, is let
// through (the keys come) or cancelled; meanwhile, when given, runs first
// (what the user does while the window waits).
class WaitWatch
{
public:
    WaitWatch(HeldKeyReads::State& keys, bool cancel, std::function<void()> meanwhile = {})
    {
        m_look.setInterval(0);
        QObject::connect(&m_look, &QTimer::timeout, [this, &keys, cancel, meanwhile] {
            if (!keys.reading || keys.letGo)
                return;
            turnedWhileComing = true;
            CProgressDlg* progress = ShownProgress();
            if (!progress)
                return;
            title = progress->windowTitle();
            if (meanwhile)
                meanwhile();
            if (cancel)
                progress->GetCancelButton()->click();
            else
                keys.letGo = true;
        });
        m_look.start();
    }
    bool turnedWhileComing = false;
    QString title;

private:
    QTimer m_look;
};

class KeysComeList : public ListFixture
{
protected:
    // The bulk folder with the keys read at once, the rest held in the
    // background as a folder click reads them; statement: the list's query is
    // a saved statement's text (its sums are taken row by row).
    void ShowWhileKeysCome(bool statement)
    {
        auto display = std::make_unique<CCollectionItemsSet>(theSession().Context(), Db());
        auto sel = std::make_unique<CCollectionItemsSet>(theSession().Context(), Db());
        NotesQuery query(*display);
        query.AddCondition(QStringLiteral("[My Collection].[CollectionId] = %1").arg(kBulkCollection))
            .SetOrderBy(QStringLiteral("[My Collection].[ID]"));
        if (statement)
            query = NotesQuery::FromStatement(query.ToSql());
        query.Open(*display, dbOpenDynaset, dbReadKeysInBackground);
        // As the list opens its sets: the selection set takes the display
        // set's keys, those still coming with them.
        sel->ShareKeysetOnNextOpen(display.get());
        query.Open(*sel, dbOpenDynaset);
        const int known = display->GetRecordCount();
        view->ResetRecordPositions();
        view->SetRecordSets(display.release(), sel.release(), query);
        view->SetItemCount(known);
    }
};

} // namespace listtest
