#include "data/appcontext.h"

#include "data/collectapp.h"

CAppContext::CAppContext(CCollectApp& session) : m_session(session), m_referenceLists(session) {}

CAppContext::~CAppContext() = default;

CDaoDatabase* CAppContext::Database() const
{
    return m_session.GetDatabase();
}

qint32 CAppContext::WantListId() const
{
    return m_session.GetWantListId();
}

qint32 CAppContext::TrashCanId() const
{
    return m_session.GetTrashCanID();
}

qint32 CAppContext::Type999CollectionId() const
{
    return m_session.GetType999CollectionId();
}

void CAppContext::SetWantListId(qint32 id)
{
    m_session.SetWantListId(id);
}

void CAppContext::SetTrashCanId(qint32 id)
{
    m_session.SetTrashCanID(id);
}

void CAppContext::SetType999CollectionId(qint32 id)
{
    m_session.SetType999CollectionId(id);
}

qint32 CAppContext::NextTypeId()
{
    return m_session.NextTypeID();
}

qint32 CAppContext::NextVarietyId()
{
    return m_session.NextVarietyID();
}

qint32 CAppContext::NextValueTableNumber()
{
    return m_session.NextValueTableNumber();
}

CAppSettings& CAppContext::Settings() const
{
    return m_session.Settings();
}

QString CAppContext::ExportsFolder() const
{
    return m_session.Settings().GetExportsFolder();
}

bool CAppContext::ShowThumbnails() const
{
    return m_session.Settings().GetShowThumbnails();
}

int CAppContext::ImportResult() const
{
    return m_session.GetImportResult();
}

CRunState& CAppContext::Run() const
{
    return m_session.Run();
}

CDocument* CAppContext::Document() const
{
    return m_session.Run().GetDocument();
}

IAppViews* CAppContext::Views() const
{
    return m_session.Run().GetViews();
}

INoteSheet* CAppContext::NoteSheet() const
{
    return m_session.Run().GetNoteSheet();
}

void CAppContext::SetCollectionPart(std::unique_ptr<IPart> pPart)
{
    m_pCollectionPart = std::move(pPart);
}
