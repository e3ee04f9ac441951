/*
 * Shows the varieties of the catalogue as a table view over one open CVarietiesSet. CMDListModel
 * asks this control for each cell, and the control first moves the set to that row with MoveTo.
 * The select is kept as a base select with its bound values plus an ORDER BY built from the column
 * settings, so sorting, requerying and deleting reopen the same rows. m_nCursor remembers which
 * row the set stands on. Any step that may move or replace the set resets it to -1, so the next
 * MoveTo positions the set again. In-place edits write to the [Varieties] table and then requery.
 */
#include "catalog/yearslistctrl.h"

#include "catalog/catalogpages.h"
#include "catalog/varietiesset.h"
#include "catalog/varietystatements.h"
#include "catalog/yearslistpaint.h"
#include "collection/columns/columnsets.h"
#include "collection/columns/headermgr.h"
#include "collection/columns/typerows.h"
#include "collection/lists/listheader.h"
#include "collection/model/collectionmodels.h"
#include "data/context/appcontext.h"
#include "data/pictures/pictures.h"
#include "data/session/guarded.h"
#include "platform/core/regularfile.h"
#include "platform/dao/dao.h"
#include "platform/jetsql/jetsql.h"
#include "platform/ui/inplaceedit.h"
#include "platform/ui/listtab.h"
#include "platform/ui/waitcursor.h"
#include "res/commands.h"

#include <QContextMenuEvent>
#include <QFile>
#include <QHeaderView>
#include <QIcon>
#include <QImageReader>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>
#include <optional>

// The header side of the list for the column model's builders: the model's
// header, marked as a variety list (no note columns after a type's own).
class CYearsListCtrl::HeaderAdapter : public IListHeader
{
public:
    // Every call passes straight to the model, which holds the real column state.
    explicit HeaderAdapter(CMDListModel& model) : m_model(model) {}

    void SetRedraw(bool on) override { m_model.SetRedraw(on); }
    int GetColumnCount() const override { return m_model.GetColumnCount(); }
    bool DeleteColumn(int index) override { return m_model.DeleteColumn(index); }
    bool InsertColumn(int position, const QString& title, int width, int code, Qt::Alignment align) override
    {
        return m_model.InsertColumn(position, title, width, code, align);
    }
    int GetColumnWidth(int index) const override { return m_model.GetColumnWidth(index); }
    int GetColumnCode(int index) const override { return m_model.GetColumnCode(index); }
    QString GetColumnTitle(int index) const override { return m_model.GetColumnTitle(index); }
    void SetColumnTitle(int index, const QString& title) override { m_model.SetColumnTitle(index, title); }
    int GetHeaderItemFormat(int index) const override { return m_model.GetHeaderItemFormat(index); }
    void SetHeaderItemFormatBits(int index, int format) override
    {
        m_model.SetHeaderItemFormatBits(index, format);
    }
    int OrderToIndex(int order) const override { return m_model.OrderToIndex(order); }
    void SetSelectedColumn(int index) override { m_model.SetSelectedColumn(index); }
    void RedrawItems() override { m_model.RedrawItems(); }
    bool IsVarietyList() const override { return true; }

private:
    CMDListModel& m_model;
};

namespace {

// The sort term of a column in a variety list: its column of the joined
// select, then the direction.
QString SortTerm(const CColumnInfo* column, bool bDescending)
{
    if (!column)
        return {};
    // SortColumnOf maps the column code, or its SQL expression, to a column of the joined select.
    // An empty name means the column cannot order the set, and no ORDER BY is made.
    const QString name = CVarietiesSet::SortColumnOf(column->GetCode(), column->GetSqlExpression());
    if (name.isEmpty())
        return {};
    // For example, a mapped name N sorted descending gives " ORDER BY N DESC".
    return QStringLiteral(" ORDER BY ") + name + (bDescending ? QStringLiteral(" DESC") : QString());
}

} // namespace

CYearsListCtrl::CYearsListCtrl(CAppContext& context, QWidget* parent)
    : QTableView(parent), m_context(context), m_bThumbnails(context.ShowThumbnails()),
      m_thumbnails(kThumbnailCacheSize)
{
    // The model reads its cells back from this control through SetSource, which is why the
    // destructor clears the source before releasing the set.
    m_pModel = new CMDListModel(this);
    m_pModel->SetSource(this);
    setModel(m_pModel);
    setItemDelegate(new CYearsListDelegate(this));
    m_pModel->SetHeaderView(horizontalHeader());
    m_pHeader = std::make_unique<HeaderAdapter>(*m_pModel);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setWordWrap(true);
    TabLeavesList(*this);
    setShowGrid(false);
    setAlternatingRowColors(false);
    verticalHeader()->hide();
    // Rows are tall enough for a thumbnail when thumbnails are shown, and otherwise one text line
    // plus padding. The choice is read from the context only once, here.
    verticalHeader()->setDefaultSectionSize(m_bThumbnails ? kThumbnailHeight + 4
                                                          : fontMetrics().height() + 6);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setSectionsClickable(true);
    setIconSize(QSize(kThumbnailWidth, kThumbnailHeight));
    setContextMenuPolicy(Qt::DefaultContextMenu);
    // Both a selection change and a current-row change emit the same signal, so listeners may
    // receive it more than once for a single click.
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { emit selectionChangedRows(); });
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { emit selectionChangedRows(); });
    // Clicking a header sorts by reopening the set, which can take time, hence the wait cursor.
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int column) {
        CWaitCursor wait;
        SortByColumn(column);
    });
    // Scrolling takes the focus, which ends an open edit.
    for (QScrollBar* bar : {verticalScrollBar(), horizontalScrollBar()}) {
        connect(bar, &QScrollBar::actionTriggered, this, [this] {
            if (!hasFocus())
                setFocus(Qt::OtherFocusReason);
        });
    }
}

CYearsListCtrl::~CYearsListCtrl()
{
    // The source is detached first so the model cannot call back into a half-destroyed control.
    m_pModel->SetSource(nullptr);
    ReleaseSet();
}

IListHeader* CYearsListCtrl::GetHeader() const
{
    return m_pHeader.get();
}

void CYearsListCtrl::ReleaseSet()
{
    // The cursor drops to -1 because a new set will not stand on the remembered row. A failed
    // close is quiet because the set is discarded either way.
    m_nCursor = -1;
    if (m_pSet && m_pSet->IsOpen())
        RunReported(DaoReport::Quiet, [this] { m_pSet->Close(); });
    m_pSet.reset();
}

// ---------------------------------------------------------------- set-up

void CYearsListCtrl::CreateImageList()
{
    // The cache is emptied because thumbnails are keyed only by variety id and may be stale.
    m_thumbnails.clear();
    m_bImageList = true;
}

void CYearsListCtrl::SetSearchList(bool bSearch)
{
    // A search list allows a single selection and turns in-place editing off.
    m_bSearchList = bSearch;
    setSelectionMode(bSearch ? QAbstractItemView::SingleSelection : QAbstractItemView::ExtendedSelection);
    if (bSearch)
        m_bEditLabels = false;
}

bool CYearsListCtrl::SetupColumns(int kind)
{
    m_nListKind = kind;
    if (CHeaderMgr* pColumns = Columns())
        CListHeaders(*pColumns).BuildHeader(kind, GetHeader(), true, m_bThumbnails, 0, -1);
    // Returns true even when there is no column manager.
    return true;
}

bool CYearsListCtrl::SetupTypeColumns(int)
{
    if (CHeaderMgr* pColumns = Columns()) {
        int count = 0;
        int sortPosition = -1;
        CListHeaders(*pColumns).ShowTypeHeader(m_nCurrentType, GetHeader(), count, sortPosition, true);
    }
    return true;
}

bool CYearsListCtrl::BuildTypeColumns(qint32 typeId)
{
    CHeaderMgr* pColumns = Columns();
    if (!pColumns)
        return false;
    int own = 0;
    return CListHeaders(*pColumns).BuildTypeColumns(typeId, GetHeader(), own, true);
}

// ---------------------------------------------------------------- loading

int CYearsListCtrl::OpenSet(const QString& sql)
{
    // The previous set is closed first. The new set binds m_values to the '?' marks in sql. The
    // result is 0 for an empty set and otherwise GetRecordCount.
    ReleaseSet();
    m_pSet = std::make_unique<CVarietiesSet>(m_context, m_context.Database());
    m_pSet->OpenWithValues(dbOpenDynaset, sql, m_values);
    return m_pSet->IsEOF() ? 0 : m_pSet->GetRecordCount();
}

QString CYearsListCtrl::TypeOrderBy(qint32 typeId) const
{
    CHeaderMgr* pColumns = Columns();
    TypeColumnRow row;
    // Types 0 and -1 stand for no particular type and have no stored sort. The same holds for a
    // type whose column row cannot be read.
    if (!pColumns || typeId == 0 || typeId == -1 || !ReadTypeColumnRowFromDatabase(m_context, typeId, row))
        return {};
    const CColumnArray columns = pColumns->GetTypeColumns(row.columnsToShow);
    // The stored sort column is a position among the type's shown columns, so it is checked
    // against their count before use.
    if (row.sortColumn < 0 || row.sortColumn >= columns.size())
        return {};
    return SortTerm(columns.at(row.sortColumn), row.sortDescending);
}

QString CYearsListCtrl::KindOrderBy(int kind) const
{
    CHeaderMgr* pColumns = Columns();
    qint32 index = -1;
    const CColumnInfo* column = pColumns ? pColumns->GetSortColumn(kind, index) : nullptr;
    if (!column)
        return {};
    return SortTerm(column, column->GetSortDirection() == CColumnInfo::SortDescending);
}

int CYearsListCtrl::LoadType(qint32 typeId)
{
    CWaitCursor wait;
    m_nListKind = 2;
    m_pModel->SetItemCount(0);
    ReleaseSet();
    // A set with no database is used only to produce the select text.
    CVarietiesSet statement(m_context, nullptr);
    QString sql = statement.GetSelectSQL();
    m_values.clear();
    // For type 0 or -1 no WHERE clause and no value are added, so every variety is listed.
    if (typeId != -1 && typeId != 0) {
        sql += varietystatements::ByTypeWhere();
        m_values = {typeId};
    }
    // The base select and the order are stored apart so that sorting can replace the order alone.
    m_strBaseSelect = sql;
    m_strOrderBy = TypeOrderBy(typeId);
    // On failure the cleanup releases the set, and the list shows zero rows.
    const int count = ReportFailures(
        DaoReport::Own, 0, [&] { return OpenSet(sql + m_strOrderBy + u';'); }, [this] { ReleaseSet(); });
    m_pModel->SetItemCount(count);
    m_nCurrentType = typeId;
    // Returns 0 whatever the row count is.
    return 0;
}

void CYearsListCtrl::LoadWhere(const QString& where, const QList<QVariant>& values)
{
    CWaitCursor wait;
    m_nListKind = 2;
    m_pModel->SetItemCount(0);
    ReleaseSet();
    CVarietiesSet statement(m_context, nullptr);
    m_strBaseSelect = statement.GetSelectSQL() + where;
    // The caller's where must contain one '?' for each of the values.
    m_values = values;
    m_strOrderBy = KindOrderBy(2);
    const int count = ReportFailures(
        DaoReport::Own, 0, [&] { return OpenSet(m_strBaseSelect + m_strOrderBy + u';'); },
        [this] { ReleaseSet(); });
    m_pModel->SetItemCount(count);
    viewport()->update();
}

int CYearsListCtrl::GetItemCount() const
{
    return m_pModel->GetItemCount();
}

CDisplayRecord* CYearsListCtrl::GetRecordSet() const
{
    return m_pSet.get();
}

QString CYearsListCtrl::GetSQL() const
{
    return m_strBaseSelect + m_strOrderBy;
}

bool CYearsListCtrl::MoveTo(int row)
{
    // Fails for a row outside 0..count-1 or when no set is open. When the set already stands on
    // the row it is not moved again.
    if (!m_pSet || !m_pSet->IsOpen() || row < 0 || row >= GetItemCount())
        return false;
    if (m_nCursor == row)
        return true;
    const bool moved = ReportFailures(DaoReport::Quiet, false, [&] {
        m_pSet->SetAbsolutePosition(row);
        return true;
    });
    // After a failed move the position is unknown, so -1 makes the next call position the set
    // again.
    m_nCursor = moved ? row : -1;
    return moved;
}

// ---------------------------------------------------------------- cells

QString CYearsListCtrl::GetCellText(int row, int code)
{
    if (!MoveTo(row))
        return {};
    CHeaderMgr* pColumns = Columns();
    const CColumnInfo* column = pColumns ? pColumns->FindColumn(code) : nullptr;
    // The column's SQL expression is passed along with the code. A code the column manager does
    // not know passes an empty expression.
    return m_pSet->GetListText(quint16(code), column ? column->GetSqlExpression() : QString());
}

QImage CYearsListCtrl::PlaceholderThumbnail()
{
    // Built once on first use and shared by every list: a grey framed box, with the theme's
    // missing-image icon when the theme supplies one.
    static const QImage placeholder = [] {
        QImage image(kThumbnailWidth, kThumbnailHeight, QImage::Format_RGB32);
        image.fill(QColor(232, 232, 232));
        QPainter painter(&image);
        painter.setPen(QColor(160, 160, 160));
        painter.drawRect(image.rect().adjusted(0, 0, -1, -1));
        const QIcon missing = QIcon::fromTheme(QStringLiteral("image-missing"));
        if (!missing.isNull())
            missing.paint(&painter, image.rect().adjusted(2, 2, -2, -2));
        return image;
    }();
    return placeholder;
}

QImage CYearsListCtrl::MakeThumbnail(const QString& path) const
{
    // The catalogue's path may name a pipe or a device: only a plain file
    // is read.
    QFile file(path);
    if (!regularfile::Open(file, path))
        return PlaceholderThumbnail();
    QImageReader reader(&file);
    const QSize size = reader.size();
    // A reader that cannot give a size or read the format yields the placeholder.
    if (!reader.canRead() || size.isEmpty())
        return PlaceholderThumbnail();
    QRect target;
    // The picture is fitted into the thumbnail box keeping its aspect ratio, and the reader
    // decodes it directly at that size. The size is kept at least 1×1 so a very thin picture still
    // decodes.
    FitRectToAspect(target, size.width(), size.height(), QRect(0, 0, kThumbnailWidth, kThumbnailHeight));
    reader.setScaledSize(target.size().expandedTo(QSize(1, 1)));
    const QImage picture = reader.read();
    if (picture.isNull())
        return PlaceholderThumbnail();
    // The fitted picture is painted onto a full box filled with the base colour, so every
    // thumbnail has the same size.
    QImage thumbnail(kThumbnailWidth, kThumbnailHeight, QImage::Format_RGB32);
    thumbnail.fill(palette().color(QPalette::Base));
    QPainter painter(&thumbnail);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, picture);
    return thumbnail;
}

QImage CYearsListCtrl::GetCellImage(int row)
{
    if (!m_bImageList || !MoveTo(row))
        return {};
    const qint32 varietyId = m_pSet->m_VarietyID;
    // Thumbnails are cached by variety id rather than by row, so a row moved by a sort keeps its
    // picture.
    if (const QImage* cached = m_thumbnails.object(varietyId))
        return *cached;
    bool found = false;
    // A variety with no picture found gets the placeholder, and that placeholder is cached as
    // well. A picture added later shows only after CreateImageList empties the cache.
    const QString path = m_pSet->GetNoImageName(found, QString(), false);
    const QImage thumbnail = found ? MakeThumbnail(path) : PlaceholderThumbnail();
    m_thumbnails.insert(varietyId, new QImage(thumbnail));
    return thumbnail;
}

// ---------------------------------------------------------------- selection

QList<int> CYearsListCtrl::GetSelectedRows() const
{
    QList<int> rows;
    for (const QModelIndex& index : selectionModel()->selectedRows())
        rows.append(index.row());
    // selectedRows comes in selection order. Sorting puts the lowest row first, which
    // GetFirstSelectedRow relies on.
    std::sort(rows.begin(), rows.end());
    return rows;
}

int CYearsListCtrl::GetFirstSelectedRow() const
{
    const QList<int> rows = GetSelectedRows();
    return rows.isEmpty() ? -1 : rows.first();
}

bool CYearsListCtrl::HasSelection() const
{
    return selectionModel()->hasSelection();
}

void CYearsListCtrl::ClearSelection()
{
    selectionModel()->clearSelection();
}

void CYearsListCtrl::SelectRow(int row)
{
    if (row < 0 || row >= GetItemCount())
        return;
    const QModelIndex index = m_pModel->index(row, 0);
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    scrollTo(index, QAbstractItemView::EnsureVisible);
}

void CYearsListCtrl::SelectVariety(qint32 varietyId)
{
    if (!m_pSet)
        return;
    // Painting is off while the selection is cleared and found again, so the list does not flash
    // empty.
    setUpdatesEnabled(false);
    selectionModel()->clear();
    m_nCursor = -1;
    ReportFailures(DaoReport::Own, false, [&] {
        // FindFirst moves the set itself, so the cursor becomes the found row. When nothing is
        // found the selection stays empty and the cursor stays -1.
        if (!m_pSet->FindFirst(QStringLiteral("[VarietyID] = ") + QString::number(varietyId)))
            return false;
        const int row = m_pSet->GetAbsolutePosition();
        m_nCursor = row;
        SelectRow(row);
        emit varietyChosen(true);
        return true;
    });
    setUpdatesEnabled(true);
}

int CYearsListCtrl::FindNumber(const char* column, const QString& text, bool bFill)
{
    if (!m_pSet)
        return 0;
    selectionModel()->clear();
    m_nCursor = -1;
    ReportFailures(DaoReport::Own, false, [&] {
        // Finds the first record whose column equals the text, quoted as a Jet text literal. The
        // found row is selected, and varietyChosen carries bFill. The function returns 0 whether
        // or not anything matched.
        if (!m_pSet->FindFirst(QStringLiteral("[%1] = ").arg(QLatin1String(column)) + jet::quoteText(text)))
            return false;
        const int row = m_pSet->GetAbsolutePosition();
        m_nCursor = row;
        SelectRow(row);
        emit varietyChosen(bFill);
        return true;
    });
    return 0;
}

int CYearsListCtrl::FindFRNum(const QString& text, bool bFill)
{
    return FindNumber("FRNum", text, bFill);
}

int CYearsListCtrl::FindKLNum(const QString& text, bool bFill)
{
    return FindNumber("KLNum", text, bFill);
}

int CYearsListCtrl::FindPickNum(const QString& text, bool bFill)
{
    return FindNumber("PickNum", text, bFill);
}

int CYearsListCtrl::FindByFRNum(const QString& text, bool bFill)
{
    if (!m_pSet || !m_pSet->IsOpen() || GetItemCount() == 0)
        return -1;
    return ReportFailures(DaoReport::Own, -1, [&] {
        // The search continues after the current record, so typing the same number again steps
        // through equal numbers. With no current record it starts at the first one.
        const int before = m_nCursor;
        if (before < 0)
            m_pSet->SetAbsolutePosition(0);
        const QString criterion = QStringLiteral("[FRNum] = ") + jet::quoteText(text);
        // When FindNext finds nothing, FindFirst searches from the top, which wraps around. If
        // both fail, the set goes back to the row it stood on.
        if (!m_pSet->FindNext(criterion) && !m_pSet->FindFirst(criterion)) {
            m_nCursor = -1;
            if (before >= 0)
                MoveTo(before);
            return -1;
        }
        const int row = m_pSet->GetAbsolutePosition();
        m_nCursor = row;
        SelectRow(row);
        emit varietyChosen(bFill);
        return row;
    });
}

void CYearsListCtrl::keyboardSearch(const QString& search)
{
    // Typed text is matched against FRNum. The base search is called only when nothing matched.
    if (FindByFRNum(search, true) < 0)
        QTableView::keyboardSearch(QString());
}

std::unique_ptr<CVarietiesSet> CYearsListCtrl::GetVarietyAt(int row)
{
    if (row < 0 || !MoveTo(row))
        return nullptr;
    // The result is built from the set while the set stands on the requested row.
    return std::make_unique<CVarietiesSet>(*m_pSet);
}

std::unique_ptr<CVarietiesSet> CYearsListCtrl::GetSelectedVariety()
{
    return GetVarietyAt(GetFirstSelectedRow());
}

int CYearsListCtrl::GetSelectedVarietyID(int* pVarietyId)
{
    // Gives -1 when nothing is selected or the row cannot be reached. The id is returned and also
    // written to pVarietyId when one is given.
    int id = -1;
    const int row = GetFirstSelectedRow();
    if (row >= 0 && MoveTo(row))
        id = m_pSet->m_VarietyID;
    if (pVarietyId)
        *pVarietyId = id;
    return id;
}

// ---------------------------------------------------------------- changes

bool CYearsListCtrl::DeleteSelectedVarieties()
{
    if (!m_pSet)
        return false;
    const QList<int> rows = GetSelectedRows();
    if (rows.isEmpty())
        return true;
    const int first = rows.first();
    QList<qint32> ids;
    // Ids are collected before anything is deleted because row positions change once the set is
    // reopened. A row that cannot be reached is left out.
    for (int row : rows) {
        if (MoveTo(row))
            ids.append(m_pSet->m_VarietyID);
    }
    if (!varietystatements::DeleteVarieties(m_context, ids))
        return false;
    // The same select and order are reopened, so the list keeps its sort.
    const QString sql = GetSQL() + u';';
    const int count = ReportFailures(
        DaoReport::Own, 0, [&] { return OpenSet(sql); }, [this] { ReleaseSet(); });
    m_pModel->SetItemCount(count);
    m_nCursor = -1;
    // For example, deleting rows 2 and 3 of 10 leaves 8 rows and selects row 2, the row that
    // followed them. Otherwise the last row is selected when at least two rows remain.
    if (first < count - 1)
        SelectRow(first);
    else if (count >= 2)
        SelectRow(count - 1);
    viewport()->update();
    // Returns false when reopening failed and the cleanup released the set.
    return m_pSet != nullptr;
}

void CYearsListCtrl::Requery()
{
    if (!m_pSet)
        return;
    // The selection is remembered by id, not by row, because the reopened set may place that
    // variety elsewhere.
    const qint32 selected = GetSelectedVarietyID();
    const QString sql = GetSQL() + u';';
    const int count = ReportFailures(
        DaoReport::Own, 0, [&] { return OpenSet(sql); }, [this] { ReleaseSet(); });
    m_pModel->SetItemCount(count);
    m_nCursor = -1;
    if (selected != -1)
        SelectVariety(selected);
}

bool CYearsListCtrl::SortByColumn(int column)
{
    CHeaderMgr* pColumns = Columns();
    if (!pColumns || !m_pSet)
        return false;
    const qint32 selected = GetSelectedVarietyID();
    CListHeaders headers(*pColumns);
    // A type list, meaning not a search list and a real type, sorts by the type's stored column
    // settings. Every other list sorts by its kind's settings.
    const bool byType = !m_bSearchList && m_nCurrentType != 0 && m_nCurrentType != -1;
    if (byType) {
        if (!headers.OnTypeHeaderClick(GetHeader(), m_nCurrentType, column))
            return false;
        m_strOrderBy = TypeOrderBy(m_nCurrentType);
    } else {
        if (!headers.OnHeaderClick(GetHeader(), m_nListKind, column))
            return false;
        m_strOrderBy = KindOrderBy(m_nListKind);
    }
    const QString sql = GetSQL() + u';';
    // An empty optional marks a failure, as distinct from a result of zero rows, so the set is
    // released only on failure.
    const std::optional<int> count = ReportFailures(DaoReport::Own, std::optional<int>(),
                                                    [&] { return std::optional<int>(OpenSet(sql)); });
    if (!count) {
        ReleaseSet();
        m_pModel->SetItemCount(0);
        return false;
    }
    m_pModel->SetItemCount(*count);
    m_nCursor = -1;
    if (selected != -1)
        SelectVariety(selected);
    return true;
}

// ---------------------------------------------------------------- editing

int CYearsListCtrl::LastReadableColumn() const
{
    return m_pModel->GetColumnCount() - 1;
}

CInPlaceEdit* CYearsListCtrl::EditCell(int row, int column)
{
    if (row < 0 || row >= GetItemCount() || column < 0 || column >= m_pModel->GetColumnCount())
        return nullptr;
    scrollTo(m_pModel->index(row, column));
    // A column narrower than 5 pixels gets no editor.
    if (columnWidth(column) < 5)
        return nullptr;
    const QRect cell = visualRect(m_pModel->index(row, column));
    // The editor is inset 4 pixels on the left and 3 on the right, then clipped to the viewport.
    // For example, a cell at x 20 with width 100 gives an editor at x 24 with width 93.
    QRect area(cell.left() + 4, cell.top(), cell.width() - 4 - 3, cell.height());
    area = area.intersected(viewport()->rect());
    if (area.isEmpty())
        return nullptr;
    auto* editor = new CInPlaceEdit(row, column, GetCellEditText(row, column), viewport(), this);
    editor->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    editor->setGeometry(area);
    connect(editor, &CInPlaceEdit::endEdit, this,
            [this, editor](int, int, const QString& text, bool cancelled) {
                // The row and column are read back from the editor itself, not from the signal's
                // arguments.
                OnEndEdit(editor, text, cancelled);
            });
    editor->show();
    editor->setFocus(Qt::OtherFocusReason);
    editor->selectAll();
    // The cell is remembered so that the move events in customEvent know where the next cell is.
    m_nEditRow = row;
    m_nEditColumn = column;
    m_pEditor = editor;
    return editor;
}

QString CYearsListCtrl::GetCellEditText(int row, int column)
{
    const int code = m_pModel->GetColumnCode(column);
    if (code < 0 || !MoveTo(row))
        return {};
    return m_pSet->GetFieldText(quint16(code));
}

void CYearsListCtrl::OnEndEdit(CInPlaceEdit* pEditor, const QString& text, bool bCancelled)
{
    // Nothing is written when the edit was cancelled, gave null text, or left the text unchanged.
    if (!bCancelled && !text.isNull() && text != pEditor->GetInitialText())
        WriteCellText(pEditor->GetItem(), pEditor->GetSubItem(), text);
}

bool CYearsListCtrl::WriteCellText(int row, int column, const QString& text)
{
    const int code = m_pModel->GetColumnCode(column);
    if (code < 0 || !MoveTo(row))
        return false;
    const qint32 varietyId = m_pSet->m_VarietyID;
    const bool written = ReportFailures(DaoReport::Own, false, [&] {
        // The write goes to the [Varieties] table itself, sought by primary key on the variety id,
        // not through the list's joined set.
        CDaoRecordset table(m_context.Database());
        table.Open(dbOpenTable, QStringLiteral("Varieties"));
        table.SetCurrentIndex(QStringLiteral("PrimaryKey"));
        COleVariant key(varietyId);
        if (!table.Seek(QStringLiteral("="), &key)) {
            table.Close();
            return false;
        }
        return m_pSet->WriteFieldText(table, quint16(code), text);
    });
    // A successful write reopens the set so the stored value shows, and Requery keeps the
    // selection by id.
    if (written)
        Requery();
    return written;
}

void CYearsListCtrl::customEvent(QEvent* event)
{
    if (event->type() != CCellEditEvent::EventType()) {
        QTableView::customEvent(event);
        return;
    }
    const auto* move = static_cast<CCellEditEvent*>(event);
    const int last = LastReadableColumn();
    switch (move->GetMessage()) {
    case WM_CELLEDIT_DOWN:
        EditCell(m_nEditRow + 1, m_nEditColumn);
        break;
    case WM_CELLEDIT_NEXT:
        // Stepping past the last column goes to column 0 of the next row. EditCell refuses rows
        // and columns out of range, so a move at an edge opens nothing.
        if (m_nEditColumn >= last)
            EditCell(m_nEditRow + 1, 0);
        else
            EditCell(m_nEditRow, m_nEditColumn + 1);
        break;
    case WM_CELLEDIT_PREV:
        EditCell(m_nEditRow, m_nEditColumn - 1);
        break;
    case WM_CELLEDIT_HOME:
        EditCell(m_nEditRow, 0);
        break;
    case WM_CELLEDIT_END:
        EditCell(m_nEditRow, last);
        break;
    case WM_CELLEDIT_ENTER:
        EditCell(m_nEditRow + 1, 0);
        break;
    default:
        // Up and F7 are not moves of this list.
        break;
    }
}

// ---------------------------------------------------------------- events

void CYearsListCtrl::mousePressEvent(QMouseEvent* event)
{
    // This is the row that was current before the click began. A double click edits only when its
    // row was already current before that click.
    m_nFocusRowBeforePress = currentIndex().isValid() ? currentIndex().row() : -1;
    QTableView::mousePressEvent(event);
}

void CYearsListCtrl::mouseDoubleClickEvent(QMouseEvent* event)
{
    const QModelIndex index = indexAt(event->position().toPoint());
    if (!index.isValid())
        return;
    if (index.row() == m_nFocusRowBeforePress && m_bEditLabels) {
        EditCell(index.row(), index.column());
        return;
    }
    SelectRow(index.row());
    // Recording the row means a later double click on the same row opens an editor.
    m_nFocusRowBeforePress = index.row();
}

void CYearsListCtrl::keyPressEvent(QKeyEvent* event)
{
    // The base class handles the key first, so keyboardMoved is emitted after the current row has
    // already moved.
    QTableView::keyPressEvent(event);
    switch (event->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        emit keyboardMoved();
        break;
    default:
        break;
    }
}

std::unique_ptr<QMenu> CYearsListCtrl::CreateContextMenu()
{
    auto menu = std::make_unique<QMenu>(this);
    struct Item
    {
        int id;
        const char* text;
        bool needsRows;
    };
    // The marketplace search stays enabled: with no rows it opens nothing.
    static const Item kItems[] = {
        {cmd::ID_EBAY_CURRENT, "Show Cu&rrent eBay (tm) Auctions...", true},
        {cmd::ID_EBAY_COMPLETED, "S&how Completed eBay (tm) Auctions...", true},
        {cmd::ID_EBAY_BOTH, "Show Current/Completed eBay (tm) Auctions...\tCtrl+Y", true},
        {cmd::ID_MARKETPLACE, "Search the Collectibles &Marketplace...", false},
        {cmd::ID_VIEW_IN_BROWSER, "&View in Browser...", true},
    };
    const bool bRows = HasSelection();
    for (const Item& item : kItems) {
        QAction* action = menu->addAction(QString::fromUtf8(item.text));
        action->setData(item.id);
        // An item that needs rows is disabled when nothing is selected.
        action->setEnabled(bRows || !item.needsRows);
    }
    return menu;
}

void CYearsListCtrl::RunContextCommand(int id)
{
    switch (id) {
    case cmd::ID_EBAY_CURRENT:
        SearchEbayForVarieties(*this, false);
        break;
    case cmd::ID_EBAY_COMPLETED:
        SearchEbayForVarieties(*this, true);
        break;
    case cmd::ID_EBAY_BOTH: {
        AuctionSearch search;
        // When no search can be built from the selection, nothing is opened and the cursor is left
        // as it is.
        if (!BuildVarietyAuctionSearch(*this, search))
            break;
        m_bothSearches.Open(search);
        break;
    }
    case cmd::ID_MARKETPLACE:
        SearchMarketplaceForSelection(*this);
        break;
    case cmd::ID_VIEW_IN_BROWSER:
        ViewSelectionInBrowser(*this, MakeCatalogRecordPage);
        break;
    default:
        // An unknown id returns without resetting the cursor or repainting.
        return;
    }
    // The searches moved the set behind the list's back.
    m_nCursor = -1;
    viewport()->update();
}

CDisplayRecord* CYearsListCtrl::GetSelectionRecordSet()
{
    // The selection helpers get no set when none is open.
    return m_pSet && m_pSet->IsOpen() ? m_pSet.get() : nullptr;
}

CCollectionFile* CYearsListCtrl::SelectionFile()
{
    return &m_context.File();
}

void CYearsListCtrl::SetSelectionRedraw(bool bRedraw)
{
    setUpdatesEnabled(bRedraw);
}

void CYearsListCtrl::contextMenuEvent(QContextMenuEvent* event)
{
    std::unique_ptr<QMenu> menu = CreateContextMenu();
    // exec blocks until the menu closes. The menu is freed when the unique_ptr goes out of scope.
    const QAction* chosen = menu->exec(event->globalPos());
    if (chosen)
        RunContextCommand(chosen->data().toInt());
    viewport()->update();
    event->accept();
}

void CYearsListCtrl::focusOutEvent(QFocusEvent* event)
{
    // The base class runs first. The widths are then saved under kKindCountrySeries whatever kind
    // this list shows.
    QTableView::focusOutEvent(event);
    // The widths the user dragged belong to the catalogue list's columns.
    if (CHeaderMgr* pColumns = Columns())
        CListHeaders(*pColumns).SaveColumnWidths(kKindCountrySeries, GetHeader());
}

CHeaderMgr* CYearsListCtrl::Columns() const
{
    return CCollectionModels::Of(m_context).Columns();
}
