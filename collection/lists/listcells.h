// What a list's cells show, read from its display set on the row the set
// stands on: a cell's text by its column code, the column's field looked up
// once for each statement the set is open on, and the thumbnail of a row's
// first picture, kept by record so that a repaint reads nothing. Given the
// list's rows (CListRecordSets), it also puts the display set on a painted
// row itself, under the one guard where painting meets the data layer.
#pragma once

#include "collection/lists/rowcache.h"
#include "data/values/money.h"
#include "platform/dao/dao.h"

#include <QHash>
#include <QImage>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class CDisplayRecord;
class CListRecordSets;
class QFontMetrics;

// What a list answers its cells besides its rows.
struct ListCellReads
{
    // How many rows the list shows.
    std::function<int()> count;
    // True while the file must not be read (the trash being emptied, the
    // file compacted): the cells show nothing meanwhile.
    std::function<bool()> busy;
    // A cell or picture that could not be read: the text to tell the user
    // (the field, then the description).
    std::function<void(const QString& text)> failed;
};

class CListCells
{
public:
    static constexpr int kThumbnailWidth = 56;
    static constexpr int kThumbnailHeight = 30;
    // Thumbnails kept; past this the cache starts empty again.
    static constexpr int kMaxThumbnails = 2000;
    // Buffer size the cells are read with.
    static constexpr int kCellTextSize = 260;

    // expressionOf: the SQL expression of a column code the set has no field
    // name for (empty: none).
    explicit CListCells(std::function<QString(int code)> expressionOf);
    // The cells of a list's rows: they put its display set on the row they
    // read.
    CListCells(std::function<QString(int code)> expressionOf, CListRecordSets& rows, ListCellReads reads);

    // ---- a list's rows (the second constructor; without rows these show
    // nothing)
    // The display set with every member of its current row filled; null
    // when there is none.
    CDisplayRecord* FilledSet() const;
    // The text of a column code at a row, as painted (kCellTextSize): nothing
    // while busy, for an empty list or without a display set. A failure shows
    // nothing: the sets' rows are forgotten (the next row is reached from the
    // first) and a database error is told once through failed.
    QString RowText(int row, int code);
    // The text of a column code on the row the display set stands on (see
    // Text). Throws what the set throws.
    QString CurrentText(int code, int size, QString* pFieldName = nullptr);
    // The thumbnail of a row of a list of kind (see Thumbnail); null while
    // thumbnails are not shown, while busy or without a display set. A row
    // whose texts were read answers without moving the set. A failure as in
    // RowText.
    QImage RowThumbnail(int row, int kind);
    // Thumbnails shown for a list of kind, or not: either way the kept ones
    // are forgotten.
    void ShowThumbnails(int kind);
    void HideThumbnails();
    bool ThumbnailsShown() const { return m_bThumbnailsShown; }
    // The height of a row in a font: one line of text, or with thumbnails
    // shown the picture or three whole lines of wrapped text, whichever is
    // taller.
    int RowHeight(const QFontMetrics& metrics) const;

    // Text of a field value cut to size - 1 characters when it is that long.
    static QString VariantToText(const COleVariant& value, int size);
    // The text of a column code on the set's current row, cut to size - 1
    // characters; the field's name goes to pFieldName. Money shows in the
    // user's notation, a zero as nothing (but column 22). A closed set shows
    // nothing. Throws what the set throws.
    QString Text(CDisplayRecord& set, int code, int size, QString* pFieldName = nullptr);
    // Money from now on in this notation instead of the locale's as each
    // cell is made (a run over many rows reads the locale once).
    void KeepMoneyNotation(MoneyNotation notation) { m_moneyNotation = std::move(notation); }
    // The columns Text reads for codes, by the set's names; empty when a
    // cell of them is made of the set's members (every column is read then).
    QStringList ColumnsRead(CDisplayRecord& set, const QList<int>& codes) const;
    // The index in the open set of the field a column code reads; -1 when
    // the set has none (a text the set makes itself).
    int FieldIndexOf(CDisplayRecord& set, int code) { return CellColumnOf(set, code).index; }

    // ---- rows and their thumbnails
    // The record a row whose texts were read showed.
    bool KnowsRow(int row) const { return m_rowIds.Contains(row); }
    void RememberRow(int row, qint32 id) { m_rowIds.Remember(row, id); }
    // The thumbnail made before for the record a known row showed.
    std::optional<QImage> KnownThumbnail(int row) const;
    // The thumbnail of the record the set stands on (shown at row): its
    // first picture, else the catalogue's, else the placeholder, fitted into
    // kThumbnailWidth x kThumbnailHeight. Throws what the set throws.
    QImage Thumbnail(CDisplayRecord& set, int row);
    // One cache per shown kind: a record id names a picture only within its
    // table. Another kind empties the thumbnails.
    void UseKind(int kind);
    // Every thumbnail and row forgotten (thumbnails on or off).
    void ClearThumbnails();
    // These records' pictures changed: their thumbnails are made again when
    // drawn, and the pictures folder is listed again.
    void ForgetThumbnailsOf(const QList<qint32>& ids);
    // The rows mean other records: what was read of them is forgotten, and
    // the pictures folder is listed again.
    void ForgetRows();
    // Another set, or the same reopened: its rows and columns are others.
    void ForgetSet();
    // How many thumbnails were made from picture files (or the placeholder).
    int ThumbnailsMade() const { return m_pictureThumbs.Made(); }

    // What a cell of a column code reads: the field's name, its index in the
    // set (-1: not there) and whether it holds money. Kept for one statement.
    struct CellColumn
    {
        QString name;
        int index = -1;
        bool currency = false;
    };
    const CellColumn& CellColumnOf(CDisplayRecord& set, int code);

private:
    // A row could not be read: the sets' rows forgotten, the failure told.
    void Failed(const QString& description, const QString& fieldName);
    QString FieldNameOf(CDisplayRecord& set, int code) const;
    void RememberThumbnail(qint32 id, const QImage& thumb);

    std::function<QString(int code)> m_expressionOf;
    CListRecordSets* m_pRows = nullptr;
    ListCellReads m_reads;
    bool m_bThumbnailsShown = false;
    std::optional<MoneyNotation> m_moneyNotation;
    QHash<int, CellColumn> m_cellColumns;
    const CDisplayRecord* m_cellColumnsSet = nullptr;
    QString m_cellColumnsSql;
    // The records of rows whose texts were read, while thumbnails are shown.
    CListRowIds m_rowIds;
    // Thumbnails of the shown kind, by record id; emptied when the kind changes.
    QHash<qint32, QImage> m_thumbnails;
    int m_nThumbnailKind = -1;
    // Thumbnails by source picture, emptied with m_thumbnails.
    CListPictureThumbnails m_pictureThumbs;
    CListPictureFiles m_pictureFiles;
};
