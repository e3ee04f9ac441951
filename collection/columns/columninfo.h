#pragma once
// One column of a list: what the list header shows for it, how wide it is,
// whether the list sorts on it, and the SQL expression behind it.

#include "platform/archive/object.h"

#include <QString>
#include <QVariant>
#include <QtGlobal>
#include <array>

class QTableWidget;

class CColumnInfo : public CObject
{
    DECLARE_SERIAL(CColumnInfo)

public:
    // Schema number of the column records in the column-model file.
    static constexpr unsigned kSchema = 2017;
    // Sort states. The default direction of a column uses the same values.
    enum : quint16 { SortNone = 0, SortAscending = 1, SortDescending = 2 };
    // Format value of a money column (0 for every other column).
    static constexpr quint16 kMoneyFormat = 2;
    // Column code whose ORDER BY sorts on the numeric value ("FR#").
    static constexpr quint16 kFriedbergCode = 23;

    CColumnInfo();
    CColumnInfo(quint16 titleId, quint16 width, quint16 code, const QString& sqlExpression,
                const QString& reportName, bool money, quint16 defaultDirection = SortAscending,
                quint16 sortDirection = SortNone);
    CColumnInfo(const CColumnInfo& other);
    CColumnInfo& operator=(const CColumnInfo& other);
    ~CColumnInfo() override;

    quint16 GetTitleID() const { return m_titleId; }
    quint16 GetWidth() const { return m_width; }
    quint16 GetCode() const { return m_code; }
    quint16 GetSortDirection() const { return m_sortDirection; }
    quint16 GetDefaultSortDirection() const { return m_defaultDirection; }
    quint16 GetFormat() const { return m_format; }
    const QString& GetSqlExpression() const { return m_sqlExpression; }
    const QString& GetReportName() const { return m_reportName; }

    // The title text from the string table. False (and an empty text) when
    // the id names no string.
    bool GetTitle(QString& title) const;
    QString GetTitle() const;

    void SetSortDirection(quint16 direction) { m_sortDirection = direction; }
    void SetWidth(quint16 width) { m_width = width; }
    // Widens (or narrows, for a negative delta) the column; the width stays
    // within 0..65535 rather than wrapping.
    void AddToWidth(int delta);
    // Ascending becomes descending; any other state becomes ascending.
    void ToggleSortDirection();

    // "<expression>[ DESC]", the column's term of an ORDER BY list, or empty
    // when the column has no expression.
    QString GetOrderByTerm() const;
    // " ORDER BY " and the term, or empty when the column has no expression.
    QString BuildOrderBy() const;

    // The three 32-bit values the file layout carries; nothing interprets
    // them, they are only kept and written back.
    quint32 GetReserved(int i) const { return m_reserved.at(size_t(i)); }
    void SetReserved(int i, quint32 value) { m_reserved.at(size_t(i)) = value; }

    // Used when a loaded column's expression is replaced by a trusted one.
    void SetSqlExpression(const QString& expression) { m_sqlExpression = expression; }

    // Writes or reads the column's fields in the file's order.
    void Serialize(CArchive& ar) override;

    // Inserts a row into a two-column "Width"/"Heading" table at the position
    // (-1 or past the end: after the last row). The first cell carries the
    // column as item data (see ItemData). Returns the row's index.
    int AddWidthHeadingRow(int position, QTableWidget* table);

    // Item data of list rows that show a column: the column's address.
    static constexpr int kItemDataRole = Qt::UserRole;
    static QVariant ItemData(CColumnInfo* column);
    static CColumnInfo* FromItemData(const QVariant& data);

private:
    quint16 m_titleId = 0;
    quint16 m_width = 0;
    quint16 m_code = 0;
    quint16 m_sortDirection = SortNone;
    quint16 m_defaultDirection = SortAscending;
    quint16 m_format = 0;
    std::array<quint32, 3> m_reserved{};
    QString m_sqlExpression;
    QString m_reportName;
};
