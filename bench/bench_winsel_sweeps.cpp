/*
 * Drives the four sweeping roads and checks what they did. Run starts empty-trash and
 * remove-duplicates through their window commands, and the two delete roads through the folder
 * tree's Delete on the chosen collection. Check then counts notes in the program's copy
 * (Files::path) against the unchanged source, and times the bare statements on a fresh copy. Run
 * and Check both pick the deleted collection from the source, so they agree on it. PreparedSource
 * gives empty-trash a source with half of "My Collection" already in the trash can.
 */
#include "bench/bench_winsel_sweeps.h"

#include "app/collectapp.h"
#include "app/mainframe.h"
#include "bench/support/bareroads.h"
#include "bench/support/benchfixture.h"
#include "bench/support/windowroads.h"
#include "bench/support/windowstart.h"
#include "collection/model/collection.h"
#include "collection/model/collectionmgr.h"
#include "collection/model/collectionmodels.h"
#include "collection/trees/collfoldertree.h"
#include "res/commands.h"
#include "res/schema/storedfields.h"

#include <QAction>
#include <cstdio>
#include <vector>

namespace sweeproads {

namespace {

const QString kEmptyTrash = QStringLiteral("empty-trash");
const QString kDuplicates = QStringLiteral("remove-duplicates");
const QString kDeleteCollection = QStringLiteral("delete-collection");
const QString kDeleteListed = QStringLiteral("delete-listed");

QString Notes()
{
    return bench::QuotedNotes();
}

// Check calls this on both the source and the program's copy to compare before and after.
qint64 NotesIn(const QString& path, qint64 collection)
{
    return bench::Scalar(
        path, QStringLiteral("SELECT Count(*) FROM %1 WHERE CollectionId = %2").arg(Notes()).arg(collection));
}

// The collection a delete road deletes: "My Collection" listed, else the
// largest ordinary collection beside it.
qint64 DeletedCollection(const QString& road, const Files& files)
{
    // delete-listed takes the listed collection. Otherwise the query skips types 666 and 7777 and
    // the listed collection, orders the rest by note count, largest first, and breaks ties by the
    // lower id.
    if (road == kDeleteListed)
        return files.listed;
    return bench::Scalar(
        files.source,
        QStringLiteral("SELECT c.CollectionID FROM Collections c WHERE c.Type NOT IN (666, 7777) "
                       "AND c.CollectionID <> %1 ORDER BY (SELECT Count(*) FROM %2 n WHERE "
                       "n.CollectionId = c.CollectionID) DESC, c.CollectionID LIMIT 1")
            .arg(files.listed)
            .arg(Notes()));
}

// The grouping the duplicates' removal compares notes by.
QString ComparedColumns()
{
    // Each compared column's name is double-quoted and the names are joined for the GROUP BY:
    // columns X and Y give "X", "Y".
    QStringList compared;
    for (const QString& name : storedfields::NoteColumnsWith(storedfields::kCompared))
        compared << u'"' + name + u'"';
    return compared.join(QStringLiteral(", "));
}

QString DuplicatesWhere()
{
    // Matches every note except the lowest ID of each group that is equal in all compared columns.
    // Notes 4, 9 and 12 that are equal keep 4 and match 9 and 12.
    return QStringLiteral("ID NOT IN (SELECT min(ID) FROM %1 GROUP BY %2)").arg(Notes(), ComparedColumns());
}

// The road's change on bare SQLite, in one transaction.
QStringList BareStatements(const QString& road, const Files& files, qint64 deleted)
{
    // Notebook items and type-0 attachments go before the notes, because their subquery finds the
    // trash's notes; deleting the notes first would leave those rows behind.
    if (road == kEmptyTrash) {
        const QString notes =
            QStringLiteral("SELECT ID FROM %1 WHERE CollectionId = %2").arg(Notes()).arg(files.trash);
        return {QStringLiteral("DELETE FROM NotebookItems WHERE ParentItemID IN (%1)").arg(notes),
                QStringLiteral("DELETE FROM Attachments WHERE AttachmentType = 0 AND ParentItemID IN (%1)")
                    .arg(notes),
                QStringLiteral("DELETE FROM %1 WHERE CollectionId = %2").arg(Notes()).arg(files.trash)};
    }
    if (road == kDuplicates)
        return {QStringLiteral("UPDATE %1 SET CollectionId = %2 WHERE ").arg(Notes()).arg(files.trash) +
                DuplicatesWhere()};
    // The delete roads move the collection's notes into the trash can, then delete the
    // collection's row.
    return {QStringLiteral("UPDATE %1 SET CollectionId = %2 WHERE CollectionId = %3")
                .arg(Notes())
                .arg(files.trash)
                .arg(deleted),
            QStringLiteral("DELETE FROM Collections WHERE CollectionID = %1").arg(deleted)};
}

CCollFolderTree* TreeOf(CCollection* collection)
{
    // Null when there is no collection, or when its tree item's control is not a CCollFolderTree.
    return collection ? dynamic_cast<CCollFolderTree*>(collection->GetTreeItem().GetTreeCtrl()) : nullptr;
}

} // namespace

const QStringList& Names()
{
    static const QStringList names = {kEmptyTrash, kDuplicates, kDeleteCollection, kDeleteListed};
    return names;
}

bool Is(const QString& road)
{
    return Names().contains(road);
}

bool Rereads(const QString& road)
{
    return road == kDuplicates;
}

bool Run(const QString& road, CMainFrame* frame, const Files& files)
{
    if (road == kEmptyTrash || road == kDuplicates) {
        return bench::TriggerCommand(frame,
                                     road == kEmptyTrash ? cmd::ID_EMPTY_TRASH : cmd::ID_REMOVE_DUPLICATES);
    }
    // The tree's context menu on the collection: its Delete.
    CCollectionMgr* mgr = CCollectionModels::Of(theApp().Context()).Manager();
    // The collection is chosen on the source, which the program does not change, so Check finds
    // the same one afterwards.
    const qint64 deleted = DeletedCollection(road, files);
    CCollection* collection = mgr ? mgr->FindCollection(qint32(deleted)) : nullptr;
    CCollFolderTree* tree = TreeOf(collection);
    if (!tree) {
        std::fprintf(stderr, "no tree item of the collection %lld\n", deleted);
        return false;
    }
    std::printf("  deleting collection %lld (%lld notes)\n", deleted, NotesIn(files.source, deleted));
    // The collection's item becomes the context item first, so the tree's Delete acts on it as the
    // context menu would.
    tree->SetContextItem(collection->GetTreeItem().GetHandle());
    tree->OnTreeCommand(cmd::ID_DELETE, nullptr);
    return true;
}

Checked Check(const QString& road, const Files& files)
{
    Checked checked;
    // deleted stays -1 for the two roads that delete no collection.
    const qint64 deleted = road == kEmptyTrash || road == kDuplicates ? -1 : DeletedCollection(road, files);
    if (road == kEmptyTrash) {
        checked.expected = NotesIn(files.source, files.trash);
        // done equals expected only when the trash can is empty afterwards; otherwise it is -1.
        checked.done = NotesIn(files.path, files.trash) == 0 ? checked.expected : -1;
    } else if (road == kDuplicates) {
        // The copies outside the trash can came into it.
        checked.expected = bench::Scalar(
            files.source, QStringLiteral("SELECT Count(*) FROM %1 WHERE CollectionId <> %2 AND ")
                                  .arg(Notes())
                                  .arg(files.trash) +
                              DuplicatesWhere());
        // done is how far the trash can grew: 120 notes before and 150 after give 30.
        checked.done = NotesIn(files.path, files.trash) - NotesIn(files.source, files.trash);
    } else {
        checked.expected = NotesIn(files.source, deleted);
        const bool gone = bench::Scalar(files.path, QStringLiteral("SELECT Count(*) FROM Collections WHERE "
                                                                   "CollectionID = %1")
                                                        .arg(deleted)) == 0;
        // done is the trash can's growth only when the collection's row is gone and none of its
        // notes remain. Otherwise it is -1, which cannot match a count.
        checked.done = gone && NotesIn(files.path, deleted) == 0
                           ? NotesIn(files.path, files.trash) - NotesIn(files.source, files.trash)
                           : -1;
    }
    // The bare statements run on a fresh copy of the source, so they start from the state the
    // program started from.
    checked.bareMs = bench::BareChangeOnCopy(files.source, {}, BareStatements(road, files, deleted));
    return checked;
}

QString PreparedSource(const QString& road, const QString& file, const QString& folder)
{
    // Only empty-trash starts from a prepared copy. Every note of "My Collection" with an even ID
    // moves to the trash: of IDs 1 to 10, the five even ones.
    if (road != kEmptyTrash)
        return file;
    // Half of "My Collection" deleted into the trash can first, as the
    // scattered half's Delete leaves it.
    const qint64 trash =
        bench::Scalar(file, QStringLiteral("SELECT CollectionID FROM Collections WHERE Type = 666"));
    const qint64 mine = bench::Scalar(
        file, QStringLiteral("SELECT CollectionID FROM Collections WHERE Name = 'My Collection'"));
    return bench::PreparedCopy(
        file, folder, QStringLiteral("-trash.mdb"),
        {QStringLiteral("UPDATE %1 SET CollectionId = %2 WHERE CollectionId = %3 AND ID % 2 = 0")
             .arg(Notes())
             .arg(trash)
             .arg(mine)},
        QStringLiteral("every other note of \"My Collection\" in the trash can"));
}

} // namespace sweeproads
