/*
 * Answers each question by asking, at that moment, the part it holds by reference. The collection
 * file gives the database, the special collection ids, the counters and the import result. The
 * settings give the folders and the thumbnail switch, and the run state gives the document, the
 * views and the note sheet. It owns only the reference lists, the picture changes, the data
 * services and the installed collection part.
 */
#include "data/context/appcontext.h"

#include "data/context/dataservices.h"
#include "data/file/collectionfile.h"
#include "data/session/appsettings.h"
#include "data/session/runstate.h"

// Members start in declaration order, so the data services are built last and receive a context
// whose file, settings, run and reference lists are already set.
CAppContext::CAppContext(CCollectionFile& file, CAppSettings& settings, CRunState& run)
    : m_file(file), m_settings(settings), m_run(run), m_referenceLists(file, run),
      m_pDataServices(std::make_unique<CDataServices>(*this))
{
}

CAppContext::~CAppContext() = default;

CCollectionFile& CAppContext::File() const
{
    return m_file;
}

CDaoDatabase* CAppContext::Database() const
{
    return m_file.GetDatabase();
}

qint32 CAppContext::WantListId() const
{
    return m_file.GetWantListId();
}

qint32 CAppContext::TrashCanId() const
{
    return m_file.GetTrashCanID();
}

void CAppContext::SetWantListId(qint32 id)
{
    m_file.SetWantListId(id);
}

void CAppContext::SetTrashCanId(qint32 id)
{
    m_file.SetTrashCanID(id);
}

void CAppContext::SetType999CollectionId(qint32 id)
{
    m_file.SetType999CollectionId(id);
}

qint32 CAppContext::NextTypeId()
{
    return m_file.NextTypeID();
}

qint32 CAppContext::NextVarietyId()
{
    return m_file.NextVarietyID();
}

qint32 CAppContext::NextValueTableNumber()
{
    return m_file.NextValueTableNumber();
}

CAppSettings& CAppContext::Settings() const
{
    return m_settings;
}

QString CAppContext::ExportsFolder() const
{
    return m_settings.GetExportsFolder();
}

bool CAppContext::ShowThumbnails() const
{
    return m_settings.GetShowThumbnails();
}

int CAppContext::ImportResult() const
{
    return m_file.GetImportResult();
}

CRunState& CAppContext::Run() const
{
    return m_run;
}

CDocument* CAppContext::Document() const
{
    return m_run.GetDocument();
}

IAppViews* CAppContext::Views() const
{
    return m_run.GetViews();
}

INoteSheet* CAppContext::NoteSheet() const
{
    return m_run.GetNoteSheet();
}

// Moving in a new part destroys the one held before.
void CAppContext::SetCollectionPart(std::unique_ptr<IPart> pPart)
{
    m_pCollectionPart = std::move(pPart);
}
