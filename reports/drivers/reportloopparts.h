// What the report drivers' loops share: ending a job cancelled, counting a
// statement's rows, the rows recorded for a job, and a data line or footer
// given the pages it asks for.
#pragma once

#include "reports/drivers/reportdrivers.h"
#include "reports/drivers/reportrowfeed.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <functional>

class CDaoDatabase;

namespace rpt {
class CReportJob;
}

namespace reports::loopparts {

// Pages a line or a footer that did not fit may ask for; bounded, since a
// line taller than a page would ask for pages forever.
inline constexpr int kMaxPageRetries = 3;

// Cancelled while the rows were gathered: the job closes without output.
LoopEnd Cancelled(rpt::CReportJob& job);

// The rows sql gives with values bound to its '?', for the progress; -1 when
// they cannot be counted.
qint32 CountRows(CDaoDatabase* pDb, const QString& sql, const QList<QVariant>& values = {});

// Rows recorded for the job's fields or variables; beside: what rows read
// beside the window take from it (null: rows read on the window's thread).
std::function<CRecordedRow()> RecordedRows(const rpt::CReportJob& job, bool variables,
                                           CReportBeside* beside = nullptr);

// A data line, and a table's footer, given the pages they ask for.
int PrintLineWithPages(rpt::CReportJob& job);
int FooterWithPages(rpt::CReportJob& job);

} // namespace reports::loopparts
