// The plain side of a painted-list benchmark: a QTableView of the list's
// size, columns and widths whose model holds the list's texts and pictures,
// and the painting both sides are timed with (the viewport rendered into an
// image of its size, so that neither depends on the window being exposed).
#pragma once

#include <QAbstractTableModel>
#include <QImage>
#include <QList>
#include <QObject>
#include <QPixmap>
#include <QPointer>
#include <QStringList>

class QAbstractItemView;
class QTableView;
class QWidget;

namespace bench {

// A plain table model holding texts and pictures.
class PlainModel : public QAbstractTableModel
{
public:
    QStringList headers;
    QList<QStringList> texts;
    QList<QPixmap> pictures;
    int pictureColumn = -1;

    // Adds rows of texts (no pictures) to the end, as a model tells its view.
    void Append(const QList<QStringList>& rows);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
};

// Counts the paint events a widget takes.
class PaintCounter : public QObject
{
public:
    explicit PaintCounter(QWidget* widget);
    ~PaintCounter() override;
    int paints = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QWidget> m_widget;
};

// Copies the texts (and the picture column's pictures) of a list's first
// rows into model, read through the list's own model.
void CopyRows(QAbstractItemView* list, int rows, PlainModel* model);
// Shapes plain as list: font, size, row height, column widths, scroll modes,
// no grid, no row header, whole-row selection.
void ShapeLike(QTableView* plain, QTableView* list);

void PaintRows(QAbstractItemView* view, QImage* image);
// Scrolls a view a page at a time from its top, each page painted; answers
// milliseconds per painted row. paints counts the paint events the viewport
// took, to show that rows were really drawn.
double ScrollPages(QTableView* view, int pages, int* rowsPainted, int* paints);
// Paints the page shown count times; answers milliseconds per painted row.
double RepaintPage(QTableView* view, int count);

} // namespace bench
