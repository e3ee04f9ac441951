#include "data/records/besiderows.h"

#include "data/file/collectionfile.h"
#include "data/records/collectionitemsset.h"
#include "data/records/displayrecord.h"
#include "data/records/referenceset.h"
#include "data/statements/boundsql.h"
#include "data/work/keyslices.h"
#include "data/work/writeworker.h"
#include "platform/dao/daoconnection.h"
#include "platform/dao/daodatabase.h"
#include "platform/dao/daoexception.h"
#include "platform/dao/daoworkspace.h"

#include <QHash>
#include <exception>
#include <memory>
#include <stdexcept>

namespace besiderows {

QList<qint32> RowIds(CDisplayRecord& set, const QList<int>& positions)
{
    QList<qint32> ids;
    ids.reserve(positions.size());
    // A note's row key is its [ID], a reference record's its AutoNumber key.
    const bool keyedById = dynamic_cast<CCollectionItemsSet*>(&set) || dynamic_cast<CReferenceSet*>(&set);
    // A reading takes the keys of a set that reads its ids from them.
    const bool idsFromKeys = !set.GetIdsOfLeadKeysSQL(1).isEmpty();
    if ((keyedById || idsFromKeys) && set.HasLeadKeys()) {
        for (const qint64 key : set.LeadKeysAt(positions))
            ids.append(qint32(key));
        return ids;
    }
    const qint32 stood = set.IsOpen() && !set.IsEOF() && !set.IsBOF() ? set.GetAbsolutePosition() : -1;
    struct PutBack
    {
        CDisplayRecord& set;
        qint32 position;
        ~PutBack()
        {
            if (position < 0)
                return;
            try {
                set.SetAbsolutePosition(position);
            } catch (CDaoException* e) {
                e->Delete();
            }
        }
    } putBack{set, stood};
    for (const int position : positions) {
        set.SetAbsolutePosition(position);
        ids.append(set.GetID());
    }
    return ids;
}

bool CanRead(CDisplayRecord& kind)
{
    CDaoDatabase* pDatabase = kind.OwnOrContextDatabase();
    return pDatabase && !kind.GetKeyColumnSQL().isEmpty() && !kind.GetSelectSQL().isEmpty() &&
           kind.NewOfKindOn(*pDatabase) != nullptr;
}

Reading Prepare(CDaoDatabase& db, CDisplayRecord& kind)
{
    Reading reading;
    reading.set = kind.NewOfKindOn(db);
    const QString key = kind.GetKeyColumnSQL();
    if (!reading.set || key.isEmpty())
        throw std::logic_error("The rows of this list cannot be read on another connection.");
    reading.sql = boundsql::SelectWithKeyIn(kind.GetSelectSQL(), key, kIdsPerChunk);
    reading.idsOfKeys = kind.GetIdsOfLeadKeysSQL(kIdsPerChunk);
    reading.key = key;
    return reading;
}

void ReadSteps(CDaoDatabase& db, CDisplayRecord& kind, const QList<qint32>& ids, const Visit& visit,
               const std::function<bool(qint64 done)>& step, Fill fill, const Columns& columns)
{
    if (ids.isEmpty())
        return;
    Reading reading = Prepare(db, kind);
    ReadSteps(reading, ids, visit, step, fill, columns);
}

void ReadSteps(Reading& reading, const QList<qint32>& ids, const Visit& visit,
               const std::function<bool(qint64 done)>& step, Fill fill, const Columns& columns)
{
    if (ids.isEmpty())
        return;
    CDisplayRecord* const set = reading.set.get();
    const QString& sql = reading.sql;
    // The set stays open from chunk to chunk, and for the next reading of
    // the same columns; a reading that throws closes it.
    struct CloseOnThrow
    {
        CDisplayRecord& set;
        const int uncaught = std::uncaught_exceptions();
        ~CloseOnThrow()
        {
            if (std::uncaught_exceptions() > uncaught)
                set.Close();
        }
    } closeOnThrow{*set};
    const bool onDemand = fill == Fill::OnDemand && set->FillsOnDemand();
    // Each chunk's rows hold only the columns read: the others are neither
    // converted nor kept. A set filling its members whole needs them all.
    const Columns held = onDemand && !columns.isEmpty() ? columns + QStringList{reading.key} : Columns();
    // A set left open reads other columns only once opened again.
    if (set->IsOpen() && held != reading.held)
        set->Close();
    set->SetSnapshotColumns(held);
    reading.held = held;
    std::unique_ptr<slices::Query> idsOfKeys;
    if (!reading.idsOfKeys.isEmpty())
        idsOfKeys = std::make_unique<slices::Query>(*set->m_pDatabase, reading.idsOfKeys);
    QHash<qint32, qint32> positions;
    QHash<qint32, qint32> idOfKey;
    QList<qint32> chunkIds;
    for (qsizetype from = 0; from < ids.size(); from += kIdsPerChunk) {
        const qsizetype end = std::min<qsizetype>(ids.size(), from + kIdsPerChunk);
        // The record id a row is visited with: its own, or the one read for
        // its lead key.
        const auto idAt = [&](qsizetype i) { return idsOfKeys ? idOfKey.value(ids.at(i), -1) : ids.at(i); };
        if (idsOfKeys) {
            idOfKey.clear();
            idsOfKeys->Each(slices::ChunkValues(ids, from, kIdsPerChunk),
                            [&](const dao::Statement& row) { idOfKey.insert(row.Int(0), row.Int(1)); });
            chunkIds.clear();
            for (const qint32 id : std::as_const(idOfKey))
                chunkIds.append(id);
        }
        positions.clear();
        if (!idsOfKeys || !chunkIds.isEmpty()) {
            const QVariantList values = idsOfKeys ? slices::ChunkValues(chunkIds, 0, kIdsPerChunk)
                                                  : slices::ChunkValues(ids, from, kIdsPerChunk);
            // A snapshot reads the chunk's rows in one pass of its statement;
            // a dynaset would read each row again by its key at every move.
            // Opened for the first chunk, it reads each later one through the
            // same prepared statement with that chunk's ids bound.
            if (set->IsOpen()) {
                set->SetParameterValues(values);
                set->Requery();
            } else {
                set->OpenWithValues(dbOpenSnapshot, sql, values);
            }
            // The statement's own order is not the list's: the rows are found
            // by their ids, read without filling the other members where the
            // set can.
            set->SetFillOnDemand(set->FillsOnDemand());
            for (qint32 position = 0; !set->IsEOF(); ++position, set->MoveNext())
                positions.insert(set->GetID(), position);
            // (An open set takes the fill; a closed one forgets it.)
            set->SetFillOnDemand(onDemand);
        }
        for (qsizetype i = from; i < end; ++i) {
            const auto it = positions.constFind(idAt(i));
            if (it == positions.constEnd())
                continue;
            set->SetAbsolutePosition(*it);
            set->SetRecordID(idAt(i));
            visit(*set, i);
        }
        if (!step(end))
            throw Stopped();
    }
}

Outcome ReadBeside(CCollectionFile& file, CDisplayRecord& kind, const QList<qint32>& ids, const Visit& visit,
                   const std::function<bool(qint64 done)>& turn, Fill fill, const Columns& columns)
{
    CDaoWorkspace workspace;
    std::unique_ptr<CDaoDatabase> reader = writeworker::OpenWriter(file, workspace);
    writeworker::Outcome run;
    if (reader) {
        Reading reading;
        try {
            if (!ids.isEmpty())
                reading = Prepare(*reader, kind);
        } catch (...) {
            run.failure = std::current_exception();
        }
        if (!run.failure)
            run = writeworker::RunStepped(
                *reader,
                [&](const std::function<bool(qint64)>& step) {
                    ReadSteps(reading, ids, visit, step, fill, columns);
                },
                turn);
        reading.set.reset();
        reader->Close();
    } else if (CDaoDatabase* pMain = file.GetDatabase()) {
        // No second connection: the same steps on the file's own, the
        // progress turning the events between them.
        try {
            ReadSteps(*pMain, kind, ids, visit, turn, fill, columns);
        } catch (...) {
            run.failure = std::current_exception();
        }
    }
    return OutcomeOf(run);
}

Outcome OutcomeOf(const writeworker::Outcome& run)
{
    Outcome outcome;
    switch (writeworker::EndingOf<Stopped>(run)) {
    case writeworker::Ending::Done:
        break;
    case writeworker::Ending::Cancelled:
        outcome.cancelled = true;
        break;
    case writeworker::Ending::Failed:
        outcome.failure = run.failure;
        break;
    }
    return outcome;
}

} // namespace besiderows
