// The repair offered when a statement meets a damaged page of the open
// collection file. The open reads only the file's header and schema, so
// damage elsewhere shows first in the statement that reads it.
#include "data/file/collectionfile.h"
#include "data/file/collectionfilehost.h"
#include "platform/dao/daodatabase.h"
#include "platform/ui/prompt.h"

#include <QCoreApplication>
#include <QTimer>

void CCollectionFile::OfferRepairOfDamagedFile()
{
    if (m_bRepairOfferPending || m_bCompacting || m_host.IsExiting())
        return;
    m_bRepairOfferPending = true;
    // Not inside the paint or command that failed: it may hold record sets
    // the repair closes.
    QTimer::singleShot(0, QCoreApplication::instance(), [this, alive = std::weak_ptr<bool>(m_pAliveToken)] {
        if (!alive.expired())
            AskToRepairDamagedFile();
    });
}

void CCollectionFile::AskToRepairDamagedFile()
{
    m_bRepairOfferPending = false;
    // The damage may be another file's (an import, an attached file) or
    // repaired meanwhile: only the open file's own check decides.
    if (m_host.IsExiting() || m_bCompacting || !m_pDatabase || !m_pDatabase->IsOpen() ||
        !m_pDatabase->IsFileDamaged())
        return;
    if (AfxMessageBox(QStringLiteral("The collection database is damaged. Repair it now?\n\n"
                                     "The damaged file is kept beside the repaired one."),
                      MB_YESNO | MB_ICONEXCLAMATION) != IDYES)
        return;
    RepairDatabase();
}
