// The main window's part of the catalogue: command 32798 opens the Types and
// Varieties Manager, and the frame's scanner connection, through which the
// picture pages acquire pictures (each picture goes to the page that asked).
#include "app/mainframe.h"
#include "catalog/addtypedlg.h"
#include "catalog/scanneraccess.h"
#include "data/collectapp.h"
#include "images/scanner.h"
#include "res/commands.h"

void CMainFrame::ConnectCatalogCommands()
{
    m_pScanner = std::make_unique<CScannerConnection>();
    scanneraccess::SetScanner(m_pScanner.get());
    theApp().SetTwainEnabled(true);
    SetCommandHandler(cmd::ID_TYPES_MANAGER, [this] { OnTypesManager(); });
}

void CMainFrame::ShutdownScanner()
{
    if (!m_pScanner)
        return;
    if (scanneraccess::GetScanner() == m_pScanner.get()) {
        scanneraccess::SetScanner(nullptr);
        theApp().SetTwainEnabled(false);
    }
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
    auto* pManager = new CAddTypeDlg(nullptr);
    pManager->SetClosedHandler([this] { ClearTypesManager(); });
    m_pTypesManager = pManager;
    pManager->move(geometry().center() - pManager->rect().center());
    pManager->show();
}

bool CMainFrame::TwainAcquire(IScannedImageReceiver* pReceiver)
{
    if (!m_pScanner)
        return false;
    m_pScanner->SetImageReceiver(pReceiver);
    m_pScanner->TwainAcquire(this);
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
