// The report tables besides "BankNote": catalogue varieties, value-table
// rows, customers, dealers, attachments, notebook entries and the national
// bank directory, each read from its record set's members.

#include "app/reportfields.h"
#include "catalog/valueitemsset.h"
#include "catalog/varietiesset.h"
#include "data/attachmentsset.h"
#include "data/catalogstatements.h"
#include "data/collectapp.h"
#include "data/collectionitemsset.h"
#include "data/contactsets.h"
#include "data/displayrecord.h"
#include "data/money.h"
#include "data/nationaldataset.h"
#include "data/notebookitemset.h"
#include "data/nullnumbers.h"
#include "data/reportsort.h"
#include "platform/dao/daorecordset.h"
#include "platform/dao/olecurrency.h"
#include "platform/dao/oledatetime.h"
#include "reports/engine/reportvalue.h"
#include "res/grades.h"

#include <QDir>
#include <functional>

namespace reports {

namespace {

// A catalogue row's picture of a side: by its [UseGraphic] stem, else by
// its type.
QString CatalogPicture(const QString& country, const QString& graphic, qint32 typeId, bool back)
{
    CCollectApp& app = theApp();
    // The lookup functions require this flag, but its value is never read here; the choice of
    // picture rests only on the returned path.
    bool found = false;
    // With no [UseGraphic] stem, the picture comes straight from the type id.
    if (graphic.isEmpty())
        return app.GetCatalogImagePath(found, typeId, back, country);
    const QString path = app.GetCatalogImagePathByName(found, country, graphic, back);
    // When the stem lookup returns the "ImageNotAvailable" placeholder, the type's picture is
    // tried instead. A row whose stem has no file then falls back to its type rather than printing
    // the placeholder.
    if (path.contains(QLatin1String("ImageNotAvailable")))
        return app.GetCatalogImagePath(found, typeId, back, country);
    return path;
}

// The front and back catalogue pictures, as pictures and as path texts;
// picture gives the file of a side (true: the back).
void CatalogPictures(IReportDefiner& out, const QString& table, const std::function<QString(bool)>& picture)
{
    // Side 0 is the front and side 1 the back, so the names built for the table "Database" are
    // "Database.ImageFront", "Database.PathImageFront", "Database.ImageBack" and
    // "Database.PathImageBack".
    for (int side = 0; side < 2; ++side) {
        const QString suffix = side ? QStringLiteral("Back") : QStringLiteral("Front");
        const QString image = table + QStringLiteral(".Image") + suffix;
        const QString path = table + QStringLiteral(".PathImage") + suffix;
        const bool imageUsed = out.IsUsed(image);
        const bool pathUsed = out.IsUsed(path);
        // The picture callback runs only when the report uses at least one of the side's two
        // fields, so an unused side costs no lookup.
        if (!imageUsed && !pathUsed)
            continue;
        // The file is looked up once per side and shared by the picture field and the path-text
        // field.
        const QString file = picture(side == 1);
        if (imageUsed)
            out.DefineTyped(image, file, rpt::kTypePicture);
        if (pathUsed)
            out.Define(path, file);
    }
}

// Defines the owned count of a variety as text, leaving it empty when the count is zero or below,
// so the report shows no "0".
void OwnedQuantityText(IReportDefiner& out, qint32 varietyId, const QString& name)
{
    if (!out.IsUsed(name))
        return;
    // A new statement object is built for each call, and the quantity is queried only after the
    // field is known to be used.
    const qint32 owned = CCatalogStatements(theApp()).GetQuantityOwned(varietyId);
    out.Define(name, owned > 0 ? QString::number(owned) : QString());
}

// Picks the checked or unchecked bitmap by whether the variety's owned count is above zero, and
// defines it as a picture.
void OwnedCheckbox(IReportDefiner& out, qint32 varietyId, const QString& name)
{
    if (!out.IsUsed(name))
        return;
    const qint32 owned = CCatalogStatements(theApp()).GetQuantityOwned(varietyId);
    out.DefineTyped(name, GetCheckBitmapPath(owned > 0), rpt::kTypePicture);
}

// Plain-text fields of a record set: report name and member.
template <class Set> struct TextMember
{
    // The report field name, for example "Database.Series".
    const char* field;
    // A pointer to the set's QString member that holds the field's value.
    QString Set::*member;
};

// Taking the table by array reference lets N be deduced from the static arrays. Each member is
// read only for fields the report uses.
template <class Set, std::size_t N>
void TextMembers(IReportDefiner& out, const Set& set, const TextMember<Set> (&table)[N])
{
    for (const TextMember<Set>& row : table) {
        const QString name = QLatin1String(row.field);
        if (out.IsUsed(name))
            out.Define(name, set.*row.member);
    }
}

// A contact's text fields: report name and field.
struct ContactText
{
    const char* field;
    // The contact field read through CContactSet::Text.
    CContactSet::Field value;
};

// Works like TextMembers, but reads each value through the contact set's Text accessor instead of
// a member pointer.
template <std::size_t N>
void ContactTexts(IReportDefiner& out, const CContactSet& set, const ContactText (&table)[N])
{
    for (const ContactText& row : table) {
        const QString name = QLatin1String(row.field);
        if (out.IsUsed(name))
            out.Define(name, set.Text(row.value));
    }
}

// A contact's pictures 1 to 4, the files of its picture slots.
void ContactPictures(IReportDefiner& out, CContactSet& set, const QString& table)
{
    // The slots run from 1 to kImageSlots inclusive, giving names like "Customer.Image1" up to
    // "Customer.Image4" when there are four slots.
    for (int n = 1; n <= CDisplayRecord::kImageSlots; ++n) {
        const QString name = table + QStringLiteral(".Image%1").arg(n);
        if (out.IsUsed(name))
            out.DefineTyped(name, set.GetImagePath(n), rpt::kTypePicture);
    }
}

} // namespace

// Defines the catalogue variety fields under "Database.", each one only when the report uses it.
// The text fields come from member tables, with computed fields placed in between.
void DefineVarietyFields(IReportDefiner& out, CVarietiesSet& set)
{
    static const TextMember<CVarietiesSet> kFirst[] = {
        {"Database.FriedbergNumber", &CVarietiesSet::m_FRNum},
        {"Database.PickNumber", &CVarietiesSet::m_PickNum},
        {"Database.KLNumber", &CVarietiesSet::m_KLNum},
        {"Database.Series", &CVarietiesSet::m_Series},
        {"Database.Variety", &CVarietiesSet::m_Variety},
    };
    TextMembers(out, set, kFirst);
    // The variety's own denomination wins, and the type's denomination fills in when it is empty.
    if (out.IsUsed(QStringLiteral("Database.Denomination")))
        out.Define(QStringLiteral("Database.Denomination"),
                   set.m_VarietyDenomination.isEmpty() ? set.m_Denomination : set.m_VarietyDenomination);
    static const TextMember<CVarietiesSet> kType[] = {
        {"Database.Type", &CVarietiesSet::m_Description},
        {"Database.Country", &CVarietiesSet::m_Country},
    };
    TextMembers(out, set, kType);
    const qint32 id = set.m_VarietyID;
    OwnedQuantityText(out, id, QStringLiteral("Database.QuantityOwned"));
    // Unlike the text form, this integer form is never empty: a count of zero or below is defined
    // as "0", typed as an integer.
    if (out.IsUsed(QStringLiteral("Database.QuantityOwnedInt"))) {
        const qint32 owned = CCatalogStatements(theApp()).GetQuantityOwned(id);
        out.DefineTyped(QStringLiteral("Database.QuantityOwnedInt"), QString::number(owned > 0 ? owned : 0),
                        rpt::kTypeInteger);
    }
    // Grades are queried only when something is owned; otherwise the field is defined as an empty
    // string, so the previous row's grades do not remain.
    if (out.IsUsed(QStringLiteral("Database.GradesOwned"))) {
        CCatalogStatements catalog(theApp());
        QString grades;
        if (catalog.GetQuantityOwned(id) > 0)
            catalog.GetGradesOwned(id, grades);
        out.Define(QStringLiteral("Database.GradesOwned"), grades);
    }
    static const TextMember<CVarietiesSet> kRest[] = {
        {"Database.Seal", &CVarietiesSet::m_Seal},
        {"Database.Color", &CVarietiesSet::m_Color},
        {"Database.GovtSignatures", &CVarietiesSet::m_GovtSignatures},
        {"Database.BankSignatures", &CVarietiesSet::m_BankSignatures},
        {"Database.City", &CVarietiesSet::m_City},
        {"Database.QtyPrinted", &CVarietiesSet::m_QtyPrinted},
        {"Database.Rarity", &CVarietiesSet::m_Rarity},
        {"Database.Bank", &CVarietiesSet::m_Bank},
        {"Database.Printer", &CVarietiesSet::m_Printer},
    };
    TextMembers(out, set, kRest);
    // Falls back to the government signatures when the combined signatures text is empty.
    if (out.IsUsed(QStringLiteral("Database.Signatures")))
        out.Define(QStringLiteral("Database.Signatures"),
                   set.m_Signatures.isEmpty() ? set.m_GovtSignatures : set.m_Signatures);
    static const TextMember<CVarietiesSet> kState[] = {{"Database.State", &CVarietiesSet::m_State}};
    TextMembers(out, set, kState);
    // The lambda captures the set by reference. That is safe only because CatalogPictures calls it
    // before returning.
    CatalogPictures(out, QStringLiteral("Database"), [&set](bool back) {
        return CatalogPicture(set.m_Country, set.m_UseGraphic, set.m_TypeID, back);
    });
    OwnedCheckbox(out, id, QStringLiteral("Database.OwnedCheckbox"));
    // The type id is defined as plain text, not as a typed number.
    if (out.IsUsed(QStringLiteral("Database.TypeID")))
        out.Define(QStringLiteral("Database.TypeID"), QString::number(set.m_TypeID));
}

// Defines the value-table fields under "Values.", including the owned data of the row's variety
// and one price field per grade.
void DefineValueFields(IReportDefiner& out, CValueItemsSet& set)
{
    using S = CValueItemsSet;
    static const TextMember<S> kFirst[] = {
        {"Values.FriedbergNumber", &S::m_FRNum}, {"Values.PickNumber", &S::m_PickNum},
        {"Values.KLNumber", &S::m_KLNum},        {"Values.Series", &S::m_Series},
        {"Values.Variety", &S::m_Variety},       {"Values.Denomination", &S::m_Denomination},
        {"Values.Type", &S::m_Description},
    };
    TextMembers(out, set, kFirst);
    if (out.IsUsed(QStringLiteral("Values.TypeID")))
        out.Define(QStringLiteral("Values.TypeID"), QString::number(set.m_TypeID));
    static const TextMember<S> kCountry[] = {{"Values.Country", &S::m_Country}};
    TextMembers(out, set, kCountry);
    // The value row carries its variety, so the owned quantity and the check
    // box come from it as they do for the catalogue rows.
    OwnedQuantityText(out, set.m_VarietyID, QStringLiteral("Values.QuantityOwned"));
    static const TextMember<S> kRest[] = {
        {"Values.Bank", &S::m_Bank},
        {"Values.BankSignatures", &S::m_BankSignatures},
        {"Values.GovtSignatures", &S::m_GovtSignatures},
        {"Values.Signatures", &S::m_Signatures},
        {"Values.Seal", &S::m_Seal},
        {"Values.City", &S::m_City},
        {"Values.VarietyDenomination", &S::m_VarietyDenomination},
        {"Values.State", &S::m_State},
    };
    TextMembers(out, set, kRest);
    // A value row's pictures come from the set's own GetNoImageName, not from the catalogue
    // stem-or-type lookup used for varieties.
    CatalogPictures(out, QStringLiteral("Values"), [&set](bool back) {
        bool found = false;
        return set.GetNoImageName(found, QString(), back);
    });
    OwnedCheckbox(out, set.m_VarietyID, QStringLiteral("Values.OwnedCheckbox"));

    // The grade prices in grade order; a field name has a dash where the
    // grade has a blank ("CH CU").
    for (int grade = 0; grade < grades::kCount; ++grade) {
        // For example, the grade "CH CU" gives the field "Values.CH-CU". The replace acts on the
        // returned name, not on the grade table.
        const QString name =
            QStringLiteral("Values.") + grades::Name(grade).replace(QLatin1Char(' '), QLatin1Char('-'));
        if (!out.IsUsed(name))
            continue;
        // A null price is shown as dashes, following Money::NullAsDashes.
        out.Define(name, Money(set.GetPrice(grade)).Shown(Money::NullAsDashes));
    }
}

// Defines the customer contact fields. "Customer.Email" and "Customer.Email2" map to the first and
// second e-mail fields, and pictures follow under "Customer.ImageN".
void DefineCustomerFields(IReportDefiner& out, CCustomersSet& set)
{
    using F = CContactSet::Field;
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

// Uses the same contact fields as the customer, but the two e-mail fields are named
// "Dealer.SalesEmail" (Email1) and "Dealer.SupportEmail" (Email2).
void DefineDealerFields(IReportDefiner& out, CDealersSet& set)
{
    using F = CContactSet::Field;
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

// Attachments have text fields only: no pictures and no typed values.
void DefineAttachmentFields(IReportDefiner& out, CAttachmentsSet& set)
{
    static const TextMember<CAttachmentsSet> kText[] = {
        {"Attachment.Description", &CAttachmentsSet::m_Description},
        {"Attachment.Notes", &CAttachmentsSet::m_Notes},
        {"Attachment.Path", &CAttachmentsSet::m_Path},
    };
    TextMembers(out, set, kText);
}

void DefineNotebookItemFields(IReportDefiner& out, CNotebookItemSet& set)
{
    // A zero cost prints as the text "(NULL)" rather than as an amount, so a zero and a missing
    // cost look the same.
    if (out.IsUsed(QStringLiteral("NotebookItem.Cost"))) {
        if (IsZeroAmount(set.m_Cost))
            out.Define(QStringLiteral("NotebookItem.Cost"), QStringLiteral("(NULL)"));
        else
            out.DefineAmount(QStringLiteral("NotebookItem.Cost"), CurrencyText(set.m_Cost));
    }
    // An empty date text is defined as "(NULL)" with the null-date type, which keeps it apart from
    // real dates typed as dates.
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
    // A null charter number is plain "(NULL)" text; any other value is typed as a number.
    if (out.IsUsed(QStringLiteral("NationalNote.CharterNumber"))) {
        if (nullnumbers::IsNull(set.m_CharterNumber))
            out.Define(QStringLiteral("NationalNote.CharterNumber"), QStringLiteral("(NULL)"));
        else
            out.DefineTyped(QStringLiteral("NationalNote.CharterNumber"),
                            QString::number(set.m_CharterNumber), rpt::kTypeNumber);
    }
    // The checkbox is always the unchecked bitmap; nothing in the row selects it.
    if (out.IsUsed(QStringLiteral("NationalNote.Checkbox")))
        out.DefineTyped(QStringLiteral("NationalNote.Checkbox"), GetCheckBitmapPath(false),
                        rpt::kTypePicture);
}

// Only note sets define fields here; any other record set leaves the definer untouched.
void DefineNoteRow(IReportDefiner& out, CDisplayRecord& set)
{
    if (auto* p = dynamic_cast<CCollectionItemsSet*>(&set))
        DefineNoteValues(out, *p);
}

void DefineVarietyRow(IReportDefiner& out, CDisplayRecord& set)
{
    if (auto* p = dynamic_cast<CVarietiesSet*>(&set)) {
        DefineVarietyFields(out, *p);
        return;
    }
    // A note or a value row stands for its variety: the catalogue fields are
    // that variety's. A row without one defines them empty, so that nothing
    // of the row before stays.
    const auto* pNote = dynamic_cast<CCollectionItemsSet*>(&set);
    // A note row carries its variety id in m_VarietyID, while other rows give it through
    // GetVarietyID.
    const qint32 varietyId = pNote ? pNote->m_VarietyID : set.GetVarietyID();
    CVarietiesSet variety(theApp().Context(), theApp().GetDatabase());
    // A snapshot of the single variety is opened only for a positive id. For zero or negative ids
    // the set stays closed and the code goes to the empty fallback below.
    if (varietyId > 0)
        variety.Open(dbOpenSnapshot, variety.GetSelectSQL() +
                                         QStringLiteral(" WHERE [Varieties].[VarietyID] = ") +
                                         QString::number(varietyId));
    // The fields come from the looked-up variety only when the set opened and returned a row. A
    // closed set or an unknown id falls through.
    if (variety.IsOpen() && !variety.IsEOF()) {
        DefineVarietyFields(out, variety);
        return;
    }
    // This set is built without a database and never opened, so DefineVarietyFields reads only its
    // default members.
    CVarietiesSet none(theApp().Context(), nullptr);
    DefineVarietyFields(out, none);
}

// Only value-table sets define fields here; any other record set is ignored.
void DefineValueRow(IReportDefiner& out, CDisplayRecord& set)
{
    if (auto* p = dynamic_cast<CValueItemsSet*>(&set))
        DefineValueFields(out, *p);
}

// Sends the record set to the definer of its table by its dynamic type, and returns false when it
// matches none. The first cast that succeeds wins, so a set derived from two of these types would
// take the earlier branch.
bool DefineTableRow(IReportDefiner& out, CDisplayRecord& set)
{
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
    else if (auto* p = dynamic_cast<CVarietiesSet*>(&set))
        DefineVarietyFields(out, *p);
    else if (auto* p = dynamic_cast<CValueItemsSet*>(&set))
        DefineValueFields(out, *p);
    else if (auto* p = dynamic_cast<CAttachmentsSet*>(&set))
        DefineAttachmentFields(out, *p);
    else
        return false;
    // True means one of the definers handled the row.
    return true;
}

} // namespace reports
