// The run as the classes below the shell see it: the open collection file
// and its catalogue statements, the special collections, the identifier
// counters, the folders and settings and what the shell installed (the
// document, the views, the sheets). One per application object, built with
// the node model at start-up (CShell::CreateManagers, app/collectapp_shell.cpp)
// and handed down by constructor: each class keeps the reference its maker
// gave it.
//
// It holds the application object's parts, never the application object:
// every answer is the part's at the time it is asked, so a collection file
// opened in place of another is the one read from then on, and two
// application objects (tests) give two contexts that never share a file.
#pragma once

#include "data/context/dataservices.h"
#include "data/context/referencelists.h"
#include "data/pictures/picturechanges.h"
#include "data/statements/catalogstatements.h"

#include <QString>
#include <QtGlobal>
#include <memory>

class CAppSettings;
class CCollectionFile;
class CDaoDatabase;
class CDocument;
class CRunState;
class IAppViews;
class INoteSheet;

class CAppContext
{
public:
    // What a higher folder keeps in the context (the collection level's
    // models, which it owns); made there on first use, gone with the context.
    class IPart
    {
    public:
        virtual ~IPart() = default;
    };

    CAppContext(CCollectionFile& file, CAppSettings& settings, CRunState& run);
    ~CAppContext();
    CAppContext(const CAppContext&) = delete;
    CAppContext& operator=(const CAppContext&) = delete;

    // ---- the open collection file (data/file/collectionfile.h); Database() is
    // null while none is open
    CCollectionFile& File() const;
    CDaoDatabase* Database() const;
    CCatalogStatements Statements() const { return CCatalogStatements(*this); }

    // ---- the special collections (0 until the node model found them)
    qint32 WantListId() const;
    qint32 TrashCanId() const;
    // The node model hands each over as it finds the collection.
    void SetWantListId(qint32 id);
    void SetTrashCanId(qint32 id);
    void SetType999CollectionId(qint32 id);

    // ---- identifiers for new records (never handed out twice)
    qint32 NextTypeId();
    qint32 NextVarietyId();
    qint32 NextValueTableNumber();

    // ---- the folders and settings (data/session/appsettings.h)
    CAppSettings& Settings() const;
    QString ExportsFolder() const;
    bool ShowThumbnails() const;

    // 1 when start-up merged a file of the import folder.
    int ImportResult() const;

    // ---- what the shell installed; null: none (tests, start-up)
    // The run's selection and every interface the shell installs.
    CRunState& Run() const;
    CDocument* Document() const;
    IAppViews* Views() const;
    INoteSheet* NoteSheet() const;

    // ---- the data services the commands, lists and pages share
    CDataServices& DataServices() const { return *m_pDataServices; }

    // ---- the reference lists and the status list
    CReferenceLists& ReferenceLists() { return m_referenceLists; }

    // ---- picture files written or deleted in this run: the record sets and
    // pages that write them tell it, the document listens
    CPictureChanges& PictureChanges() { return m_pictureChanges; }

    // ---- the higher folders' parts
    IPart* CollectionPart() const { return m_pCollectionPart.get(); }
    void SetCollectionPart(std::unique_ptr<IPart> pPart);

private:
    CCollectionFile& m_file;
    CAppSettings& m_settings;
    CRunState& m_run;
    std::unique_ptr<IPart> m_pCollectionPart;
    CPictureChanges m_pictureChanges;
    CReferenceLists m_referenceLists;
    std::unique_ptr<CDataServices> m_pDataServices;
};
