// The job's record of a run: the values the driver defined and the print
// calls in their order, in a temporary file. Replaying it through a second
// renderer draws the pages once the page count is known (LastPage(),
// "Page x of y") and again for every repaint of the preview, while memory
// holds one row at a time.
#pragma once

#include "reports/engine/reportvalue.h"

#include <QDataStream>
#include <QTemporaryFile>
#include <functional>

namespace rpt {

class CReportSpool
{
public:
    enum class Event : quint8 { Define = 1, Print = 2, DataLine = 3, Footer = 4 };

    CReportSpool() = default;
    // The file goes on a pool thread: unlinking a large spool can hold the
    // window for a quarter of a second on a busy disk.
    ~CReportSpool();
    CReportSpool(const CReportSpool&) = delete;
    CReportSpool& operator=(const CReportSpool&) = delete;

    // Creates the file in the system's temporary folder.
    bool Open();
    QString ErrorText() const { return m_file.errorString(); }

    void WriteDefine(int slot, const Value& value);
    void WriteEvent(Event e);
    // Flushes what was written; false when the disk refused it.
    bool Close();

    // Calls define for each value and call for each print event, in order;
    // a call that answers false ends the replay there.
    bool Replay(const std::function<void(int, const Value&)>& define, const std::function<bool(Event)>& call);

    // The file's path while the spool lives (empty before Open).
    QString FileName() const { return m_file.fileName(); }

private:
    QTemporaryFile m_file;
    QDataStream m_out;
};

} // namespace rpt
