// The tree of the "Database" page: one root per value table (its countries,
// denominations and types built on first expansion) and the "Country /
// Series" root (countries, then their series folders, on first expansion).
// Selecting a folder lets the document list its value rows; the context menu
// offers a report, applying values, updating the table and properties.
#pragma once

#include "collection/trees/foldertree.h"
#include "res/commands.h"

#include <QPoint>
#include <functional>
#include <memory>

class CDataCountrySeries;
class QMenu;

class CValueFolderTree : public COVFolderTree
{
public:
    // Context menu commands, as the menu offers them.
    static constexpr unsigned kOutputReport = cmd::ID_OUTPUT_REPORT_USING;
    static constexpr unsigned kApplyValues = cmd::ID_APPLY_VALUES;
    static constexpr unsigned kUpdateTable = cmd::ID_UPDATE_VALUE_TABLE;
    static constexpr unsigned kProperties = cmd::ID_PROPERTIES;

    // A tree over the context's run.
    explicit CValueFolderTree(CAppContext& context, QWidget* parent = nullptr);
    ~CValueFolderTree() override;

    bool FillTree(int nIgnored = 0, bool bWithTrash = false) override;
    bool LoadContextMenu();
    void OnTreeCommand(unsigned id, CCmdUI* pCmdUI) override;
    void OnSelectItem(Handle item) override;
    // Builds a root's children the first time it opens.
    void OnItemExpanding(Handle item);
    // Update Value Table for the context (or selected) node; kHintValueTableUpdated after.
    void UpdateSelectedTable();
    // The item of a type under the value tables, the table of the selected
    // folder first (a table's types are built when it is searched); 0 when
    // no table lists the type.
    Handle FindTableTypeItem(qint32 typeId);
    // The enabled state of each menu item, as the menu shows them.
    void UpdateContextMenu(QMenu& menu) const;
    // Right-click at a viewport point; choose picks the command from the
    // menu (null: the menu runs at the cursor). 0 is a dismissed menu.
    using MenuChooser = std::function<unsigned(QMenu&)>;
    void OnRightClick(const QPoint& viewportPos, const MenuChooser& choose = {});

    Handle GetCatalogRootItem() const { return m_RootItem.GetHandle(); }
    // The images items refer to: 0 a value table, 2/3 a country, 4/5 a
    // denomination, 6/7 a type, 8/9 a series folder, 20 "*** No Items ***".
    static QList<QIcon> MakeImages();

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    std::unique_ptr<CDataCountrySeries> m_pRoot;
    CTreeItemRef m_RootItem;
    std::unique_ptr<QMenu> m_pMenu;
};
