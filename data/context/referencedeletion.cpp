#include "data/context/referencedeletion.h"

#include "data/statements/referencestatements.h"
#include "data/statements/scopedtransaction.h"
#include "data/work/writeworker.h"
#include "platform/dao/daodatabase.h"
#include "platform/dao/daoworkspace.h"

#include <QHash>
#include <QSet>
#include <utility>

namespace referencedeletion {

namespace {

void RunChunks(CDaoDatabase& db, const ReferenceDescription& list, const QList<qint32>& keys,
               Outcome& outcome, const std::function<bool(qint32 done)>& step)
{
    // More than one chunk: the notes are read once for every key, not once a chunk.
    const bool onePass = keys.size() > kKeysPerStep;
    const QHash<qint32, qint32> allCounts = onePass ? referencestatements::ReferringNoteCountsInOnePass(
                                                          db, list, QSet<qint32>(keys.cbegin(), keys.cend()))
                                                    : QHash<qint32, qint32>();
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
