// A database file from elsewhere copied before it is settled and checked
// (Connection::SettleCopy) or rebuilt, on a worker thread that the window's
// thread watches. Only the blocks that hold data are written, so a sparse
// file takes no more room in the copy than it holds; a write the disk
// refuses is named with the system's cause, also after a short write; and
// the window's Cancel stops the copy between two blocks, and the check's
// statements where they run.
#pragma once

#include <QString>
#include <QtGlobal>
#include <atomic>
#include <mutex>
#include <stdexcept>

struct sqlite3;

namespace dao {

// Shared by the worker that copies and checks a file and the window's
// thread, which shows how far it got and may stop it.
class CopyWatch
{
public:
    enum class Stage { Copying, Checking, Rebuilding };

    // From any thread: the work stops at its next look (CopyStopped), and
    // the statement of the connection watched is interrupted. A stop that
    // came as that statement began is lost to it: the window gives it again
    // at each turn.
    void Stop() noexcept;
    bool Stopped() const noexcept { return m_stopped; }
    // The worker's connection whose statement a stop interrupts (SQLite
    // checks a file's pages in one step of its engine, which no progress
    // handler sees), until Unwatch; throws CopyStopped when stopped already.
    void Watch(sqlite3* db);
    void Unwatch() noexcept;
    // Throws CopyStopped once Stop was called.
    void ThrowIfStopped() const;

    // The worker's side: a stage of total units begins (a copy's bytes add
    // to the stage's total, so the files of one copy count as one); done
    // units so far.
    void Begin(Stage stage, qint64 total);
    void AddToDo(qint64 units) { m_total += units; }
    void Advance(qint64 units) { m_done += units; }
    void Reach(qint64 done) { m_done = done; }

    Stage CurrentStage() const { return Stage(m_stage.load()); }
    // How far the current stage is, 0..1000.
    int Permille() const;

private:
    std::mutex m_mutex;
    sqlite3* m_db = nullptr;
    std::atomic<bool> m_stopped{false};
    std::atomic<int> m_stage{int(Stage::Copying)};
    std::atomic<qint64> m_total{0};
    std::atomic<qint64> m_done{0};
};

// Thrown by a copy, a check or a rebuild that its watch stopped; what it
// made is removed.
class CopyStopped : public std::runtime_error
{
public:
    CopyStopped() : std::runtime_error("The copy was cancelled.") {}
};

// Why a copy failed: which side, in the system's words.
struct CopyFailure
{
    enum class Side { None, Reading, Writing };
    Side side = Side::None;
    QString cause;
    explicit operator bool() const { return side != Side::None; }
};

// Copies the plain file from (where a link leads) into the new file to,
// which must not exist (nothing is replaced). The holes of from, and blocks
// of zeros, stay holes in to. Answers what failed, the new file then
// removed; with watch, its bytes count in the Copying stage and a stop
// throws CopyStopped, the new file removed.
CopyFailure CopyKeepingHoles(const QString& from, const QString& to, CopyWatch* watch = nullptr);

} // namespace dao
