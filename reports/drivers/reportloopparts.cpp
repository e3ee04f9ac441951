/*
 * Shared steps of the report loops: closing a cancelled job, counting a statement's rows through
 * notestatements::RowCountSql, building recorded rows that ask the job which fields or variables
 * it uses, and printing a line or footer that retries a bounded number of times on a full page.
 */
#include "reports/drivers/reportloopparts.h"

#include "data/statements/notestatements.h"
#include "platform/dao/daodatabase.h"
#include "platform/dao/daoexception.h"
#include "platform/dao/daorecordset.h"
#include "reports/engine/reportjob.h"

namespace reports::loopparts {

LoopEnd Cancelled(rpt::CReportJob& job)
{
    job.CloseJob();
    return LoopEnd::Aborted;
}

qint32 CountRows(CDaoDatabase* pDb, const QString& sql, const QList<QVariant>& values)
{
    try {
        CDaoRecordset count(pDb);
        count.OpenWithValues(dbOpenSnapshot, notestatements::RowCountSql(sql), values, dbReadOnly);
        // Any DAO failure or an empty result gives -1, the unknown count; the exception is deleted
        // here.
        const qint32 n = count.IsEOF() ? -1 : count.GetFieldValue(0).lVal;
        count.Close();
        return n;
    } catch (CDaoException* e) {
        e->Delete();
        return -1;
    }
}

std::function<CRecordedRow()> RecordedRows(const rpt::CReportJob& job, bool variables, CReportBeside* beside)
{
    const rpt::CReportJob* pJob = &job;
    return [pJob, variables, beside] {
        return CRecordedRow(
            [pJob, variables](const QString& name) {
                return variables ? pJob->IsVariableUsed(name) : pJob->IsFieldUsed(name);
            },
            variables, beside);
    };
}

int PrintLineWithPages(rpt::CReportJob& job)
{
    int answer = job.PrintDataLine();
    // On each full page the page is printed and the line tried again, at most kMaxPageRetries
    // times; the last answer, page full included, is returned.
    for (int i = 0; answer == rpt::kJobPageFull && i < kMaxPageRetries; ++i) {
        job.Print();
        answer = job.PrintDataLine();
    }
    return answer;
}

int FooterWithPages(rpt::CReportJob& job)
{
    int answer = job.TableFooter();
    for (int i = 0; answer == rpt::kJobPageFull && i < kMaxPageRetries; ++i)
        answer = job.TableFooter();
    return answer;
}

} // namespace reports::loopparts
