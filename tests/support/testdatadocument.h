// The document as the data side's tests need it: it keeps the views that
// hear its hints and the notes list that registered, and is the
// application's document while it exists. The folder part the higher
// folders' tests add is TestDocument (tests/collection/model/testdocument.h).
#pragma once

#include "data/collectapp.h"
#include "data/document.h"

class TestDataDocument : public CDocument
{
public:
    TestDataDocument() { theApp().Run().SetDocument(this); }
    ~TestDataDocument() override
    {
        if (theApp().Run().GetDocument() == this)
            theApp().Run().SetDocument(nullptr);
    }

    void RegisterNotesList(CView* pList) override { list = pList; }
    CView* GetActiveListView() const override { return list; }

    CView* list = nullptr;
};
