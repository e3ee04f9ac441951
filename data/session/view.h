// The view side of the document/view pair. Every pane that shows document
// data (the list views, the folder trees, the details view, the picture view)
// implements CView and registers with the one document (CDocument, data/
// document.h); it learns of changes only through OnUpdate with a hint number
// and a hint object.
#pragma once

#include <QtGlobal>

class CObject;
class CDaoRecordset;
class CDocument;

// A command's enable/check state, asked of the views before a menu or toolbar
// shows the command. A view that handles the command sets it; the caller
// reads the result.
class CCmdUI
{
public:
    explicit CCmdUI(int nID = 0) : m_nID(nID) {}

    void Enable(bool bOn = true)
    {
        m_bEnabled = bOn;
        m_bHandled = true;
    }
    void SetCheck(int nCheck = 1)
    {
        m_nCheck = nCheck;
        m_bHandled = true;
    }

    int m_nID = 0;
    bool m_bEnabled = false;
    // -1: the command has no check state (only SetCheck gives it one).
    int m_nCheck = -1;
    // Whether any view answered.
    bool m_bHandled = false;
};

// What goes with an update hint: nothing, a node or other CObject, a record
// set positioned on a record (kHintShowRecord), a command's enable state (command ids),
// or a plain number (a type id, a variety id).
class CHintObject
{
public:
    enum Kind { None, Object, Recordset, CmdUI, Number };

    CHintObject() = default;
    CHintObject(CObject* pObject) : m_kind(pObject ? Object : None), m_pObject(pObject) {}
    CHintObject(CDaoRecordset* pSet) : m_kind(pSet ? Recordset : None), m_pSet(pSet) {}
    CHintObject(CCmdUI* pCmdUI) : m_kind(pCmdUI ? CmdUI : None), m_pCmdUI(pCmdUI) {}
    static CHintObject FromNumber(qint32 n)
    {
        CHintObject h;
        h.m_kind = Number;
        h.m_nValue = n;
        return h;
    }

    Kind GetKind() const { return m_kind; }
    bool IsNull() const { return m_kind == None; }
    CObject* GetObject() const { return m_kind == Object ? m_pObject : nullptr; }
    CDaoRecordset* GetRecordset() const { return m_kind == Recordset ? m_pSet : nullptr; }
    CCmdUI* GetCmdUI() const { return m_kind == CmdUI ? m_pCmdUI : nullptr; }
    qint32 GetNumber() const { return m_kind == Number ? m_nValue : 0; }

private:
    Kind m_kind = None;
    CObject* m_pObject = nullptr;
    CDaoRecordset* m_pSet = nullptr;
    CCmdUI* m_pCmdUI = nullptr;
    qint32 m_nValue = 0;
};

// Update hints in use.
enum : int {
    kHintShowRecord = 1,     // hint object: the record set positioned on the record, or none
    kHintClear = 2,          // nothing is selected
    kHintValuesApplied = 3,  // values were applied to collections
    kHintTypeRemoved = 4,    // number: the type id
    kHintVarietyTrashed = 5, // number: the variety id
    kHintTypeChanged = 6,    // number: the type whose row changed (0: any)
    kHintTrashEmptied = 7,
    kHintRedrawDetails = 8,
    kHintStopRedraw = 10, // the list is being rebuilt: its record sets are freed
    kHintRedraw = 11,     // the list is back: draw again
    // Notes were changed, moved, copied or deleted by a command; hint object:
    // what changed (collection/model/collection.h), or none for any note.
    // What shows notes reads them again.
    kHintNotesChanged = 12,
    kHintValueTableUpdated = 20,
    kHintEnd = 100, // the hints lie below; command ids (enable queries) above
};

// A mix-in, not a widget: each view is also the Qt widget it is built on.
// The document unregisters a view when it is destroyed.
class CView
{
public:
    CView() = default;
    virtual ~CView();
    CView(const CView&) = delete;
    CView& operator=(const CView&) = delete;

    // Once, after the view was added to the document.
    virtual void OnInitialUpdate() {}
    // pSender is the view that caused the change (it may ignore its own
    // hint), or null when the document sent it.
    virtual void OnUpdate(CView* pSender, int lHint, const CHintObject& hint) = 0;

    CDocument* GetDocument() const { return m_pDocument; }

private:
    friend class CDocument;
    CDocument* m_pDocument = nullptr;
};
