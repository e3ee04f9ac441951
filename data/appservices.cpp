// Services the shell's commands and the catalogue lists call on the
// application object: emptying the trash can, the history file import, the
// note count, and the Want List marks of a variety.
#include "data/appinterfaces.h"
#include "data/catalogstatements.h"
#include "data/collectapp.h"
#include "data/historyfile.h"
#include "data/scopedtransaction.h"
#include "data/services_db.h"
#include "data/view.h"
#include "platform/archive/archiveexception.h"
#include "platform/dao/daodatabase.h"
#include "platform/dao/daorecordset.h"
#include "platform/dao/daoworkspace.h"
#include "platform/ui/prompt.h"
#include "platform/ui/waitcursor.h"

#include <QFileInfo>

namespace {

using services::OpenDb;
using services::ScopedTransaction;
using services::VarLong;

// Reads the first column of a one-row count through a read-only, forward-only snapshot; no row
// counts as 0.
qint32 CountRows(CDaoDatabase& db, const QString& sql)
{
    CDaoRecordset set(&db);
    set.Open(dbOpenSnapshot, sql, dbReadOnly | dbForwardOnly);
    const qint32 count = set.IsEOF() ? 0 : VarLong(set.GetFieldValue(0));
    set.Close();
    return count;
}

} // namespace

bool CCollectApp::EmptyTrash()
{
    CDaoDatabase* pDb = GetDatabase();
    // With no open database it answers false without a message.
    if (!pDb || !pDb->IsOpen())
        return false;
    // -1 is the failure value, so a reported failure leaves count negative and ends here.
    const qint32 count = ReportFailures(*this, qint32(-1), [&] {
        CDaoDatabase& db = OpenDb(*this);
        return CountRows(db, QStringLiteral("SELECT Count(*) FROM [My Collection] WHERE [CollectionId] = %1")
                                 .arg(services::TrashCanId(*this, db)));
    });
    if (count < 0)
        return false;
    // An empty trash can is told in a message and answers false.
    if (count == 0) {
        AfxMessageBox(QStringLiteral("The 'Deleted Items' folder is empty."), MB_OK | MB_ICONINFORMATION);
        return false;
    }
    // One note gets the singular question; 3 notes read "Delete the 3 notes ...".
    const QString question =
        count == 1 ? QStringLiteral("Delete the note in the 'Deleted Items' folder for good?")
                   : QStringLiteral("Delete the %1 notes in the 'Deleted Items' folder for good?").arg(count);
    // The second button, No, is the default, so Enter keeps the notes.
    if (AfxMessageBox(question + QStringLiteral("\n\nTheir notebook entries and attachments are deleted "
                                                "with them. This cannot be undone."),
                      MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) != IDYES)
        return false;

    // The notes list reads no rows while they go.
    m_bEmptyingTrash = true;
    // Notebook items and attachments are deleted first, because their statements find the trash
    // notes through the subselect, which finds nothing once the notes are gone. All three deletes
    // run in one transaction that is committed at the end.
    const bool deleted = ReportFailures(DaoReport::Own, false, [&] {
        CWaitCursor wait;
        CDaoDatabase& db = OpenDb(*this);
        const QString trashNotes =
            QStringLiteral("SELECT [ID] FROM [My Collection] WHERE [CollectionId] = %1")
                .arg(services::TrashCanId(*this, db));
        ScopedTransaction transaction(db);
        services::Execute(
            db, QStringLiteral("DELETE * FROM [NotebookItems] WHERE [ParentItemID] IN (%1)").arg(trashNotes));
        // Attachments of type 0 belong to notes; other types to catalogue
        // records that may share the number.
        services::Execute(db, QStringLiteral("DELETE * FROM [Attachments] WHERE [AttachmentType] = 0 AND "
                                             "[ParentItemID] IN (%1)")
                                  .arg(trashNotes));
        services::Execute(db, QStringLiteral("DELETE * FROM [My Collection] WHERE [CollectionId] = %1")
                                  .arg(services::TrashCanId(*this, db)));
        transaction.Commit();
        return true;
    });
    // The lists show the current collection again either way.
    if (IAppViews* pViews = GetViews())
        pViews->UpdateAllViews(kHintTrashEmptied);
    // The flag is cleared after the views' update, whatever the outcome of the delete.
    m_bEmptyingTrash = false;
    return deleted;
}

bool CCollectApp::ImportHistoryFile(const QString& path)
{
    // A path that is missing or is a folder fails without a message.
    if (!QFileInfo(path).isFile())
        return false;
    HistoryLists lists;
    try {
        lists = ReadHistoryFile(path);
    } catch (const CArchiveException& e) {
        e.ReportError();
        return false;
    }
    // Every name is read before the first is added: a damaged file adds none.
    CWaitCursor wait;
    qint32 key = 0;
    // Blank names are skipped, and the first failed add stops the import with the earlier names
    // already added. Dealers go first, then locations, then grading services.
    for (const QString& name : std::as_const(lists.dealers)) {
        if (!name.trimmed().isEmpty() && !AddDealerByName(name, key))
            return false;
    }
    for (const QString& name : std::as_const(lists.locations)) {
        if (!name.trimmed().isEmpty() && !AddLocationByName(name, key))
            return false;
    }
    for (const QString& name : std::as_const(lists.gradingServices)) {
        if (!name.trimmed().isEmpty() && !AddGradingServiceByName(name, key))
            return false;
    }
    return true;
}

bool CCollectApp::GetNoteRecordCount(qint32& count)
{
    return ReportFailures(DaoReport::Own, false, [&] {
        // Counts every note row, the trash can and want list included. On a failure, count keeps
        // its old value and the answer is false.
        count = CountRows(OpenDb(*this), QStringLiteral("SELECT Count(*) FROM [My Collection]"));
        return true;
    });
}

bool CCollectApp::IsVarietyInWantList(qint32 varietyId)
{
    CWaitCursor wait;
    // True when any want-list row holds the variety; a failure also answers false.
    return ReportFailures(DaoReport::Own, false, [&] {
        CDaoDatabase& db = OpenDb(*this);
        return CountRows(db, QStringLiteral("SELECT Count(*) FROM [My Collection] WHERE "
                                            "[My Collection].[CollectionId] = %1 AND [VarietyID] = %2")
                                 .arg(services::WantListId(*this, db))
                                 .arg(varietyId)) > 0;
    });
}

QString CCollectApp::GetOwnedCountText(qint32 varietyId)
{
    // A nonzero owned quantity is shown as its number. With none, the text is "WL" when the want
    // list holds the variety, else "---".
    const qint32 owned = CCatalogStatements(*this).GetQuantityOwned(varietyId);
    if (owned != 0)
        return QString::number(owned);
    return IsVarietyInWantList(varietyId) ? QStringLiteral("WL") : QStringLiteral("---");
}
