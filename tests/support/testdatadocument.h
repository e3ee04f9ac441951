// The document as the data side's tests need it: it keeps the views that
// hear its hints and the notes list that registered, and is the
// session's document while it exists. The folder part the higher
// folders' tests add is TestDocument (tests/collection/model/testdocument.h).
#pragma once

#include "data/session/document.h"
#include "support/testsession.h"

class TestDataDocument : public CDocument
{
public:
    TestDataDocument() { theSession().Run().SetDocument(this); }
    ~TestDataDocument() override
    {
        if (theSession().Run().GetDocument() == this)
            theSession().Run().SetDocument(nullptr);
    }

    void RegisterNotesList(CView* pList) override { list = pList; }
    CView* GetActiveListView() const override { return list; }

    CView* list = nullptr;
};
