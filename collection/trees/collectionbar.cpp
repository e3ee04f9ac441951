/*
 * Hosts the collections tree in a pane. The constructor and RefreshTree both fill the tree and
 * then re-expand the types and collections remembered in the run state. Resizing keeps the tree
 * two pixels inside each edge, and painting fills the pane with the shared background.
 */
#include "collection/trees/collectionbar.h"

#include "data/context/appcontext.h"
#include "data/session/runstate.h"

#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>

CCollectionBar::CCollectionBar(CAppContext& context, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("CollectionBar"));
    m_pTree = new CCollFolderTree(context, this);
    // Expanding comes after filling, because the remembered types can only be opened once their
    // items exist.
    m_pTree->FillTree(1, true);
    CRunState& run = m_pTree->Context().Run();
    m_pTree->RestoreExpandedTypes(run.GetExpandTypeIds(), run.GetExpandCollectionIds());
}

CCollectionBar::~CCollectionBar() = default;

void CCollectionBar::RefreshTree()
{
    m_pTree->FillTree(1, true);
    CRunState& run = m_pTree->Context().Run();
    m_pTree->RestoreExpandedTypes(run.GetExpandTypeIds(), run.GetExpandCollectionIds());
}

QBrush CCollectionBar::PaneBackground()
{
    return QBrush(QColor(0xEE, 0xF1, 0xF6));
}

void CCollectionBar::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The std::max calls keep a pane smaller than four pixels from giving the tree a negative
    // size; a width of 3 gives the tree width 0.
    if (m_pTree)
        m_pTree->setGeometry(2, 2, std::max(0, width() - 4), std::max(0, height() - 4));
}

void CCollectionBar::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.fillRect(rect(), PaneBackground());
}
