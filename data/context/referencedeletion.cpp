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

// The job's page cache: the notes are read once, a page at a time, and the
// deletes in key order change each page of the list's table once; a larger
// cache only fills with pages read before (64 MB of the notes at a million).
constexpr writeworker::WriterMemory kDeleteMemory{8192, 0};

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

// One line for each referenced key, in the order of keys.
void NameRefused(CDaoDatabase& db, const ReferenceDescription& list, const QList<qint32>& referenced,
                 const QHash<qint32, qint32>& counts, Outcome& outcome)
{
    for (qsizetype from = 0; from < referenced.size(); from += kKeysPerStep) {
        const QList<qint32> chunk = referenced.mid(from, kKeysPerStep);
        const QHash<qint32, QString> names = referencestatements::Names(db, list, chunk);
        for (qint32 key : chunk)
            outcome.refused << QStringLiteral("%1 cannot be deleted as it is referenced by %2 Coin record(s)")
                                   .arg(names.value(key), QString::number(counts.value(key)));
    }
}

// Deletes the keys of chunk no note refers to.
void DeleteFree(CDaoDatabase& db, const ReferenceDescription& list, const QList<qint32>& chunk,
                const QHash<qint32, qint32>& counts, Outcome& outcome)
{
    QList<qint32> free;
    for (qint32 key : chunk) {
        if (counts.value(key) == 0)
            free.append(key);
    }
    referencestatements::Delete(db, list, free);
    outcome.deleted += qint32(free.size());
}

void RunChunks(CDaoDatabase& db, const ReferenceDescription& list, const QList<qint32>& given,
               Outcome& outcome, const std::function<bool(qint32 done)>& step)
{
    QList<qint32> ascending;
    const QList<qint32> keys = FirstOfEach(given, ascending);
    if (keys.size() <= kKeysPerStep) {
        const QHash<qint32, qint32> counts = referencestatements::ReferringNoteCounts(db, list, keys);
        QList<qint32> referenced;
        for (qint32 key : keys) {
            if (counts.value(key) > 0)
                referenced.append(key);
        }
        NameRefused(db, list, referenced, counts, outcome);
        DeleteFree(db, list, keys, counts, outcome);
        if (!step(qint32(keys.size())))
            throw Stopped();
        return;
    }
    // More than one chunk: the notes are read once for every key, not once
    // a chunk, and the deletes go in key order: each page of the list's
    // table is changed once, so a small page cache holds what the delete
    // works on (a selection in the list's order changes pages all over
    // the table in every chunk).
    const QHash<qint32, qint32> counts =
        referencestatements::ReferringNoteCountsInOnePass(db, list, ascending);
    QList<qint32> referenced;
    for (qint32 key : keys) {
        if (counts.contains(key))
            referenced.append(key);
    }
    NameRefused(db, list, referenced, counts, outcome);
    for (qsizetype from = 0; from < ascending.size(); from += kKeysPerStep) {
        DeleteFree(db, list, ascending.mid(from, kKeysPerStep), counts, outcome);
        if (!step(qint32(std::min(from + kKeysPerStep, ascending.size()))))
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
    std::unique_ptr<CDaoDatabase> writer = writeworker::OpenWriter(file, workspace, kDeleteMemory);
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
