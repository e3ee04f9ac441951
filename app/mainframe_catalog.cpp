// The main window's part of the catalogue: cmd::ID_TYPES_MANAGER opens the Types and
// Varieties Manager, the type sheet, and the frame's scanner connection,
// through which the picture pages acquire pictures (each picture goes to the
// page that asked).
#include "app/collectapp.h"
#include "app/mainframe.h"
#include "catalog/addtypedlg.h"
#include "catalog/typesheet.h"
#include "collection/model/collectionmodels.h"
#include "data/context/appcontext.h"
#include "images/scanner.h"
#include "notes/attachmentspanes.h"
#include "res/commands.h"

void CMainFrame::ConnectCatalogCommands()
{
    m_pScanner = std::make_unique<CScannerConnection>();
    m_context.Settings().SetTwainEnabled(true);
    // Properties on a type opens the type sheet, with the frame's scanner.
    m_pTypeSheets = std::make_unique<CTypeSheetOpener>(m_context, MakeCatalogHooks());
    CCollectionModels::Of(m_context).SetTypeSheet(m_pTypeSheets.get());
    SetCommandHandler(cmd::ID_TYPES_MANAGER, [this] { OnTypesManager(); });
}

CatalogHooks CMainFrame::MakeCatalogHooks()
{
    CatalogHooks hooks;
    hooks.scanner = m_pScanner ? this : nullptr;
    // The type and variety sheets list attachments with the notes' list.
    hooks.attachmentsPane = [&context = m_context](QWidget* parent) {
        return MakeAttachmentsPane(context, parent);
    };
    return hooks;
}

void CMainFrame::ShutdownScanner()
{
    if (CCollectionModels& models = CCollectionModels::Of(m_context);
        m_pTypeSheets && models.TypeSheet() == m_pTypeSheets.get()) {
        models.SetTypeSheet(nullptr);
        m_context.Settings().SetTwainEnabled(false);
    }
    m_pTypeSheets.reset();
    // The manager's picture pages hold the scanner: an open one goes first.
    if (CAddTypeDlg* pManager = m_pTypesManager) {
        m_pTypesManager = nullptr;
        pManager->SetClosedHandler({});
        delete pManager;
    }
    if (!m_pScanner)
        return;
    m_pScanner->Shutdown();
    m_pScanner.reset();
}

void CMainFrame::OnTypesManager()
{
    if (m_pTypesManager) {
        // The manager that is open goes first; its pending entry is dropped.
        CAddTypeDlg* pOld = m_pTypesManager;
        m_pTypesManager = nullptr;
        pOld->SetClosedHandler({});
        pOld->OnCancel();
    }
    auto* pManager = new CAddTypeDlg(m_context, MakeCatalogHooks(), nullptr);
    pManager->SetClosedHandler([this] { ClearTypesManager(); });
    m_pTypesManager = pManager;
    pManager->move(geometry().center() - pManager->rect().center());
    pManager->show();
}

bool CMainFrame::TwainAcquire(IScannedImageReceiver* pReceiver, QWidget* pWindow)
{
    if (!m_pScanner)
        return false;
    m_pScanner->SetImageReceiver(pReceiver);
    m_pScanner->TwainAcquire(pWindow);
    return true;
}

bool CMainFrame::TwainSelectSource()
{
    return m_pScanner && m_pScanner->TwainSelectSource();
}

int CMainFrame::GetTwainState() const
{
    return m_pScanner ? m_pScanner->GetTwainState() : 0;
}

void CMainFrame::ForgetScanReceiver(IScannedImageReceiver* pReceiver)
{
    if (m_pScanner && m_pScanner->GetImageReceiver() == pReceiver)
        m_pScanner->SetImageReceiver(nullptr);
}
