// A test document that lists nothing and keeps the value folders it was
// asked to show.
#pragma once

#include "tests/collection/model/testdocument.h"

#include <QList>

class ValuesDocument : public TestDocument
{
public:
    bool ShowValueObject(CCoinCollObject* pNode, bool) override
    {
        valueShown.append(pNode);
        return true;
    }
    QList<CCoinCollObject*> valueShown;
};
