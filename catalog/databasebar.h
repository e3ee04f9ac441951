// The "Database" page of the navigation pane: a plain pane that hosts the
// value-table tree, two pixels in from its edges.
#pragma once

#include "catalog/valuefoldertree.h"

#include <QWidget>

class CAppContext;

class CDatabaseBar : public QWidget
{
public:
    // The tree (of the context's run) is filled and its context menu loaded here.
    explicit CDatabaseBar(CAppContext& context, QWidget* parent = nullptr);
    ~CDatabaseBar() override;

    CValueFolderTree* GetTree() const { return m_pTree; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    CValueFolderTree* m_pTree = nullptr;
};
