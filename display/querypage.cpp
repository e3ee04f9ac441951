/*
 * Builds a saved query's details page as one HTML string: an escaped title, a tinted section
 * header with the query's name, the attachments table, and its SQL in a titled block. GetHtmlPage
 * hands the finished string to the view when one is given.
 */
#include "display/querypage.h"

#include "data/records/querydisplayset.h"
#include "data/statements/savedqueries.h"
#include "display/recordhtml.h"

CQueryPage::CQueryPage(CQueryDisplaySet& query, const PageLook& look)
    : CRecordPage(query, look), m_query(query)
{
}

QString CQueryPage::BuildHtmlPage()
{
    const QString name = m_query.GetName();
    QString page = QStringLiteral("<HTML><head><meta charset=\"utf-8\"><title>") + recordhtml::Escape(name) +
                   QStringLiteral("</title></head><BODY>");
    AddSectionHeader(QStringLiteral("#CCFFFF"), page, name, false);
    page += QStringLiteral("<br>");
    bool bFound = false;
    const QString attachments =
        GetAttachmentsTable(QStringLiteral("Related links and Attachments"), QStringLiteral("#000099"),
                            bFound, savedqueries::kAttachmentType, m_query.GetID(), true);
    // The table is always built, but it is added to the page only when bFound shows that it listed
    // an attachment.
    if (bFound)
        page += attachments + QStringLiteral("<br>");
    AddTitledBlock(page, QStringLiteral("SQL"), m_query.GetSQL());
    page += QStringLiteral("</BODY></HTML>");
    return page;
}

void CQueryPage::GetHtmlPage(IHtmlView* pView)
{
    const QString page = BuildHtmlPage();
    if (pView)
        pView->ShowHtml(page);
}
