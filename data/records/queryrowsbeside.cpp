/*
 * Reads saved queries at given positions in chunks of kPerChunk, setting each one onto a single
 * reused holder before visiting it, and reports progress after every chunk. ReadBeside prefers a
 * separate writer connection run stepped on a worker. It falls back to the file's own connection
 * on this thread, and folds either result into a besiderows outcome.
 */
#include "data/records/queryrowsbeside.h"

#include "data/file/collectionfile.h"
#include "data/records/querydisplayset.h"
#include "data/statements/savedqueryrows.h"
#include "data/work/writeworker.h"
#include "platform/dao/daodatabase.h"
#include "platform/dao/daoworkspace.h"

#include <algorithm>

namespace queryrowsbeside {

void ReadSteps(CDaoDatabase& db, CQueryDisplaySet& holder, const QList<int>& positions, const Visit& visit,
               const std::function<bool(qint64 done)>& step)
{
    // For example, 2500 positions are read as chunks of 1000, 1000 and 500, with step told 1000,
    // 2000, then 2500.
    for (qsizetype first = 0; first < positions.size(); first += kPerChunk) {
        const qsizetype count = std::min<qsizetype>(kPerChunk, positions.size() - first);
        const QList<savedqueries::SavedQuery> queries = savedqueryrows::At(db, positions.mid(first, count));
        for (qsizetype i = 0; i < queries.size(); ++i) {
            const savedqueries::SavedQuery& query = queries.at(i);
            // The holder is overwritten by the next query, so a visitor that keeps a row must copy
            // it.
            holder.SetQuery(query.id, query.name, query.sql);
            visit(holder, first + i);
        }
        if (!step(first + count))
            throw besiderows::Stopped();
    }
}

besiderows::Outcome ReadBeside(CCollectionFile& file, CQueryDisplaySet& holder, const QList<int>& positions,
                               const Visit& visit, const std::function<bool(qint64 done)>& turn)
{
    CDaoWorkspace workspace;
    std::unique_ptr<CDaoDatabase> reader = writeworker::OpenWriter(file, workspace);
    writeworker::Outcome run;
    if (reader) {
        run = writeworker::RunStepped(
            *reader,
            [&](const std::function<bool(qint64)>& step) {
                ReadSteps(*reader, holder, positions, visit, step);
            },
            turn);
        // The second connection is closed once the stepped run has returned.
        reader->Close();
    } else if (CDaoDatabase* pMain = file.GetDatabase()) {
        // No second connection (a file opened read-only): the same chunks
        // on the file's own, the progress turning the events between them.
        try {
            ReadSteps(*pMain, holder, positions, visit, turn);
        } catch (...) {
            // The exception is captured into the outcome rather than rethrown. A Stopped from a
            // turn answering false lands here too.
            run.failure = std::current_exception();
        }
    }
    // When neither connection exists, the untouched default run is what gets converted.
    return besiderows::OutcomeOf(run);
}

} // namespace queryrowsbeside
