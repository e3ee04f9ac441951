// The images of a tree's items: each item shows the image list's entries its
// image numbers name, after a change of the numbers or of the list itself.
#include "collection/trees/qtreecontrol.h"
#include "solidicon.h"

#include <QColor>
#include <QImage>
#include <QPixmap>
#include <gtest/gtest.h>

namespace {

using Handle = CTreeCtrlEx::Handle;

QColor Shown(Handle item, QIcon::Mode mode)
{
    return CTreeCtrlEx::ItemOf(item)->icon(0).pixmap(QSize(16, 16), mode).toImage().pixelColor(8, 8);
}

TEST(TreeImages, ItemsShowTheirOwnImagesAfterEveryChange)
{
    CTreeCtrlEx tree;
    tree.SetImageList({Solid(Qt::red), Solid(Qt::green), Solid(Qt::blue)});
    const Handle a = tree.InsertItem(0, CTreeCtrlEx::kLast, QStringLiteral("a"), 0);
    const Handle b = tree.InsertItem(0, CTreeCtrlEx::kLast, QStringLiteral("b"), 0);
    const Handle c = tree.InsertItem(0, CTreeCtrlEx::kLast, QStringLiteral("c"), 2);
    ASSERT_TRUE(a && b && c);
    EXPECT_EQ(Shown(a, QIcon::Normal), QColor(Qt::red));
    EXPECT_EQ(Shown(c, QIcon::Normal), QColor(Qt::blue));

    // Items with the same numbers, then one of them changed: the other keeps its image.
    tree.SetItemImage(a, 0, 1);
    tree.SetItemImage(b, 0, 2);
    EXPECT_EQ(Shown(a, QIcon::Normal), QColor(Qt::red));
    EXPECT_EQ(Shown(a, QIcon::Selected), QColor(Qt::green));
    EXPECT_EQ(Shown(b, QIcon::Selected), QColor(Qt::blue));
    tree.SetItemImage(b, 1, 1);
    EXPECT_EQ(Shown(a, QIcon::Normal), QColor(Qt::red));
    EXPECT_EQ(Shown(b, QIcon::Normal), QColor(Qt::green));

    // A new list redraws the items already there and the ones added later.
    tree.SetImageList({Solid(Qt::yellow), Solid(Qt::cyan), Solid(Qt::magenta)});
    EXPECT_EQ(Shown(a, QIcon::Normal), QColor(Qt::yellow));
    EXPECT_EQ(Shown(a, QIcon::Selected), QColor(Qt::cyan));
    EXPECT_EQ(Shown(b, QIcon::Normal), QColor(Qt::cyan));
    const Handle d = tree.InsertItem(0, CTreeCtrlEx::kLast, QStringLiteral("d"), 0);
    EXPECT_EQ(Shown(d, QIcon::Normal), QColor(Qt::yellow));

    // A number outside the list shows no image.
    tree.SetItemImage(d, 7, 7);
    EXPECT_TRUE(CTreeCtrlEx::ItemOf(d)->icon(0).isNull());
}

} // namespace
