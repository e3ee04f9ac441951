/*
 * Serves three contact tables (customers, dealers and grading services) from one class. Each
 * subclass passes in a static Layout that names the table, maps each column name to a slot of
 * m_texts, and lists the page rows. BindingOf turns a layout into one binding per table, and
 * DoFieldExchange moves rows through that binding. Every list column code goes through FieldOfCode
 * to a field index, which GetFieldText, GetFieldName, CompareByColumn and SetContactText then read
 * or write. The subclasses differ in their layouts and in whether SetFieldText routes the comments
 * code into Notes.
 */
#include "data/records/contactsets.h"

#include "data/records/columncodes.h"
#include "data/records/notecolumns.h"
#include "data/records/storedbinding.h"
#include "data/session/guarded.h"
#include "platform/dao/daodatabase.h"
#include "platform/jetsql/jetsql.h"

#include <vector>

namespace {

using Field = CContactSet::Field;
using RowKind = CContactSet::RowKind;

// The page rows of the two firms' tables; the customers' differ.
QList<CContactSet::PageRow> FirmPageRows(const char* nameCaption)
{
    // Dealers and grading services show the same page rows, differing only in the caption of the
    // name row. Web Site comes first and is shown as a link.
    return {{"Web Site", CContactSet::WebSite, RowKind::Link},
            {nameCaption, CContactSet::Name, RowKind::Value},
            {"Contact", CContactSet::ContactName, RowKind::Value},
            {"Contact Title", CContactSet::ContactTitle, RowKind::Value},
            {"Email Address 1", CContactSet::Email1, RowKind::Email},
            {"Email Address 2", CContactSet::Email2, RowKind::Email},
            {"Address", CContactSet::Address, RowKind::Value},
            {"City", CContactSet::City, RowKind::Value},
            {"State/Province", CContactSet::Region, RowKind::Value},
            {"Country", CContactSet::Country, RowKind::Value},
            {"ZIP/Postal Code", CContactSet::PostalCode, RowKind::Value},
            {"Phone", CContactSet::Phone, RowKind::Value},
            {"Fax", CContactSet::Fax, RowKind::Value}};
}

} // namespace

// The base is told how many columns it binds by the binding built for this layout, before m_layout
// is set. That is why the layout parameter is used here and not the member.
CContactSet::CContactSet(CAppContext& context, CDaoDatabase* pDatabase, const Layout& layout)
    : CReferenceSet(context, pDatabase, layout.table, Opening::RecordOnly, BindingOf(layout).Count()),
      m_layout(layout)
{
}

// Keeps one binding per table, built on the first call for that table. Its columns are the table's
// key column, then "Image", then each layout column bound into m_texts at that column's field
// index. The statics are keyed by table and not by layout, so the layout passed first for a table
// decides that table's binding.
const storedbinding::Binding<CContactSet>& CContactSet::BindingOf(const Layout& layout)
{
    using S = CContactSet;
    const auto make = [&layout] {
        const ReferenceDescription& description = Describe(layout.table);
        std::vector<storedbinding::Column<S>> columns{{description.keyColumn, &S::m_lKey},
                                                      {"Image", &S::m_Image}};
        // The bound order follows the layout's column list, not the field enum. For example,
        // dealers bind "DealerName" before "WebSite".
        for (const Column& column : layout.columns)
            columns.push_back({column.name, storedbinding::At<&S::m_texts>(size_t(column.field))});
        return storedbinding::Binding<S>(description.table, std::move(columns));
    };
    switch (layout.table) {
    case ReferenceTable::Customers: {
        static const storedbinding::Binding<S> customers = make();
        return customers;
    }
    case ReferenceTable::Dealers: {
        static const storedbinding::Binding<S> dealers = make();
        return dealers;
    }
    // Grading services and any other table fall through to the shared "services" binding.
    default:
        break;
    }
    // The grading services.
    static const storedbinding::Binding<S> services = make();
    return services;
}

void CContactSet::DoFieldExchange(CDaoFieldExchange* pFX)
{
    // Columns are marked as output before the exchange, so every bound column is read into its
    // member.
    pFX->SetFieldType(CDaoFieldExchange::outputColumn);
    BindingOf(m_layout).Exchange(pFX, *this);
}

qint32 CContactSet::GetID()
{
    return m_lKey;
}

// Returns -1 for any code that is not a contact column, including every note code except
// ContactCountry. Company and Notes have no code, so nothing here reaches them.
int CContactSet::FieldOfCode(int columnCode)
{
    switch (columnCode) {
    case kColumnStreetAddress:
        return Address;
    case kColumnContactCity:
        return City;
    case kColumnPostalCode:
        return PostalCode;
    case kColumnProvince:
        return Region;
    case kColumnWebSite:
        return WebSite;
    case kColumnEmail:
        return Email1;
    case kColumnEmail2:
        return Email2;
    case kColumnContactName:
        return ContactName;
    case kColumnContactTitle:
        return ContactTitle;
    case kColumnPhone:
        return Phone;
    case kColumnFax:
        return Fax;
    case kColumnContactCountry:
        return Country;
    case kColumnName:
        return Name;
    default:
        return -1;
    }
}

QString CContactSet::GetFieldText(quint16 columnCode)
{
    const int field = FieldOfCode(columnCode);
    // An unmapped code shows "NYI" in the cell rather than an empty string.
    return field < 0 ? QStringLiteral("NYI") : m_texts[field];
}

QString CContactSet::GetDisplayName()
{
    return m_texts[Name];
}

// Code -1 asks for the key column. Code -2 asks for it again only when the layout sets
// secondKeyCode, and otherwise gets "". Any other code gives the name this layout binds that field
// under. For example, kColumnEmail gives "SalesEmail" for dealers but "Email" for customers. It
// gives "" when the layout binds no column for the field.
QString CContactSet::GetFieldName(int columnCode)
{
    const auto columnOf = [this](int field) -> QString {
        for (const Column& column : m_layout.columns) {
            if (column.field == field)
                return QLatin1String(column.name);
        }
        return {};
    };
    switch (columnCode) {
    case -1:
        return QLatin1String(Description().keyColumn);
    case -2:
        return m_layout.secondKeyCode ? QString(QLatin1String(Description().keyColumn)) : QString();
    default: {
        // Every column the list offers reads its own field.
        const int field = FieldOfCode(columnCode);
        return field < 0 ? QString() : columnOf(field);
    }
    }
}

// Returns the row position of the contact with that key, or -1 when the layout does not find
// bookmarks, no row matches, or a database error is reported. Either way, the set is moved back to
// the position it had before the search.
qint32 CContactSet::FindBookmarkByID(qint32 id)
{
    if (!m_layout.findsBookmarks)
        return -1;
    // Declared outside the lambda so the failure handler knows whether a position was read. It
    // stays -1 when the failure came first, and then nothing is restored.
    qint32 saved = -1;
    return ReportFailures(
        DaoReport::Own, qint32(-1),
        [&] {
            saved = GetAbsolutePosition();
            qint32 found = -1;
            if (FindFirst(KeyIs(id)))
                found = GetAbsolutePosition();
            if (saved >= 0)
                SetAbsolutePosition(saved);
            return found;
        },
        [&] {
            // The list reads its rows by position: put it back where it was.
            if (saved >= 0 && IsOpen())
                RunReported(DaoReport::Quiet, [&] { SetAbsolutePosition(saved); });
        });
}

int CContactSet::CompareByColumn(CDisplayRecord* pOther, quint16 columnCode, int direction)
{
    // Any other kind of record, or a column without a field, compares equal (0). Otherwise the
    // texts are compared without regard to case, and SortSign applies the direction.
    auto* pContact = dynamic_cast<CContactSet*>(pOther);
    const int field = FieldOfCode(columnCode);
    if (!pContact || field < 0)
        return 0;
    return SortSign(m_texts[field].compare(pContact->m_texts[field], Qt::CaseInsensitive), direction);
}

std::unique_ptr<CReferenceSet> CContactSet::DetachedCopy()
{
    // Makes a set of the same table with no database, so the copy is not tied to a connection. The
    // static_cast assumes that MakeReferenceSet returns a CContactSet for a contact table.
    std::unique_ptr<CReferenceSet> pCopy = MakeReferenceSet(Context(), nullptr, m_layout.table);
    auto* pContact = static_cast<CContactSet*>(pCopy.get());
    pContact->CopyContact(*this);
    // The copy holds every value the list shows; the comments come along too.
    pContact->m_texts[Notes] = m_texts[Notes];
    return pCopy;
}

void CContactSet::CopyContact(const CContactSet& other)
{
    // Copies the key and every text except Notes. Through this, each subclass's CopyFrom leaves
    // the target's Notes as they were.
    m_lKey = other.m_lKey;
    for (int field = 0; field < kFieldCount; ++field) {
        if (field != Notes)
            m_texts[field] = other.m_texts[field];
    }
}

void CContactSet::SetContactText(int columnCode, const QString& text, int maxLength, bool bNotesCode)
{
    // Dealers pass bNotesCode true and customers pass false, so only the dealers' comments code
    // writes Notes. A negative maxLength means no limit. For example, maxLength 5 turns "Heritage"
    // into "Herit".
    int field = FieldOfCode(columnCode);
    if (bNotesCode && columnCode == int(NoteColumn::Comments))
        field = Notes;
    if (field < 0)
        return;
    m_texts[field] = maxLength >= 0 && text.size() > maxLength ? text.left(maxLength) : text;
}

// ---------------------------------------------------------------- customers

const CContactSet::Layout& CCustomersSet::GetCustomersLayout()
{
    // Customers alone bind CompanyName and have their own page rows, with Web Site last.
    static const Layout layout{ReferenceTable::Customers,
                               {{"CustomerName", Name},
                                {"Email", Email1},
                                {"City", City},
                                {"PostalCode", PostalCode},
                                {"Country", Country},
                                {"Address", Address},
                                {"CompanyName", Company},
                                {"ContactTitle", ContactTitle},
                                {"Region", Region},
                                {"Phone", Phone},
                                {"Fax", Fax},
                                {"ContactName", ContactName},
                                {"Email2", Email2},
                                {"WebSite", WebSite},
                                {"Notes", Notes}},
                               false,
                               true,
                               false,
                               {{"Customer Name", Name, RowKind::Value},
                                {"Company", Company, RowKind::Value},
                                {"Contact Name", ContactName, RowKind::Value},
                                {"Contact Title", ContactTitle, RowKind::Value},
                                {"Email Address 1", Email1, RowKind::Email},
                                {"Email Address 2", Email2, RowKind::Email},
                                {"Address", Address, RowKind::Value},
                                {"City", City, RowKind::Value},
                                {"State/Province", Region, RowKind::Value},
                                {"Country", Country, RowKind::Value},
                                {"ZIP/Postal Code", PostalCode, RowKind::Value},
                                {"Phone", Phone, RowKind::Value},
                                {"Fax", Fax, RowKind::Value},
                                {"Web Site", WebSite, RowKind::Link}},
                               true,
                               8.0};
    return layout;
}

CCustomersSet::CCustomersSet(CAppContext& context, CDaoDatabase* pDatabase)
    : CContactSet(context, pDatabase, GetCustomersLayout())
{
}

CCustomersSet& CCustomersSet::CopyFrom(const CCustomersSet& other)
{
    // Returns *this so the call can be chained. Notes is not copied.
    CopyContact(other);
    return *this;
}

void CCustomersSet::SetFieldText(int columnCode, const QString& text, int maxLength)
{
    SetContactText(columnCode, text, maxLength, false);
}

// ------------------------------------------------------------------ dealers

const CContactSet::Layout& CDealersSet::GetDealersLayout()
{
    // The dealers' first and second email fields are bound as SalesEmail and TechSupportEmail. No
    // Company column is bound, so that field stays empty.
    static const Layout layout{ReferenceTable::Dealers,
                               {{"DealerName", Name},
                                {"WebSite", WebSite},
                                {"SalesEmail", Email1},
                                {"TechSupportEmail", Email2},
                                {"Phone", Phone},
                                {"PostalCode", PostalCode},
                                {"Region", Region},
                                {"Fax", Fax},
                                {"Country", Country},
                                {"ContactTitle", ContactTitle},
                                {"ContactName", ContactName},
                                {"Address", Address},
                                {"City", City},
                                {"Notes", Notes}},
                               true,
                               true,
                               true,
                               FirmPageRows("Dealer Name"),
                               false,
                               8.0};
    return layout;
}

CDealersSet::CDealersSet(CAppContext& context, CDaoDatabase* pDatabase)
    : CContactSet(context, pDatabase, GetDealersLayout())
{
}

CDealersSet& CDealersSet::CopyFrom(const CDealersSet& other)
{
    CopyContact(other);
    return *this;
}

void CDealersSet::SetFieldText(int columnCode, const QString& text, int maxLength)
{
    SetContactText(columnCode, text, maxLength, true);
}

// --------------------------------------------------------- grading services

const CContactSet::Layout& CGradingServicesSet::GetGradingServicesLayout()
{
    // Uses the same email column names as the dealers, and likewise binds no Company column.
    static const Layout layout{ReferenceTable::GradingServices,
                               {{"GradingServiceName", Name},
                                {"WebSite", WebSite},
                                {"SalesEmail", Email1},
                                {"TechSupportEmail", Email2},
                                {"Phone", Phone},
                                {"ContactName", ContactName},
                                {"ContactTitle", ContactTitle},
                                {"Address", Address},
                                {"City", City},
                                {"Region", Region},
                                {"PostalCode", PostalCode},
                                {"Country", Country},
                                {"Fax", Fax},
                                {"Notes", Notes}},
                               true,
                               false,
                               true,
                               FirmPageRows("Service Name"),
                               false,
                               0.0};
    return layout;
}

CGradingServicesSet::CGradingServicesSet(CAppContext& context, CDaoDatabase* pDatabase)
    : CContactSet(context, pDatabase, GetGradingServicesLayout())
{
}

CGradingServicesSet& CGradingServicesSet::CopyFrom(const CGradingServicesSet& other)
{
    CopyContact(other);
    return *this;
}
