// The "View By" tree: sixteen fixed branches (sell list, sets, locations,
// banks, seals, series, status, dealers, customers, grading services, saved
// queries, purchase and sale months, national states, banks and cities).
// A branch reads its children from the database each time it is expanded;
// a reference list's children (dealers, customers...) are made a batch at a
// time, the next batch as the view nears the last one made, so that a list of
// millions costs items only for what was scrolled through. Selecting an item makes its node the application's
// current View By node and lets the document list it. The tree owns every node it shows: a node goes when its
// item goes, and nobody is left holding it.
#pragma once

#include "collection/trees/foldertree.h"
#include "collection/trees/viewbyentries.h"

#include <QIcon>
#include <QList>
#include <QString>
#include <array>
#include <functional>
#include <memory>

class CAppContext;
class CDisplayRecord;
class QMenu;

class COtherFolderTree : public COVFolderTree
{
public:
    // The root items, in their order.
    enum Branch : int {
        kSellList,
        kSets,
        kLocations,
        kBanks,
        kSeals,
        kSeries,
        kStatus,
        kDealers,
        kCustomers,
        kGradingServices,
        kQueries,
        kPurchases,
        kSales,
        kNationalStates,
        kNationalBanks,
        kNationalCities,
        kBranchCount
    };
    // The item images the branches refer to by index.
    static constexpr int kImageCount = 60;

    // The children of a reference list made at a time.
    static constexpr int kEntryBatch = 1000;

    explicit COtherFolderTree(CAppContext& context, QWidget* parent = nullptr, int entryBatch = kEntryBatch);
    ~COtherFolderTree() override;

    // ---- the folder-tree operations
    bool FillTree(int nIgnored, bool bWithTrash) override;
    void OnSelectItem(Handle item) override;
    bool OnContextCommand(unsigned id) override;
    bool OnCommand(unsigned id) override;
    // The note sheet gets a copy of the context entry's node: the tree may
    // read the branch again (deleting the node) while the sheet is open.
    void AddNotes() override;

    // Forgets the listed node, collapses every branch and empties the View
    // By list when its page is shown.
    bool ResetView();
    // After a query was saved: the Queries branch is read again and the
    // query of that name (case ignored) is selected.
    void RefreshQueries(const QString& queryName);
    // Reads the Queries branch again when it is open (a closed one is read
    // when it opens).
    void ReloadOpenQueries();

    // Reads a branch again: its children go (and their nodes with them), the
    // branch's filler appends the current ones and they are sorted. A node
    // the document lists is bound again to the new node of the same value.
    bool ReadBranch(Branch branch);
    Handle GetBranchItem(Branch branch) const;
    // The branch a root item stands for; -1 for any other item.
    int BranchOf(Handle item) const;
    // How many of a reference list's entries have no child yet.
    qsizetype EntriesToCome(Branch branch) const;

    // ---- finding items for the main window's View By selectors
    Handle FindStatusItem(const QString& status);
    Handle FindDealerItem(qint32 id);
    Handle FindCustomerItem(qint32 id);
    Handle FindGradingServiceItem(qint32 id);

    // ---- context menu
    // The menu of a node's class (null for a node without one); each action's
    // data is its command id. Entries needing a real entry are greyed on an
    // "all" folder (id -1).
    QMenu* CreateContextMenu(CCoinCollObject* pNode, QWidget* parent) const;
    // The right-click at a viewport point; the chooser picks the command
    // (the menu's own exec when none is given), 0 for a dismissed menu.
    using MenuChooser = std::function<unsigned(QMenu& menu)>;
    void OnRightClick(const QPoint& viewportPos, const MenuChooser& choose = {});

    // ---- the dialogs of the context commands, installed by the shell
    // Properties of an entry's node; true after OK.
    using PropertiesEditor = std::function<bool(CCoinCollObject* pNode, QWidget* parent)>;
    // An Add command (cmd::ID_ADD_SET, ID_ADD_GRADING_SERVICE, ID_ADD_LOCATION, ID_ADD_CUSTOMER,
    // ID_ADD_DEALER): the new record, detached, or null after Cancel.
    using RecordAdder = std::function<std::unique_ptr<CDisplayRecord>(unsigned id, QWidget* parent)>;
    // Add Query (cmd::ID_ADD_QUERY).
    using QueryBuilder = std::function<void(QWidget* parent)>;
    void SetPropertiesEditor(PropertiesEditor editor) { m_propertiesEditor = std::move(editor); }
    void SetRecordAdder(RecordAdder adder) { m_recordAdder = std::move(adder); }
    void SetQueryBuilder(QueryBuilder builder) { m_queryBuilder = std::move(builder); }

    static QList<QIcon> MakeViewByImages();

protected:
    void OnDeleteItem(Handle item) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void OnItemExpanded(QTreeWidgetItem* item);
    void OnCurrentItemChanged(QTreeWidgetItem* current, QTreeWidgetItem* previous);
    bool DeleteContextNode();
    // Opens a branch that was just read without reading it again.
    void ExpandRead(Handle item);
    // The entry's item after reading the branch; 0 when it has none.
    Handle FindEntryItem(Branch branch, qint32 id);
    void AddRecord(unsigned id);
    // Makes the children of the branch's next entries, up to and including
    // the position through; answers the last child made (0 for none).
    Handle AppendEntries(Branch branch, qsizetype through);
    // The child of the entry of that key, made (with those before it) when
    // it was still to come; 0 when the branch has none.
    Handle EntryItem(Branch branch, qint32 id);
    // After the view scrolled or grew: an open branch whose last child made
    // is near the viewport gets its next batch.
    void ScheduleMoreEntries();
    void AppendNearEntries();

    // A reference list's entries read for a branch, and the first of them
    // that has no child yet.
    struct PendingEntries
    {
        std::shared_ptr<const viewby::EntryList> entries;
        qsizetype next = 0;
    };

    std::array<CTreeItemRef, kBranchCount> m_branches;
    std::array<PendingEntries, kBranchCount> m_pending;
    const int m_nEntryBatch;
    bool m_bMoreScheduled = false;
    PropertiesEditor m_propertiesEditor;
    RecordAdder m_recordAdder;
    QueryBuilder m_queryBuilder;
    bool m_bReading = false;
    // The folder a note sheet was opened for; it outlives the tree's reads.
    std::unique_ptr<CCoinCollObject> m_pSheetNode;
};
