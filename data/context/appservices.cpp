// Services the shell's commands and the catalogue lists call on the
// application object: emptying the trash can, the history file import, the
// note count, and the Want List marks of a variety.
#include "data/context/appcontext.h"
#include "data/context/dataservices.h"
#include "data/file/collectionfile.h"
#include "data/file/historyfile.h"
#include "data/session/appinterfaces.h"
#include "data/session/runstate.h"
#include "data/session/view.h"
#include "data/statements/catalogstatements.h"
#include "data/statements/notestatements.h"
#include "data/statements/services_db.h"
#include "data/work/notesweep.h"
#include "platform/archive/archiveexception.h"
#include "platform/dao/daodatabase.h"
#include "platform/ui/prompt.h"
#include "platform/ui/waitcursor.h"

#include <QFileInfo>

namespace {

using services::OpenDb;

} // namespace

bool CDataServices::EmptyTrash()
{
    CCollectionFile& file = m_context.File();
    CDaoDatabase* pDb = file.GetDatabase();
    if (!pDb || !pDb->IsOpen())
        return false;
    const qint32 count = ReportFailures(file, qint32(-1), [&] {
        CDaoDatabase& db = OpenDb(file);
        return notestatements::CountInCollection(db, services::TrashCanId(file, db));
    });
    if (count < 0)
        return false;
    if (count == 0) {
        AfxMessageBox(QStringLiteral("The 'Deleted Items' folder is empty."), MB_OK | MB_ICONINFORMATION);
        return false;
    }
    const QString question =
        count == 1 ? QStringLiteral("Delete the note in the 'Deleted Items' folder for good?")
                   : QStringLiteral("Delete the %1 notes in the 'Deleted Items' folder for good?").arg(count);
    if (AfxMessageBox(question + QStringLiteral("\n\nTheir notebook entries and attachments are deleted "
                                                "with them. This cannot be undone."),
                      MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) != IDYES)
        return false;

    // The notes list reads no rows while they go. They go beside the
    // window in one transaction: a Cancel leaves every note as it was.
    m_bEmptyingTrash = true;
    writeworker::Ending ending = writeworker::Ending::Failed;
    const bool deleted = ReportFailures(DaoReport::Own, false, [&] {
        CDaoDatabase& db = OpenDb(file);
        notesweep::CollectionJob job;
        job.collection = services::TrashCanId(file, db);
        job.deleteForGood = true;
        ending = notesweep::SweepCollectionBeside(
            file, db, QStringLiteral("Deleting the notes of 'Deleted Items'"), job);
        return ending == writeworker::Ending::Done;
    });
    // The lists show the current collection again, also after a failure;
    // a Cancel changed nothing.
    if (ending != writeworker::Ending::Cancelled) {
        if (IAppViews* pViews = m_context.Run().GetViews())
            pViews->UpdateAllViews(kHintTrashEmptied);
    }
    m_bEmptyingTrash = false;
    return deleted;
}

bool CDataServices::ImportHistoryFile(const QString& path)
{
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
    CReferenceLists& references = m_context.ReferenceLists();
    qint32 key = 0;
    for (const QString& name : std::as_const(lists.dealers)) {
        if (!name.trimmed().isEmpty() && !references.AddByName(ReferenceTable::Dealers, name, key))
            return false;
    }
    for (const QString& name : std::as_const(lists.locations)) {
        if (!name.trimmed().isEmpty() && !references.AddByName(ReferenceTable::Locations, name, key))
            return false;
    }
    for (const QString& name : std::as_const(lists.gradingServices)) {
        if (!name.trimmed().isEmpty() && !references.AddByName(ReferenceTable::GradingServices, name, key))
            return false;
    }
    return true;
}

bool CDataServices::GetNoteRecordCount(qint32& count)
{
    CCollectionFile& file = m_context.File();
    return ReportFailures(DaoReport::Own, false, [&] {
        count = notestatements::Count(OpenDb(file));
        return true;
    });
}

bool CDataServices::IsVarietyInWantList(qint32 varietyId)
{
    CCollectionFile& file = m_context.File();
    CWaitCursor wait;
    return ReportFailures(DaoReport::Own, false, [&] {
        CDaoDatabase& db = OpenDb(file);
        return notestatements::CountOfVarietyIn(db, services::WantListId(file, db), varietyId) > 0;
    });
}

QString CDataServices::GetOwnedCountText(qint32 varietyId)
{
    const qint32 owned = m_context.Statements().GetQuantityOwned(varietyId);
    if (owned != 0)
        return QString::number(owned);
    return IsVarietyInWantList(varietyId) ? QStringLiteral("WL") : QStringLiteral("---");
}
