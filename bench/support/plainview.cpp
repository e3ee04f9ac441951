/*
 * Builds and times a plain QTableView beside a program list. CopyRows fills a PlainModel from the
 * list's model, and ShapeLike gives the plain view the list's look. ScrollPages and RepaintPage
 * time painting through PaintRows, which renders the viewport into an image, while PaintCounter
 * counts the paint events the viewport takes.
 */
#include "bench/support/plainview.h"

#include "collection/columns/columnsets.h"
#include "collection/lists/listmodel.h"

#include <QEvent>
#include <QHeaderView>
#include <QScrollBar>
#include <QTableView>
#include <algorithm>
#include <chrono>

namespace bench {

namespace {

using Clock = std::chrono::steady_clock;

double Millis(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

} // namespace

int PlainModel::rowCount(const QModelIndex& parent) const
{
    // A flat table: a valid parent has no children.
    return parent.isValid() ? 0 : int(texts.size());
}

int PlainModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(headers.size());
}

QVariant PlainModel::data(const QModelIndex& index, int role) const
{
    if (role == Qt::DisplayRole)
        return texts.at(index.row()).at(index.column());
    if (role == Qt::DecorationRole && index.column() == pictureColumn)
        return pictures.at(index.row());
    return {};
}

void PlainModel::Append(const QList<QStringList>& rows)
{
    if (rows.isEmpty())
        return;
    // Appending 5 rows to 10 tells the view of rows 10 to 14.
    beginInsertRows({}, int(texts.size()), int(texts.size() + rows.size()) - 1);
    texts << rows;
    // Null pixmaps keep pictures as long as texts, since data reads both by row.
    pictures << QList<QPixmap>(rows.size());
    endInsertRows();
}

QVariant PlainModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return headers.value(section);
    return {};
}

PaintCounter::PaintCounter(QWidget* widget) : m_widget(widget)
{
    widget->installEventFilter(this);
}

PaintCounter::~PaintCounter()
{
    // The QPointer is null once the widget is gone, so a destroyed widget is not touched.
    if (m_widget)
        m_widget->removeEventFilter(this);
}

bool PaintCounter::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_widget && event->type() == QEvent::Paint)
        ++paints;
    // Answering false lets the paint event go on to the widget.
    return false;
}

void CopyRows(QAbstractItemView* list, int rows, PlainModel* model)
{
    QAbstractItemModel* source = list->model();
    const int columns = source->columnCount();
    // The rows asked for are clamped to the source's row count.
    rows = std::min(source->rowCount(), rows);
    for (int c = 0; c < columns; ++c) {
        model->headers << source->headerData(c, Qt::Horizontal).toString();
        // The column whose header code is kPictureColumnCode becomes the picture column; if
        // several have it, the last one does.
        if (source->headerData(c, Qt::Horizontal, CMDListModel::kCodeRole).toInt() == kPictureColumnCode)
            model->pictureColumn = c;
    }
    for (int r = 0; r < rows; ++r) {
        QStringList texts;
        for (int c = 0; c < columns; ++c)
            texts << source->data(source->index(r, c)).toString();
        model->texts << texts;
        // Rows get a null pixmap when there is no picture column, so pictures stays as long as
        // texts.
        model->pictures << (model->pictureColumn >= 0
                                ? source->data(source->index(r, model->pictureColumn), Qt::DecorationRole)
                                      .value<QPixmap>()
                                : QPixmap());
    }
}

void ShapeLike(QTableView* plain, QTableView* list)
{
    plain->setFont(list->font());
    plain->setShowGrid(false);
    plain->setWordWrap(false);
    plain->setSelectionBehavior(QAbstractItemView::SelectRows);
    plain->verticalHeader()->hide();
    plain->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    plain->verticalHeader()->setDefaultSectionSize(list->verticalHeader()->defaultSectionSize());
    // Widths are copied by column index, so plain needs its model set first; with no model, no
    // width is copied.
    const int columns = plain->model() ? plain->model()->columnCount() : 0;
    for (int c = 0; c < columns; ++c)
        plain->horizontalHeader()->resizeSection(c, list->horizontalHeader()->sectionSize(c));
    plain->setVerticalScrollMode(list->verticalScrollMode());
    plain->setHorizontalScrollMode(list->horizontalScrollMode());
    plain->resize(list->size());
}

void PaintRows(QAbstractItemView* view, QImage* image)
{
    // Filling first keeps the previous page's pixels out of the image.
    image->fill(Qt::white);
    view->viewport()->render(image);
}

double ScrollPages(QTableView* view, int pages, int* rowsPainted, int* paints)
{
    QScrollBar* bar = view->verticalScrollBar();
    const int rowHeight = std::max(1, view->verticalHeader()->defaultSectionSize());
    // With a viewport 600 high and rows 20 high, a page is 30 rows. The bar's step is 600 under
    // pixel scrolling and 30 items otherwise.
    const int pageRows = std::max(1, view->viewport()->height() / rowHeight);
    const int step =
        view->verticalScrollMode() == QAbstractItemView::ScrollPerPixel ? pageRows * rowHeight : pageRows;
    QImage image(view->viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    PaintCounter counter(view->viewport());
    bar->setValue(0);
    // The top page is painted once before the timing starts and before the count is taken, so only
    // the scrolled pages count.
    PaintRows(view, &image);
    const int before = counter.paints;
    int painted = 0;
    const auto t0 = Clock::now();
    // Scrolling stops at the bar's maximum. A last page counts pageRows rows even when only part
    // of it is new.
    for (int i = 0; i < pages && bar->value() < bar->maximum(); ++i) {
        bar->setValue(bar->value() + step);
        PaintRows(view, &image);
        painted += pageRows;
    }
    const double ms = Millis(Clock::now() - t0);
    *rowsPainted = painted;
    *paints = counter.paints - before;
    return painted > 0 ? ms / painted : -1;
}

double RepaintPage(QTableView* view, int count)
{
    QImage image(view->viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    const int pageRows =
        std::max(1, view->viewport()->height() / std::max(1, view->verticalHeader()->defaultSectionSize()));
    PaintRows(view, &image);
    const auto t0 = Clock::now();
    for (int i = 0; i < count; ++i)
        PaintRows(view, &image);
    // With count 10 and 30 rows a page, the time is divided by 300; the untimed first paint is
    // left out.
    return Millis(Clock::now() - t0) / (count * pageRows);
}

} // namespace bench
