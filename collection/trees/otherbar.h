// The window of the "View By" page: the View By tree with a 2-pixel margin
// over the pane background the three navigation pages share.
#pragma once

#include "collection/trees/otherfoldertree.h"

#include <QWidget>

class CAppContext;

class COtherBar : public QWidget
{
public:
    explicit COtherBar(CAppContext& context, QWidget* parent = nullptr);
    ~COtherBar() override;

    COtherFolderTree* GetTree() const { return m_pTree; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    COtherFolderTree* m_pTree = nullptr;
};
