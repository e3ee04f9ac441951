// Removing notes doubled by repeated installs or imports: of each group of
// notes equal in every column the user sees, the lowest id stays and the
// others move to "Deleted Items" in one statement.
#include "data/file/collectionfile.h"
#include "data/session/appinterfaces.h"
#include "data/session/guarded.h"
#include "data/session/runstate.h"
#include "data/session/view.h"
#include "data/statements/notestatements.h"
#include "data/statements/services_db.h"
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
