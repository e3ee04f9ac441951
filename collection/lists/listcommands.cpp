// The commands of a list on its selected rows: deleting them, opening them,
// and the dispatcher of the lists' context menus.
#include "collection/lists/mdlistview.h"
#include "collection/model/collection.h"
#include "data/appinterfaces.h"
#include "data/collectapp.h"
#include "data/displayrecord.h"
#include "data/guarded.h"
#include "data/services_db.h"
#include "platform/ui/waitcursor.h"
#include "res/commands.h"

#include <QMenu>
#include <algorithm>
#include <stdexcept>

namespace {

// The notes of these list kinds are rows of [My Collection].
bool IsNotesKind(int kind)
{
    return kind == CMDListView::kKindNotes || kind == 11 || kind == 12;
}

} // namespace

bool CMDListView::DeleteSelected(bool bAsk)
{
    const QList<int> rows = GetSelectedRows();
    if (rows.isEmpty() || !m_pRecordSet)
        return false;
    if (bAsk && !theApp().ConfirmDelete(QString::number(rows.size()) + QStringLiteral(" Items")))
        return false;

    CWaitCursor wait;
    setUpdatesEnabled(false);
    const bool deleted = ReportFailures(
        DaoReport::Own, false,
        [&] {
            QList<qint32> ids;
            QStringList idTexts;
            for (int row : rows) {
                m_pRecordSet->SetAbsolutePosition(row);
                const qint32 id = m_pRecordSet->GetID();
                m_pRecordSet->SetRecordID(id);
                ids.append(id);
                idTexts.append(QString::number(id));
            }
            m_lCrntRecord = -1;
            if (IsNotesKind(m_nListKind)) {
                CDaoDatabase& db = services::OpenDb(theApp());
                const qint32 trashId = services::TrashCanId(theApp(), db);
                auto* pCollection = dynamic_cast<CCollection*>(GetSelectedNode());
                const QString in = idTexts.join(QStringLiteral(", "));
                if (pCollection && pCollection->IsTrashCan()) {
                    // Notes deleted from "Deleted Items" are gone for good.
                    services::Execute(
                        db,
                        QStringLiteral("DELETE * FROM [My Collection]  WHERE [My Collection].[ID] In (%1);")
                            .arg(in));
                } else {
                    if (trashId <= 0)
                        throw std::runtime_error("The 'Deleted Items' collection is missing, so the notes "
                                                 "cannot be kept there. Nothing was deleted.");
                    services::Execute(db,
                                      QStringLiteral("UPDATE [My Collection] SET [CollectionId] = %1 WHERE "
                                                     "[My Collection].[ID] In (%2);")
                                          .arg(trashId)
                                          .arg(in));
                }
            } else {
                m_pRecordSet->DeleteRecords(ids);
                m_pRecordSet->OnRecordsDeleted(ids);
            }
            const int count = ReopenSets(m_pRecordSet->GetSQL());
            m_lCrntRecord = -1;
            m_lCrntSelRecord = -1;
            SetItemCount(count);
            if (count > 0) {
                DeselectAll();
                SelectRow(std::min(rows.first(), count - 1));
                SyncSelRecordSet();
            } else {
                SendHint(kHintClear, CHintObject());
            }
            return true;
        },
        [&] {
            m_lCrntRecord = -1;
            m_lCrntSelRecord = -1;
        });
    setUpdatesEnabled(true);
    viewport()->update();
    return deleted;
}

bool CMDListView::CanEditSelectedRecords() const
{
    if (GetSelectedCount() != 1 || !m_pSelRecordSet)
        return false;
    // A note opens in the note sheet, once one is installed.
    // TODO: several notes at once go to the bulk properties dialog once it exists.
    return !IsNotesKind(m_nListKind) || theApp().GetNoteSheet() != nullptr;
}

void CMDListView::EditSelectedRecords()
{
    if (!CanEditSelectedRecords())
        return;
    // The selection set stands on the selected row before it opens.
    SyncSelRecordSet();
    if (m_lCrntSelRecord < 0)
        return;
    RunReported(DaoReport::Own, [&] { m_pSelRecordSet->EditRecord(); });
}

bool CMDListView::CanAddNotes() const
{
    return IsNotesKind(m_nListKind) && theApp().GetNoteSheet() != nullptr;
}

void CMDListView::UpdateContextMenu(QMenu* pMenu)
{
    if (!pMenu)
        return;
    const bool selected = GetSelectedCount() > 0;
    for (QAction* pAction : pMenu->actions()) {
        switch (pAction->data().toInt()) {
        case cmd::ID_DELETE:
            pAction->setEnabled(selected);
            break;
        case cmd::ID_PROPERTIES:
            pAction->setEnabled(CanEditSelectedRecords());
            break;
        default:
            break;
        }
    }
}

void CMDListView::DoContextCommand(int id)
{
    switch (id) {
    case cmd::ID_DELETE:
        DeleteSelected(true);
        break;
    case cmd::ID_PROPERTIES:
        EditSelectedRecords();
        break;
    case cmd::ID_ADD_NOTES:
        if (CanAddNotes()) {
            INoteSheet* pSheet = theApp().GetNoteSheet();
            CCoinCollObject* pNode = GetSelectedNode();
            RunReported(DaoReport::Own, [&] { pSheet->OpenForNewNotes(pNode, window()); });
        }
        break;
    default:
        // The other entries of the menus are shown greyed until they are built.
        break;
    }
}
