// What the catalogue nodes of catalognodes.cpp and typenode.cpp share: their
// order and the look of their tree items.
#pragma once

#include <QString>
#include <QtGlobal>

class CCoinCollObject;
class CTreeItemRef;

namespace catalognodeparts {

// Lexicographic (key, caption ignoring case): a strict weak ordering, 0 only
// for equal keys and captions.
qint32 CompareKeyThenCaption(qint32 key, const QString& caption, qint32 otherKey,
                             const QString& otherCaption);

// Gives a newly inserted catalogue item its data, images and (on trees with
// check boxes) the unchecked state.
void DecorateItem(const CTreeItemRef& item, CCoinCollObject* pNode, int image, int selectedImage);

} // namespace catalognodeparts
