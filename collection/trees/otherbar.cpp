/*
 * Hosts a folder tree that is filled once on construction, keeps it inset two pixels on each side
 * on every resize, and paints the shared pane background behind it.
 */
#include "collection/trees/otherbar.h"

#include "collection/trees/collectionbar.h"

#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>
#include <algorithm>

COtherBar::COtherBar(CAppContext& context, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("ViewByBar"));
    m_pTree = new COtherFolderTree(context, this);
    m_pTree->FillTree(1, true);
}

COtherBar::~COtherBar() = default;

void COtherBar::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Clamped at zero, so a size under four pixels gives zero, not a negative size.
    if (m_pTree)
        m_pTree->setGeometry(2, 2, std::max(0, width() - 4), std::max(0, height() - 4));
}

void COtherBar::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.fillRect(rect(), CCollectionBar::PaneBackground());
}
