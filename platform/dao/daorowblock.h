// Rows of a dynaset read a block at a time. A list paints its rows one after
// the other; reading each row by its key costs a statement step per row,
// while the rows of a block of positions come with one statement over their
// keys. The block is taken again when the connection wrote anything since it
// was read, so no row is older than the last change made through the file's
// connection.
#pragma once

#include "platform/dao/daoconnection.h"
#include "platform/values/olevariant.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

// An option of CDaoRecordset::Open: a dynaset opened with it reads its rows
// a block at a time (a list that paints them); without it each row alone.
inline constexpr int dbReadRowsInBlocks = 0x4000;

namespace dao {

class RowBlock
{
public:
    // Rows read together by a set opened with dbReadRowsInBlocks: a page of
    // a list and more, so scrolling reads a block every few pages.
    static constexpr int kRows = 32;
    // Rows at most in one block.
    static constexpr int kMaxRows = 256;

    // Rows read together; 0 (the default) reads each row alone.
    int Size() const { return m_size; }
    void SetSize(int rows);
    // Forgets the rows read (new keys, closed set).
    void Clear();

    // The columns the rows are wanted with, by their indexes among the set's
    // columnCount columns, ascending; empty: every column. A table that shows
    // two columns of a row of seventy has SQLite work out and hand over only
    // those. Rows read with fewer columns than wanted are not found.
    void SetColumns(std::vector<int> columns);
    const std::vector<int>& Columns() const { return m_columns; }
    // The columns the rows of the block read carry, as above.
    const std::vector<int>& HeldColumns() const { return m_held; }

    // The statement text of a block: the key expressions, then the columns
    // wanted, of the rows whose key keyExprs[lead] is one of Size() bound
    // values; columnsSql gives the set's columnCount columns.
    QString Sql(const QStringList& keyExprs, int lead, const QString& columnsSql, const QString& from,
                int columnCount) const;

    // The row at slot (its HeldColumns() values) when the block holds it
    // with the columns wanted and the connection, which has made changes in
    // all, made none since the block was read.
    const QList<COleVariant>* Find(qsizetype slot, qint64 changes) const;

    // The slots of the block that holds slot, in a set of count slots:
    // blocks start at multiples of Size(), so painting upwards or downwards
    // reads each block once.
    struct Range
    {
        qsizetype first = 0;
        qsizetype end = 0;
    };
    Range RangeOf(qsizetype slot, qsizetype count) const;

    // Starts a new block at first, read when the connection had made changes.
    void Begin(qsizetype first, qint64 changes);
    // Keeps the row read for slot of the block begun.
    void Keep(qsizetype slot, QList<COleVariant> row);

    // The statement reused for every block of one open set with the
    // columns wanted now; one for every column and one for a choice of
    // them, so a table printed page by page between paints prepares each once.
    Statement& BlockStatement() { return m_columns.empty() ? m_st : m_partSt; }
    void SetStatement(Statement st) { BlockStatement() = std::move(st); }

private:
    int m_size = 0;
    Statement m_st;
    Statement m_partSt;
    std::vector<int> m_columns;
    std::vector<int> m_partColumns;
    std::vector<int> m_held;
    qsizetype m_first = -1;
    qint64 m_changes = -1;
    std::vector<std::optional<QList<COleVariant>>> m_rows;
};

} // namespace dao
