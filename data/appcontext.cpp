/*
 * Serves the session's file, settings and run state to the code that holds a context. Each
 * accessor forwards to the collection file, the settings or the run state reached through
 * m_session, so the context holds none of those values itself. It also owns the reference lists,
 * the data services and the collection part.
 */
#include "data/appcontext.h"

#include "data/collectapp.h"
#include "data/collectionfile.h"
#include "data/dataservices.h"

// The reference lists are built over the session's file and run state, and the data services get a
// reference to this context.
CAppContext::CAppContext(CCollectApp& session)
    : m_session(session), m_referenceLists(session.File(), session.Run()),
      m_pDataServices(std::make_unique<CDataServices>(*this))
{
}

// Defined here, where CDataServices is a complete type.
CAppContext::~CAppContext() = default;

CCollectionFile& CAppContext::File() const
{
    return m_session.File();
}

CDaoDatabase* CAppContext::Database() const
{
    return m_session.File().GetDatabase();
}

qint32 CAppContext::WantListId() const
{
    return m_session.File().GetWantListId();
}

qint32 CAppContext::TrashCanId() const
{
    return m_session.File().GetTrashCanID();
}

qint32 CAppContext::Type999CollectionId() const
{
    return m_session.File().GetType999CollectionId();
}

void CAppContext::SetWantListId(qint32 id)
{
    m_session.File().SetWantListId(id);
}

void CAppContext::SetTrashCanId(qint32 id)
{
    m_session.File().SetTrashCanID(id);
}

void CAppContext::SetType999CollectionId(qint32 id)
{
    m_session.File().SetType999CollectionId(id);
}

qint32 CAppContext::NextTypeId()
{
    return m_session.File().NextTypeID();
}

qint32 CAppContext::NextVarietyId()
{
    return m_session.File().NextVarietyID();
}

qint32 CAppContext::NextValueTableNumber()
{
    return m_session.File().NextValueTableNumber();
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
    return m_session.File().GetImportResult();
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

// The context takes over the part it is given.
void CAppContext::SetCollectionPart(std::unique_ptr<IPart> pPart)
{
    m_pCollectionPart = std::move(pPart);
}
