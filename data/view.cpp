/*
 * A view detaches itself from its document when it is destroyed.
 */
#include "data/view.h"

#include "data/document.h"

CView::~CView()
{
    if (m_pDocument)
        m_pDocument->RemoveView(this);
}
