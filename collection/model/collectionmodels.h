// The collection level's part of the run's context: it owns the node model
// (the collection manager), the column model and the node the View By tree
// selected last, and holds what the shell installed for folder nodes (the
// document's folder part, the sheets, the value tables, the report drivers).
// Reached from the context the class was made with; it goes with that
// context, so two application objects never share a model.
#pragma once

#include "data/context/appcontext.h"

#include <QString>
#include <memory>

class CCoinCollObject;
class CCollectionMgr;
class CHeaderMgr;
class IColumnModelFactory;
class IFolderDocument;
class IFolderNoteSheet;
class IFolderReports;
class IFolderValueTables;
class ITypeSheet;

// The HTML export dialog's last choices in a run, which its next opening
// starts from.
struct HtmlExportChoices
{
    qint32 picturesPerRow = 1;
    qint32 showInBrowser = 1;
    qint32 picturesFirst = 1;
    qint32 selectedOnly = 0;
};

class CCollectionModels : public CAppContext::IPart
{
public:
    // The context's part, made on first use.
    static CCollectionModels& Of(CAppContext& context);

    explicit CCollectionModels(CAppContext& context) : m_context(context) {}
    ~CCollectionModels() override;
    CCollectionModels(const CCollectionModels&) = delete;
    CCollectionModels& operator=(const CCollectionModels&) = delete;

    // The node model; CCollectionMgr::CreateFor makes and installs it.
    CCollectionMgr* Manager() const { return m_pManager.get(); }
    void SetManager(std::shared_ptr<CCollectionMgr> pMgr);
    // The column model, made on first use by the installed factory; null
    // while none is installed.
    CHeaderMgr* Columns() const;
    // The shell installs the factory (null: none).
    void SetColumnModelFactory(IColumnModelFactory* pFactory) { m_pColumnFactory = pFactory; }
    // The node the View By tree selected last; setting it hands it to the
    // document as its View By selection.
    CCoinCollObject* CurrentNode() const { return m_pCurrentNode; }
    void SetCurrentNode(CCoinCollObject* pNode);
    // The folder selected on the navigation page shown; null when none.
    CCoinCollObject* SelectedNode() const;
    // The folder a list shows: the selected folder of the page shown, else
    // the Collections page's folder, else the current node.
    CCoinCollObject* ListedNode() const;
    // That folder's kind (1 for a collection), which the lists and the
    // column model take as the list kind; -1 when none is selected.
    qint32 SelectedNodeKind() const;
    // Empties the node model's collections and makes them again from
    // [Collections]; false when there is no node model or the table is empty
    // or cannot be read (the model is then left empty).
    bool ReloadCollections();
    // Empties the View By tree and forgets its selection.
    void ResetOtherTree();

    // ---- what the shell installed for folder nodes; null: none
    IFolderDocument* FolderDocument() const { return m_pFolderDocument; }
    void SetFolderDocument(IFolderDocument* pDoc) { m_pFolderDocument = pDoc; }
    IFolderNoteSheet* NoteSheet() const { return m_pNoteSheet; }
    void SetNoteSheet(IFolderNoteSheet* pSheet) { m_pNoteSheet = pSheet; }
    ITypeSheet* TypeSheet() const { return m_pTypeSheet; }
    void SetTypeSheet(ITypeSheet* pSheet) { m_pTypeSheet = pSheet; }
    IFolderValueTables* ValueTables() const { return m_pValueTables; }
    void SetValueTables(IFolderValueTables* pTables) { m_pValueTables = pTables; }
    // The table of the value table a Database-page node lies in; without
    // the installed value tables' answer, the session's current value table
    // (empty when there is none).
    QString ValueTableOfNode(const CCoinCollObject* pNode) const;
    IFolderReports* Reports() const { return m_pReports; }
    void SetReports(IFolderReports* pReports) { m_pReports = pReports; }

    // ---- the lists' dialogs: what they start from in this run
    HtmlExportChoices& HtmlExport() { return m_htmlExport; }

    // ---- report commands on a node (skipped without installed drivers)
    // A report command of a tree's menu: its project as a report, or as file
    // cards for a card project; nothing for an id that is no report command.
    void RunTreeReportCommand(qint32 commandId, CCoinCollObject* pNode);
    void PrintReportForNode(const QString& project, CCoinCollObject* pNode);
    void OutputReportUsing(CCoinCollObject* pNode);
    void OutputFileCardsUsing(CCoinCollObject* pNode);
    void PrintLabelsUsing(CCoinCollObject* pNode);

private:
    CAppContext& m_context;
    std::shared_ptr<CCollectionMgr> m_pManager;
    // Made on first use by a const reader.
    mutable std::shared_ptr<CHeaderMgr> m_pColumns;
    IColumnModelFactory* m_pColumnFactory = nullptr;
    CCoinCollObject* m_pCurrentNode = nullptr;
    IFolderDocument* m_pFolderDocument = nullptr;
    IFolderNoteSheet* m_pNoteSheet = nullptr;
    ITypeSheet* m_pTypeSheet = nullptr;
    IFolderValueTables* m_pValueTables = nullptr;
    IFolderReports* m_pReports = nullptr;
    HtmlExportChoices m_htmlExport;
};
