// The connection a report reads its rows through. Opening a folder's rows
// (the sort of a million notes, their count) takes seconds: that part runs
// on a worker thread over a read-only connection of the report's own, while
// the window's events go on; past a moment the progress window shows, and
// its Cancel interrupts the statement. The rows are then read through the
// same connection a chunk at a time, each chunk beside the window too
// (reportrowfeed.h).
#pragma once

#include <QString>
#include <functional>
#include <memory>

namespace beside {
class CWork;
}

class CDaoDatabase;
class CDaoWorkspace;
class QWidget;

namespace reports {

class CReportReader
{
public:
    // pMain: the window's database; its file is opened again read-only, with
    // the password in effect, by the first Gather.
    // password: the one the file is opened again with
    // (CCollectionFile::PasswordInEffectOrStored).
    CReportReader(CDaoDatabase* pMain, const QString& password);
    ~CReportReader();
    CReportReader(const CReportReader&) = delete;
    CReportReader& operator=(const CReportReader&) = delete;

    // The database the report's sets are made on: the reader's own once it
    // is open, else the window's.
    CDaoDatabase* Database() const;

    // Runs work (which reads through Database() only) off the window's
    // thread. False when the user cancelled; work's failure is thrown again
    // here. Without a connection of its own (a file read from a copy in
    // memory, a file that will not open twice) work runs here instead.
    bool Gather(QWidget* parent, const std::function<void()>& work);

    // Gather in two parts: Start begins work on the worker at once (without
    // a connection of its own, it is only kept), and Wait waits for it
    // (or runs it here) as Gather does. Between them the window's thread
    // may go on with anything but the reader's connection. Work started and
    // never waited for is stopped and waited for by Drop or the destructor,
    // what it threw dropped.
    void Start(std::function<void()> work);
    bool Wait(QWidget* parent);
    void Drop();
    // Whether work was started and not yet waited for.
    bool Started() const { return m_pending != nullptr; }

    // How long the window waits before the progress window shows.
    static constexpr int kQuietMs = 150;

    // Called on the worker before each work (tests make the rows come late).
    static void SetWorkStartsForTests(std::function<void()> hook);
    // Called with the reader's own connection once it opened (tests watch
    // where its rows are read).
    static void SetOpenedForTests(std::function<void(CDaoDatabase&)> hook);

private:
    bool OpenOwn();

    QString m_password;
    CDaoDatabase* m_pMain;
    std::unique_ptr<CDaoWorkspace> m_workspace;
    std::unique_ptr<CDaoDatabase> m_own;
    bool m_tried = false;
    // The work started and not yet waited for; its worker, where it runs
    // beside the window.
    std::unique_ptr<std::function<void()>> m_pending;
    std::unique_ptr<beside::CWork> m_work;
};

} // namespace reports
