// A saved query's page: its name, its attachments and its statement.
#pragma once

#include "display/recordpage.h"

#include <QString>

class CQueryDisplaySet;

class CQueryPage : public CRecordPage
{
public:
    CQueryPage(CQueryDisplaySet& query, const PageLook& look);
    void GetHtmlPage(IHtmlView* pView) override;
    // The page as text.
    QString BuildHtmlPage();

private:
    CQueryDisplaySet& m_query;
};
