// The page engine behind IPrintEngine.

#include "reports/printengine.h"

#include "data/context/appcontext.h"
#include "platform/dao/daodatabase.h"
#include "reports/ovprintdlg.h"
#include "reports/page.h"
#include "reports/viewprint.h"

#include <QApplication>

std::unique_ptr<IPrintPage> CPrintEngine::CreatePage(const QRect& rect, CDC* pDC, int mapMode)
{
    // Each call makes a new page over the given device context and map mode, owned by the caller.
    return std::make_unique<CPage>(rect, pDC, mapMode);
}

int CPrintEngine::GetDeviceCaps(CDC* pDC, int index) const
{
    // No device context answers 0 for every capability.
    return pDC ? pDC->GetDeviceCaps(index) : 0;
}

std::unique_ptr<IListPrintDialog> CPrintEngine::CreateListPrintDialog(bool bPreview, int availableKind,
                                                                      int printKind)
{
    // The dialog belongs to the window that is active now.
    return std::make_unique<COVPrintDlg>(m_context, bPreview, false, availableKind, printKind, 0,
                                         QApplication::activeWindow());
}

QString CPrintEngine::OpenCollection() const
{
    const CDaoDatabase* db = m_context.Database();
    // An empty name when no database is open.
    return db ? db->GetName() : QString();
}

void CPrintEngine::Print(IPrintView* pView, const QString& title)
{
    // The open collection goes with the job; the active window becomes its parent.
    PrintView(pView, title, OpenCollection(), QApplication::activeWindow());
}

bool CPrintEngine::PrintPreview(IPrintView* pView)
{
    return PrintPreviewView(pView, OpenCollection(), QApplication::activeWindow());
}
