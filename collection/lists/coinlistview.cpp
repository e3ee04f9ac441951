#include "collection/lists/coinlistview.h"

#include "collection/columns/headermgr.h"
#include "collection/columns/typerows.h"
#include "collection/model/catalognodes.h"
#include "collection/model/collectionmgr.h"
#include "collection/trees/collfoldertree.h"
#include "data/collectapp.h"
#include "data/collectionitemsset.h"
#include "data/document.h"
#include "data/services_db.h"
#include "platform/dao/jetsql.h"
#include "platform/ui/prompt.h"
#include "res/commands.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QDrag>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMimeData>
#include <QPushButton>
#include <QVBoxLayout>
#include <exception>
#include <xlsxwriter.h>

namespace {

const QString kNotesJoin =
    QStringLiteral(" FROM ([My Collection] INNER JOIN Types ON [My Collection].TypeID = Types.TypeID)"
                   " INNER JOIN [Varieties] ON [My Collection].[VarietyID] = [Varieties].[VarietyID]"
                   " WHERE [My Collection].[CollectionId] = ");

// A worksheet name Excel accepts: at most 31 characters, none of []:*?/\.
QString SheetName(const QString& label, QStringList& used)
{
    QString name = label;
    for (QChar& c : name) {
        if (QStringLiteral("[]:*?/\\").contains(c))
            c = QLatin1Char('_');
    }
    name = name.trimmed().left(31);
    if (name.isEmpty())
        name = QStringLiteral("Sheet");
    QString unique = name;
    for (int n = 2; used.contains(unique, Qt::CaseInsensitive); ++n) {
        const QString suffix = QStringLiteral(" (%1)").arg(n);
        unique = name.left(31 - suffix.size()) + suffix;
    }
    used.append(unique);
    return unique;
}

// The standard export dialog: a save dialog for the file, then the
// collections to export as a check list (all checked).
bool RunExportDialog(QWidget* parent, CCoinListView::ExportChoice& choice)
{
    CCollectionMgr* mgr = theApp().GetCollectionMgr();
    if (!mgr)
        return false;
    QDialog dialog(parent);
    dialog.setWindowTitle(QStringLiteral("Save Selected Collections In..."));
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(new QLabel(QStringLiteral("Collections to Export:"), &dialog));
    auto* list = new QListWidget(&dialog);
    mgr->FillCollectionCheckList(list);
    list->sortItems();
    layout->addWidget(list);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("E&xport"));
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    FileDialogRequest request;
    request.title = QStringLiteral("Save Selected Collections In...");
    request.initialDir = theApp().GetExportsFolder();
    request.fileName = QStringLiteral("*.mdb");
    request.filter = CCoinListView::ExportFilter();
    request.defaultExt = QStringLiteral("mdb");
    request.overwritePrompt = true;
    const FileDialogResult file = Prompts().GetSaveFileName(request);
    if (!file.accepted || file.path.isEmpty())
        return false;
    const QString path = file.path;
    choice.path = path;
    choice.collections.clear();
    for (int i = 0; i < list->count(); ++i) {
        QListWidgetItem* item = list->item(i);
        if (item->checkState() != Qt::Checked)
            continue;
        auto* collection = static_cast<CCollection*>(item->data(Qt::UserRole).value<void*>());
        if (collection)
            choice.collections.append({collection->GetID(), collection->GetLabel()});
    }
    return true;
}

} // namespace

QString CCoinListView::ExportFilter()
{
    return QStringLiteral("Microsoft Access (*.mdb)|*.mdb|Microsoft Excel (*.xlsx)|*.xlsx||");
}

QString CCoinListView::ExcelColumnList()
{
    return QStringLiteral(
        "[My Collection].*, [TYPES].BackDesign, [TYPES].Country, [TYPES].Denomination, [TYPES].Description, "
        "[TYPES].Designer, [TYPES].FaceDesign, [TYPES].Group, [TYPES].Imprint, [TYPES].[Series Letters], "
        "[Varieties].Series, [TYPES].TypeWeight, [TYPES].YearsPrinted, [Varieties].Bank, "
        "[Varieties].BankSignatures, "
        "[Varieties].Color, [Varieties].GovtSignatures,[Varieties].Seal, [Varieties].Signatures, "
        "[Varieties].CatNum, "
        "[Varieties].CharterNum, [Varieties].City, [Varieties].Date, [Varieties].FRNum, [Varieties].KLNum, "
        "[Varieties].Printer, [Varieties].QtyPrinted, [Varieties].Rarity, [Varieties].SerialNumbers, "
        "[Varieties].Variety, [Varieties].VarietyDenomination, [Varieties].PickNum, [Varieties].State, "
        "[Varieties].Type");
}

CCoinListView::CCoinListView(QWidget* parent) : CMDListView(parent)
{
    m_nListKind = kKindNotes;
    m_exportDialog = [this](ExportChoice& choice) { return RunExportDialog(this, choice); };
    m_tableNameDialog = [](QString&, const QString&) { return false; };
}

CCoinListView::~CCoinListView() = default;

void CCoinListView::ClearList()
{
    CMDListView::ClearList();
}

// ------------------------------------------------------------------ totals

int CCoinListView::UpdateTotals()
{
    if (!m_pRecordSet)
        return 0;
    if (GetItemCount() == 0) {
        ClearTotals();
        return 1;
    }
    auto* notes = dynamic_cast<CCollectionItemsSet*>(m_pRecordSet);
    if (!notes)
        return 0;
    try {
        COleCurrency cost(0, 0);
        COleCurrency value(0, 0);
        qint32 quantity = 0;
        const qint32 position = notes->GetAbsolutePosition();
        notes->MoveFirst();
        while (!notes->IsEOF()) {
            const qint32 q = notes->m_Quantity;
            quantity += q;
            if (notes->GetAmountPaid()->GetStatus() == COleCurrency::valid)
                cost += *notes->GetAmountPaid();
            if (notes->GetCurrentValue()->GetStatus() == COleCurrency::valid)
                value += *notes->GetCurrentValue() * qint64(q);
            notes->MoveNext();
        }
        if (position != -1)
            notes->SetAbsolutePosition(position);
        else
            m_lCrntRecord = -1;
        m_curTotalCost = cost;
        m_curTotalValue = value;
        m_nTotalQuantity = quantity;
        return 1;
    } catch (CDaoException* e) {
        m_lCrntRecord = -1;
        e->ReportError();
        e->Delete();
        return 0;
    } catch (const std::exception& e) {
        m_lCrntRecord = -1;
        theApp().ReportException(e);
        return 0;
    }
}

// ------------------------------------------------------------ trash a node

bool CCoinListView::ExecuteTemp(const QString& sql)
{
    CDaoDatabase* db = theApp().GetDatabase();
    if (!db || !db->IsOpen())
        return false;
    services::Execute(*db, sql);
    return true;
}

bool CCoinListView::TrashNodeItems(CCoinCollObject* pNode)
{
    if (!pNode)
        return false;
    const qint32 trashId = theApp().GetTrashCanID();
    QString sql;
    if (auto* collection = dynamic_cast<CCollection*>(pNode)) {
        sql = QStringLiteral("UPDATE [My Collection] SET [CollectionId] = %1 WHERE [CollectionId] = %2;")
                  .arg(trashId)
                  .arg(collection->GetID());
    } else if (auto* type = dynamic_cast<CType*>(pNode)) {
        // Only the notes of this type in the folder's own collection: the
        // same type under other collections keeps its notes.
        CCoinCollObject* owner = type->GetCollection();
        auto* collection = dynamic_cast<CCollection*>(owner);
        if (!collection)
            return false;
        sql =
            QStringLiteral(
                "UPDATE [My Collection] SET [CollectionId] = %1 WHERE [TypeID] = %2 AND [CollectionId] = %3")
                .arg(trashId)
                .arg(type->GetID())
                .arg(collection->GetID());
    } else {
        return true;
    }
    setUpdatesEnabled(false);
    bool ok = false;
    try {
        ok = ExecuteTemp(sql);
    } catch (CDaoException* e) {
        e->ReportError();
        e->Delete();
    } catch (const std::exception& e) {
        theApp().ReportException(e);
    }
    setUpdatesEnabled(true);
    return ok;
}

// ------------------------------------------------------------------ export

void CCoinListView::Export()
{
    ExportChoice choice;
    if (!m_exportDialog || !m_exportDialog(choice))
        return;
    ExportCollections(choice);
}

bool CCoinListView::ExportCollections(const ExportChoice& choice)
{
    const QString suffix = QFileInfo(choice.path).suffix().toLower();
    if (suffix == QLatin1String("mdb"))
        return ExportToCollectionFile(choice);
    if (suffix == QLatin1String("xlsx") || suffix == QLatin1String("xls"))
        return ExportToWorkbook(choice);
    AfxMessageBox(QStringLiteral("%1 cannot be exported to: choose a .mdb or .xlsx file.").arg(choice.path),
                  MB_OK | MB_ICONEXCLAMATION);
    return false;
}

bool CCoinListView::ExportToCollectionFile(const ExportChoice& choice)
{
    CDaoDatabase* db = theApp().GetDatabase();
    if (!db || !db->IsOpen())
        return false;
    try {
        if (!QFileInfo::exists(choice.path)) {
            CDaoDatabase target;
            target.Create(choice.path, QStringLiteral(";LANGID=0x0409;CP=1252;COUNTRY=0"));
            target.Close();
        }
    } catch (CDaoException* e) {
        e->ReportError();
        e->Delete();
        return false;
    }
    const QString fileName = QFileInfo(choice.path).fileName();
    for (const auto& [id, label] : choice.collections) {
        QString tableName = label;
        for (;;) {
            // Names and the path enter the statement only through the layer's quoting.
            const QString sql = QStringLiteral("SELECT [My Collection].* INTO ") + jet::quoteName(tableName) +
                                QStringLiteral(" IN ") + jet::quoteText(choice.path) + kNotesJoin +
                                QString::number(id);
            try {
                ExecuteTemp(sql);
                break;
            } catch (CDaoException* e) {
                const bool exists = e->m_pErrorInfo && e->m_pErrorInfo->m_lErrorCode == 3010;
                if (!exists)
                    e->ReportError();
                e->Delete();
                if (!exists)
                    return false;
                if (!m_tableNameDialog || !m_tableNameDialog(tableName, fileName) || tableName.isEmpty())
                    return false;
            } catch (const std::exception& e) {
                theApp().ReportException(e);
                return false;
            }
        }
    }
    return true;
}

bool CCoinListView::ExportToWorkbook(const ExportChoice& choice)
{
    CDaoDatabase* db = theApp().GetDatabase();
    if (!db || !db->IsOpen())
        return false;
    QString path = choice.path;
    // The workbook is written in the .xlsx format; its name says so.
    if (QFileInfo(path).suffix().compare(QLatin1String("xlsx"), Qt::CaseInsensitive) != 0)
        path = path.left(path.size() - QFileInfo(path).suffix().size()) + QStringLiteral("xlsx");
    const QByteArray file = QFile::encodeName(path);
    lxw_workbook* workbook = workbook_new(file.constData());
    if (!workbook) {
        AfxMessageBox(QStringLiteral("%1 could not be created.").arg(path), MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    lxw_format* dateFormat = workbook_add_format(workbook);
    format_set_num_format(dateFormat, "mmm dd yyyy");
    lxw_format* moneyFormat = workbook_add_format(workbook);
    format_set_num_format(moneyFormat, "#,##0.00");
    QStringList used;
    bool ok = true;
    try {
        for (const auto& [id, label] : choice.collections) {
            const QByteArray sheetName = SheetName(label, used).toUtf8();
            lxw_worksheet* sheet = workbook_add_worksheet(workbook, sheetName.constData());
            if (!sheet) {
                ok = false;
                break;
            }
            CDaoRecordset rs(db);
            rs.Open(dbOpenSnapshot,
                    QStringLiteral("SELECT ") + ExcelColumnList() + kNotesJoin + QString::number(id));
            const short fields = rs.GetFieldCount();
            for (short f = 0; f < fields; ++f) {
                CDaoFieldInfo info;
                rs.GetFieldInfo(f, info);
                worksheet_write_string(sheet, 0, lxw_col_t(f), info.m_strName.toUtf8().constData(), nullptr);
            }
            lxw_row_t row = 1;
            while (!rs.IsEOF()) {
                for (short f = 0; f < fields; ++f) {
                    const COleVariant v = rs.GetFieldValue(int(f));
                    const lxw_col_t col = lxw_col_t(f);
                    switch (v.vt) {
                    case VT_I2:
                    case VT_I4:
                    case VT_UI1:
                    case VT_I8:
                    case VT_R4:
                    case VT_R8:
                        worksheet_write_number(sheet, row, col, v.toQVariant().toDouble(), nullptr);
                        break;
                    case VT_BOOL:
                        worksheet_write_boolean(sheet, row, col, v.boolVal ? 1 : 0, nullptr);
                        break;
                    case VT_CY:
                        worksheet_write_number(sheet, row, col, double(v.cyVal) / 10000.0, moneyFormat);
                        break;
                    case VT_DATE:
                        // Excel's serial dates share the OLE epoch.
                        worksheet_write_number(sheet, row, col, v.date, dateFormat);
                        break;
                    case VT_BSTR:
                        worksheet_write_string(sheet, row, col, v.bstrVal.toUtf8().constData(), nullptr);
                        break;
                    default:
                        break;
                    }
                }
                ++row;
                rs.MoveNext();
            }
            rs.Close();
        }
    } catch (CDaoException* e) {
        e->ReportError();
        e->Delete();
        ok = false;
    } catch (const std::exception& e) {
        theApp().ReportException(e);
        ok = false;
    }
    const lxw_error error = workbook_close(workbook);
    if (ok && error != LXW_NO_ERROR) {
        AfxMessageBox(
            QStringLiteral("%1 could not be written: %2").arg(path, QString::fromUtf8(lxw_strerror(error))),
            MB_OK | MB_ICONEXCLAMATION);
        ok = false;
    }
    return ok;
}

// ------------------------------------------------------------ type-ahead

int CCoinListView::FindAndSelect(const QString& text)
{
    return FindItemByFrNum(text);
}

void CCoinListView::keyboardSearch(const QString& search)
{
    if (search.isEmpty())
        return;
    if (FindAndSelect(search) < 0) {
        const QList<int> rows = GetSelectedRows();
        if (!rows.isEmpty())
            scrollTo(GetListModel()->index(rows.first(), 0));
    }
}

// ------------------------------------------------------------------- hints

void CCoinListView::OnInitialUpdate()
{
    CMDListView::OnInitialUpdate();
    // The notes statement of a type folder sorts by the type's own row.
    if (CHeaderMgr* mgr = theApp().GetHeaderMgr())
        mgr->SetTypeRowReader(ReadTypeColumnRowFromDatabase);
    if (CDocument* doc = Doc())
        doc->RegisterNotesList(this);
}

void CCoinListView::OnUpdate(CView* pSender, int lHint, const CHintObject& hint)
{
    CCmdUI* cmdUI = hint.GetCmdUI();
    switch (lHint) {
    case kHintShowRecord:
        if (!cmdUI) {
            CCoinCollObject* node = GetSelectedNode();
            CHeaderMgr* mgr = theApp().GetHeaderMgr();
            if (node && mgr)
                CListHeaders(*mgr).BuildNotesHeader(GetListModel(), node->GetKind(), true, true);
            viewport()->update();
        }
        return;
    case kHintTypeRemoved:
    case kHintVarietyTrashed:
        return;
    case kHintTrashEmptied:
        if (!cmdUI) {
            auto* collection =
                dynamic_cast<CCollection*>(Doc() ? Doc()->GetCurrentObject() : GetSelectedNode());
            if (collection && collection->IsTrashCan())
                DeleteAllItems();
        }
        return;
    case cmd::ID_DELETE:
    case cmd::ID_PROPERTIES:
        // The record commands of the list come with their own work; until
        // then nothing is enabled here.
        return;
    default:
        CMDListView::OnUpdate(pSender, lHint, hint);
    }
}

// ------------------------------------------------------ INoteListSource

int CCoinListView::GetSelectedCount() const
{
    return CMDListView::GetSelectedCount();
}

int CCoinListView::GetNextSelectedItem(int after) const
{
    for (int row : GetSelectedRows()) {
        if (row > after)
            return row;
    }
    return -1;
}

CCollectionItemsSet* CCoinListView::GetDisplaySet()
{
    // The walk positions the set itself: the painting cursor no longer holds.
    m_lCrntRecord = -1;
    return dynamic_cast<CCollectionItemsSet*>(m_pRecordSet);
}

// --------------------------------------------------------------- dragging

QStringList CCoinListView::DragMimeTypes() const
{
    return {QString::fromLatin1(kNotesDragMimeType)};
}

QMimeData* CCoinListView::CreateDragData(const QList<int>& rows)
{
    if (rows.isEmpty())
        return nullptr;
    auto* data = new QMimeData;
    // The block only marks notes dragged from the list; the drop side takes
    // the notes from the list's selection.
    data->setData(QString::fromLatin1(kNotesDragMimeType), CCollectApp::GetNotesTableName().toUtf8());
    return data;
}

void CCoinListView::startDrag(Qt::DropActions supportedActions)
{
    const QList<int> rows = GetSelectedRows();
    QMimeData* data = CreateDragData(rows);
    if (!data)
        return;
    auto* drag = new QDrag(this);
    drag->setMimeData(data);
    const Qt::DropAction result =
        drag->exec(Qt::CopyAction | Qt::MoveAction | Qt::LinkAction, Qt::MoveAction);
    if (result == Qt::MoveAction) {
        try {
            Requery();
        } catch (CDaoException* e) {
            e->ReportError();
            e->Delete();
        }
        SendHint(kHintClear, CHintObject());
    }
}

// -------------------------------------------------------------- keys, focus

void CCoinListView::keyPressEvent(QKeyEvent* event)
{
    CMDListView::keyPressEvent(event);
}

void CCoinListView::OnHeaderItemChanged(int logicalIndex, int oldSize, int newSize)
{
    // Remembered until the list loses the focus.
    if (horizontalHeader()->updatesEnabled())
        m_bColumnWidthsChanged = true;
}

void CCoinListView::focusInEvent(QFocusEvent* event)
{
    CMDListView::focusInEvent(event);
    m_bColumnWidthsChanged = false;
}

void CCoinListView::focusOutEvent(QFocusEvent* event)
{
    CMDListView::focusOutEvent(event);
    if (!m_bColumnWidthsChanged)
        return;
    CCoinCollObject* node = GetSelectedNode();
    CHeaderMgr* mgr = theApp().GetHeaderMgr();
    if (node && mgr)
        CListHeaders(*mgr).SaveColumnWidths(node->GetKind(), GetListModel());
}
