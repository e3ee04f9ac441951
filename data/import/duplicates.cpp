// Removing notes doubled by repeated installs or imports: of each group of
// notes equal in every column the user sees, the lowest id stays and the
// others move to "Deleted Items", in one transaction beside the window.
#include "data/file/collectionfile.h"
#include "data/session/appinterfaces.h"
#include "data/session/guarded.h"
#include "data/session/runstate.h"
#include "data/session/view.h"
#include "data/statements/services_db.h"
#include "data/work/notesweep.h"
#include "platform/dao/daoconst.h"
#include "platform/ui/prompt.h"

#include <stdexcept>

bool CCollectionFile::RemoveDuplicateRecords()
{
    const QString question = QStringLiteral(
        "This should only be used when all your bank note records have been duplicated as a result "
        "of installing multiple times or importing a Marrowdale file multiple times.  Are you sure "
        "you wish to Proceed?");
    if (AfxMessageBox(question, MB_YESNO | MB_ICONERROR) != IDYES)
        return false;
    qint64 moved = 0;
    const bool done = ReportFailures(DaoReport::Own, false, [&] {
        CDaoDatabase& db = services::OpenDb(*this);
        const qint32 trash = services::TrashCanId(*this, db);
        if (trash <= 0)
            throw std::runtime_error("The 'Deleted Items' collection is missing; no note was moved.");
        // Beside the window in one transaction: a Cancel moves no note.
        return notesweep::MoveDuplicatesBeside(
                   *this, db, QStringLiteral("Moving the duplicate notes to 'Deleted Items'"), trash,
                   moved) == writeworker::Ending::Done;
    });
    // The notes left their collections for the trash can: the lists read
    // their rows again. Every collection keeps the types it had (each group
    // keeps a note) and the trash can shows none: the tree reads nothing.
    // No copy found changed nothing: no list is read again for it.
    if (done && moved > 0 && m_run.GetViews())
        m_run.GetViews()->UpdateAllViews(kHintNotesChanged);
    return done;
}
