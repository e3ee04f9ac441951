// The variety list's drawing of its cells while thumbnails are shown: each
// row's picture at the top left of the picture cell (a selected row keeps
// it), the catalogue number blue in rows that are not selected, other texts
// black, white on the highlight in a selected row. Without thumbnails the
// cells are drawn the usual way.
#pragma once

#include <QStyledItemDelegate>

class CYearsListCtrl;

class CYearsListDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit CYearsListDelegate(CYearsListCtrl* pList);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;

private:
    CYearsListCtrl* m_pList;
};
