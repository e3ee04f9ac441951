// The document's folder part: the folder node selected on each navigation
// page and the listing of a folder in the list of its page. The shell's
// document (CCollectDoc) implements it beside CDocument and installs it on
// the context's collection part (CCollectionModels::SetFolderDocument);
// the trees, lists and commands reach it there.
#pragma once

class CCoinCollObject;

class IFolderDocument
{
public:
    virtual ~IFolderDocument() = default;

    // The folder of the Collections page (the node the notes list shows).
    virtual CCoinCollObject* GetCurrentObject() const = 0;
    virtual void SetCurrentObject(CCoinCollObject* pNode) = 0;
    // The selected folder of the page shown; null when none.
    virtual CCoinCollObject* GetActivePaneObject() const = 0;
    // The node selected on the View By page (the context's current node
    // hands it over).
    virtual void SetViewByObject(CCoinCollObject* pNode) {}
    virtual CCoinCollObject* GetViewByObject() const { return nullptr; }
    // Lists a View By folder (its notes or records) in the View By list;
    // false when nothing could be listed.
    virtual bool ShowViewByObject(CCoinCollObject* pNode) { return false; }
    // A node is being deleted: forget it wherever it is held.
    virtual void ForgetObject(const CCoinCollObject* pNode) = 0;
    // A node was renamed: the caption and the window title that name it are
    // built again.
    virtual void OnObjectRenamed(const CCoinCollObject* pNode) {}
    // Lists a folder of the Collections page in the notes list (its first
    // row selected when asked); false when nothing could be listed.
    virtual bool ShowCollectionObject(CCoinCollObject* pNode, bool bSelectFirst) = 0;
    // Lists the value rows of a folder of the Database page in the value
    // list; false when nothing could be listed.
    virtual bool ShowValueObject(CCoinCollObject* pNode, bool bRefresh) { return false; }
};
