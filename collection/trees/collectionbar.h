// The "Collections" page of the navigation pane: a plain pane that hosts the
// collections tree, two pixels in from its edges.
#pragma once

#include "collection/trees/collfoldertree.h"

#include <QBrush>
#include <QWidget>

class CAppContext;

class CCollectionBar : public QWidget
{
public:
    // The tree's fill, images, drop target and remembered expanded types are
    // set up here; the pane is usable at once.
    explicit CCollectionBar(CAppContext& context, QWidget* parent = nullptr);
    ~CCollectionBar() override;

    // Fills the tree again and re-expands the remembered types.
    void RefreshTree();
    CCollFolderTree* GetTree() { return m_pTree; }

    // The background the navigation pane's pages share.
    static QBrush PaneBackground();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override {}

private:
    CCollFolderTree* m_pTree = nullptr;
};
