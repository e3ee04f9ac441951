// A value table's countries, denominations and types given their tree items
// together after the nodes are built: the same tree, node links and type
// reports as giving each node its item as it is added.
#include "catalog/valuefoldertree.h"
#include "catalog/valuesmgr.h"
#include "collection/model/catalognodes.h"
#include "collection/trees/qtreecontrol.h"

#include <QPixmap>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

using Handle = CTreeCtrlEx::Handle;

struct Row
{
    const char* country;
    const char* denomination;
    qint32 weight;
    qint32 typeId;
    const char* description;
};

// Countries and denominations met again after others; a denomination
// spelled in another case is the same folder.
const Row kFirstRows[] = {
    {"Peru", "10 Soles", 10, 1, "Note A"}, {"Chile", "5 Pesos", 5, 2, "Note B"},
    {"Peru", "5 Soles", 5, 3, "Note C"},   {"Peru", "10 Soles", 10, 4, "Note D"},
    {"Chile", "1 Peso", 1, 5, "Note E"},   {"Peru", "10 soles", 10, 6, "Note F"},
    {"Bolivia", "1 Boliviano", 1, 7, "G"},
};
// Added once the first rows have their items.
const Row kLaterRows[] = {
    {"Chile", "5 Pesos", 5, 8, "Note H"},
    {"Ecuador", "1 Sucre", 1, 9, "Note I"},
    {"Peru", "20 Soles", 20, 10, "Note J"},
};

class TypeReportingTree : public CTreeCtrlEx
{
public:
    void OnTypeItemInserted(qint32 typeId, Handle item) override
    {
        reports << qMakePair(typeId, GetItemText(item));
    }
    QList<QPair<qint32, QString>> reports;
};

QStringList Dump(const CTreeCtrlEx& tree, Handle parent, int depth = 0)
{
    QStringList lines;
    for (Handle h = tree.GetChildItem(parent); h; h = tree.GetNextSiblingItem(h)) {
        const CCoinCollObject* pNode = tree.GetItemData(h);
        // The node knows its item back.
        EXPECT_TRUE(pNode && pNode->GetTreeItem() == CTreeItemRef(const_cast<CTreeCtrlEx*>(&tree), h))
            << tree.GetItemText(h).toStdString();
        lines << QStringLiteral("%1%2 node=%3/%4 image=%5/%6 state=%7")
                     .arg(QString(depth * 2, QLatin1Char(' ')), tree.GetItemText(h))
                     .arg(pNode ? pNode->GetCaption() : QString())
                     .arg(pNode ? pNode->GetID() : -1)
                     .arg(tree.GetItemImage(h))
                     .arg(tree.GetItemSelectedImage(h))
                     .arg(tree.GetItemStateImage(h));
        lines << Dump(tree, h, depth + 1);
    }
    return lines;
}

void AddRows(CValueTable& table, const Row* rows, size_t count, bool bInsertItems)
{
    for (size_t i = 0; i < count; ++i) {
        const Row& row = rows[i];
        table.AddTypeNode(new CType(row.typeId, QString::fromUtf8(row.description), 0, nullptr),
                          QString::fromUtf8(row.country), QString::fromUtf8(row.denomination), row.weight,
                          bInsertItems);
    }
}

TEST(ValueTableNodes, ItemsAddedTogetherMatchItemsAddedOneByOne)
{
    for (const bool bStateImages : {false, true}) {
        SCOPED_TRACE(bStateImages ? "with check marks" : "without check marks");
        TypeReportingTree oneByOne;
        TypeReportingTree together;
        for (CTreeCtrlEx* tree : {&oneByOne, &together}) {
            tree->SetImageList(CValueFolderTree::MakeImages());
            if (bStateImages)
                tree->SetStateImageList(QList<QIcon>(5, QIcon(QPixmap(16, 16))));
        }
        CValueTable tableA(QStringLiteral("Prices"), QString(), 1, QStringLiteral("MDVal~1"));
        CValueTable tableB(QStringLiteral("Prices"), QString(), 1, QStringLiteral("MDVal~1"));
        tableA.AddTableToTree(&oneByOne);
        tableB.AddTableToTree(&together);

        AddRows(tableA, kFirstRows, std::size(kFirstRows), true);
        AddRows(tableB, kFirstRows, std::size(kFirstRows), false);
        // Built without items, the nodes show nothing until they are added.
        EXPECT_EQ(together.GetCount(), 1);
        tableB.AddBuiltNodesToTree();
        const QStringList first = Dump(oneByOne, 0);
        EXPECT_EQ(Dump(together, 0), first);
        ASSERT_EQ(first.size(), 1 + 3 + 5 + 7);
        EXPECT_TRUE(first[1].startsWith(QStringLiteral("  Peru node=Peru/")));
        EXPECT_TRUE(first[2].startsWith(QStringLiteral("    10 Soles node=10 Soles/")));
        EXPECT_TRUE(first[5].startsWith(QStringLiteral("      Note F node=Note F/6 image=6/7")));

        // Nodes added under folders that have items already.
        AddRows(tableA, kLaterRows, std::size(kLaterRows), true);
        AddRows(tableB, kLaterRows, std::size(kLaterRows), false);
        tableB.AddBuiltNodesToTree();
        EXPECT_EQ(Dump(together, 0), Dump(oneByOne, 0));
        EXPECT_EQ(together.GetCount(), 1 + 4 + 7 + 10);
        // Adding again gives nothing twice.
        tableB.AddBuiltNodesToTree();
        EXPECT_EQ(together.GetCount(), 1 + 4 + 7 + 10);

        // Each type is reported once with its own item; the order is not kept.
        std::sort(together.reports.begin(), together.reports.end());
        std::sort(oneByOne.reports.begin(), oneByOne.reports.end());
        EXPECT_EQ(together.reports, oneByOne.reports);
        EXPECT_EQ(together.reports.size(), 10);
    }
}

} // namespace
