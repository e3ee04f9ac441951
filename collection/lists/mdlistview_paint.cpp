// What a list paints: the text of a cell read from the display set on its
// row, the thumbnail of a row's picture, and the heights of the rows.
#include "collection/columns/headermgr.h"
#include "collection/lists/fillondemand.h"
#include "collection/lists/listpaint.h"
#include "collection/lists/mdlistview.h"
#include "collection/model/collectionmodels.h"
#include "data/context/appcontext.h"
#include "data/context/dataservices.h"
#include "data/file/collectionfile.h"
#include "data/pictures/pictures.h"
#include "data/records/displayrecord.h"
#include "data/session/guarded.h"
#include "data/values/money.h"
#include "platform/ui/icons.h"

#include <QHeaderView>
#include <QPainter>
#include <algorithm>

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
            const CFillOnDemand onDemand(m_pRecordSet);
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
            const CFillOnDemand onDemand(m_pRecordSet);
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

void CMDListView::ForgetThumbnailsOf(const QList<qint32>& ids)
{
    for (const qint32 id : ids)
        m_thumbnails.remove(id);
    // Which picture files exist is known no longer.
    m_pictureFiles.Clear();
    viewport()->update();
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
