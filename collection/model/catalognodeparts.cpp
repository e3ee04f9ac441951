/*
 * Helpers shared by the catalogue nodes. One is a three-way comparison by key, then by caption
 * ignoring case. The other sets up a newly inserted tree item: its data, its images and an
 * unchecked state image.
 */
#include "collection/model/catalognodeparts.h"

#include "collection/model/coincollobject.h"
#include "collection/model/treeitem.h"

namespace catalognodeparts {

namespace {

// State image given on trees with check boxes.
constexpr int kUnchecked = 1;

} // namespace

qint32 CompareKeyThenCaption(qint32 key, const QString& caption, qint32 otherKey, const QString& otherCaption)
{
    if (key != otherKey)
        return key < otherKey ? -1 : 1;
    const int c = QString::compare(caption, otherCaption, Qt::CaseInsensitive);
    // QString::compare can return any magnitude; it is folded to -1, 0 or 1.
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

void DecorateItem(const CTreeItemRef& item, CCoinCollObject* pNode, int image, int selectedImage)
{
    item.SetData(pNode);
    item.SetImage(image, selectedImage);
    if (item.GetTreeCtrl() && item.GetTreeCtrl()->HasStateImages())
        item.SetStateImage(kUnchecked);
}

} // namespace catalognodeparts
