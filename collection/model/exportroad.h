// The road the exports of collections and lists run on: their rows are read
// on a connection of their own to the open file on a worker beside the
// window, while the window turns with the progress (the rows, then the
// file's last stage) and a Cancel; what the worker threw comes back to the
// caller's guard.
#pragma once

#include "platform/output/workerstep.h"

#include <QString>
#include <QtGlobal>
#include <functional>
#include <memory>

class CBesideProgress;
class CCollectionFile;
class CDaoDatabase;
class CDaoWorkspace;

namespace exportroad {

enum class Stage {
    Rows,     // the rows read and written
    Packing,  // a workbook packed
    Checking, // a collection file checked before it replaces its target
};

// How far an export is (total 0 while unknown); false once the user
// cancelled. Called at the start and the end of each stage and every few
// milliseconds between.
using Turn = std::function<bool(Stage stage, qint64 done, qint64 total)>;

// How a worker's work tells its progress: rows done of total; false once it
// should stop (it throws Stopped then).
using Step = std::function<bool(qint64 done, qint64 total)>;

// Thrown by work whose step answered false.
struct Stopped
{
};

class CRoad
{
public:
    // The road's connection is opened on file; without one (a file opened
    // read-only) the work runs on db, the window's, turning between rows.
    // turn empty: a progress window titled title after a quiet while.
    CRoad(CCollectionFile& file, CDaoDatabase& db, const QString& title, Turn turn);
    // Closes the road's connection.
    ~CRoad();
    CRoad(const CRoad&) = delete;
    CRoad& operator=(const CRoad&) = delete;

    // Runs work at stage on the road's connection on a worker and waits,
    // turning. False when the user cancelled (before, during or at the end
    // of the stage): what the work threw then is dropped. Otherwise a
    // failure of the work is thrown again here.
    bool Run(Stage stage, const std::function<void(CDaoDatabase& reader, const Step& step)>& work);
    // The turn of a step that runs on a worker elsewhere (a workbook's
    // packing), at stage.
    output::TurnFn TurnAt(Stage stage);
    // Whether the user cancelled.
    bool Cancelled() const { return m_cancelled; }
    // Whether the rows are read on a connection of the road's own.
    bool Beside() const { return m_reader != nullptr; }

private:
    bool TurnOnce(Stage stage, qint64 done, qint64 total);

    CDaoDatabase& m_db;
    QString m_title;
    Turn m_turn;
    std::unique_ptr<CDaoWorkspace> m_workspace;
    std::unique_ptr<CDaoDatabase> m_reader;
    std::unique_ptr<CBesideProgress> m_progress;
    bool m_cancelled = false;
    qint64 m_done = 0;
    qint64 m_total = 0;
};

} // namespace exportroad
