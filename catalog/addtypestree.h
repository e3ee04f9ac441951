// CAddDlgTypesTree: the catalogue tree in which a note type is picked -
// countries, their denominations and the denominations' types (the
// varieties are not in it). Its owner fills it through the collection
// model, or shows the countries alone (ShowCountries) and lets each country
// bring its denominations and types when it is first expanded or searched;
// expanding a country or denomination sorts its children.
#pragma once

#include "collection/trees/foldertree.h"

#include <QList>

class CCountry;

class CAddDlgTypesTree : public COVFolderTree
{
public:
    // A tree of the context's catalogue.
    explicit CAddDlgTypesTree(CAppContext& context, QWidget* parent = nullptr);

    // A type item is selected.
    bool IsTypeSelected() const;
    // The item of the type's node, 0 when the tree holds none; a country
    // not filled yet that holds the type is filled first.
    Handle FindTypeItem(qint32 typeId);
    // Expands the first item labelled first and, when second is not empty,
    // the first item labelled second from there on.
    void ExpandPath(const QString& first, const QString& second);

    // ---- filling a country when it is needed
    // Adds an item for each country, with the button to expand it but
    // without its denominations and types; a country whose node is marked
    // expanded is filled and expanded at once.
    void ShowCountries(const QList<CCountry*>& countries);
    // Inserts the denominations and types of a country item shown by
    // ShowCountries, once; nothing for any other item.
    void FillCountry(Handle item);
    // Every country filled (a picture or a walk of the whole catalogue).
    void FillAllCountries();
    // Whether the item is a country whose children are not inserted yet.
    bool IsCountryPending(Handle item) const;

private:
    void OnItemExpanded(Handle item);
    Handle FindTypeItemUnder(QTreeWidgetItem* pBranch, qint32 typeId) const;
};
