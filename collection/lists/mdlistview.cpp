#include "collection/lists/mdlistview.h"

#include "collection/columns/headermgr.h"
#include "collection/lists/listpaint.h"
#include "collection/lists/rowselectionmodel.h"
#include "collection/lists/silentselection.h"
#include "collection/lists/sortheaderview.h"
#include "collection/model/catalognodes.h"
#include "collection/model/coincollobject.h"
#include "collection/model/collection.h"
#include "collection/model/collectionmodels.h"
#include "data/context/appcontext.h"
#include "data/context/dataservices.h"
#include "data/file/collectionfile.h"
#include "data/pictures/pictures.h"
#include "data/records/displayrecord.h"
#include "data/session/document.h"
#include "data/session/guarded.h"
#include "data/values/money.h"
#include "platform/dao/daorowblock.h"
#include "platform/jetsql/jetsql.h"
#include "platform/ui/icons.h"
#include "platform/ui/listtab.h"
#include "platform/ui/prompt.h"
#include "platform/ui/waitcursor.h"
#include "res/commands.h"

#include <QCoreApplication>
#include <QDragMoveEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHeaderView>
#include <QItemSelection>
#include <QKeyEvent>
#include <QMainWindow>
#include <QPainter>
#include <QScrollBar>
#include <QStatusBar>
#include <algorithm>
#include <exception>
#include <utility>

namespace {

// Rows a list that holds them all reads again at once (a sort, a requery).
constexpr int kRowsReadAtOnce = 2000;

} // namespace

CMDListView::CMDListView(CAppContext& context, ListHooks hooks, QWidget* parent)
    : QTableView(parent), m_context(context), m_pPrintEngine(hooks.printEngine),
      m_commands(std::move(hooks.commands))
{
    // The sort column's header is drawn with the direction's icon first.
    auto* header = new CSortHeaderView(this);
    header->SetKindSource([this]() -> qint32 {
        const CCoinCollObject* node = GetSelectedNode();
        return node ? node->GetKind() : m_nListKind;
    });
    setHorizontalHeader(header);
    m_pModel = new CMDListModel(this);
    m_pModel->SetSource(this);
    setModel(m_pModel);
    {
        // A selection scattered over a million rows would hold Qt's own model
        // for minutes on every reload and paint.
        QItemSelectionModel* plain = selectionModel();
        m_pRowSelection = new CRowSelectionModel(m_pModel, this);
        setSelectionModel(m_pRowSelection);
        delete plain;
    }
    m_pModel->SetHeaderView(horizontalHeader());
    m_pPlainDelegate = itemDelegate();
    m_pPaintDelegate = new CListPaintDelegate(this);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setShowGrid(false);
    setWordWrap(false);
    setDragEnabled(true);
    setDragDropMode(QAbstractItemView::DragOnly);
    TabLeavesList(*this);
    setAcceptDrops(false);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(TextRowHeight());
    horizontalHeader()->setSectionsClickable(true);
    horizontalHeader()->setSectionsMovable(true);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setSortIndicatorShown(false);
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int logical) { OnColumnClick(logical); });
    connect(
        horizontalHeader(), &QHeaderView::sectionResized, this,
        [this](int logical, int oldSize, int newSize) { OnHeaderItemChanged(logical, oldSize, newSize); });
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        if (!m_bInSync)
            SyncSelRecordSet();
    });
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this, [this] {
        if (!m_bInSync)
            SyncSelRecordSet();
    });
}

CMDListView::~CMDListView()
{
    // Nothing may paint from sets that are gone.
    m_pModel->SetSource(nullptr);
    SetRecordSets(nullptr, nullptr);
}

CDocument* CMDListView::Doc() const
{
    if (CDocument* doc = GetDocument())
        return doc;
    return m_context.Document();
}

CCoinCollObject* CMDListView::GetSelectedNode() const
{
    return CCollectionModels::Of(m_context).ListedNode();
}

void CMDListView::SendHint(int lHint, const CHintObject& hint)
{
    if (CDocument* doc = Doc())
        doc->UpdateAllViews(this, lHint, hint);
}

void CMDListView::ShowStatusText(const QString& text)
{
    m_strLastStatus = text;
    if (auto* frame = qobject_cast<QMainWindow*>(window())) {
        frame->statusBar()->showMessage(text);
        frame->statusBar()->repaint();
    }
}

// ------------------------------------------------------------ record sets

void CMDListView::SetRecordSets(CDisplayRecord* pDisplaySet, CDisplayRecord* pSelSet, NotesQuery query)
{
    // The views showing a record of the sets let go of it before the sets
    // go: none may draw from a freed record afterwards.
    // Each view is told of the set it may show; a view showing a record of
    // another list keeps it.
    const auto freed = [&](const CDisplayRecord* old) { return old && old != pDisplaySet && old != pSelSet; };
    if (freed(m_pSelRecordSet))
        SendHint(kHintClear, CHintObject(static_cast<CDaoRecordset*>(m_pSelRecordSet)));
    if (freed(m_pRecordSet) && m_pRecordSet != m_pSelRecordSet)
        SendHint(kHintClear, CHintObject(static_cast<CDaoRecordset*>(m_pRecordSet)));
    for (CDisplayRecord* old : {m_pRecordSet, m_pSelRecordSet}) {
        if (!freed(old))
            continue;
        // A set that will not close is let go all the same.
        RunReported(DaoReport::Quiet, [old] {
            if (old->IsOpen())
                old->Close();
        });
        delete old;
    }
    m_pRecordSet = pDisplaySet;
    m_pSelRecordSet = pSelSet;
    m_query = std::move(query);
    // What a reload kept selected belongs to the rows that went.
    m_pendingSelection = {};

    m_bSelectFirstWhenKnown = false;
    m_rowIds.Clear();
    m_cellColumns.clear();
    m_cellColumnsSet = nullptr;
    WatchKeyset();
}

void CMDListView::WatchKeyset()
{
    CDisplayRecord* set = m_pRecordSet;
    if (!set || !set->IsOpen() || set->IsKeysetComplete())
        return;
    // Called from the event loop while the set is still open; the list may
    // have other sets by then.
    set->SetKeysetCompleteHandler([this, set] {
        if (set == m_pRecordSet)
            EnsureAllRows();
    });
    set->SetFirstKeysHandler([this, set] {
        if (set == m_pRecordSet)
            ShowFirstRows();
    });
}

void CMDListView::ShowFirstRows()
{
    if (GetItemCount() > 0 || HasAllRows())
        return;
    bool taken = false;
    RunReported(DaoReport::Own, [&] {
        taken = m_pRecordSet->TakeFirstKeys();
        if (taken && m_pSelRecordSet && m_pSelRecordSet->IsOpen())
            m_pSelRecordSet->TakeFirstKeys();
    });
    if (!taken)
        return;
    {
        SilentSelection silent(m_bInSync);
        m_pModel->AppendRows(m_pRecordSet->GetRecordCount());
    }
    // The notes a reload keeps are selected as far as their rows came.
    if (!m_pendingSelection.IsEmpty())
        RestoreSelection(KeptSelection(m_pendingSelection));
    else if (std::exchange(m_bSelectFirstWhenKnown, false) && GetSelectedCount() == 0)
        SelectFirstRow();
}

bool CMDListView::HasAllRows() const
{
    const auto complete = [](const CDisplayRecord* set) {
        return !set || !set->IsOpen() || set->IsKeysetComplete();
    };
    return complete(m_pRecordSet) && complete(m_pSelRecordSet);
}

void CMDListView::EnsureAllRows()
{
    if (HasAllRows())
        return;
    // The selected records, while the rows still stand where they were read.
    const KeptSelection selected =
        GetSelectedCount() > 0 || !m_pendingSelection.IsEmpty() ? KeepSelection() : KeptSelection();
    bool kept = true;
    const bool taken = RunReported(DaoReport::Own, [&] {
        kept = m_pRecordSet->CompleteKeyset();
        if (m_pSelRecordSet && m_pSelRecordSet->IsOpen())
            kept = m_pSelRecordSet->CompleteKeyset() && kept;
    });
    if (!taken || !m_pRecordSet || !m_pRecordSet->IsOpen())
        return;
    const int count = m_pRecordSet->GetRecordCount();
    if (kept && count >= GetItemCount()) {
        {
            SilentSelection silent(m_bInSync);
            m_pModel->AppendRows(count);
        }
        // The notes a reload kept have their rows now, and the rows the
        // user looked at are shown again unless another row was chosen.
        const int scrolled = std::exchange(m_nScrollWhenKnown, -1);
        if (!m_pendingSelection.IsEmpty()) {
            RestoreSelection(KeptSelection(m_pendingSelection));
            if (scrolled >= 0)
                verticalScrollBar()->setValue(scrolled);
        } else if (std::exchange(m_bSelectFirstWhenKnown, false) && count > 0 && GetSelectedCount() == 0) {
            SelectFirstRow();
        } else if (scrolled >= 0 && GetSelectedCount() == 0) {
            verticalScrollBar()->setValue(scrolled);
        }
        return;
    }
    // The rows shown came back in another order (rows that sort equal):
    // the list is read again, on the notes it had selected.
    m_lCrntRecord = -1;
    m_lCrntSelRecord = -1;
    SetItemCount(count);
    RestoreSelection(selected);
}

int CMDListView::RowsInUse() const
{
    // Selected rows past these are selected when their keys come (the
    // kept selection waits for them): a selection down to the last of a
    // million rows must not read every key on the window's thread.
    int rows = std::max(currentIndex().row(), int(m_lCrntSelRecord));
    const int lastShown = rowAt(viewport()->height() - 1);
    rows = std::max(rows, lastShown >= 0 ? lastShown : GetItemCount() - 1);
    return std::min(rows + 1, GetItemCount());
}

int CMDListView::RowsOnFirstPage() const
{
    const int rowHeight = std::max(1, verticalHeader()->defaultSectionSize());
    return std::min(viewport()->height() / rowHeight + 1, GetItemCount());
}

void CMDListView::SetItemCount(int count)
{
    // A list filled after the thumbnail setting changed follows it.
    if (m_context.ShowThumbnails() != m_bThumbnails) {
        if (m_bThumbnails)
            RemoveThumbnails();
        else
            CreateThumbnailImageLists();
    }
    SilentSelection silent(m_bInSync);
    m_pModel->SetItemCount(count);
}

int CMDListView::GetItemCount() const
{
    return m_pModel->GetItemCount();
}

void CMDListView::ResetRecordPositions()
{
    m_lCrntRecord = -1;
    m_lCrntSelRecord = -1;
    m_pModel->InvalidateRows();
}

void CMDListView::ClearList()
{
    SetRecordSets(nullptr, nullptr);
    m_lCrntRecord = -1;
    m_lCrntSelRecord = -1;
    SetItemCount(0);
}

bool CMDListView::DeleteAllItems()
{
    SetItemCount(0);
    return true;
}

void CMDListView::ClearTotals()
{
    m_curTotalCost = COleCurrency();
    m_curTotalCost.SetStatus(COleCurrency::null);
    m_curTotalValue = COleCurrency();
    m_curTotalValue.SetStatus(COleCurrency::null);
    m_nTotalQuantity = 0;
}

int CMDListView::ReopenSets(const QString& sql, const QList<QVariant>& values, bool fromTop)
{
    const int rowsInUse = fromTop ? RowsOnFirstPage() : RowsInUse();
    const int scrolled = verticalScrollBar()->value();
    // A list that holds all of its few rows reads them again at once: their
    // keys come in a few milliseconds.
    const bool inBackground = !HasAllRows() || GetItemCount() > kRowsReadAtOnce;
    for (CDisplayRecord* set : {m_pRecordSet, m_pSelRecordSet}) {
        if (!set)
            continue;
        if (set->IsOpen())
            set->Close();
        // The selection set takes the list's fresh keys rather than query them again.
        if (set == m_pSelRecordSet && m_pRecordSet && m_pRecordSet->IsOpen())
            set->ShareKeysetOnNextOpen(m_pRecordSet);
        // The painted rows come a block at a time, the keys past the first
        // rows on the connection's reader.
        set->OpenWithValues(
            dbOpenDynaset, sql, values,
            set == m_pRecordSet ? dbReadRowsInBlocks | (inBackground ? dbReadKeysInBackground : 0) : 0);
    }
    if (!m_pRecordSet)
        return 0;
    // Rows the user stands on or sees past the first ones come with the
    // rest of the keys, on the reader: the list shows its first rows until
    // then and goes back to where it stood (a sort shows its rows from the
    // top as they come). Keys read at once are all there is.
    m_nScrollWhenKnown = -1;
    if (!fromTop && m_pRecordSet->GetRecordCount() < rowsInUse) {
        if (inBackground && !m_pRecordSet->IsKeysetComplete()) {
            m_nScrollWhenKnown = scrolled;
        } else {
            m_pRecordSet->CompleteKeyset();
            if (m_pSelRecordSet)
                m_pSelRecordSet->CompleteKeyset();
        }
    }
    WatchKeyset();
    return m_pRecordSet->GetRecordCount();
}

void CMDListView::Requery()
{
    m_lCrntRecord = -1;
    m_lCrntSelRecord = -1;
    if (!m_pRecordSet)
        return;
    const int count = ReopenSets(m_pRecordSet->GetSQL(), m_pRecordSet->GetParameterValues());
    m_lCrntRecord = -1;
    SetItemCount(count);
}

void CMDListView::RequeryAdjustCount(int change)
{
    m_lCrntRecord = -1;
    m_lCrntSelRecord = -1;
    const int oldCount = GetItemCount();
    if (!m_pRecordSet)
        return;
    bool complete = true;
    if (!RunReported(DaoReport::Own, [&] {
            ReopenSets(m_pRecordSet->GetSQL(), m_pRecordSet->GetParameterValues());
            complete = m_pRecordSet->IsKeysetComplete();
        }))
        return;
    m_lCrntRecord = -1;
    // Keys still coming: the rows known now, the rest when they are in.
    const int count = complete ? std::max(0, oldCount + change) : m_pRecordSet->GetRecordCount();
    SetItemCount(count);
    if (count == 0)
        SendHint(kHintClear, CHintObject());
}

void CMDListView::RefreshAfterEdit(CDisplayRecord* pEditedSet)
{
    if (GetSelectedCount() == 0 || !pEditedSet)
        return;
    // The saved note may have left the listed folder or moved in its order.
    RunReported(DaoReport::Own, [&] { RequeryKeepingSelection(); });
}

// ------------------------------------------------------------------ painting

namespace {

// A painted row shows a few values of the row: the set is moved without
// filling all its members, where the set fills what it reads itself.
class FillOnDemand
{
public:
    explicit FillOnDemand(CDisplayRecord* pSet) : m_pSet(pSet), m_bBefore(pSet->IsFillOnDemand())
    {
        m_pSet->SetFillOnDemand(pSet->FillsOnDemand());
    }
    ~FillOnDemand() { m_pSet->SetFillOnDemand(m_bBefore); }
    FillOnDemand(const FillOnDemand&) = delete;
    FillOnDemand& operator=(const FillOnDemand&) = delete;

private:
    CDisplayRecord* m_pSet;
    bool m_bBefore;
};

} // namespace

CDisplayRecord* CMDListView::GetRecordSet() const
{
    if (m_pRecordSet && m_pRecordSet->IsOpen())
        m_pRecordSet->FillFields();
    return m_pRecordSet;
}

bool CMDListView::PositionDisplaySet(int row, bool bAbsolute)
{
    if (m_lCrntRecord == -1) {
        if (bAbsolute) {
            m_pRecordSet->SetAbsolutePosition(row);
        } else {
            m_pRecordSet->MoveFirst();
            m_pRecordSet->Move(row);
        }
        m_lCrntRecord = row;
    } else if (m_lCrntRecord != row && m_pRecordSet->IsOpen() && !m_pRecordSet->IsEOF() &&
               row < GetItemCount()) {
        // By the difference from the last painted row: the set is never searched.
        m_pRecordSet->Move(row - m_lCrntRecord);
        m_lCrntRecord = row;
    }
    return true;
}

void CMDListView::OnPaintError(const QString& description, const QString& fieldName)
{
    m_lCrntRecord = -1;
    m_lCrntSelRecord = -1;
    if (description.isEmpty())
        return;
    ShowStatusText(fieldName.isEmpty() ? description : fieldName + QStringLiteral(" -- ") + description);
}

QString CMDListView::GetCellText(int row, int code)
{
    if (!m_pRecordSet || m_context.DataServices().IsEmptyingTrash() || m_context.File().IsCompacting() ||
        GetItemCount() == 0)
        return {};
    QString name;
    return ReportFailures(
        DaoReport::Quiet, QString(),
        [&]() -> QString {
            FillOnDemand onDemand(m_pRecordSet);
            PositionDisplaySet(row, false);
            // The picture of this row is then found without moving the set.
            if (m_bThumbnails && !m_rowIds.Contains(row))
                m_rowIds.Remember(row, m_pRecordSet->GetID());
            return CurrentCellText(code, kCellTextSize, &name);
        },
        [&](const QString& description) { OnPaintError(description, name); });
}

const CMDListView::CellColumn& CMDListView::CellColumnOf(int code)
{
    // The columns follow the statement the set is open on.
    const QString sql = m_pRecordSet->GetSQL();
    if (m_cellColumnsSet != m_pRecordSet || m_cellColumnsSql != sql) {
        m_cellColumns.clear();
        m_cellColumnsSet = m_pRecordSet;
        m_cellColumnsSql = sql;
    }
    auto it = m_cellColumns.find(code);
    if (it != m_cellColumns.end())
        return *it;
    CellColumn column;
    column.name = m_pRecordSet->GetFieldName(code);
    if (column.name.isEmpty()) {
        if (CHeaderMgr* mgr = CCollectionModels::Of(m_context).Columns())
            column.name = mgr->FindSqlExpression(code);
    }
    if (!column.name.isEmpty()) {
        column.index = m_pRecordSet->GetFieldIndex(column.name);
        if (column.index >= 0) {
            CDaoFieldInfo info;
            m_pRecordSet->GetFieldInfo(column.index, info, AFX_DAO_PRIMARY_INFO);
            column.currency = info.m_nType == dbCurrency;
        }
    }
    return *m_cellColumns.insert(code, column);
}

QString CMDListView::CurrentCellText(int code, int size, QString* pFieldName)
{
    if (!m_pRecordSet->IsOpen()) {
        if (pFieldName) {
            *pFieldName = m_pRecordSet->GetFieldName(code);
            if (pFieldName->isEmpty()) {
                if (CHeaderMgr* mgr = CCollectionModels::Of(m_context).Columns())
                    *pFieldName = mgr->FindSqlExpression(code);
            }
        }
        return {};
    }
    const CellColumn& column = CellColumnOf(code);
    if (pFieldName)
        *pFieldName = column.name;
    if (column.name.isEmpty()) {
        if (code != 71 && code != 72 && code != 73)
            return {};
        return m_pRecordSet->GetFieldText(quint16(code)).left(size - 1);
    }
    COleVariant value;
    if (column.index >= 0) {
        m_pRecordSet->GetFieldValue(column.index, value);
    } else {
        // A name the set does not have: the set reports it.
        m_pRecordSet->GetFieldValue(column.name, value);
    }
    if (code != 22 && column.currency && !value.IsNull() && !value.IsEmpty()) {
        return Money(COleCurrency(value)).Shown(Money::ZeroAsEmpty).left(size - 1);
    }
    return VariantToText(value, size);
}

QString CMDListView::VariantToText(const COleVariant& value, int size)
{
    QString text;
    switch (value.vt) {
    case VT_I2:
        text = QString::number(value.iVal);
        break;
    case VT_I4:
        text = QString::number(value.lVal);
        break;
    case VT_UI1:
        text = QString::number(value.bVal);
        break;
    case VT_R4:
        text = QString::asprintf("%f", double(value.fltVal));
        break;
    case VT_R8:
        text = QString::asprintf("%f", value.dblVal);
        break;
    case VT_CY:
        text = COleCurrency(value).Format();
        break;
    case VT_DATE:
        text = COleDateTime(value).Format(QStringLiteral("%b %d %Y"));
        break;
    case VT_BSTR:
        text = value.bstrVal;
        if (size > 0 && text.size() >= size)
            text.truncate(size - 1);
        break;
    case VT_ERROR:
        text = QStringLiteral("Error");
        break;
    case VT_BOOL:
        text = value.boolVal ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
        break;
    default:
        break;
    }
    return text;
}

QImage CMDListView::GetCellImage(int row)
{
    if (!m_pRecordSet || !m_bThumbnails || m_context.DataServices().IsEmptyingTrash() ||
        m_context.File().IsCompacting())
        return {};
    // One cache per shown kind: a record id names a picture only within its table.
    if (m_nThumbnailKind != m_nListKind) {
        m_thumbnails.clear();
        m_pictureThumbs.Clear();
        m_pictureFiles.Clear();
        m_nThumbnailKind = m_nListKind;
    }
    // A row whose texts were read names its record: a repaint reads nothing.
    if (const std::optional<qint32> known = m_rowIds.Find(row)) {
        const auto it = m_thumbnails.constFind(*known);
        if (it != m_thumbnails.constEnd())
            return *it;
    }
    return ReportFailures(
        DaoReport::Quiet, QImage(),
        [&] {
            FillOnDemand onDemand(m_pRecordSet);
            PositionDisplaySet(row, true);
            const qint32 id = m_pRecordSet->GetID();
            m_rowIds.Remember(row, id);
            const auto it = m_thumbnails.constFind(id);
            if (it != m_thumbnails.constEnd())
                return *it;
            QString path = m_pRecordSet->GetImagePath(1);
            if (path.isEmpty() || !m_pictureFiles.Exists(path)) {
                bool found = false;
                path = m_pRecordSet->GetNoImageName(found, QString(), false);
                if (!found)
                    path.clear();
            }
            // The empty path names the placeholder.
            if (const std::optional<QImage> shared = m_pictureThumbs.Find(path)) {
                RememberThumbnail(id, *shared);
                return *shared;
            }
            QImage thumb;
            QImage source;
            // The note's picture path may name a pipe or a device: it is read
            // only as a plain file of bounded size.
            CImage picture;
            if (!path.isEmpty() && picture.Load(path))
                source = picture.GetImage();
            if (source.isNull()) {
                // No picture of its own and none in the catalogue: the
                // placeholder, so the column never reads as empty.
                source = ThemeIcon("image-x-generic").pixmap(kThumbnailHeight, kThumbnailHeight).toImage();
            }
            if (!source.isNull()) {
                thumb = QImage(kThumbnailWidth, kThumbnailHeight, QImage::Format_ARGB32_Premultiplied);
                thumb.fill(Qt::transparent);
                QRect target;
                FitRectToAspect(target, source.width(), source.height(),
                                QRect(0, 0, kThumbnailWidth, kThumbnailHeight));
                QPainter painter(&thumb);
                painter.setRenderHint(QPainter::SmoothPixmapTransform);
                painter.drawImage(target, source);
            }
            m_pictureThumbs.Remember(path, thumb);
            RememberThumbnail(id, thumb);
            return thumb;
        },
        [&](const QString& description) { OnPaintError(description, QString()); });
}

void CMDListView::RememberThumbnail(qint32 id, const QImage& thumb)
{
    if (m_thumbnails.size() >= kMaxThumbnails)
        m_thumbnails.clear();
    m_thumbnails.insert(id, thumb);
}

int CMDListView::TextRowHeight() const
{
    return fontMetrics().height() + 6;
}

int CMDListView::ThumbnailRowHeight() const
{
    // The cell's text is drawn one pixel in from each edge.
    return std::max({TextRowHeight(), kThumbnailHeight + 4, 3 * fontMetrics().lineSpacing() + 2});
}

void CMDListView::changeEvent(QEvent* event)
{
    QTableView::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        verticalHeader()->setDefaultSectionSize(m_bThumbnails ? ThumbnailRowHeight() : TextRowHeight());
}

void CMDListView::CreateThumbnailImageLists()
{
    m_thumbnails.clear();
    m_pictureThumbs.Clear();
    m_pictureFiles.Clear();
    m_nThumbnailKind = m_nListKind;
    m_rowIds.Clear();
    m_bThumbnails = true;
    setItemDelegate(m_pPaintDelegate);
    // The pictures are drawn at their own size, not shrunk to an icon.
    setIconSize(QSize(kThumbnailWidth, kThumbnailHeight));
    verticalHeader()->setDefaultSectionSize(ThumbnailRowHeight());
    m_pModel->InvalidateRows();
}

void CMDListView::RemoveThumbnails()
{
    m_thumbnails.clear();
    m_pictureThumbs.Clear();
    m_pictureFiles.Clear();
    m_rowIds.Clear();
    m_bThumbnails = false;
    setItemDelegate(m_pPlainDelegate);
    setIconSize(QSize());
    verticalHeader()->setDefaultSectionSize(TextRowHeight());
    m_pModel->InvalidateRows();
}

// -------------------------------------------------------------------- sorting

QList<CColumnInfo*>* CMDListView::GetColumnArray()
{
    CHeaderMgr* mgr = CCollectionModels::Of(m_context).Columns();
    return mgr ? mgr->GetColumnArray(kKindNotesPrint) : nullptr;
}

bool CMDListView::RestoreSort()
{
    return GetSelectedNode() != nullptr;
}

void CMDListView::OnColumnClick(int column)
{
    CWaitCursor wait;
    SortByColumn(column, true, true);
}

bool CMDListView::SortByColumn(int column, bool bToggle, bool bReselect)
{
    if (column < 0 || !m_pRecordSet)
        return false;
    CHeaderMgr* mgr = CCollectionModels::Of(m_context).Columns();
    if (!mgr)
        return false;
    return ReportFailures(
        DaoReport::Own, false,
        [&] {
            // The selected notes (and those an earlier sort is still to
            // select) stay selected in the new order.
            const KeptSelection kept = bReselect ? KeepSelection() : KeptSelection();
            m_pendingSelection = {};
            CCoinCollObject* node = GetSelectedNode();
            CListHeaders headers(*mgr);
            auto* type = dynamic_cast<CType*>(node);
            if (type && bToggle)
                headers.OnTypeHeaderClick(m_pModel, type->GetID(), column);
            else
                headers.OnHeaderClick(m_pModel, node ? node->GetSortKind() : kKindCollection, column);

            // The list's own query in the clicked column's order.
            NotesQuery sorted = m_query;
            sorted.SetOrderBy(SortOrderBy(node, *mgr));
            const QString sql = sorted.ToSql();
            if (sql.isEmpty())
                return false;
            // The rows of the new order come from the first one; the keys
            // past them, and a selected note among them, while the window turns.
            const int count = ReopenSets(sql, sorted.GetValues(), true);
            m_query = sorted;
            m_lCrntRecord = -1;
            m_lCrntSelRecord = -1;
            SetItemCount(count);
            if (!HasAllRows())
                scrollToTop();
            RestoreSelection(kept);
            return true;
        },
        [&] {
            m_lCrntRecord = -1;
            m_lCrntSelRecord = -1;
        });
}

QString CMDListView::SortOrderBy(const CCoinCollObject* node, const CHeaderMgr& columns)
{
    return node ? NotesOrderBy(*node, columns) : columns.GetOrderByColumns(kKindCollection);
}

// ------------------------------------------------------------- framework

void CMDListView::OnInitialUpdate()
{
    setSelectionBehavior(QAbstractItemView::SelectRows);
    if (m_context.ShowThumbnails() && !m_bThumbnails)
        CreateThumbnailImageLists();
}

void CMDListView::OnUpdate(CView* pSender, int lHint, const CHintObject& hint)
{
    if (OnSelectionCommand(lHint, hint.GetCmdUI()))
        return;
    if (lHint == cmd::ID_FILE_PRINT || lHint == cmd::ID_FILE_PRINT_PREVIEW) {
        // The active list prints; only when it has rows.
        if (!Doc() || Doc()->GetActiveListView() != this)
            return;
        if (CCmdUI* ui = hint.GetCmdUI())
            ui->Enable(GetItemCount() > 0);
        else if (GetItemCount() > 0 && lHint == cmd::ID_FILE_PRINT)
            PrintList();
        else if (GetItemCount() > 0)
            PrintPreview();
        return;
    }
    if (lHint != kHintTrashEmptied || hint.GetCmdUI())
        return;
    auto* collection = dynamic_cast<CCollection*>(GetSelectedNode());
    if (!collection || !collection->IsTrashCan())
        return;
    SendHint(kHintClear, CHintObject());
    RunReported(DaoReport::Own, [&] { Requery(); });
}

void CMDListView::OnHeaderItemChanged(int logicalIndex, int oldSize, int newSize)
{
    if (!horizontalHeader()->updatesEnabled())
        return;
    CHeaderMgr* mgr = CCollectionModels::Of(m_context).Columns();
    CCoinCollObject* node = GetSelectedNode();
    if (mgr && node)
        CListHeaders(*mgr).SaveColumnWidths(node->GetKind(), m_pModel);
}

void CMDListView::keyPressEvent(QKeyEvent* event)
{
    QTableView::keyPressEvent(event);
}

void CMDListView::mousePressEvent(QMouseEvent* event)
{
    OnLButtonDown(event);
}

void CMDListView::mouseReleaseEvent(QMouseEvent* event)
{
    QTableView::mouseReleaseEvent(event);
    SyncSelRecordSet();
}

void CMDListView::focusInEvent(QFocusEvent* event)
{
    QTableView::focusInEvent(event);
    // The selection's colour follows the focus.
    if (m_bThumbnails)
        viewport()->update();
}

void CMDListView::focusOutEvent(QFocusEvent* event)
{
    QTableView::focusOutEvent(event);
    if (m_bThumbnails)
        viewport()->update();
}

void CMDListView::dragEnterEvent(QDragEnterEvent* event)
{
    // The list is a drag source only.
    event->ignore();
}

void CMDListView::dragMoveEvent(QDragMoveEvent* event)
{
    event->ignore();
}
