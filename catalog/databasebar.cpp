/*
 * Hosts the value-folder tree, which is filled and given its context menu once when the page is
 * built, and paints the collection pane's background around it.
 */
#include "catalog/databasebar.h"

#include "collection/trees/collectionbar.h"

#include <QPainter>
#include <QResizeEvent>
#include <algorithm>

CDatabaseBar::CDatabaseBar(CAppContext& context, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("DatabaseBar"));
    m_pTree = new CValueFolderTree(context, this);
    m_pTree->FillTree();
    m_pTree->LoadContextMenu();
}

CDatabaseBar::~CDatabaseBar() = default;

void CDatabaseBar::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (m_pTree)
        m_pTree->setGeometry(2, 2, std::max(0, width() - 4), std::max(0, height() - 4));
}

void CDatabaseBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), CCollectionBar::PaneBackground());
}
