// What a list's cells show, read from its display set on the row the set
// stands on: a cell's text by its column code, the column's field looked up
// once for each statement the set is open on, and the thumbnail of a row's
// first picture, kept by record so that a repaint reads nothing. The list
// puts the set on the row; this reads it.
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
    QString FieldNameOf(CDisplayRecord& set, int code) const;
    void RememberThumbnail(qint32 id, const QImage& thumb);

    std::function<QString(int code)> m_expressionOf;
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
