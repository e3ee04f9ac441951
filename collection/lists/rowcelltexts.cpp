#include "collection/lists/rowcelltexts.h"

#include "collection/columns/headermgr.h"
#include "collection/lists/mdlistview.h"
#include "data/records/displayrecord.h"
#include "data/values/money.h"

namespace {

// The codes whose text the set makes itself, not one column.
bool IsMadeBySet(int code)
{
    return code == 71 || code == 72 || code == 73;
}

} // namespace

CRowCellTexts::CRowCellTexts(CDisplayRecord& set, const CHeaderMgr* pColumns, const QList<int>& codes)
{
    for (const int code : codes) {
        Column column;
        column.name = set.GetFieldName(code);
        if (column.name.isEmpty() && pColumns)
            column.name = pColumns->FindSqlExpression(code);
        m_columns.insert(code, column);
    }
}

QString CRowCellTexts::Text(CDisplayRecord& set, int code, int size)
{
    if (m_pIndexedOn != &set) {
        for (Column& column : m_columns) {
            column.index = column.name.isEmpty() ? -1 : set.GetFieldIndex(column.name);
            column.currency = false;
            if (column.index >= 0) {
                CDaoFieldInfo info;
                set.GetFieldInfo(column.index, info, AFX_DAO_PRIMARY_INFO);
                column.currency = info.m_nType == dbCurrency;
            }
        }
        m_pIndexedOn = &set;
    }
    const Column column = m_columns.value(code);
    if (column.name.isEmpty())
        return IsMadeBySet(code) ? set.GetFieldText(quint16(code)).left(size - 1) : QString();
    COleVariant value;
    if (column.index >= 0)
        set.GetFieldValue(column.index, value);
    else
        set.GetFieldValue(column.name, value); // a name the set does not have: the set reports it
    if (code != 22 && column.currency && !value.IsNull() && !value.IsEmpty())
        return Money(COleCurrency(value)).Shown(Money::ZeroAsEmpty).left(size - 1);
    return CMDListView::VariantToText(value, size);
}
