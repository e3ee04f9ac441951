// Removing notes doubled by repeated installs or imports: of each group of
// notes equal in every column the user sees, the lowest id stays and the
// others move to "Deleted Items" in one statement.
#include "data/appinterfaces.h"
#include "data/collectionfile.h"
#include "data/guarded.h"
#include "data/notestatements.h"
#include "data/runstate.h"
#include "data/services_db.h"
#include "data/view.h"
#include "platform/dao/daoconst.h"
#include "platform/ui/prompt.h"
#include "platform/ui/waitcursor.h"

#include <stdexcept>

bool CCollectionFile::RemoveDuplicateRecords()
{
    const QString question = QStringLiteral(
        "This should only be used when all your bank note records have been duplicated as a result "
        "of installing multiple times or importing a Marrowdale file multiple times.  Are you sure "
        "you wish to Proceed?");
    if (AfxMessageBox(question, MB_YESNO | MB_ICONERROR) != IDYES)
        return false;
    CWaitCursor wait;
    const bool moved = ReportFailures(DaoReport::Own, false, [&] {
        CDaoDatabase& db = services::OpenDb(*this);
        const qint32 trash = services::TrashCanId(*this, db);
        if (trash <= 0)
            throw std::runtime_error("The 'Deleted Items' collection is missing; no note was moved.");
        notestatements::MoveDuplicatesTo(db, trash);
        return true;
    });
    // The lists show the notes where they are now.
    if (moved && m_run.GetViews())
        m_run.GetViews()->UpdateAllViews(kHintTrashEmptied);
    return moved;
}
