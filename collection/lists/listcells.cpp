/*
 * Reads a list's cells from its display set. RowText and RowThumbnail first check that the list
 * can be read. They then put the display set on the row and read it through Text or Thumbnail
 * inside ReportFailures, which routes any failure to Failed. Text looks up a column code's field
 * once per set and statement and formats money or a variant. Thumbnails are cached by record id,
 * by source picture path, and rows are mapped to record ids, so a repaint of a known row reads
 * nothing. UseKind, ClearThumbnails and the Forget methods empty these caches when the kind, the
 * rows or the set change.
 */
#include "collection/lists/listcells.h"

#include "collection/lists/fillondemand.h"
#include "collection/lists/listrecordsets.h"
#include "data/pictures/image.h"
#include "data/pictures/pictures.h"
#include "data/records/displayrecord.h"
#include "data/session/guarded.h"
#include "data/values/money.h"
#include "platform/ui/icons.h"

#include <QFontMetrics>
#include <QPainter>
#include <algorithm>
#include <utility>

// Without rows m_pRows stays null, so RowText and RowThumbnail return nothing.
CListCells::CListCells(std::function<QString(int code)> expressionOf)
    : m_expressionOf(std::move(expressionOf))
{
}

CListCells::CListCells(std::function<QString(int code)> expressionOf, CListRecordSets& rows,
                       ListCellReads reads)
    : m_expressionOf(std::move(expressionOf)), m_pRows(&rows), m_reads(std::move(reads))
{
}

CDisplayRecord* CListCells::FilledSet() const
{
    // Only an open set is filled, but a closed one is still returned.
    CDisplayRecord* set = m_pRows ? m_pRows->Display() : nullptr;
    if (set && set->IsOpen())
        set->FillFields();
    return set;
}

void CListCells::Failed(const QString& description, const QString& fieldName)
{
    // The rows are forgotten on every failure, even one with no description; m_pRows is non-null
    // here because both callers checked it.
    m_pRows->ForgetRows();
    if (description.isEmpty() || !m_reads.failed)
        return;
    // With a field name the text reads "<field> -- <description>".
    m_reads.failed(fieldName.isEmpty() ? description : fieldName + QStringLiteral(" -- ") + description);
}

QString CListCells::RowText(int row, int code)
{
    if (!m_pRows || !m_pRows->Display() || (m_reads.busy && m_reads.busy()))
        return {};
    const int count = m_reads.count ? m_reads.count() : 0;
    if (count == 0)
        return {};
    // Declared outside the lambda so the failure handler sees the name Text set before it threw; a
    // failure while moving the set leaves it empty.
    QString name;
    return ReportFailures(
        DaoReport::Quiet, QString(),
        [&]() -> QString {
            const CFillOnDemand onDemand(m_pRows->Display());
            m_pRows->PutDisplayOn(row, false, count);
            // The picture of this row is then found without moving the set.
            if (m_bThumbnailsShown && !KnowsRow(row))
                RememberRow(row, m_pRows->Display()->GetID());
            return CurrentText(code, kCellTextSize, &name);
        },
        [&](const QString& description) { Failed(description, name); });
}

QString CListCells::CurrentText(int code, int size, QString* pFieldName)
{
    return Text(*m_pRows->Display(), code, size, pFieldName);
}

QImage CListCells::RowThumbnail(int row, int kind)
{
    if (!m_pRows || !m_pRows->Display() || !m_bThumbnailsShown || (m_reads.busy && m_reads.busy()))
        return {};
    UseKind(kind);
    // A row whose texts were read names its record: a repaint reads nothing.
    if (const std::optional<QImage> known = KnownThumbnail(row))
        return *known;
    return ReportFailures(
        DaoReport::Quiet, QImage(),
        [&] {
            const CFillOnDemand onDemand(m_pRows->Display());
            // Unlike RowText, a zero count is not checked first; it is passed on as is.
            m_pRows->PutDisplayOn(row, true, m_reads.count ? m_reads.count() : 0);
            return Thumbnail(*m_pRows->Display(), row);
        },
        [&](const QString& description) { Failed(description, QString()); });
}

// ClearThumbnails also forgets the known rows; UseKind then empties the caches again only when the
// kind differs.
void CListCells::ShowThumbnails(int kind)
{
    ClearThumbnails();
    UseKind(kind);
    m_bThumbnailsShown = true;
}

void CListCells::HideThumbnails()
{
    ClearThumbnails();
    m_bThumbnailsShown = false;
}

int CListCells::RowHeight(const QFontMetrics& metrics) const
{
    // E.g. height 16 and line spacing 17 give 22 for text alone; with thumbnails max(22, 34, 53) =
    // 53.
    const int text = metrics.height() + 6;
    if (!m_bThumbnailsShown)
        return text;
    // The cell's text is drawn one pixel in from each edge.
    return std::max({text, kThumbnailHeight + 4, 3 * metrics.lineSpacing() + 2});
}

QString CListCells::FieldNameOf(CDisplayRecord& set, int code) const
{
    QString name = set.GetFieldName(code);
    // expressionOf is asked only when the set has no field name for the code.
    if (name.isEmpty() && m_expressionOf)
        name = m_expressionOf(code);
    return name;
}

const CListCells::CellColumn& CListCells::CellColumnOf(CDisplayRecord& set, int code)
{
    // The columns follow the statement the set is open on.
    const QString sql = set.GetSQL();
    // The cache is keyed by the set's address and its SQL. Another set, or a requery on another
    // statement, empties it; ForgetSet clears the address so that the same set reopened also
    // starts afresh.
    if (m_cellColumnsSet != &set || m_cellColumnsSql != sql) {
        m_cellColumns.clear();
        m_cellColumnsSet = &set;
        m_cellColumnsSql = sql;
    }
    auto it = m_cellColumns.find(code);
    if (it != m_cellColumns.end())
        return *it;
    CellColumn column;
    column.name = FieldNameOf(set, code);
    // A nameless code keeps index -1 and no currency, and is cached like any other.
    if (!column.name.isEmpty()) {
        column.index = set.GetFieldIndex(column.name);
        if (column.index >= 0) {
            CDaoFieldInfo info;
            set.GetFieldInfo(column.index, info, AFX_DAO_PRIMARY_INFO);
            column.currency = info.m_nType == dbCurrency;
        }
    }
    // insert returns the stored copy; the reference stays valid only until m_cellColumns next
    // changes.
    return *m_cellColumns.insert(code, column);
}

QString CListCells::Text(CDisplayRecord& set, int code, int size, QString* pFieldName)
{
    // A closed set still gives the field name, so a caller can name the column.
    if (!set.IsOpen()) {
        if (pFieldName)
            *pFieldName = FieldNameOf(set, code);
        return {};
    }
    const CellColumn& column = CellColumnOf(set, code);
    if (pFieldName)
        *pFieldName = column.name;
    if (column.name.isEmpty()) {
        // Of the nameless codes only 71, 72 and 73 are read, as texts the set makes itself.
        if (code != 71 && code != 72 && code != 73)
            return {};
        // Cut to size - 1 characters: kCellTextSize 260 keeps 259.
        return set.GetFieldText(quint16(code)).left(size - 1);
    }
    COleVariant value;
    if (column.index >= 0) {
        set.GetFieldValue(column.index, value);
    } else {
        // A name the set does not have: the set reports it.
        set.GetFieldValue(column.name, value);
    }
    // Column 22 and a Null or Empty value skip the money notation and go through VariantToText.
    if (code != 22 && column.currency && !value.IsNull() && !value.IsEmpty()) {
        const Money money{COleCurrency(value)};
        return (m_moneyNotation ? money.Shown(Money::ZeroAsEmpty, *m_moneyNotation)
                                : money.Shown(Money::ZeroAsEmpty))
            .left(size - 1);
    }
    return VariantToText(value, size);
}

QStringList CListCells::ColumnsRead(CDisplayRecord& set, const QList<int>& codes) const
{
    QStringList names;
    for (const int code : codes) {
        const QString name = FieldNameOf(set, code);
        if (!name.isEmpty())
            names << name;
        else if (code == 71 || code == 72 || code == 73)
            return {};
    }
    return names;
}

// Only VT_BSTR is cut, and only when size is positive: size 5 and "abcdef" give "abcd". Any type
// not listed gives an empty text.
QString CListCells::VariantToText(const COleVariant& value, int size)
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
        // %f always gives six decimals, e.g. 2.5 shows as 2.500000.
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

std::optional<QImage> CListCells::KnownThumbnail(int row) const
{
    // Two lookups, row to record id and then id to thumbnail; either one missing gives nullopt,
    // and the caller reads the row.
    if (const std::optional<qint32> known = m_rowIds.Find(row)) {
        const auto it = m_thumbnails.constFind(*known);
        if (it != m_thumbnails.constEnd())
            return *it;
    }
    return std::nullopt;
}

QImage CListCells::Thumbnail(CDisplayRecord& set, int row)
{
    const qint32 id = set.GetID();
    // The row is remembered before anything else, so a later repaint of it finds the record even
    // when the thumbnail is made below.
    m_rowIds.Remember(row, id);
    const auto it = m_thumbnails.constFind(id);
    if (it != m_thumbnails.constEnd())
        return *it;
    QString path = set.GetImagePath(1);
    // A first picture that is empty or absent from the listed picture files falls back to the
    // no-image name; if that is not found either, the path becomes empty.
    if (path.isEmpty() || !m_pictureFiles.Exists(path)) {
        bool found = false;
        path = set.GetNoImageName(found, QString(), false);
        if (!found)
            path.clear();
    }
    // The empty path names the placeholder.
    if (const std::optional<QImage> shared = m_pictureThumbs.Find(path)) {
        // Records that share a picture share one thumbnail made once.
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
    // If even the icon is null, thumb stays a null image and is cached like that.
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
    // Cached by path, the empty one included, so the placeholder is made only once.
    m_pictureThumbs.Remember(path, thumb);
    RememberThumbnail(id, thumb);
    return thumb;
}

void CListCells::RememberThumbnail(qint32 id, const QImage& thumb)
{
    // No single entry is evicted: at 2000 the whole hash is emptied before the next insert.
    if (m_thumbnails.size() >= kMaxThumbnails)
        m_thumbnails.clear();
    m_thumbnails.insert(id, thumb);
}

void CListCells::UseKind(int kind)
{
    // The same kind keeps every cache.
    if (m_nThumbnailKind == kind)
        return;
    m_thumbnails.clear();
    m_pictureThumbs.Clear();
    m_pictureFiles.Clear();
    m_nThumbnailKind = kind;
}

void CListCells::ClearThumbnails()
{
    m_thumbnails.clear();
    m_pictureThumbs.Clear();
    m_pictureFiles.Clear();
    // Unlike UseKind, this also forgets which record each row showed.
    m_rowIds.Clear();
}

void CListCells::ForgetThumbnailsOf(const QList<qint32>& ids)
{
    for (const qint32 id : ids)
        m_thumbnails.remove(id);
    // The thumbnails cached by path are kept; only the listing of picture files is read again.
    m_pictureFiles.Clear();
}

void CListCells::ForgetRows()
{
    m_rowIds.Clear();
    m_cellColumns.clear();
    // Thumbnails by id are kept, since an id still names the same record's picture.
    m_pictureFiles.Clear();
}

void CListCells::ForgetSet()
{
    m_rowIds.Clear();
    m_cellColumns.clear();
    // Thumbnails are kept; only rows and columns go, and the cleared address forces the next
    // CellColumnOf to reset.
    m_cellColumnsSet = nullptr;
}
