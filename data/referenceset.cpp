/*
 * Holds the operations of a reference list's record set: deleting records through the context's
 * reference lists, finding a record by name or by key, starting its HTML page, and building its
 * picture paths. Every database step runs in ReportFailures with DaoReport::Own, so a reported
 * error gives the fallback value (0 or false) instead.
 */
#include "data/referenceset.h"

#include "data/appinterfaces.h"
#include "data/collectapp.h"
#include "data/guarded.h"
#include "data/recordhtml.h"
#include "platform/dao/jetsql.h"

#include <QDir>

CReferenceSet::CReferenceSet(CAppContext& context, CDaoDatabase* pDatabase, const char* table, int fields,
                             const char* keyColumn, const QString& nameColumn, ReferenceTable referenceTable,
                             Opening opening)
    : CTableSet(context, pDatabase, table, fields), m_context(context), m_keyColumn(keyColumn),
      m_nameColumn(nameColumn), m_referenceTable(referenceTable), m_opening(opening)
{
}

bool CReferenceSet::DeleteRecords(const QList<qint32>& ids)
{
    // The reference lists decide which ids the notes still refer to and report the refused ones.
    return m_context.ReferenceLists().DeleteUnreferenced(m_referenceTable, ids);
}

bool CReferenceSet::CanDeleteSelection()
{
    // The decision and any message naming the record come from the reference lists for the current
    // key and display name.
    return m_context.ReferenceLists().Delete(m_referenceTable, GetID(), GetDisplayName());
}

void CReferenceSet::GetHtmlPage(IHtmlView* pView)
{
    const QString page = BuildHtmlPage();
    // With a null view the page is still built but not shown.
    if (pView)
        pView->ShowHtml(page);
}

qint32 CReferenceSet::FindByName(const QString& name)
{
    return ReportFailures(DaoReport::Own, qint32(0), [&] {
        if (!IsOpen())
            Open();
        if (FindFirst(jet::quoteName(m_nameColumn) + QStringLiteral(" = ") + jet::quoteText(name)))
            return GetID();
        // A miss closes the set, so the next search reopens it on the whole table.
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
    // A closed set is not opened here: the call returns false without touching the database.
    return ReportFailures(DaoReport::Own, false, [&] { return IsOpen() && FindFirst(KeyIs(id)); });
}

bool CReferenceSet::OpenByID(qint32 id)
{
    return ReportFailures(DaoReport::Own, false, [&] {
        // An open set is left as it is, and only its EOF state decides the result.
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
    // The Opening fixed at construction picks between searching the whole table and opening the
    // single row.
    return m_opening == Opening::RecordOnly ? OpenByID(id) : FindByID(id);
}

QString CReferenceSet::KeyIs(qint32 id) const
{
    // The id is written as a decimal number: id 42 gives "= 42" after the bracketed key column.
    return jet::quoteName(QLatin1String(m_keyColumn)) + QStringLiteral(" = ") + QString::number(id);
}

void CReferenceSet::RunEditor()
{
    // With no reference editor in the session, nothing happens.
    if (IReferenceEditor* pEditor = m_context.Session().GetReferenceEditor())
        RunReported(DaoReport::Own, [&] { pEditor->EditReference(*this); });
}

int CReferenceSet::SortSign(int comparison, int direction) const
{
    // A direction of 1 means ascending and any other nonzero value means descending. A direction
    // of 0 follows the collection model, or ascending when there is none. For example, comparison
    // 5 with direction -1 gives -1.
    bool ascending = direction == 1;
    if (direction == 0) {
        ICollectionModel* pModel = m_context.Session().GetCollectionModel();
        ascending = !pModel || pModel->GetSortDirection() == 1;
    }
    const int sign = comparison < 0 ? -1 : (comparison > 0 ? 1 : 0);
    return ascending ? sign : -sign;
}

QString CReferenceSet::PageStart(const QString& name, bool breakAfterHeader, const char* attachmentsTitle,
                                 qint32 attachmentType)
{
    QString page = QStringLiteral("<HTML>");
    page += QStringLiteral("<head><meta http-equiv=\"content-type\" "
                           "content=\"text/html;charset=iso-8859-1\">"
                           "<title>") +
            recordhtml::Escape(name) + QStringLiteral("</title></head><BODY>");
    AddSectionHeader(QStringLiteral("#CCFFFF"), page, name, false);
    if (breakAfterHeader)
        page += QLatin1String("<br>");
    // The attachments table and its break are added only when GetAttachmentsTable sets found.
    bool found = false;
    const QString attachments = GetAttachmentsTable(
        QLatin1String(attachmentsTitle), QStringLiteral("#000099"), found, attachmentType, GetID(), true);
    if (found)
        page += attachments + QStringLiteral("<br>");
    return page;
}

QString CReferenceSet::PictureFile(QString folder, const char* prefix, int slot)
{
    // Picture slots run from 1 to kImageSlots.
    if (!prefix || slot < 1 || slot > kImageSlots)
        return {};
    // Before the folder setting is read (tools, tests), the setting's own
    // default: never a file at the file-system root.
    if (folder.isEmpty())
        folder = CCollectApp::GetProductFolder(QStringLiteral("NoteImages"));
    // When neither the setting nor the default gives a folder, there is no path, so the path is
    // never relative to the root.
    if (folder.isEmpty())
        return {};
    // For example, prefix "C", key 12 and slot 2 give "C12(2).jpg" inside the folder.
    return QDir(folder).filePath(
        QStringLiteral("%1%2(%3).jpg").arg(QLatin1String(prefix)).arg(GetID()).arg(slot));
}
