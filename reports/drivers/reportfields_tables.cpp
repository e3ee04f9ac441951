// The report tables besides "BankNote" and the catalogue's: customers,
// dealers, attachments, notebook entries and the national bank directory,
// each read from its record set's members.

#include "data/records/attachmentsset.h"
#include "data/records/collectionitemsset.h"
#include "data/records/contactsets.h"
#include "data/records/displayrecord.h"
#include "data/records/nationaldataset.h"
#include "data/records/notebookitemset.h"
#include "data/session/reportcommands.h"
#include "data/values/nullnumbers.h"
#include "platform/dao/daorecordset.h"
#include "platform/values/oledatetime.h"
#include "reports/drivers/reportbeside.h"
#include "reports/drivers/reportcatalog.h"
#include "reports/drivers/reportfieldhelpers.h"
#include "reports/drivers/reportfields.h"
#include "reports/engine/reportvalue.h"

#include <QDir>

namespace reports {

namespace {

// A contact's text fields: report name and field.
struct ContactText
{
    // The report field's name, checked with IsUsed before the value is read.
    const char* field;
    // The contact field whose text CContactSet::Text gives for that name.
    CContactSet::Field value;
};

// The array is taken by reference so N is its row count; each row costs one IsUsed and, only when
// the name is used, one Text read.
template <std::size_t N>
void ContactTexts(IReportDefiner& out, const CContactSet& set, const ContactText (&table)[N])
{
    for (const ContactText& row : table) {
        const QString name = QLatin1String(row.field);
        if (out.IsUsed(name))
            out.Define(name, set.Text(row.value));
    }
}

// A contact's pictures 1 to 4, the files of its picture slots; beside the
// window in the folders taken from it.
void ContactPictures(IReportDefiner& out, CContactSet& set, const QString& table)
{
    // Beside the window, the set's picture settings are replaced before any path is read; on the
    // window's thread the set keeps its own.
    if (CReportBeside* beside = out.Beside())
        set.UsePictureSettings(beside->Pictures());
    // Names are the table prefix plus ".Image" and the slot number; for example, slot 3 of a
    // dealer is "Dealer.Image3".
    for (int n = 1; n <= CDisplayRecord::kImageSlots; ++n) {
        const QString name = table + QStringLiteral(".Image%1").arg(n);
        if (out.IsUsed(name))
            out.DefineTyped(name, set.GetImagePath(n), rpt::kTypePicture);
    }
}

} // namespace

void DefineCustomerFields(IReportDefiner& out, CCustomersSet& set)
{
    using F = CContactSet::Field;
    // Static, so the table is built on the first call only. Customers and dealers map the same
    // contact fields, but Email1 and Email2 are named Email and Email2 here and SalesEmail and
    // SupportEmail for dealers.
    static const ContactText kText[] = {
        {"Customer.Name", F::Name},
        {"Customer.WebSite", F::WebSite},
        {"Customer.Email", F::Email1},
        {"Customer.Email2", F::Email2},
        {"Customer.Phone", F::Phone},
        {"Customer.ContactName", F::ContactName},
        {"Customer.ContactTitle", F::ContactTitle},
        {"Customer.Address", F::Address},
        {"Customer.City", F::City},
        {"Customer.Region", F::Region},
        {"Customer.PostalCode", F::PostalCode},
        {"Customer.Country", F::Country},
        {"Customer.Fax", F::Fax},
        {"Customer.Notes", F::Notes},
    };
    ContactTexts(out, set, kText);
    ContactPictures(out, set, QStringLiteral("Customer"));
}

void DefineDealerFields(IReportDefiner& out, CDealersSet& set)
{
    using F = CContactSet::Field;
    // The same contact fields as the customer table, under the dealer's report names.
    static const ContactText kText[] = {
        {"Dealer.Name", F::Name},
        {"Dealer.WebSite", F::WebSite},
        {"Dealer.SalesEmail", F::Email1},
        {"Dealer.SupportEmail", F::Email2},
        {"Dealer.Phone", F::Phone},
        {"Dealer.ContactName", F::ContactName},
        {"Dealer.ContactTitle", F::ContactTitle},
        {"Dealer.Address", F::Address},
        {"Dealer.City", F::City},
        {"Dealer.Region", F::Region},
        {"Dealer.PostalCode", F::PostalCode},
        {"Dealer.Country", F::Country},
        {"Dealer.Fax", F::Fax},
        {"Dealer.Notes", F::Notes},
    };
    ContactTexts(out, set, kText);
    ContactPictures(out, set, QStringLiteral("Dealer"));
}

void DefineAttachmentFields(IReportDefiner& out, CAttachmentsSet& set)
{
    // Each row pairs a report name with the text member it prints.
    static const TextMember<CAttachmentsSet> kText[] = {
        {"Attachment.Description", &CAttachmentsSet::m_Description},
        {"Attachment.Notes", &CAttachmentsSet::m_Notes},
        {"Attachment.Path", &CAttachmentsSet::m_Path},
    };
    TextMembers(out, set, kText);
}

void DefineNotebookItemFields(IReportDefiner& out, CNotebookItemSet& set)
{
    // A zero or invalid cost prints plain "(NULL)", as the note amounts do through Amount.
    if (out.IsUsed(QStringLiteral("NotebookItem.Cost"))) {
        if (IsZeroAmount(set.m_Cost))
            out.Define(QStringLiteral("NotebookItem.Cost"), QStringLiteral("(NULL)"));
        else
            out.DefineAmount(QStringLiteral("NotebookItem.Cost"), CurrencyText(set.m_Cost));
    }
    // ReportDateText's empty result marks a date that is not valid; both outcomes carry a date
    // type code.
    if (out.IsUsed(QStringLiteral("NotebookItem.ItemDate"))) {
        const QString text = ReportDateText(set.m_ItemDate);
        if (text.isEmpty())
            out.DefineTyped(QStringLiteral("NotebookItem.ItemDate"), QStringLiteral("(NULL)"),
                            rpt::kTypeDateNull);
        else
            out.DefineTyped(QStringLiteral("NotebookItem.ItemDate"), text, rpt::kTypeDate);
    }
    static const TextMember<CNotebookItemSet> kText[] = {
        {"NotebookItem.Type", &CNotebookItemSet::m_Type},
        {"NotebookItem.Description", &CNotebookItemSet::m_Description},
    };
    TextMembers(out, set, kText);
}

void DefineNationalNoteFields(IReportDefiner& out, CNationalDataSet& set)
{
    static const TextMember<CNationalDataSet> kText[] = {
        {"NationalNote.City", &CNationalDataSet::m_City},
        {"NationalNote.Bank", &CNationalDataSet::m_Bank},
        {"NationalNote.State", &CNationalDataSet::m_State},
    };
    TextMembers(out, set, kText);
    // A charter number that nullnumbers marks as null prints plain "(NULL)"; any other is a typed
    // number.
    if (out.IsUsed(QStringLiteral("NationalNote.CharterNumber"))) {
        if (nullnumbers::IsNull(set.m_CharterNumber))
            out.Define(QStringLiteral("NationalNote.CharterNumber"), QStringLiteral("(NULL)"));
        else
            out.DefineTyped(QStringLiteral("NationalNote.CharterNumber"),
                            QString::number(set.m_CharterNumber), rpt::kTypeNumber);
    }
    // The unchecked box picture (GetCheckBitmapPath(false)), whatever the row holds.
    if (out.IsUsed(QStringLiteral("NationalNote.Checkbox")))
        out.DefineTyped(QStringLiteral("NationalNote.Checkbox"), GetCheckBitmapPath(false),
                        rpt::kTypePicture);
}

void DefineNoteRow(IReportDefiner& out, CDisplayRecord& set)
{
    // Rows that are not notes define nothing here.
    if (auto* p = dynamic_cast<CCollectionItemsSet*>(&set))
        DefineNoteValues(out, *p);
}

void DefineVarietyRow(IReportDefiner& out, CDisplayRecord& set, const IReportCatalog& catalog,
                      CAppContext& context)
{
    // When the catalogue takes the row as a variety row, this is done. Otherwise a note gives its
    // m_VarietyID, and any other row its GetVarietyID(), for the catalogue to define from.
    if (catalog.DefineVarietyFields(out, set))
        return;
    // A note or a value row stands for its variety: the catalogue fields are
    // that variety's. A row without one defines them empty, so that nothing
    // of the row before stays.
    const auto* pNote = dynamic_cast<CCollectionItemsSet*>(&set);
    // On the row's own connection: the rows may be read beside the window.
    catalog.DefineVarietyOf(out, context, set.m_pDatabase, pNote ? pNote->m_VarietyID : set.GetVarietyID());
}

bool DefineTableRow(IReportDefiner& out, CDisplayRecord& set, const IReportCatalog& catalog)
{
    // The casts are tried in this order and the first match wins. A row none of them takes is
    // offered to the catalogue as a variety row, then as a value row; false means nothing defined
    // it.
    if (auto* p = dynamic_cast<CCollectionItemsSet*>(&set))
        DefineNoteValues(out, *p);
    else if (auto* p = dynamic_cast<CNotebookItemSet*>(&set))
        DefineNotebookItemFields(out, *p);
    else if (auto* p = dynamic_cast<CNationalDataSet*>(&set))
        DefineNationalNoteFields(out, *p);
    else if (auto* p = dynamic_cast<CDealersSet*>(&set))
        DefineDealerFields(out, *p);
    else if (auto* p = dynamic_cast<CCustomersSet*>(&set))
        DefineCustomerFields(out, *p);
    else if (auto* p = dynamic_cast<CAttachmentsSet*>(&set))
        DefineAttachmentFields(out, *p);
    else if (!catalog.DefineVarietyFields(out, set) && !catalog.DefineValueFields(out, set))
        return false;
    return true;
}

} // namespace reports
