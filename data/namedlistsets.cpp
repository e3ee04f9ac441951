/*
 * Records of a list of named entries, each with a key, a name and a description, driven by a
 * Layout that gives the table and column names, where the key is bound, the page's attachment
 * settings, the picture prefix and whether descriptions sort. CLocationsSet and CSetsSet each
 * supply one static Layout and share all behaviour. CopyFrom copies only the row values; each
 * object keeps the layout it was built with.
 */
#include "data/namedlistsets.h"

#include "data/collectapp.h"
#include "data/columncodes.h"
#include "data/document.h"
#include "data/notecolumns.h"
#include "platform/dao/jetsql.h"

CNamedListSet::CNamedListSet(CAppContext& context, CDaoDatabase* pDatabase, const Layout& layout)
    : CReferenceSet(context, pDatabase, layout.table, 3, layout.keyColumn, QLatin1String(layout.nameColumn),
                    layout.referenceTable, Opening::WholeTable),
      m_layout(layout)
{
}

// The key is bound before or after the name and description as keyFirst says: first for Sets, last
// for Locations.
void CNamedListSet::DoFieldExchange(CDaoFieldExchange* pFX)
{
    pFX->SetFieldType(CDaoFieldExchange::outputColumn);
    const QString key = jet::quoteName(QLatin1String(m_layout.keyColumn));
    if (m_layout.keyFirst)
        DFX_Long(pFX, key, m_lId);
    DFX_Text(pFX, jet::quoteName(QLatin1String(m_layout.nameColumn)), m_strName, 255);
    DFX_Text(pFX, QStringLiteral("[Description]"), m_strDescription, 255);
    if (!m_layout.keyFirst)
        DFX_Long(pFX, key, m_lId);
}

qint32 CNamedListSet::GetID()
{
    return m_lId;
}

QString CNamedListSet::GetFieldText(quint16 columnCode)
{
    switch (columnCode) {
    case kColumnName:
        return m_strName;
    case int(NoteColumn::Comments):
        return m_strDescription;
    default:
        // Any other code reads as the placeholder text.
        return QStringLiteral("NYI");
    }
}

QString CNamedListSet::GetDisplayName()
{
    return m_strName;
}

QString CNamedListSet::GetFieldName(int columnCode)
{
    switch (columnCode) {
    case kColumnName:
        return QLatin1String(m_layout.nameColumn);
    case int(NoteColumn::Comments):
        return QStringLiteral("Description");
    // Codes -1 and -2 both name the key column; unknown codes give an empty name.
    case -1:
    case -2:
        return QLatin1String(m_layout.keyColumn);
    default:
        return {};
    }
}

void CNamedListSet::EditRecord()
{
    // Views are redrawn only when the context has a document.
    RunEditor();
    if (CDocument* pDoc = Context().Document())
        pDoc->UpdateAllViews(nullptr, kHintRedrawDetails);
}

int CNamedListSet::CompareByColumn(CDisplayRecord* pOther, quint16 columnCode, int direction)
{
    // A record of another type, or any code other than 68 (names) or, for layouts that sort
    // descriptions, 22 (descriptions), compares equal; the text comparison is case-sensitive and
    // SortSign applies direction.
    auto* pNamed = dynamic_cast<CNamedListSet*>(pOther);
    // Locations sort by name only; sets by name and by description.
    const bool known = columnCode == 68 || (columnCode == 22 && m_layout.sortsByDescription);
    if (!pNamed || !known)
        return 0;
    const QString& mine = columnCode == 68 ? m_strName : m_strDescription;
    const QString& theirs = columnCode == 68 ? pNamed->m_strName : pNamed->m_strDescription;
    return SortSign(mine.compare(theirs, Qt::CaseSensitive), direction);
}

QString CNamedListSet::BuildHtmlPage()
{
    // The description block appears only when there is text, and the page ends right after it.
    QString page = PageStart(m_strName, true, m_layout.attachmentsTitle, m_layout.attachmentType);
    if (!m_strDescription.isEmpty())
        AddTitledBlock(page, QStringLiteral("Description"), m_strDescription);
    page += QLatin1String("</BODY></HTML>");
    return page;
}

QString CNamedListSet::GetImagePath(int slot)
{
    // The layout's prefix names the file under the session's images folder; the Locations layout
    // gives a null prefix.
    return PictureFile(Context().Session().GetImagesDirectory(), m_layout.imagePrefix, slot);
}

void CNamedListSet::CopyNamed(const CNamedListSet& other)
{
    // Copies the row's values only, not the layout.
    m_lId = other.m_lId;
    m_strName = other.m_strName;
    m_strDescription = other.m_strDescription;
}

// ---------------------------------------------------------------- locations

const CNamedListSet::Layout& CLocationsSet::GetLocationsLayout()
{
    // Key bound after name and description, no picture prefix, descriptions not sortable.
    static const Layout layout{"Locations",
                               "LocationId",
                               "LocationName",
                               false,
                               ReferenceTable::Locations,
                               4,
                               "Related links and Attachments",
                               nullptr,
                               false};
    return layout;
}

CLocationsSet::CLocationsSet(CAppContext& context, CDaoDatabase* pDatabase)
    : CNamedListSet(context, pDatabase, GetLocationsLayout())
{
}

CLocationsSet& CLocationsSet::CopyFrom(const CLocationsSet& other)
{
    CopyNamed(other);
    return *this;
}

// --------------------------------------------------------------------- sets

const CNamedListSet::Layout& CSetsSet::GetSetsLayout()
{
    // Key bound first, pictures prefixed "Set", descriptions sortable.
    static const Layout layout{"Sets", "NameId",      "Name", true, ReferenceTable::Sets,
                               3,      "Attachments", "Set",  true};
    return layout;
}

CSetsSet::CSetsSet(CAppContext& context, CDaoDatabase* pDatabase)
    : CNamedListSet(context, pDatabase, GetSetsLayout())
{
}

CSetsSet& CSetsSet::CopyFrom(const CSetsSet& other)
{
    CopyNamed(other);
    return *this;
}
