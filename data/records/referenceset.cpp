/*
 * Opens one reference table (dealers, customers, sets, locations or grading services) as a record
 * set. Its table, key column, name column, picture prefix and edit hint all come from the
 * description of its ReferenceTable. Lookups open the set on demand and close it again when
 * nothing matches, so a failed find leaves it closed; LocateRecord only searches a set that is
 * already open. Deletes and edits go through the context's reference lists and editor, and
 * MakeReferenceSet builds the subclass for a table.
 */
#include "data/records/referenceset.h"

#include "data/pictures/notepicturename.h"
#include "data/records/contactsets.h"
#include "data/records/namedlistsets.h"
#include "data/session/appinterfaces.h"
#include "data/session/appsettings.h"
#include "data/session/document.h"
#include "data/session/folders.h"
#include "data/session/guarded.h"
#include "data/session/runstate.h"
#include "platform/jetsql/jetsql.h"

CReferenceSet::CReferenceSet(CAppContext& context, CDaoDatabase* pDatabase, ReferenceTable table,
                             Opening opening, int fields)
    : CTableSet(context, pDatabase, Describe(table).table, fields), m_context(context),
      m_description(Describe(table)), m_opening(opening)
{
}

bool CReferenceSet::DeleteRecords(const QList<qint32>& ids)
{
    // Passes the whole id list to the reference lists for this table, which decide what is
    // unreferenced.
    return m_context.ReferenceLists().DeleteUnreferenced(m_description.id, ids);
}

bool CReferenceSet::CanDeleteSelection()
{
    // Deletes only the current record, identified by its id and its shown name.
    return m_context.ReferenceLists().Delete(m_description.id, GetID(), GetDisplayName());
}

void CReferenceSet::EditRecord()
{
    // The editor runs only when the run state supplies one, with its failures reported; the
    // document is told afterwards either way.
    if (IReferenceEditor* pEditor = m_context.Run().GetReferenceEditor())
        RunReported(DaoReport::Own, [&] { pEditor->EditReference(*this); });
    CDocument* pDoc = m_context.Document();
    if (!pDoc)
        return;
    // The show-record hint carries this set as its object; any other hint is sent without one.
    if (m_description.editHint == kHintShowRecord)
        pDoc->UpdateAllViews(nullptr, kHintShowRecord, CHintObject(static_cast<CDaoRecordset*>(this)));
    else
        pDoc->UpdateAllViews(nullptr, m_description.editHint);
}

qint32 CReferenceSet::FindByName(const QString& name)
{
    // Answers the key of the first row whose name column equals name, or 0 when none matches or an
    // error was reported. The name is quoted as SQL text.
    return ReportFailures(DaoReport::Own, qint32(0), [&] {
        if (!IsOpen())
            Open();
        if (FindFirst(jet::quoteName(QLatin1String(m_description.nameColumn)) + QStringLiteral(" = ") +
                      jet::quoteText(name)))
            return GetID();
        Close();
        return qint32(0);
    });
}

bool CReferenceSet::FindByID(qint32 id)
{
    return ReportFailures(DaoReport::Own, false, [&] {
        if (!IsOpen())
            Open();
        if (FindFirst(KeyIs(id)))
            return true;
        Close();
        return false;
    });
}

bool CReferenceSet::LocateRecord(qint32 id)
{
    // Unlike FindByID it never opens the set, so a closed set answers false.
    return ReportFailures(DaoReport::Own, false, [&] { return IsOpen() && FindFirst(KeyIs(id)); });
}

bool CReferenceSet::OpenByID(qint32 id)
{
    return ReportFailures(DaoReport::Own, false, [&] {
        // Opens a dynaset holding only the keyed row. An already open set is not reopened, so the
        // EOF check then applies to the row it already stands on.
        if (!IsOpen())
            Open(dbOpenDynaset, GetSelectSQL() + QStringLiteral(" WHERE ") + KeyIs(id));
        if (!IsEOF())
            return true;
        Close();
        return false;
    });
}

bool CReferenceSet::OpenOnKey(qint32 id)
{
    // RecordOnly sets open on the single row; any other opening loads the table and finds the row
    // in it.
    return m_opening == Opening::RecordOnly ? OpenByID(id) : FindByID(id);
}

QString CReferenceSet::KeyIs(qint32 id) const
{
    // For id 42 this gives the quoted key column followed by " = 42".
    return jet::quoteName(QLatin1String(m_description.keyColumn)) + QStringLiteral(" = ") +
           QString::number(id);
}

int CReferenceSet::SortSign(int comparison, int direction) const
{
    // Direction 1 is ascending, and 0 takes the model's direction (ascending without a model). For
    // example, a comparison of -7 with direction 2 returns 1.
    bool ascending = direction == 1;
    if (direction == 0) {
        ICollectionModel* pModel = m_context.Run().GetCollectionModel();
        ascending = !pModel || pModel->GetSortDirection() == 1;
    }
    const int sign = comparison < 0 ? -1 : (comparison > 0 ? 1 : 0);
    return ascending ? sign : -sign;
}

QString CReferenceSet::GetImagePath(int slot)
{
    const char* prefix = m_description.imagePrefix;
    // Tables without a prefix have no pictures.
    if (!prefix || slot < 1 || slot > kImageSlots)
        return {};
    // The holder's own picture settings, when set, replace the context's.
    CAppSettings& settings = m_pPictureSettings ? *m_pPictureSettings : m_context.Settings();
    const QString folder = PicturesFolderOrDefault(
        m_description.catalogImages ? settings.GetCatalogImagesFolder() : settings.GetImagesDirectory());
    if (folder.isEmpty())
        return {};
    // For id 12 and slot 3 the file is the prefix followed by "12(3).jpg", in the catalog-images
    // folder or the images folder.
    return notepicture::InFolder(folder, QLatin1String(prefix) + QString::number(GetID()) + u'(' +
                                             QString::number(slot) + QLatin1String(").jpg"));
}

std::unique_ptr<CDisplayRecord> CReferenceSet::NewOfKindOn(CDaoDatabase& db)
{
    // A fresh set of the same table on the given connection.
    return MakeReferenceSet(m_context, &db, m_description.id);
}

std::unique_ptr<CReferenceSet> MakeReferenceSet(CAppContext& context, CDaoDatabase* pDatabase,
                                                ReferenceTable table)
{
    switch (table) {
    case ReferenceTable::Dealers:
        return std::make_unique<CDealersSet>(context, pDatabase);
    case ReferenceTable::Customers:
        return std::make_unique<CCustomersSet>(context, pDatabase);
    case ReferenceTable::Sets:
        return std::make_unique<CSetsSet>(context, pDatabase);
    case ReferenceTable::Locations:
        return std::make_unique<CLocationsSet>(context, pDatabase);
    case ReferenceTable::GradingServices:
        // GradingServices, and any value outside the enum, falls through to a grading-services
        // set.
        break;
    }
    return std::make_unique<CGradingServicesSet>(context, pDatabase);
}
