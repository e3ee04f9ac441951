// The pages of the reference lists' records: a contact's (customer, dealer,
// grading service) and a named list's (location, set). Each starts with the
// record's name and its attachments; the list's description names them.
#pragma once

#include "display/recordpage.h"

#include <QString>

class CContactSet;
class CNamedListSet;
class CReferenceSet;

class CReferencePage : public CRecordPage
{
public:
    void GetHtmlPage(IHtmlView* pView) override;
    // The page as text.
    virtual QString BuildHtmlPage() = 0;
    // A copy of the picture folders, from the record's context.
    void TakeBesideValues(BesideValues& values) override;
    // The record finds its picture files through that copy.
    void UseBesideValues(const BesideValues& values) override;

protected:
    CReferencePage(CReferenceSet& set, const PageLook& look);

    // The start of the page: its title and header (the name), a line break
    // when asked, and the list's attachments table when the record has any.
    QString PageStart(const QString& name, bool breakAfterHeader);

private:
    CReferenceSet& m_set;
};

// The rows the contact's layout names, then its notes.
class CContactPage : public CReferencePage
{
public:
    CContactPage(CContactSet& contact, const PageLook& look);
    QString BuildHtmlPage() override;

private:
    CContactSet& m_contact;
};

// The name, then the description.
class CNamedListPage : public CReferencePage
{
public:
    CNamedListPage(CNamedListSet& named, const PageLook& look);
    QString BuildHtmlPage() override;

private:
    CNamedListSet& m_named;
};
