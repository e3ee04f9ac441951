#include "data/context/referencedeletion.h"

#include "data/statements/referencestatements.h"
#include "data/statements/scopedtransaction.h"
#include "data/work/writeworker.h"
#include "platform/dao/daodatabase.h"
#include "platform/dao/daoworkspace.h"

#include <QHash>
#include <algorithm>
#include <utility>
#include <vector>

namespace referencedeletion {

namespace {

// Each key once, where it first comes, and the same keys ascending. Sorted
// ints rather than a hash of every key: half a million keys cost 4 MB here.
QList<qint32> FirstOfEach(const QList<qint32>& keys, QList<qint32>& ascending)
{
    ascending = keys;
    std::sort(ascending.begin(), ascending.end());
    ascending.erase(std::unique(ascending.begin(), ascending.end()), ascending.end());
    if (ascending.size() == keys.size())
        return keys;
    std::vector<bool> taken(size_t(ascending.size()), false);
    QList<qint32> unique;
    unique.reserve(ascending.size());
    for (qint32 key : keys) {
        const auto at =
            size_t(std::lower_bound(ascending.cbegin(), ascending.cend(), key) - ascending.cbegin());
        if (!taken[at]) {
            taken[at] = true;
            unique.append(key);
        }
    }
    return unique;
}

void RunChunks(CDaoDatabase& db, const ReferenceDescription& list, const QList<qint32>& given,
               Outcome& outcome, const std::function<bool(qint32 done)>& step)
{
    QList<qint32> ascending;
    const QList<qint32> keys = FirstOfEach(given, ascending);
    // More than one chunk: the notes are read once for every key, not once a chunk.
    const bool onePass = keys.size() > kKeysPerStep;
    const QHash<qint32, qint32> allCounts =
        onePass ? referencestatements::ReferringNoteCountsInOnePass(db, list, ascending)
                : QHash<qint32, qint32>();
    ascending = QList<qint32>();
    for (qsizetype from = 0; from < keys.size(); from += kKeysPerStep) {
        const QList<qint32> chunk = keys.mid(from, kKeysPerStep);
        const QHash<qint32, qint32> counts =
            onePass ? allCounts : referencestatements::ReferringNoteCounts(db, list, chunk);
        QList<qint32> free;
        QList<qint32> referenced;
        for (qint32 key : chunk)
            (counts.value(key) == 0 ? free : referenced).append(key);
        if (!referenced.isEmpty()) {
            const QHash<qint32, QString> names = referencestatements::Names(db, list, referenced);
            for (qint32 key : std::as_const(referenced))
                outcome.refused << QStringLiteral(
                                       "%1 cannot be deleted as it is referenced by %2 Coin record(s)")
                                       .arg(names.value(key), QString::number(counts.value(key)));
        }
        referencestatements::Delete(db, list, free);
        outcome.deleted += qint32(free.size());
        if (!step(qint32(from + chunk.size())))
            throw Stopped();
    }
}

} // namespace

Outcome RunSteps(CDaoDatabase& db, const ReferenceDescription& list, const QList<qint32>& keys,
                 const std::function<bool(qint32 done)>& step)
{
    Outcome outcome;
    if (keys.isEmpty())
        return outcome;
    services::InTransaction(db, [&] { RunChunks(db, list, keys, outcome, step); });
    return outcome;
}

Outcome RunBeside(CCollectionFile& file, CDaoDatabase& db, const ReferenceDescription& list,
                  const QList<qint32>& keys, const std::function<bool(qint32 done)>& turn)
{
    Outcome outcome;
    CDaoWorkspace workspace;
    std::unique_ptr<CDaoDatabase> writer = writeworker::OpenWriter(file, workspace);
    writeworker::Outcome run;
    if (writer) {
        run = writeworker::RunStepped(
            *writer,
            [&](const std::function<bool(qint64)>& step) {
                outcome = RunSteps(*writer, list, keys, [&step](qint32 done) { return step(done); });
            },
            [&turn](qint64 done) { return turn(qint32(done)); });
        writer->Close();
    } else {
        // No second connection: the same steps on the window's, its
        // progress turning the events between them.
        try {
            outcome = RunSteps(db, list, keys, turn);
        } catch (...) {
            run.failure = std::current_exception();
        }
    }
    return writeworker::ResultOf<Stopped>(run, std::move(outcome));
}

} // namespace referencedeletion
