/*
 * Implements one list column: a title read from the string table, a width kept within 16 bits, a
 * sort direction that toggles, and ORDER BY text built from the column's SQL expression.
 * AddWidthHeadingRow puts the column into a two-column width/heading table. The first cell of that
 * row stores the column's address as item data, and FromItemData turns that data back into the
 * column.
 */
#include "collection/columns/columninfo.h"

#include "res/strings.h"

#include <QTableWidget>
#include <QTableWidgetItem>
#include <algorithm>

IMPLEMENT_SERIAL(CColumnInfo, CObject, CColumnInfo::kSchema)

CColumnInfo::CColumnInfo() = default;

CColumnInfo::CColumnInfo(quint16 titleId, quint16 width, quint16 code, const QString& sqlExpression,
                         const QString& reportName, bool money, quint16 defaultDirection,
                         quint16 sortDirection)
    : m_titleId(titleId), m_width(width), m_code(code), m_sortDirection(sortDirection),
      m_defaultDirection(defaultDirection), m_format(money ? kMoneyFormat : 0),
      m_sqlExpression(sqlExpression), m_reportName(reportName)
{
}

CColumnInfo::CColumnInfo(const CColumnInfo& other) = default;
CColumnInfo& CColumnInfo::operator=(const CColumnInfo& other) = default;
CColumnInfo::~CColumnInfo() = default;

bool CColumnInfo::GetTitle(QString& title) const
{
    return LoadString(title, int(m_titleId));
}

QString CColumnInfo::GetTitle() const
{
    QString title;
    GetTitle(title);
    return title;
}

void CColumnInfo::AddToWidth(int delta)
{
    // The sum is clamped as an int before narrowing: width 10 with delta -30 gives 0, not the
    // wrapped 65516.
    m_width = quint16(std::clamp(int(m_width) + delta, 0, 0xFFFF));
}

void CColumnInfo::ToggleSortDirection()
{
    // SortNone also becomes ascending, so the first toggle of an unsorted column sorts it
    // ascending.
    m_sortDirection = m_sortDirection == SortAscending ? SortDescending : SortAscending;
}

QString CColumnInfo::GetOrderByTerm() const
{
    if (m_sqlExpression.isEmpty())
        return {};
    // Catalogue numbers are text; sorting on their value keeps 2 before 10.
    QString term = m_code == kFriedbergCode ? QStringLiteral("Val(") + m_sqlExpression + QLatin1Char(')')
                                            : m_sqlExpression;
    // Example: the expression X on the Friedberg column sorted descending gives "Val(X) DESC".
    if (m_sortDirection == SortDescending)
        term += QStringLiteral(" DESC");
    return term;
}

QString CColumnInfo::BuildOrderBy() const
{
    const QString term = GetOrderByTerm();
    return term.isEmpty() ? QString() : QStringLiteral(" ORDER BY ") + term;
}

int CColumnInfo::AddWidthHeadingRow(int position, QTableWidget* table)
{
    if (!table)
        return -1;
    if (table->columnCount() < 2)
        table->setColumnCount(2);
    // With 3 rows, position 1 inserts at row 1, while -1 or 5 appends at row 3.
    const int row = (position < 0 || position > table->rowCount()) ? table->rowCount() : position;
    table->insertRow(row);
    auto* widthItem = new QTableWidgetItem(QString::number(m_width));
    widthItem->setData(kItemDataRole, ItemData(this));
    table->setItem(row, 0, widthItem);
    table->setItem(row, 1, new QTableWidgetItem(GetTitle()));
    return row;
}

QVariant CColumnInfo::ItemData(CColumnInfo* column)
{
    // The address is stored as an integer, so the column must outlive every table row carrying it
    // for FromItemData to return a usable pointer.
    return QVariant::fromValue(reinterpret_cast<quintptr>(column));
}

CColumnInfo* CColumnInfo::FromItemData(const QVariant& data)
{
    // A cell without item data gives an invalid variant and therefore null.
    if (!data.isValid())
        return nullptr;
    return reinterpret_cast<CColumnInfo*>(data.value<quintptr>());
}
