#include "collection/model/exportroad.h"

#include "data/session/guarded.h"
#include "data/work/writeworker.h"
#include "platform/core/beside.h"
#include "platform/dao/daodatabase.h"
#include "platform/dao/daoexception.h"
#include "platform/dao/daoworkspace.h"
#include "platform/ui/besideprogress.h"

#include <QElapsedTimer>
#include <QLocale>
#include <atomic>
#include <exception>

namespace exportroad {

namespace {

// The progress window's quiet while: a short export ends without one.
constexpr int kQuietMs = 150;

QString StatusOf(Stage stage, qint64 done, qint64 total)
{
    switch (stage) {
    case Stage::Rows:
        // The total is known once the rows were counted or all written.
        if (total > 0)
            return QStringLiteral("Writing the notes: %1 of %2")
                .arg(QLocale().toString(qMin(done, total)), QLocale().toString(total));
        return done > 0 ? QStringLiteral("Writing the notes: %1").arg(QLocale().toString(done))
                        : QStringLiteral("Reading the notes...");
    case Stage::Packing:
        return QStringLiteral("Packing the workbook...");
    case Stage::Checking:
        return QStringLiteral("Checking the exported file...");
    }
    return {};
}

// What cancelled work threw: the cancel's own error, shown to no one.
void Drop(const std::exception_ptr& failure)
{
    if (!failure)
        return;
    try {
        std::rethrow_exception(failure);
    } catch (const Stopped&) {
        return;
    } catch (...) {
    }
    RunReported(DaoReport::Quiet, [&] { std::rethrow_exception(failure); });
}

} // namespace

CRoad::CRoad(CCollectionFile& file, CDaoDatabase& db, const QString& title, Turn turn)
    : m_db(db), m_title(title), m_turn(std::move(turn)), m_workspace(std::make_unique<CDaoWorkspace>())
{
    m_reader = writeworker::OpenWriter(file, *m_workspace);
}

CRoad::~CRoad()
{
    m_progress.reset();
    if (m_reader && m_reader->IsOpen()) {
        try {
            m_reader->Close();
        } catch (CDaoException* e) {
            e->Delete();
        }
    }
}

bool CRoad::TurnOnce(Stage stage, qint64 done, qint64 total)
{
    if (m_cancelled)
        return false;
    if (m_turn) {
        m_cancelled = !m_turn(stage, done, total);
        return !m_cancelled;
    }
    if (!m_progress)
        m_progress =
            std::make_unique<CBesideProgress>(nullptr, m_title, StatusOf(stage, done, total), kQuietMs);
    m_progress->SetStatus(StatusOf(stage, done, total));
    m_progress->SetDone(done, total);
    m_cancelled = !m_progress->Turn();
    return !m_cancelled;
}

bool CRoad::Run(Stage stage, const std::function<void(CDaoDatabase& reader, const Step& step)>& work)
{
    // A Cancel pressed before the stage starts is read, however short it is.
    if (!TurnOnce(stage, m_done, m_total))
        return false;
    std::atomic<qint64> done{0};
    std::atomic<qint64> total{0};
    std::atomic<bool> stop{false};
    writeworker::Outcome run;
    if (m_reader) {
        const Step step = [&](qint64 now, qint64 of) {
            done = now;
            total = of;
            return !stop;
        };
        run = writeworker::Run(
            *m_reader, [&] { work(*m_reader, step); },
            [&] {
                if (TurnOnce(stage, done, total))
                    return true;
                stop = true;
                return false;
            });
    } else {
        // No connection of its own: the same work on the window's, turning
        // between its rows.
        QElapsedTimer since;
        since.start();
        const Step step = [&](qint64 now, qint64 of) {
            done = now;
            total = of;
            if (since.elapsed() < beside::kTurnMs)
                return !m_cancelled;
            since.restart();
            return TurnOnce(stage, now, of);
        };
        try {
            work(m_db, step);
        } catch (...) {
            run.failure = std::current_exception();
        }
    }
    m_done = done;
    m_total = total;
    // The stage's end: a Cancel now still leaves the target as it was.
    if (!run.failure)
        TurnOnce(stage, m_done, m_total);
    if (m_cancelled) {
        Drop(run.failure);
        return false;
    }
    if (run.failure)
        std::rethrow_exception(run.failure);
    return true;
}

output::TurnFn CRoad::TurnAt(Stage stage)
{
    return [this, stage] { return TurnOnce(stage, m_done, m_total); };
}

} // namespace exportroad
