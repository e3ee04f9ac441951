// What a list paints: the display set put on a row for the cells
// (collection/lists/listcells reads them), and the heights of the rows.
#include "collection/lists/fillondemand.h"
#include "collection/lists/listpaint.h"
#include "collection/lists/mdlistview.h"
#include "data/context/appcontext.h"
#include "data/context/dataservices.h"
#include "data/file/collectionfile.h"
#include "data/records/displayrecord.h"
#include "data/session/guarded.h"

#include <QHeaderView>
#include <algorithm>

CDisplayRecord* CMDListView::GetRecordSet() const
{
    if (m_sets.Display() && m_sets.Display()->IsOpen())
        m_sets.Display()->FillFields();
    return m_sets.Display();
}

void CMDListView::OnPaintError(const QString& description, const QString& fieldName)
{
    m_sets.ForgetRows();
    if (description.isEmpty())
        return;
    ShowStatusText(fieldName.isEmpty() ? description : fieldName + QStringLiteral(" -- ") + description);
}

QString CMDListView::GetCellText(int row, int code)
{
    if (!m_sets.Display() || m_context.DataServices().IsEmptyingTrash() || m_context.File().IsCompacting() ||
        GetItemCount() == 0)
        return {};
    QString name;
    return ReportFailures(
        DaoReport::Quiet, QString(),
        [&]() -> QString {
            const CFillOnDemand onDemand(m_sets.Display());
            m_sets.PutDisplayOn(row, false, GetItemCount());
            // The picture of this row is then found without moving the set.
            if (m_bThumbnails && !m_cells.KnowsRow(row))
                m_cells.RememberRow(row, m_sets.Display()->GetID());
            return CurrentCellText(code, kCellTextSize, &name);
        },
        [&](const QString& description) { OnPaintError(description, name); });
}

QString CMDListView::CurrentCellText(int code, int size, QString* pFieldName)
{
    return m_cells.Text(*m_sets.Display(), code, size, pFieldName);
}

QImage CMDListView::GetCellImage(int row)
{
    if (!m_sets.Display() || !m_bThumbnails || m_context.DataServices().IsEmptyingTrash() ||
        m_context.File().IsCompacting())
        return {};
    m_cells.UseKind(m_nListKind);
    // A row whose texts were read names its record: a repaint reads nothing.
    if (const std::optional<QImage> known = m_cells.KnownThumbnail(row))
        return *known;
    return ReportFailures(
        DaoReport::Quiet, QImage(),
        [&] {
            const CFillOnDemand onDemand(m_sets.Display());
            m_sets.PutDisplayOn(row, true, GetItemCount());
            return m_cells.Thumbnail(*m_sets.Display(), row);
        },
        [&](const QString& description) { OnPaintError(description, QString()); });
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
    m_cells.ClearThumbnails();
    m_cells.UseKind(m_nListKind);
    m_bThumbnails = true;
    setItemDelegate(m_pPaintDelegate);
    // The pictures are drawn at their own size, not shrunk to an icon.
    setIconSize(QSize(kThumbnailWidth, kThumbnailHeight));
    verticalHeader()->setDefaultSectionSize(ThumbnailRowHeight());
    m_pModel->InvalidateRows();
}

void CMDListView::ForgetThumbnailsOf(const QList<qint32>& ids)
{
    m_cells.ForgetThumbnailsOf(ids);
    viewport()->update();
}

void CMDListView::RemoveThumbnails()
{
    m_cells.ClearThumbnails();
    m_bThumbnails = false;
    setItemDelegate(m_pPlainDelegate);
    setIconSize(QSize());
    verticalHeader()->setDefaultSectionSize(TextRowHeight());
    m_pModel->InvalidateRows();
}
