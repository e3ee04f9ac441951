// A list that reads a few values of each row it moves to (a painted or a
// printed table row) moves the display set without filling all its members,
// where the set fills what it reads itself; the set fills as before once the
// guard goes.
#pragma once

#include "data/records/displayrecord.h"

class CFillOnDemand
{
public:
    explicit CFillOnDemand(CDisplayRecord* pSet) : m_pSet(pSet), m_bBefore(pSet->IsFillOnDemand())
    {
        m_pSet->SetFillOnDemand(pSet->FillsOnDemand());
    }
    ~CFillOnDemand() { m_pSet->SetFillOnDemand(m_bBefore); }
    CFillOnDemand(const CFillOnDemand&) = delete;
    CFillOnDemand& operator=(const CFillOnDemand&) = delete;

private:
    CDisplayRecord* m_pSet;
    bool m_bBefore;
};
