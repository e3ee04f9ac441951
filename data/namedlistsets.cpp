#include "data/namedlistsets.h"

#include "data/appinterfaces.h"
#include "data/document.h"
#include "data/guarded.h"
#include "data/recordhtml.h"
#include "platform/dao/jetsql.h"

#include <QDir>

namespace {

int Sign(int value)
{
    return value < 0 ? -1 : (value > 0 ? 1 : 0);
}

} // namespace

CNamedListSet::CNamedListSet(CDaoDatabase* pDatabase, const Layout& layout)
    : CDisplayRecord(pDatabase), m_layout(layout)
{
    m_nFields = 3;
    m_nDefaultType = dbOpenDynaset;
}

CNamedListSet::~CNamedListSet()
{
    if (IsOpen())
        RunReported(DaoReport::Quiet, [this] { Close(); });
}

QString CNamedListSet::GetDefaultDBName()
{
    return theApp().GetDatabasePath();
}

QString CNamedListSet::GetDefaultSQL()
{
    return jet::quoteName(QLatin1String(m_layout.table));
}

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

QString CNamedListSet::GetSelectSQL(const QString&)
{
    return QStringLiteral("SELECT * FROM ") + QLatin1String(m_layout.table);
}

qint32 CNamedListSet::GetID()
{
    return m_lId;
}

QString CNamedListSet::GetFieldText(quint16 columnCode)
{
    switch (columnCode) {
    case 68:
        return m_strName;
    case 22:
        return m_strDescription;
    default:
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
    case 68:
        return QLatin1String(m_layout.nameColumn);
    case 22:
        return QStringLiteral("Description");
    case -1:
    case -2:
        return QLatin1String(m_layout.keyColumn);
    default:
        return {};
    }
}

void CNamedListSet::EditRecord()
{
    if (IReferenceEditor* pEditor = theApp().GetReferenceEditor())
        RunReported(DaoReport::Own, [&] { pEditor->EditReference(*this); });
    if (CDocument* pDoc = theApp().GetDocument())
        pDoc->UpdateAllViews(nullptr, kHintRedrawDetails);
}

bool CNamedListSet::DeleteRecords(const QList<qint32>& ids)
{
    return theApp().DeleteUnreferenced(m_layout.referenceTable, ids);
}

bool CNamedListSet::CanDeleteSelection()
{
    if (m_layout.referenceTable == CCollectApp::ReferenceTable::Sets)
        return theApp().DeleteSet(m_lId, m_strName);
    return theApp().DeleteLocation(m_lId, m_strName);
}

int CNamedListSet::CompareByColumn(CDisplayRecord* pOther, quint16 columnCode, int direction)
{
    auto* pNamed = dynamic_cast<CNamedListSet*>(pOther);
    // Locations sort by name only; sets by name and by description.
    const bool known = columnCode == 68 || (columnCode == 22 && m_layout.sortsByDescription);
    if (!pNamed || !known)
        return 0;
    bool ascending = direction == 1;
    if (direction == 0) {
        ICollectionModel* pModel = theApp().GetCollectionModel();
        ascending = !pModel || pModel->GetSortDirection() == 1;
    }
    const QString& mine = columnCode == 68 ? m_strName : m_strDescription;
    const QString& theirs = columnCode == 68 ? pNamed->m_strName : pNamed->m_strDescription;
    return Sign(mine.compare(theirs, Qt::CaseSensitive)) * (ascending ? 1 : -1);
}

QString CNamedListSet::BuildHtmlPage()
{
    QString page = QStringLiteral("<HTML>");
    page += QStringLiteral("<head><meta http-equiv=\"content-type\" content=\"text/html;charset=iso-8859-1\">"
                           "<title>") +
            recordhtml::Escape(m_strName) + QStringLiteral("</title></head><BODY>");
    AddSectionHeader(QStringLiteral("#CCFFFF"), page, m_strName, false);
    page += QLatin1String("<br>");
    bool found = false;
    const QString attachments =
        GetAttachmentsTable(QLatin1String(m_layout.attachmentsTitle), QStringLiteral("#000099"), found,
                            m_layout.attachmentType, m_lId, true);
    if (found)
        page += attachments + QStringLiteral("<br>");
    if (!m_strDescription.isEmpty())
        AddTitledBlock(page, QStringLiteral("Description"), m_strDescription);
    page += QLatin1String("</BODY></HTML>");
    return page;
}

void CNamedListSet::GetHtmlPage(IHtmlView* pView)
{
    const QString page = BuildHtmlPage();
    if (pView)
        pView->ShowHtml(page);
}

QString CNamedListSet::GetImagePath(int slot)
{
    if (!m_layout.imagePrefix || slot < 1 || slot > kImageSlots)
        return {};
    QString folder = theApp().GetImagesDirectory();
    if (folder.isEmpty())
        folder = theApp().GetProductFolder(QStringLiteral("NoteImages"));
    if (folder.isEmpty())
        return {};
    return QDir(folder).filePath(
        QStringLiteral("%1%2(%3).jpg").arg(QLatin1String(m_layout.imagePrefix)).arg(m_lId).arg(slot));
}

bool CNamedListSet::LocateRecord(qint32 id)
{
    return ReportFailures(DaoReport::Own, false, [&] {
        return IsOpen() && FindFirst(jet::quoteName(QLatin1String(m_layout.keyColumn)) +
                                     QStringLiteral(" = ") + QString::number(id));
    });
}

bool CNamedListSet::FindByID(qint32 id)
{
    return ReportFailures(DaoReport::Own, false, [&] {
        if (!IsOpen())
            Open();
        if (FindFirst(jet::quoteName(QLatin1String(m_layout.keyColumn)) + QStringLiteral(" = ") +
                      QString::number(id)))
            return true;
        Close();
        return false;
    });
}

qint32 CNamedListSet::FindByName(const QString& name)
{
    return ReportFailures(DaoReport::Own, qint32(0), [&] {
        if (!IsOpen())
            Open();
        if (FindFirst(jet::quoteName(QLatin1String(m_layout.nameColumn)) + QStringLiteral(" = ") +
                      jet::quoteText(name)))
            return m_lId;
        Close();
        return qint32(0);
    });
}

void CNamedListSet::CopyNamed(const CNamedListSet& other)
{
    m_lId = other.m_lId;
    m_strName = other.m_strName;
    m_strDescription = other.m_strDescription;
}

// ---------------------------------------------------------------- locations

const CNamedListSet::Layout& CLocationsSet::GetLocationsLayout()
{
    static const Layout layout{"Locations",
                               "LocationId",
                               "LocationName",
                               false,
                               CCollectApp::ReferenceTable::Locations,
                               4,
                               "Related links and Attachments",
                               nullptr,
                               false};
    return layout;
}

CLocationsSet::CLocationsSet(CDaoDatabase* pDatabase) : CNamedListSet(pDatabase, GetLocationsLayout()) {}

CLocationsSet& CLocationsSet::CopyFrom(const CLocationsSet& other)
{
    CopyNamed(other);
    return *this;
}

// --------------------------------------------------------------------- sets

const CNamedListSet::Layout& CSetsSet::GetSetsLayout()
{
    static const Layout layout{"Sets", "NameId",      "Name", true, CCollectApp::ReferenceTable::Sets,
                               3,      "Attachments", "Set",  true};
    return layout;
}

CSetsSet::CSetsSet(CDaoDatabase* pDatabase) : CNamedListSet(pDatabase, GetSetsLayout()) {}

CSetsSet& CSetsSet::CopyFrom(const CSetsSet& other)
{
    CopyNamed(other);
    return *this;
}
