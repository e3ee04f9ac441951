/*
 * Reads and writes [Types] rows through one binding of 23 column names to CTypesSet members. Both
 * the field exchange and the column count passed to the base constructor come from that binding.
 * GetTypeNames and LookupTypeTitle open the set on one row with typestatements::RowSql and close
 * it again, while OpenType, OpenOnType and a row-finding GetGradesToShow leave it open. The grade
 * and column helpers move the bound GradesToShow and ColumnsToShow values to and from list
 * widgets. Sort changes go through WriteColumnSettings, which writes only the column list and the
 * two sort fields, using a separate table recordset sought on the primary key.
 */
#include "catalog/typesset.h"

#include "collection/columns/columninfo.h"
#include "collection/columns/headermgr.h"
#include "collection/columns/listkinds.h"
#include "collection/model/collectionmodels.h"
#include "data/context/appcontext.h"
#include "data/records/storedbinding.h"
#include "data/session/appsettings.h"
#include "data/session/folders.h"
#include "data/session/guarded.h"
#include "data/statements/catalogstatements.h"
#include "data/statements/typestatements.h"
#include "platform/dao/dao.h"
#include "platform/ui/prompt.h"
#include "platform/ui/waitcursor.h"
#include "res/grades.h"
#include "res/strings.h"

#include <QDir>
#include <QListWidget>

namespace {

// True for the three location codes that WriteColumnSettings strips from a type's column list
// before storing it.
bool IsNationalLocation(quint8 code)
{
    return code == CTypesSet::kNationalCity || code == CTypesSet::kNationalBank ||
           code == CTypesSet::kNationalState;
}

} // namespace

namespace {

using S = CTypesSet;

// The columns of a note type.
const storedbinding::Binding<S>& Bound()
{
    // This function-local static is built once, on first use. The names must match the [Types]
    // columns exactly, including the space in "Series Letters". A new column needs an entry here
    // and a member; the field count given to the base constructors follows by itself through
    // Bound().Count().
    static const storedbinding::Binding<S> binding("Types",
                                                   {
                                                       {"TypeID", &S::m_TypeID},
                                                       {"YearsPrinted", &S::m_YearsPrinted},
                                                       {"Description", &S::m_Description},
                                                       {"Series Letters", &S::m_Series_Letters},
                                                       {"Group", &S::m_Group},
                                                       {"FaceDesign", &S::m_FaceDesign},
                                                       {"BackDesign", &S::m_BackDesign},
                                                       {"eBayID", &S::m_eBayID},
                                                       {"Imprint", &S::m_Imprint},
                                                       {"Denomination", &S::m_Denomination},
                                                       {"Country", &S::m_Country},
                                                       {"CollectibleType", &S::m_CollectibleType},
                                                       {"Keywords", &S::m_Keywords},
                                                       {"SearchDescriptions", &S::m_SearchDescriptions},
                                                       {"Designer", &S::m_Designer},
                                                       {"TypeWeight", &S::m_TypeWeight},
                                                       {"DenomWeight", &S::m_DenomWeight},
                                                       {"PictureID", &S::m_PictureID},
                                                       {"SortColumn", &S::m_SortColumn},
                                                       {"AddedByUser", &S::m_AddedByUser},
                                                       {"SortDescending", &S::m_SortDescending},
                                                       {"GradesToShow", &S::m_GradesToShow},
                                                       {"ColumnsToShow", &S::m_ColumnsToShow},
                                                   });
    return binding;
}

} // namespace

// The field count comes from the binding, so the base's count and the fields DoFieldExchange moves
// stay the same.
CTypesSet::CTypesSet(CAppContext& context, CDaoDatabase* pDatabase)
    : CTableSetOf(pDatabase, "Types", Bound().Count()), m_context(context)
{
}

// The copy gets no database and copies each member by hand. m_PictureID keeps its default 0, and
// the context is shared by reference. A field added to the binding must also be copied here to
// travel with the copy.
CTypesSet::CTypesSet(const CTypesSet& other)
    : CTableSetOf(nullptr, "Types", Bound().Count()), m_context(other.m_context)
{
    m_TypeID = other.m_TypeID;
    m_YearsPrinted = other.m_YearsPrinted;
    m_Description = other.m_Description;
    m_Series_Letters = other.m_Series_Letters;
    m_Group = other.m_Group;
    m_FaceDesign = other.m_FaceDesign;
    m_BackDesign = other.m_BackDesign;
    m_eBayID = other.m_eBayID;
    m_Imprint = other.m_Imprint;
    m_Denomination = other.m_Denomination;
    m_Country = other.m_Country;
    m_CollectibleType = other.m_CollectibleType;
    m_Keywords = other.m_Keywords;
    m_SearchDescriptions = other.m_SearchDescriptions;
    m_Designer = other.m_Designer;
    m_TypeWeight = other.m_TypeWeight;
    m_DenomWeight = other.m_DenomWeight;
    m_SortColumn = other.m_SortColumn;
    m_AddedByUser = other.m_AddedByUser;
    m_SortDescending = other.m_SortDescending;
    m_GradesToShow = other.m_GradesToShow;
    m_ColumnsToShow = other.m_ColumnsToShow;
}

void CTypesSet::DoFieldExchange(CDaoFieldExchange* pFX)
{
    // Every bound field is an output column; Exchange then moves each member to or from its column
    // by name.
    pFX->SetFieldType(CDaoFieldExchange::outputColumn);
    Bound().Exchange(pFX, *this);
}

// ---------------------------------------------------------------- one type

bool CTypesSet::OpenType(qint32 typeId, bool bEdit)
{
    // Without a row nothing is put in Edit. With bEdit false, the opened row alone is the result.
    if (!OpenRow("TypeID", typeId))
        return false;
    // Edit runs under ReportFailures, so a database error there is reported and answered as false
    // instead of propagating.
    return !bEdit || ReportFailures(DaoReport::Own, false, [this] {
        Edit();
        return true;
    });
}

void CTypesSet::OpenOnType(qint32 typeId)
{
    // Unlike the other lookups this has no guard, so a database exception reaches the caller.
    OpenWithValues(dbOpenDynaset, typestatements::RowSql(), {typeId});
}

bool CTypesSet::GetTypeNames(qint32 typeId, QString& country, QString& denomination, QString& description)
{
    // Both the record count and EOF are checked. The set is closed on the missing-row path and on
    // the success path, so it ends closed either way.
    return ReportFailures(DaoReport::Own, false, [&] {
        OpenWithValues(dbOpenDynaset, typestatements::RowSql(), {typeId});
        if (GetRecordCount() == 0 || IsEOF()) {
            Close();
            return false;
        }
        country = m_Country;
        denomination = m_Denomination;
        description = m_Description;
        Close();
        return true;
    });
}

QString CTypesSet::LookupTypeTitle(qint32 typeId, bool bWithYears)
{
    return ReportFailures(DaoReport::Own, QString(), [&] {
        // Closing first lets this be called on an open set, but the current row is lost. Example:
        // Description "Silver Certificate" with YearsPrinted "1886" and bWithYears gives "Silver
        // Certificate (1886)"; with empty years it gives only the description.
        if (IsOpen())
            Close();
        OpenWithValues(dbOpenDynaset, typestatements::RowSql(), {typeId});
        QString title;
        if (!IsEOF()) {
            title = m_Description;
            if (bWithYears && !m_YearsPrinted.isEmpty())
                title += QStringLiteral(" (") + m_YearsPrinted + QStringLiteral(")");
        }
        Close();
        return title;
    });
}

QString CTypesSet::GetTypeTitle() const
{
    // Same format as LookupTypeTitle, from the bound members: "A" with years "1890" gives "A
    // (1890)".
    if (m_YearsPrinted.isEmpty())
        return m_Description;
    return m_Description + QStringLiteral(" (") + m_YearsPrinted + QStringLiteral(")");
}

QString CTypesSet::GetPicturePath(const QString& subfolder, const QString& suffix) const
{
    // Only the subfolder passes through SafePathComponent. mkpath creates any missing levels and
    // does nothing when they exist. Example: TypeID 412 with suffix ".jpg" gives
    // <pictures>/<subfolder>/412.jpg.
    const QString folder =
        QDir(m_context.Settings().GetCatalogImagesFolder()).filePath(SafePathComponent(subfolder));
    QDir().mkpath(folder);
    return QDir(folder).filePath(QString::number(m_TypeID) + suffix);
}

// ---------------------------------------------------------------- grade mask

bool CTypesSet::GetGradesToShow(qint32 typeId, QString& mask)
{
    return ReportFailures(DaoReport::Own, false, [&] {
        // An already open set is not reopened. It then reads whatever rows that set holds, from
        // its first row.
        if (!IsOpen())
            OpenWithValues(dbOpenDynaset, typestatements::RowSql(), {typeId});
        if (GetRecordCount() == 0) {
            Close();
            return false;
        }
        MoveFirst();
        // Only the member changes; there is no Edit or Update, so the stored row keeps its short
        // mask.
        m_GradesToShow = grades::MaskOrDefaultWhenShort(m_GradesToShow);
        mask = grades::ReadableMask(m_GradesToShow);
        return true;
    });
}

void CTypesSet::FillGradesList(QListWidget* pList)
{
    if (!pList)
        return;
    pList->clear();
    // This tests for an empty mask, where GetGradesToShow tests for a short one.
    m_GradesToShow = grades::MaskOrDefaultWhenEmpty(m_GradesToShow);
    // Ids start at grades::kFirstId and rise by one per name, so item i stands for kFirstId + i.
    // SetGradesToShowFromList relies on the list keeping this order.
    int id = grades::kFirstId;
    for (const QString& name : grades::Names()) {
        auto* item = new QListWidgetItem(name, pList);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(grades::GradeInMask(m_GradesToShow, id) ? Qt::Checked : Qt::Unchecked);
        ++id;
    }
}

int CTypesSet::SetGradesToShowFromList(QListWidget* pList)
{
    if (!pList)
        return 0;
    QList<bool> checks;
    for (int i = 0; i < pList->count(); ++i)
        checks.append(pList->item(i)->checkState() == Qt::Checked);
    // One bool per item, in list order. The mask is built from positions, so the list must still
    // hold the grades in the order FillGradesList gave them.
    m_GradesToShow = grades::MaskFromChecks(checks);
    return pList->count();
}

// ------------------------------------------------------ list columns, sorting

const QList<int>& CTypesSet::OfferedColumnCodes()
{
    // The list order is kept as written. A code the header manager does not know is skipped by
    // FillAvailableColumns.
    static const QList<int> codes{34, 3,  33, 37, 19, 24, 20, 6,  23, 40, 21,
                                  25, 26, 57, 36, 38, 4,  41, 54, 55, 27};
    return codes;
}

bool CTypesSet::FillAvailableColumns(QListWidget* pList)
{
    CHeaderMgr* pColumns = CCollectionModels::Of(m_context).Columns();
    // A missing list or column manager is not a failure: this returns true without filling. Every
    // path of this method answers true.
    if (!pList || !pColumns)
        return true;
    for (int code : OfferedColumnCodes()) {
        const CColumnInfo* column = pColumns->FindColumn(code);
        if (!column)
            continue;
        QString title;
        // A column whose title cannot be loaded is still listed, with an empty title, after the
        // message box.
        if (!column->GetTitle(title)) {
            AfxMessageBox(QStringLiteral("LoadString(%1) failed").arg(code), MB_OK);
            title.clear();
        }
        auto* item = new QListWidgetItem(title);
        // The code rides in Qt::UserRole, which SetColumnsFromList reads back.
        item->setData(Qt::UserRole, code);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
        pList->addItem(item);
    }
    return true;
}

bool CTypesSet::FillShownColumns(QListWidget* pOrder, QListWidget* pCheckList)
{
    CHeaderMgr* pColumns = CCollectionModels::Of(m_context).Columns();
    if (!pColumns)
        return true;
    // An empty list takes the catalogue's codes into the member only; they are stored only when
    // WriteColumnSettings runs.
    if (m_ColumnsToShow.isEmpty())
        pColumns->CopyCatalogCodesToRecord(m_ColumnsToShow);
    for (char c : std::as_const(m_ColumnsToShow)) {
        // Each byte is one code. The quint8 cast keeps codes 128 to 255 positive instead of
        // negative char values.
        const int code = int(quint8(c));
        const CColumnInfo* column = pColumns->FindColumn(code);
        if (!column)
            continue;
        const QString title = column->GetTitle();
        if (pOrder) {
            auto* item = new QListWidgetItem(title);
            item->setData(Qt::UserRole, code);
            pOrder->addItem(item);
        }
        if (pCheckList) {
            // The check list is matched by exact, case-sensitive title, not by code, so every item
            // carrying that title is checked.
            for (QListWidgetItem* entry :
                 pCheckList->findItems(title, Qt::MatchExactly | Qt::MatchCaseSensitive))
                entry->setCheckState(Qt::Checked);
        }
    }
    return true;
}

int CTypesSet::SetColumnsFromList(QListWidget* pList)
{
    if (!pList)
        return 0;
    // One byte per item in list order, the same encoding FillShownColumns reads.
    m_ColumnsToShow.clear();
    for (int i = 0; i < pList->count(); ++i)
        m_ColumnsToShow.append(char(quint8(pList->item(i)->data(Qt::UserRole).toInt())));
    return pList->count();
}

bool CTypesSet::WriteColumnSettings()
{
    return ReportFailures(DaoReport::Own, false, [&] {
        CDaoDatabase* pDatabase = m_context.Database();
        // A separate table-type recordset on the application's database. It works whether this set
        // is open or not, and leaves this set's current row alone.
        CDaoRecordset table(pDatabase);
        table.Open(dbOpenTable, QStringLiteral("Types"));
        table.SetCurrentIndex(QStringLiteral("PrimaryKey"));
        COleVariant key(m_TypeID);
        // Seek on PrimaryKey with the TypeID. With no such row, false is returned and nothing is
        // written.
        if (!table.Seek(QStringLiteral("="), &key)) {
            table.Close();
            return false;
        }
        // The loop runs backward so a removal does not shift indexes still to be visited. Example:
        // codes 3, 69, 20 become 3, 20, in the member as well as in the stored row.
        for (qsizetype i = m_ColumnsToShow.size() - 1; i >= 0; --i) {
            if (IsNationalLocation(quint8(m_ColumnsToShow.at(i))))
                m_ColumnsToShow.remove(i, 1);
        }
        // Only these three fields are written; other changes to the members stay unsaved.
        table.Edit();
        table.SetFieldValue(QStringLiteral("ColumnsToShow"), COleVariant(m_ColumnsToShow));
        table.SetFieldValue(QStringLiteral("SortColumn"), COleVariant(m_SortColumn));
        table.SetFieldValue(QStringLiteral("SortDescending"), COleVariant(m_SortDescending));
        table.Update();
        table.Close();
        return true;
    });
}

qint32 CTypesSet::GetSortColumnValue() const
{
    // AFX_RFX_LONG_PSEUDO_NULL marks a null long. It is mapped to -1, the same value as the
    // member's default.
    return m_SortColumn == AFX_RFX_LONG_PSEUDO_NULL ? -1 : m_SortColumn;
}

void CTypesSet::GetSort(qint32& column, bool& bAscending)
{
    // The direction is read before the possible SetSortColumn below. Example: with a null column,
    // column becomes 0 and SetSortColumn(0) sees 0 differ from -1, so it stores column 0 as
    // ascending.
    bAscending = !m_SortDescending;
    column = GetSortColumnValue();
    if (column == -1) {
        column = 0;
        SetSortColumn(0);
    }
}

bool CTypesSet::SetSortColumn(qint32 column)
{
    // Example: column 2 sorting ascending, then SetSortColumn(2), gives descending;
    // SetSortColumn(5) then gives ascending on 5. The result of the write is returned.
    if (column == GetSortColumnValue())
        m_SortDescending = !m_SortDescending;
    else
        m_SortDescending = false;
    m_SortColumn = column;
    return WriteColumnSettings();
}

bool CTypesSet::ToggleSortOrder()
{
    m_SortDescending = !m_SortDescending;
    return WriteColumnSettings();
}

CColumnInfo* CTypesSet::GetSortColumnInfo()
{
    CHeaderMgr* pColumns = CCollectionModels::Of(m_context).Columns();
    if (m_ColumnsToShow.isEmpty() || !pColumns)
        return nullptr;
    // A negative column is read as 0, in the member only.
    if (GetSortColumnValue() < 0)
        m_SortColumn = 0;
    // Example: with 4 own columns, SortColumn 3 is the own column at index 3. SortColumn 6 is
    // position 2 of the kKindType array.
    const qint32 own = qint32(m_ColumnsToShow.size());
    if (m_SortColumn < own)
        return pColumns->FindColumn(int(quint8(m_ColumnsToShow.at(m_SortColumn))));
    const CColumnArray* kind3 = pColumns->GetColumnArray(kKindType);
    const qint32 position = m_SortColumn - own;
    if (!kind3 || position >= kind3->size())
        return nullptr;
    return kind3->at(position);
}

// ------------------------------------------------ deleting parts of the catalogue

bool CTypesSet::DeleteCountry(const QString& country)
{
    // The set is closed first, and any error while closing is reported. The delete runs either
    // way, with false as the statements' last argument.
    if (IsOpen())
        RunReported(DaoReport::Own, [this] { Close(); });
    return m_context.Statements().DeleteCountry(country, false);
}

bool CTypesSet::DeleteDenomination(const QString& country, const QString& denomination)
{
    // Same order as DeleteCountry: close and report, then delete through the statements.
    if (IsOpen())
        RunReported(DaoReport::Own, [this] { Close(); });
    return m_context.Statements().DeleteDenomination(country, denomination, false);
}
