// A document for the tests below the shell. It keeps the selected
// folder and the notes list that registered, and records the folders it was
// asked to list without listing them (the shell's document does that; its
// own tests cover it). It is the application's document while it exists.
#pragma once

#include "data/collectapp.h"
#include "data/document.h"

#include <QList>

class TestDocument : public CDocument
{
public:
    TestDocument() { theApp().SetDocument(this); }
    ~TestDocument() override
    {
        if (theApp().GetDocument() == this)
            theApp().SetDocument(nullptr);
    }

    CCoinCollObject* GetCurrentObject() const override { return current; }
    void SetCurrentObject(CCoinCollObject* pNode) override { current = pNode; }
    // As the shell's document without a main window: no page is shown.
    CCoinCollObject* GetActivePaneObject() const override { return nullptr; }
    void ForgetObject(const CCoinCollObject* pNode) override
    {
        if (current == pNode)
            current = nullptr;
    }
    bool ShowCollectionObject(CCoinCollObject* pNode, bool) override
    {
        current = pNode;
        shown.append(pNode);
        return true;
    }
    void RegisterNotesList(CView* pList) override { list = pList; }
    CView* GetActiveListView() const override { return list; }

    CCoinCollObject* current = nullptr;
    CView* list = nullptr;
    QList<CCoinCollObject*> shown;
};
