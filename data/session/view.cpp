/*
 * A destroyed view unregisters itself from the document it belongs to.
 */
#include "data/session/view.h"

#include "data/session/document.h"

CView::~CView()
{
    if (m_pDocument)
        m_pDocument->RemoveView(this);
}
