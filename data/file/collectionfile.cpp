#include "data/file/collectionfile.h"

#include "data/file/collectionfilehost.h"
#include "data/file/specialcollections.h"
#include "data/file/writerlock.h"
#include "data/session/appinterfaces.h"
#include "data/session/guarded.h"
#include "data/session/runstate.h"
#include "data/statements/services_db.h"
#include "platform/dao/daodatabase.h"
#include "platform/dao/daoexception.h"

#include <limits>

CCollectionFile::CCollectionFile(ICollectionFileHost& host, CRunState& run) : m_host(host), m_run(run) {}

CCollectionFile::~CCollectionFile()
{
    Drop();
}

void CCollectionFile::Drop()
{
    // The shell closes the database at exit; this only covers a file still
    // open when its owner goes (tests, a failed start).
    if (m_pDatabase) {
        // Nothing to tell anyone at this point; the file is let go below.
        RunReported(DaoReport::Quiet, [this] { m_pDatabase->Close(); });
        delete m_pDatabase;
        m_pDatabase = nullptr;
    }
    // The lock goes after the file is closed.
    m_pWriterLock.reset();
}

void CCollectionFile::ReadSpecialCollectionIds()
{
    m_nWantListId = 0;
    m_nTrashCanId = 0;
    m_nType999CollectionId = 0;
    if (!m_pDatabase || !m_pDatabase->IsOpen())
        return;
    RunReported(DaoReport::Own, [this] {
        m_nTrashCanId = services::CollectionIdOfType(*m_pDatabase, kTrashCanType);
        m_nWantListId = services::CollectionIdOfType(*m_pDatabase, kWantListType);
    });
}

bool CCollectionFile::HoldsWriterLockOf(const QString& path) const
{
    return m_pWriterLock && m_pWriterLock->Covers(path);
}

QString CCollectionFile::GetDatabasePath()
{
    return m_host.DataFolder() + QStringLiteral("QUILLDB.MDB");
}

qint32 CCollectionFile::NextId(qint32& last, qint32 threshold, qint32 floor)
{
    qint32 next = last < std::numeric_limits<qint32>::max() ? last + 1 : last;
    if (next < threshold)
        next = floor;
    last = next;
    return next;
}

void CCollectionFile::SetIDSeeds(qint32 lastVarietyId, qint32 lastTypeId, qint32 lastTableId)
{
    m_nLastVarietyId = lastVarietyId;
    m_nLastTypeId = lastTypeId;
    m_nLastTableId = lastTableId;
}

void CCollectionFile::ReportDaoError(CDaoException* e)
{
    if (!e)
        return;
    // The main window takes no input while the error is shown, and the list
    // it shows reads its rows again afterwards (the failed change may have
    // left them otherwise).
    IAppViews* pViews = m_run.GetViews();
    if (pViews)
        pViews->EnableMainWindow(false);
    guard::ShowDaoError(e);
    if (pViews && m_run.GetViews() == pViews) {
        pViews->EnableMainWindow(true);
        pViews->RequeryActiveList();
    }
}
