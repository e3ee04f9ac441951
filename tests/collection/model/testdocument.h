// A document for the tests below the shell. It keeps the selected
// folder and the notes list that registered, and records the folders it was
// asked to list without listing them (the shell's document does that; its
// own tests cover it). It is the session's document, and the folder
// document of the session's context, while it exists.
#pragma once

#include "collection/model/collectionmodels.h"
#include "collection/model/folderdocument.h"
#include "support/testdatadocument.h"

#include <QList>

class TestDocument : public TestDataDocument, public IFolderDocument
{
public:
    TestDocument() { CCollectionModels::Of(theSession().Context()).SetFolderDocument(this); }
    ~TestDocument() override
    {
        CCollectionModels& models = CCollectionModels::Of(theSession().Context());
        if (models.FolderDocument() == this)
            models.SetFolderDocument(nullptr);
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

    CCoinCollObject* current = nullptr;
    QList<CCoinCollObject*> shown;
};
