/*
 * A modal property sheet for one note type. LoadTypeById opens a CTypesSet on the type, puts its
 * row in edit mode and hands that one set to every page, with no manager, so each page works in
 * its sheet mode. CommitOK writes the pending edit, reject cancels it, and the destructor closes
 * the set. CTypeSheetOpener builds a sheet, loads the type and runs the sheet, reporting whether
 * the user pressed OK.
 */
#include "catalog/typesheet.h"

#include "catalog/picturepages.h"
#include "catalog/typepages.h"
#include "catalog/typesset.h"
#include "collection/model/coincollobject.h"
#include "data/context/appcontext.h"
#include "data/session/guarded.h"
#include "platform/dao/dao.h"
#include "platform/ui/prompt.h"
#include "res/stringids.h"
#include "res/strings.h"

CTypeSheet::CTypeSheet(CAppContext& context, const CatalogHooks& hooks, const QString& caption,
                       QWidget* parent, int selectPage)
    : COVPropertySheet(caption, parent, selectPage, false), m_context(context)
{
    SetHelpContext(HelpContext::TypeSheet);
    m_pInfoPage = new CAddTypePage(context);
    m_pVarietiesPage = new CAddCoinPage(context, hooks);
    m_pFieldsPage = new CTypeFieldsPage;
    m_pImagesPage = new CScanTypePage(context, hooks.scanner);
    m_pGradesPage = new CTypeGradesPage;
    m_pAttachmentsPage = new CTypeAttachmentsPage(hooks.attachmentsPane);
    AddPage(m_pInfoPage);
    AddPage(m_pVarietiesPage);
    AddPage(m_pFieldsPage);
    AddPage(m_pImagesPage);
    AddPage(m_pGradesPage);
    AddPage(m_pAttachmentsPage);
    resize(760, 560);
}

// Closing the set drops a pending edit; failures are reported quietly.
CTypeSheet::~CTypeSheet()
{
    // Closing drops a pending edit.
    if (m_pSet && m_pSet->IsOpen())
        RunReported(DaoReport::Quiet, [this] { m_pSet->Close(); });
}

bool CTypeSheet::LoadType(CCoinCollObject* pTypeNode)
{
    return pTypeNode && LoadTypeById(pTypeNode->GetID());
}

bool CTypeSheet::LoadTypeById(qint32 typeId)
{
    // Each load makes a new set, which replaces any set from an earlier load.
    m_pSet = std::make_unique<CTypesSet>(m_context, m_context.Database());
    const bool opened = ReportFailures(DaoReport::Own, false, [&] {
        m_pSet->OpenOnType(typeId);
        // Edit is entered only when the type was found; otherwise the set stays out of edit mode,
        // and CommitOK and reject do nothing with it.
        if (m_pSet->GetRecordCount() > 0) {
            m_pSet->MoveFirst();
            m_pSet->Edit();
        }
        return true;
    });
    if (!opened)
        return false;
    CTypesSet* pSet = m_pSet.get();
    m_pInfoPage->SetTypeSet(pSet);
    // A null manager puts each page in its type-sheet behaviour.
    m_pInfoPage->SetManager(nullptr);
    m_pVarietiesPage->SetManager(nullptr);
    m_pVarietiesPage->SetTypeSet(pSet);
    m_pFieldsPage->SetTypeSet(pSet);
    m_pImagesPage->SetTypeSet(pSet);
    m_pGradesPage->SetTypeSet(pSet);
    m_pAttachmentsPage->SetTypeSet(pSet);
    return true;
}

bool CTypeSheet::CommitOK()
{
    // With no open set in edit mode there is nothing to write, so the sheet may close.
    if (!m_pSet || !m_pSet->IsOpen() || m_pSet->GetEditMode() == dbEditNone)
        return true;
    return ReportFailures(DaoReport::Own, false, [&] {
        // The column list is marked dirty so that Update writes the order set by the fields page.
        m_pSet->SetFieldDirty(&m_pSet->m_ColumnsToShow);
        m_pSet->Update();
        return true;
    });
}

void CTypeSheet::reject()
{
    // A pending edit is cancelled before the sheet closes.
    if (m_pSet && m_pSet->IsOpen() && m_pSet->GetEditMode() != dbEditNone)
        RunReported(DaoReport::Own, [this] { m_pSet->CancelUpdate(); });
    COVPropertySheet::reject();
}

bool CTypeSheetOpener::OpenForType(CCoinCollObject* pType, QWidget* pOwner)
{
    if (!pType)
        return false;
    CTypeSheet sheet(m_context, m_hooks, LoadString(str::kTypeProperties),
                     pOwner ? pOwner->window() : nullptr, 0);
    if (!sheet.LoadType(pType))
        return false;
    // Returns true only when the sheet ends with OK.
    return sheet.exec() == IDOK;
}
