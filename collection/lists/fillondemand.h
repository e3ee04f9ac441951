// A list that reads a few values of each row it moves to (a painted or a
// printed table row) moves the display set without filling all its members,
// where the set fills what it reads itself; the set fills as before once the
// guard goes. A printed table also has the set's blocks bring only the
// columns it prints.
#pragma once

#include "data/records/displayrecord.h"

#include <utility>
#include <vector>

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

// The set's blocks bring only the columns given (indexes; empty changes
// nothing) while the guard stands.
class CBlockColumnsOnly
{
public:
    CBlockColumnsOnly(CDisplayRecord* pSet, std::vector<int> columns)
        : m_pSet(pSet), m_before(pSet->GetBlockColumns()), m_bSet(!columns.empty())
    {
        if (m_bSet)
            m_pSet->SetBlockColumns(std::move(columns));
    }
    ~CBlockColumnsOnly()
    {
        if (m_bSet)
            m_pSet->SetBlockColumns(std::move(m_before));
    }
    CBlockColumnsOnly(const CBlockColumnsOnly&) = delete;
    CBlockColumnsOnly& operator=(const CBlockColumnsOnly&) = delete;

private:
    CDisplayRecord* m_pSet;
    std::vector<int> m_before;
    bool m_bSet;
};
