/*
 * Backs the saved-queries list with a holder record. LoadAt or SetQuery fills the id, name and
 * statement, and the list, the details view and the delete commands then read only those three
 * fields. Editing, sorting and picture paths all work from the name and statement the holder
 * carries. The static helpers either build a short-lived holder on the stack or go straight to the
 * database by position.
 */
#include "data/records/querydisplayset.h"

#include "data/context/appcontext.h"
#include "data/session/appinterfaces.h"
#include "data/session/appsettings.h"
#include "data/session/document.h"
#include "data/session/folders.h"
#include "data/session/guarded.h"
#include "data/session/runstate.h"
#include "data/session/view.h"
#include "data/statements/catalogstatements.h"
#include "data/statements/savedqueries.h"
#include "platform/dao/daoexception.h"

#include <QDir>

CQueryDisplaySet::CQueryDisplaySet(CAppContext& context, savedqueries::IQueryEditor* pEditor,
                                   CDaoDatabase* pDatabase)
    : CDisplayRecord(context, pDatabase), m_context(context), m_pEditor(pEditor)
{
}

CQueryDisplaySet::~CQueryDisplaySet() = default;

QString CQueryDisplaySet::GetDefaultSQL()
{
    return QStringLiteral("[Sets]");
}

// Only the two list codes answer. Any other code gives an empty text, including codes the notes
// list uses.
QString CQueryDisplaySet::GetFieldText(quint16 columnCode)
{
    if (columnCode == kCodeName)
        return m_strName;
    if (columnCode == kCodeSql)
        return m_strSQL;
    return {};
}

// The editor works on local copies, so a cancelled edit leaves the holder unchanged. Only an
// accepted edit stores the new name and statement under the same id and asks every view to redraw
// its details.
void CQueryDisplaySet::EditRecord()
{
    savedqueries::IQueryEditor* pEditor = m_pEditor;
    QString name = m_strName;
    QString sql = m_strSQL;
    if (!pEditor || !pEditor->EditQuery(name, sql))
        return;
    SetQuery(m_nId, name, sql);
    if (CDocument* pDoc = m_context.Document())
        pDoc->UpdateAllViews(nullptr, kHintRedrawDetails);
}

// Deletion goes by the holder's current name, so the holder must already stand on the query.
bool CQueryDisplaySet::CanDeleteSelection()
{
    return m_context.Statements().DeleteQueryDef(m_strName);
}

// Direction 1 is ascending, and 0 takes the collection model's direction (ascending when there is
// no model); any other value sorts descending. The compare result is clamped before the flip:
// compare giving 5 on a descending sort returns -1.
int CQueryDisplaySet::CompareByColumn(CDisplayRecord* pOther, quint16 columnCode, int direction)
{
    auto* pQuery = dynamic_cast<CQueryDisplaySet*>(pOther);
    if (!pQuery || (columnCode != kCodeName && columnCode != kCodeSql))
        return 0;
    bool ascending = direction == 1;
    if (direction == 0) {
        ICollectionModel* pModel = m_context.Run().GetCollectionModel();
        ascending = !pModel || pModel->GetSortDirection() == 1;
    }
    const int order =
        columnCode == kCodeName ? m_strName.compare(pQuery->m_strName) : m_strSQL.compare(pQuery->m_strSQL);
    const int sign = order < 0 ? -1 : (order > 0 ? 1 : 0);
    return ascending ? sign : -sign;
}

// Slots run from 1 to kImageSlots, and an unnamed query has no picture. A holder made beside the
// window uses its stored folder and never reads the settings here.
QString CQueryDisplaySet::GetImagePath(int slot)
{
    if (slot < 1 || slot > kImageSlots || m_strName.isEmpty())
        return {};
    const QString folder = m_picturesFolder
                               ? *m_picturesFolder
                               : PicturesFolderOrDefault(m_context.Settings().GetImagesDirectory());
    return QDir(folder).filePath(QStringLiteral("Query_") + SafePathComponent(m_strName) +
                                 QStringLiteral("(%1).jpg").arg(slot));
}

bool CQueryDisplaySet::LoadAt(int index)
{
    savedqueries::SavedQuery query;
    CDaoDatabase* pDb = m_context.Database();
    // Without a database no read is tried; read errors are reported quietly.
    const bool bRead =
        pDb && ReportFailures(DaoReport::Quiet, false, [&] { return savedqueries::At(*pDb, index, query); });
    // The holder takes query's fields even when the read failed, so it never keeps the previous
    // query's values.
    SetQuery(query.id, query.name, query.sql);
    return bRead;
}

void CQueryDisplaySet::MoveToRow(int index)
{
    if (!LoadAt(index))
        dao::ThrowDaoError(3021);
}

std::unique_ptr<CQueryDisplaySet> CQueryDisplaySet::NewHolderBeside()
{
    auto holder = std::make_unique<CQueryDisplaySet>(m_context);
    // The folder is read from the settings once, on the calling thread. The new holder has no
    // editor and no database of its own.
    holder->m_picturesFolder = PicturesFolderOrDefault(m_context.Settings().GetImagesDirectory());
    return holder;
}

void CQueryDisplaySet::SetQuery(qint32 id, const QString& name, const QString& sql)
{
    m_nId = id;
    m_strName = name;
    m_strSQL = sql;
}

QString CQueryDisplaySet::GetQueryColumnText(CAppContext& context, int index, int columnCode)
{
    CQueryDisplaySet query(context);
    if (!query.LoadAt(index))
        return {};
    return query.GetFieldText(quint16(columnCode));
}

int CQueryDisplaySet::DeleteQueriesAt(CAppContext& context, const QList<int>& rows)
{
    CDaoDatabase* pDb = context.Database();
    // Without a database the answer is -1, and nothing is reported.
    if (!pDb)
        return -1;
    return ReportFailures(DaoReport::Own, -1, [&] {
        // Every name is gathered before anything is deleted, because positions are only meaningful
        // in the unchanged list. Rows that cannot be read are skipped.
        QStringList names;
        for (const int row : rows) {
            savedqueries::SavedQuery query;
            if (savedqueries::At(*pDb, row, query))
                names << query.name;
        }
        savedqueries::Delete(*pDb, names);
        return int(pDb->GetQueryDefCount());
    });
}
