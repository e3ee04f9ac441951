// Inserting a batch of items: the same items, order, nodes, images and check
// marks as inserting them one by one, reported by the model as one insertion.
#include "collection/trees/qtreecontrol.h"
#include "solidicon.h"

#include <QAbstractItemModelTester>
#include <QImage>
#include <QPixmap>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

using Handle = CTreeCtrlEx::Handle;

// Items only carry their node; these stand for nodes and are never followed.
CCoinCollObject* Tag(int n)
{
    return reinterpret_cast<CCoinCollObject*>(quintptr(n) * 16);
}

// A branch three levels deep with an entry naming a later entry as its parent
// (refused) and a child of that refused entry (refused with it).
const QList<TreeItemSpec> kBranch = {
    {QStringLiteral("Peru"), Tag(1), 2, 3, 0, -1},
    {QStringLiteral("10 Soles"), Tag(2), 4, 5, 1, 0},
    {QStringLiteral("Chile"), Tag(3), 2, 3, 0, -1},
    {QStringLiteral("Note A"), Tag(4), 0, 1, 1, 1},
    {QStringLiteral("5 Pesos"), Tag(5), 4, 5, 2, 2},
    {QStringLiteral("Note B"), Tag(6), 0, 1, 1, 1},
    {QStringLiteral("ahead of its parent"), Tag(7), 0, 0, 0, 9},
    {QStringLiteral("under the refused one"), Tag(8), 0, 0, 0, 6},
    {QStringLiteral("Note C"), Tag(9), 5, 4, 3, 4},
    {QStringLiteral("no images"), nullptr, -1, -1, 0, -1},
};

QColor Shown(const QTreeWidgetItem* item, QIcon::Mode mode)
{
    if (item->icon(0).isNull())
        return {};
    return item->icon(0).pixmap(QSize(16, 16), mode).toImage().pixelColor(8, 8);
}

// Every item under parent, depth first, with what it shows and carries.
QStringList Dump(const CTreeCtrlEx& tree, Handle parent, int depth = 0)
{
    QStringList lines;
    for (Handle h = tree.GetChildItem(parent); h; h = tree.GetNextSiblingItem(h)) {
        const QTreeWidgetItem* item = CTreeCtrlEx::ItemOf(h);
        EXPECT_EQ(tree.GetParentItem(h), parent);
        lines << QStringLiteral("%1%2 node=%3 image=%4/%5 state=%6 check=%7 shown=%8/%9 flags=%10 policy=%11")
                     .arg(QString(depth * 2, QLatin1Char(' ')), tree.GetItemText(h))
                     .arg(quintptr(tree.GetItemData(h)))
                     .arg(tree.GetItemImage(h))
                     .arg(tree.GetItemSelectedImage(h))
                     .arg(tree.GetItemStateImage(h))
                     .arg(item->data(0, Qt::CheckStateRole).toString())
                     .arg(Shown(item, QIcon::Normal).name(), Shown(item, QIcon::Selected).name())
                     .arg(int(item->flags()))
                     .arg(int(item->childIndicatorPolicy()));
        lines << Dump(tree, h, depth + 1);
    }
    return lines;
}

void Prepare(CTreeCtrlEx& tree, bool bStateImages)
{
    tree.SetImageList({Solid(Qt::red), Solid(Qt::green), Solid(Qt::blue), Solid(Qt::cyan), Solid(Qt::magenta),
                       Solid(Qt::yellow)});
    if (bStateImages)
        tree.SetStateImageList({Solid(Qt::white), Solid(Qt::gray), Solid(Qt::black), Solid(Qt::darkRed)});
}

TEST(TreeBatch, BatchGivesTheSameItemsAsSingleInserts)
{
    for (const bool bStateImages : {false, true}) {
        SCOPED_TRACE(bStateImages ? "with check marks" : "without check marks");
        CTreeCtrlEx single;
        CTreeCtrlEx batch;
        for (CTreeCtrlEx* tree : {&single, &batch}) {
            Prepare(*tree, bStateImages);
            // A root with a child already there: the batch goes after it.
            const Handle root = tree->InsertItem(0, CTreeCtrlEx::kLast, QStringLiteral("table"), 0);
            tree->SetItemData(root, Tag(100));
            tree->InsertItem(root, CTreeCtrlEx::kLast, QStringLiteral("existing"), 1);
        }
        const Handle singleRoot = single.GetRootItem();
        const Handle batchRoot = batch.GetRootItem();
        // The interface's own road inserts one item at a time.
        const QList<Handle> singleHandles = single.ITreeControl::InsertItems(singleRoot, kBranch);
        const QList<Handle> batchHandles = batch.InsertItems(batchRoot, kBranch);

        ASSERT_EQ(singleHandles.size(), kBranch.size());
        ASSERT_EQ(batchHandles.size(), kBranch.size());
        for (qsizetype i = 0; i < kBranch.size(); ++i) {
            SCOPED_TRACE(kBranch[i].text.toStdString());
            const bool bRefused = i == 6 || i == 7;
            EXPECT_EQ(singleHandles[i] == 0, bRefused);
            EXPECT_EQ(batchHandles[i] == 0, bRefused);
            if (!bRefused) {
                EXPECT_EQ(batch.GetItemData(batchHandles[i]), kBranch[i].node);
            }
        }
        const QStringList singleItems = Dump(single, 0);
        EXPECT_EQ(Dump(batch, 0), singleItems);
        EXPECT_EQ(singleItems.size(), 10); // table, existing, and 8 of the 10 entries
        EXPECT_EQ(batch.GetCount(), single.GetCount());
        EXPECT_EQ(batch.GetCount(), 10);
        EXPECT_TRUE(singleItems[2].startsWith(QStringLiteral("  Peru ")));
        EXPECT_TRUE(singleItems[5].startsWith(QStringLiteral("      Note B ")));

        // The handles are live: they answer, and deleting one drops its branch.
        batch.DeleteItem(batchHandles[0]);
        EXPECT_EQ(batch.GetCount(), 6);
        EXPECT_EQ(batch.GetItemData(batchHandles[3]), nullptr);
        EXPECT_EQ(batch.GetItemText(batchHandles[2]), QStringLiteral("Chile"));
    }
}

TEST(TreeBatch, ModelReportsOneInsertionAndNoChanges)
{
    CTreeCtrlEx tree;
    Prepare(tree, true);
    QAbstractItemModelTester tester(tree.model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    const Handle root = tree.InsertItem(0, CTreeCtrlEx::kLast, QStringLiteral("table"), 0);
    tree.InsertItem(root, CTreeCtrlEx::kLast, QStringLiteral("existing"), 1);
    tree.Expand(root);

    QSignalSpy aboutToInsert(tree.model(), &QAbstractItemModel::rowsAboutToBeInserted);
    QSignalSpy inserted(tree.model(), &QAbstractItemModel::rowsInserted);
    QSignalSpy changed(tree.model(), &QAbstractItemModel::dataChanged);
    const QList<Handle> handles = tree.InsertItems(root, kBranch);
    ASSERT_EQ(handles.size(), kBranch.size());

    ASSERT_EQ(inserted.size(), 1);
    EXPECT_EQ(aboutToInsert.size(), 1);
    EXPECT_EQ(changed.size(), 0);
    const QModelIndex parent = inserted[0][0].value<QModelIndex>();
    EXPECT_EQ(tree.itemFromIndex(parent), CTreeCtrlEx::ItemOf(root));
    // After the existing child: Peru, Chile and the item without images.
    EXPECT_EQ(inserted[0][1].toInt(), 1);
    EXPECT_EQ(inserted[0][2].toInt(), 3);
    EXPECT_EQ(tree.model()->rowCount(parent), 4);
    const QModelIndex chile = tree.model()->index(2, 0, parent);
    EXPECT_EQ(chile.data().toString(), QStringLiteral("Chile"));
    EXPECT_EQ(tree.model()->rowCount(chile), 1);
    EXPECT_EQ(tree.model()->index(0, 0, tree.model()->index(0, 0, chile)).data().toString(),
              QStringLiteral("Note C"));

    // An empty batch, or one under a parent that is gone, reports nothing.
    const Handle gone = tree.InsertItem(0, CTreeCtrlEx::kLast, QStringLiteral("gone"), 0);
    tree.DeleteItem(gone);
    inserted.clear();
    EXPECT_TRUE(tree.InsertItems(root, {}).isEmpty());
    const QList<Handle> none = tree.InsertItems(gone, kBranch);
    EXPECT_EQ(none, QList<Handle>(kBranch.size(), 0));
    EXPECT_EQ(inserted.size(), 0);
}

} // namespace
