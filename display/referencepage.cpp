/*
 * Builds the HTML pages shown for records of the reference lists. CReferencePage holds the
 * record's set and supplies the shared page start: head, escaped title, coloured header and the
 * attachments table. CContactPage and CNamedListPage each append their own body to that start.
 * GetHtmlPage passes the finished text to a view. TakeBesideValues copies the picture settings on
 * the window's thread, and UseBesideValues later hands that copy to the set, once for each row the
 * selection walk reads beside the window.
 */
#include "display/referencepage.h"

#include "data/context/appcontext.h"
#include "data/pictures/picturefoldercopy.h"
#include "data/records/contactsets.h"
#include "data/records/namedlistsets.h"
#include "data/records/referenceset.h"
#include "data/session/appsettings.h"
#include "display/recordhtml.h"

CReferencePage::CReferencePage(CReferenceSet& set, const PageLook& look) : CRecordPage(set, look), m_set(set)
{
}

void CReferencePage::TakeBesideValues(BesideValues& values)
{
    // The copy is taken from the set's context, so a page that later reads rows beside the window
    // can use it without going back to the context's settings.
    values.pictureSettings = picturefolders::CopyOf(m_set.Context().Settings());
}

void CReferencePage::UseBesideValues(const BesideValues& values)
{
    // The base class's values are applied first. When no copy was taken, the set keeps the picture
    // settings it already has.
    CRecordPage::UseBesideValues(values);
    if (values.pictureSettings)
        m_set.UsePictureSettings(*values.pictureSettings);
}

void CReferencePage::GetHtmlPage(IHtmlView* pView)
{
    const QString page = BuildHtmlPage();
    // With no view, the page is still built but shown nowhere.
    if (pView)
        pView->ShowHtml(page);
}

QString CReferencePage::PageStart(const QString& name, bool breakAfterHeader)
{
    const ReferenceDescription& description = m_set.Description();
    QString page = QStringLiteral("<HTML>");
    page += QStringLiteral("<head><meta http-equiv=\"content-type\" "
                           "content=\"text/html;charset=iso-8859-1\">"
                           "<title>") +
            recordhtml::Escape(name) + QStringLiteral("</title></head><BODY>");
    // The header is appended to page in place.
    AddSectionHeader(QStringLiteral("#CCFFFF"), page, name, false);
    if (breakAfterHeader)
        page += QLatin1String("<br>");
    bool found = false;
    // GetAttachmentsTable sets found only when the record, by its id, has attachments of the
    // list's type. Only then are the table and a break added.
    const QString attachments =
        GetAttachmentsTable(QLatin1String(description.attachmentsTitle), QStringLiteral("#000099"), found,
                            description.attachmentType, m_set.GetID(), true);
    if (found)
        page += attachments + QStringLiteral("<br>");
    return page;
}

CContactPage::CContactPage(CContactSet& contact, const PageLook& look)
    : CReferencePage(contact, look), m_contact(contact)
{
}

QString CContactPage::BuildHtmlPage()
{
    const CContactSet::Layout& layout = m_contact.GetLayout();
    QString page = PageStart(m_contact.Text(CContactSet::Name), layout.breakAfterHeader);
    page += QStringLiteral("<TABLE cellpadding=\"1\" cellspacing=\"1\" "
                           "border=\"0\" width=\"100%\">\r\n");
    // Rows appear in the layout's order, and each row's kind picks its helper. A kind outside the
    // three cases adds nothing.
    for (const CContactSet::PageRow& row : layout.pageRows) {
        const QString caption = QLatin1String(row.caption);
        const QString& value = m_contact.Text(row.field);
        switch (row.kind) {
        case CContactSet::RowKind::Value:
            AddValueRow(page, caption, value, true);
            break;
        case CContactSet::RowKind::Email:
            AddEmailRow(page, caption, value, true);
            break;
        case CContactSet::RowKind::Link:
            AddLinkRow(page, caption, value, true);
            break;
        }
    }
    page += QStringLiteral("</TABLE>\r\n<br>");
    const QString& notes = m_contact.Text(CContactSet::Notes);
    // An empty notes field adds no block at all.
    if (!notes.isEmpty())
        AddTitledBlock(page, QStringLiteral("Notes"), notes);
    page += QLatin1String("</BODY></HTML>");
    return page;
}

CNamedListPage::CNamedListPage(CNamedListSet& named, const PageLook& look)
    : CReferencePage(named, look), m_named(named)
{
}

QString CNamedListPage::BuildHtmlPage()
{
    // A named list always gets a break after its header.
    QString page = PageStart(m_named.m_strName, true);
    if (!m_named.m_strDescription.isEmpty())
        AddTitledBlock(page, QStringLiteral("Description"), m_named.m_strDescription);
    page += QLatin1String("</BODY></HTML>");
    return page;
}
