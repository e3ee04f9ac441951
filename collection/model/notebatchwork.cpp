#include "collection/model/notebatchwork.h"

#include "collection/model/collectionstatements.h"
#include "collection/model/notebatchstatements.h"
#include "data/file/collectionfile.h"
#include "data/pictures/image.h"
#include "data/pictures/notepicturecopy.h"
#include "data/pictures/notepicturename.h"
#include "data/records/attachmentsset.h"
#include "data/records/displayrecord.h"
#include "data/session/guarded.h"
#include "data/statements/notestatements.h"
#include "data/statements/scopedtransaction.h"
#include "data/work/keyslices.h"
#include "data/work/writeworker.h"
#include "platform/dao/daoconnection.h"
#include "platform/dao/daodatabase.h"
#include "platform/dao/daoexception.h"
#include "platform/dao/daoworkspace.h"

#include <QFile>
#include <QHash>
#include <algorithm>
#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

namespace notebatchwork {

namespace {

// The ids of a chunk as its statement binds them.
QVariantList ChunkValues(const QList<qint32>& ids, qsizetype from)
{
    return slices::ChunkValues(ids, from, kIdsPerStep);
}

// Copies the source note's pictures to the copy's, as a copy of one note
// does: the first picture missing, or one that cannot be written, ends them.
// The files made are added to made.
void CopyPictures(const QString& folder, qint32 source, qint32 copy, QStringList& made)
{
    made << notepicture::CopySlots([&](int slot) { return notepicture::PathIn(folder, source, slot); },
                                   [&](int slot) { return notepicture::PathIn(folder, copy, slot); });
}

// A picture file that could not be made: the whole job is undone.
[[noreturn]] void ThrowPictureNotSaved(const QString& path, const QString& reason)
{
    throw std::runtime_error(QStringLiteral("The picture could not be saved as %1: %2. No note was given the "
                                            "picture.")
                                 .arg(path, reason)
                                 .toStdString());
}

// The bytes of a note picture made from the file at path, in the format of a
// note picture's name; false when the file holds no picture. Throws when the
// picture cannot be made.
bool PictureBytesOf(const QString& path, QByteArray& bytes)
{
    CImage chosen;
    if (!chosen.Load(path) || chosen.IsNull())
        return false;
    QString reason;
    if (!chosen.BytesFor(notepicture::FileName(0, 1), bytes, &reason))
        throw std::runtime_error(
            QStringLiteral("The picture could not be made: %1").arg(reason).toStdString());
    return true;
}

// Writes bytes as a new picture file in the note's first free slot (no file
// there); a note whose slots are all taken gets none. A file that turned up
// meanwhile is not written over. The file made is added to made before it
// is written, so that a failed write goes with the others. Throws when the
// file cannot be made or written.
bool AddPictureFile(const QString& folder, qint32 noteId, const QByteArray& bytes, QStringList& made)
{
    for (int slot = 1; slot <= CDisplayRecord::kImageSlots; ++slot) {
        const QString path = notepicture::PathIn(folder, noteId, slot);
        if (QFile::exists(path))
            continue;
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            if (QFile::exists(path))
                continue;
            ThrowPictureNotSaved(path, file.errorString());
        }
        made << path;
        const bool written = file.write(bytes) == bytes.size() && file.flush();
        file.close();
        if (!written || file.error() != QFileDevice::NoError)
            ThrowPictureNotSaved(path, file.errorString());
        return true;
    }
    return false;
}

// The statements of a clone beyond the notes' own rows: which notes of a
// chunk have children, and the copy of one note's children.
struct CloneChildren
{
    explicit CloneChildren(CDaoDatabase& db)
        : itemsOf(db, notebatchstatements::ParentsWithNotebookItemsSql(kIdsPerStep)),
          attachmentsOf(db, notebatchstatements::ParentsWithAttachmentsSql(kIdsPerStep)),
          copyItems(db, notebatchstatements::CopyNotebookItemsSql()),
          copyAttachments(db, notebatchstatements::CopyAttachmentsSql())
    {
    }
    // Copies the notebook items and note attachments of each source to its
    // clone (clones[k] of sources[k]); chunk binds the sources.
    void Copy(const QVariantList& chunk, const QList<qint32>& sources, qint64 firstClone)
    {
        QSet<qint32> withItems;
        QSet<qint32> withAttachments;
        itemsOf.Each(chunk, [&](const dao::Statement& row) { withItems.insert(row.Int(0)); });
        attachmentsOf.Each(QVariantList{CAttachmentsSet::kNoteType} + chunk,
                           [&](const dao::Statement& row) { withAttachments.insert(row.Int(0)); });
        for (qsizetype k = 0; k < sources.size(); ++k) {
            const qint32 clone = qint32(firstClone + k);
            if (withItems.contains(sources.at(k)))
                copyItems.Run({clone, sources.at(k)});
            if (withAttachments.contains(sources.at(k)))
                copyAttachments.Run({clone, sources.at(k), CAttachmentsSet::kNoteType});
        }
    }

    slices::Query itemsOf;
    slices::Query attachmentsOf;
    slices::Query copyItems;
    slices::Query copyAttachments;
};

// Runs the job's statements; the caller holds the transaction.
void RunChunks(CDaoDatabase& db, const Job& job, const QList<qint32>& ids, Outcome& outcome,
               QStringList& madePictures, const std::function<bool(qint32 done)>& step)
{
    slices::Query places(db, notestatements::NotePlacesSql(kIdsPerStep));
    std::unique_ptr<slices::Query> moves;
    std::unique_ptr<slices::Query> moveOne;
    std::vector<std::unique_ptr<slices::Query>> deletes;
    std::unique_ptr<slices::Query> copies;
    std::unique_ptr<slices::Query> existing;
    std::unique_ptr<CloneChildren> children;
    std::unique_ptr<slices::Query> attach;
    std::unique_ptr<slices::Query> quickAdd;
    std::unique_ptr<slices::Query> varietyTypes;
    std::unique_ptr<slices::Query> varietiesOfKeys;
    switch (job.change) {
    case Change::Move:
        moves = std::make_unique<slices::Query>(db, notestatements::MoveNotesSql(kIdsPerStep));
        break;
    case Change::DeleteForGood:
        for (const QString& sql : notestatements::DeleteNotesWithChildrenSql(kIdsPerStep))
            deletes.push_back(std::make_unique<slices::Query>(db, sql));
        break;
    case Change::Copy:
        copies = std::make_unique<slices::Query>(db, notestatements::CopyNotesSql(kIdsPerStep));
        existing = std::make_unique<slices::Query>(db, notestatements::NoteIdsSql(kIdsPerStep));
        break;
    case Change::Clone:
        copies = std::make_unique<slices::Query>(db, notebatchstatements::CloneNotesSql(kIdsPerStep));
        existing = std::make_unique<slices::Query>(db, notestatements::NoteIdsSql(kIdsPerStep));
        children = std::make_unique<CloneChildren>(db);
        break;
    case Change::Attach:
        // A note's attachment goes to the notes that are there, a chunk to a
        // statement; another record's to each id.
        attach = std::make_unique<slices::Query>(db, job.attachment.type == CAttachmentsSet::kNoteType
                                                         ? notebatchstatements::AttachToNotesSql(kIdsPerStep)
                                                         : notebatchstatements::AddAttachmentSql());
        break;
    case Change::AddPicture:
        existing = std::make_unique<slices::Query>(db, notestatements::NoteIdsSql(kIdsPerStep));
        break;
    case Change::QuickAdd:
        quickAdd = std::make_unique<slices::Query>(db, notebatchstatements::QuickAddNoteSql());
        varietyTypes =
            std::make_unique<slices::Query>(db, notebatchstatements::TypesOfVarietiesSql(kIdsPerStep));
        if (!job.idsOfKeys.isEmpty())
            varietiesOfKeys = std::make_unique<slices::Query>(db, job.idsOfKeys);
        break;
    }
    // An attachment's parents need not be notes; a picture's notes keep
    // their places; a quick add's ids are varieties.
    const bool readPlaces =
        job.change != Change::Attach && job.change != Change::AddPicture && job.change != Change::QuickAdd;
    dao::Connection& connection = db.checkedConnection();
    qsizetype walked = 0;
    for (qsizetype from = 0; from < ids.size(); from += kIdsPerStep) {
        const QVariantList values = ChunkValues(ids, from);
        const qsizetype count = std::min<qsizetype>(kIdsPerStep, ids.size() - from);
        if (readPlaces) {
            places.Each(values, [&](const dao::Statement& row) {
                outcome.sources.insert(row.IsNull(0) ? 0 : row.Int(0));
                outcome.types.insert(row.IsNull(1) ? 0 : row.Int(1));
            });
        }
        switch (job.change) {
        case Change::Move:
            try {
                outcome.done += moves->Run(QVariantList{job.target} + values);
            } catch (CDaoException* e) {
                // One note the database refuses keeps the others from moving
                // with it: the chunk goes a note at a time, the refused
                // notes each keep what they threw.
                if (!step(outcome.done)) {
                    e->Delete();
                    throw Stopped();
                }
                e->Delete();
                if (!moveOne)
                    moveOne = std::make_unique<slices::Query>(db, notestatements::MoveNotesSql(1));
                for (qsizetype i = from; i < from + count; ++i) {
                    try {
                        outcome.done += moveOne->Run({job.target, ids.at(i)});
                    } catch (CDaoException* refused) {
                        outcome.noteFailures.append(std::make_exception_ptr(refused));
                    }
                }
            }
            break;
        case Change::DeleteForGood:
            for (size_t i = 0; i < deletes.size(); ++i) {
                const int changed = deletes.at(i)->Run(values);
                if (i == deletes.size() - 1)
                    outcome.done += changed;
            }
            break;
        case Change::Copy: {
            // The copies take keys one after the other in the order of the
            // notes' ids: the last key and the count tell each copy's.
            QList<qint32> sources;
            existing->Each(values, [&](const dao::Statement& row) { sources.append(row.Int(0)); });
            const int copied = copies->Run(QVariantList{job.target} + values);
            if (copied != sources.size())
                dao::ThrowDaoError(3000);
            outcome.done += copied;
            const qint64 first = connection.LastInsertRowId() - copied + 1;
            if (!job.picturesFolder.isEmpty()) {
                for (qsizetype k = 0; k < sources.size(); ++k)
                    CopyPictures(job.picturesFolder, sources.at(k), qint32(first + k), madePictures);
            }
            break;
        }
        case Change::Clone: {
            QList<qint32> sources;
            existing->Each(values, [&](const dao::Statement& row) { sources.append(row.Int(0)); });
            const int cloned = copies->Run(values);
            if (cloned != sources.size())
                dao::ThrowDaoError(3000);
            outcome.done += cloned;
            const qint64 first = connection.LastInsertRowId() - cloned + 1;
            if (!job.picturesFolder.isEmpty()) {
                for (qsizetype k = 0; k < sources.size(); ++k)
                    CopyPictures(job.picturesFolder, sources.at(k), qint32(first + k), madePictures);
            }
            children->Copy(values, sources, first);
            break;
        }
        case Change::Attach: {
            const Attachment& a = job.attachment;
            if (a.type == CAttachmentsSet::kNoteType) {
                outcome.done += attach->Run(QVariantList{a.description, a.path, a.notes, a.type} + values);
                break;
            }
            for (qsizetype i = from; i < from + count; ++i)
                outcome.done += attach->Run({ids.at(i), a.description, a.path, a.notes, a.type});
            break;
        }
        case Change::AddPicture:
            existing->Each(values, [&](const dao::Statement& row) {
                if (AddPictureFile(job.picturesFolder, row.Int(0), job.picture, madePictures))
                    ++outcome.done;
            });
            break;
        case Change::QuickAdd: {
            // The chunk's varieties, in the ids' order.
            QList<qint32> varieties = ids.mid(from, count);
            if (varietiesOfKeys) {
                QHash<qint32, qint32> varietyOfKey;
                varietiesOfKeys->Each(
                    values, [&](const dao::Statement& row) { varietyOfKey.insert(row.Int(0), row.Int(1)); });
                varieties.clear();
                for (qsizetype i = from; i < from + count; ++i)
                    if (const auto it = varietyOfKey.constFind(ids.at(i)); it != varietyOfKey.cend())
                        varieties.append(*it);
            }
            if (varieties.isEmpty())
                break;
            // A variety not in the catalogue is not among them.
            QHash<qint32, QVariant> typeOf;
            varietyTypes->Each(ChunkValues(varieties, 0), [&](const dao::Statement& row) {
                typeOf.insert(row.Int(0), row.IsNull(1) ? QVariant() : QVariant(row.Int(1)));
            });
            // A statement per id: the notes take their keys in the ids' order.
            for (const qint32 variety : std::as_const(varieties)) {
                const auto type = typeOf.constFind(variety);
                if (type == typeOf.cend())
                    continue;
                outcome.types.insert(type->isNull() ? 0 : type->toInt());
                outcome.done += quickAdd->Run({job.target, *type, variety});
            }
            break;
        }
        }
        walked += count;
        if (!step(job.change == Change::AddPicture ? qint32(walked) : outcome.done))
            throw Stopped();
    }
    // Before the commit: a cancel that interrupts the read still rolls the
    // whole change back.
    const QList<qint32> typeIds(outcome.types.begin(), outcome.types.end());
    if (job.typeRows) {
        typestatements::ForEachTreeRowOfTypes(
            db, typeIds, [&](const typestatements::TreeRow& row) { outcome.typeRows.append(row); });
    }
    if (job.typesHeld &&
        (job.change == Change::Move || job.change == Change::Copy || job.change == Change::Clone)) {
        // Clones stay in their notes' collections.
        QSet<qint32> collections;
        if (job.change != Change::Clone)
            collections.insert(job.target);
        if (job.change != Change::Copy)
            collections.unite(outcome.sources);
        for (qint32 id : std::as_const(collections))
            outcome.typesHeld.insert(id, collectionstatements::TypesHeld(db, id, typeIds));
    }
}

} // namespace

Outcome RunSteps(CDaoDatabase& db, const Job& job, const std::function<bool(qint32 done)>& step)
{
    Outcome outcome;
    // In id order, each once: the statements walk the key's index forward.
    // A quick add's varieties each make a note, in the rows' order.
    QList<qint32> ids = job.ids;
    if (job.change != Change::QuickAdd) {
        std::sort(ids.begin(), ids.end());
        ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    }
    if (ids.isEmpty())
        return outcome;
    Job made;
    const Job* pJob = &job;
    if (job.change == Change::AddPicture && !job.pictureFrom.isEmpty()) {
        made = job;
        if (!PictureBytesOf(job.pictureFrom, made.picture))
            return outcome;
        pJob = &made;
    }
    QStringList madePictures;
    try {
        services::InTransaction(db, [&] { RunChunks(db, *pJob, ids, outcome, madePictures, step); });
    } catch (...) {
        // The copies are gone: so are the pictures made for them.
        for (const QString& path : std::as_const(madePictures))
            QFile::remove(path);
        for (const std::exception_ptr& refused : std::as_const(outcome.noteFailures))
            RunReported(DaoReport::Quiet, [&] { std::rethrow_exception(refused); });
        throw;
    }
    return outcome;
}

Outcome Run(CDaoDatabase& writer, const Job& job, const std::function<bool(qint32 done)>& turn)
{
    Outcome outcome;
    const writeworker::Outcome run = writeworker::RunStepped(
        writer, [&](const std::function<bool(qint64)>& step) { outcome = RunSteps(writer, job, step); },
        [&](qint64 done) { return turn(qint32(done)); });
    return writeworker::ResultOf<Stopped>(run, std::move(outcome));
}

Outcome RunBeside(CCollectionFile& file, CDaoDatabase& db, const Job& job,
                  const std::function<bool(qint32 done)>& turn)
{
    CDaoWorkspace workspace;
    std::unique_ptr<CDaoDatabase> writer = writeworker::OpenWriter(file, workspace);
    if (writer) {
        Outcome outcome = Run(*writer, job, turn);
        writeworker::CloseBeside(*writer);
        return outcome;
    }
    // No second connection: the same steps on the window's, its progress
    // turning the events between them.
    Outcome outcome;
    try {
        outcome = RunSteps(db, job, turn);
    } catch (const Stopped&) {
        outcome = Outcome();
        outcome.cancelled = true;
    } catch (...) {
        outcome = Outcome();
        outcome.failure = std::current_exception();
    }
    return outcome;
}

} // namespace notebatchwork
