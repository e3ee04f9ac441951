// A number column read as NULL leaves the layer's null marker in its bound
// member. Whatever shows such a member shows nothing for the marker (or the
// number a control must hold instead), never the marker's own value.
#pragma once

#include "platform/dao/daoconst.h"

#include <QString>
#include <QtGlobal>

namespace nullnumbers {

inline bool IsNull(qint32 value)
{
    return value == AFX_RFX_LONG_PSEUDO_NULL;
}

inline bool IsNull(qint16 value)
{
    return value == AFX_RFX_SHORT_PSEUDO_NULL;
}

// The number as text; empty for a null column.
inline QString Text(qint32 value)
{
    return IsNull(value) ? QString() : QString::number(value);
}

inline QString Text(qint16 value)
{
    return IsNull(value) ? QString() : QString::number(value);
}

// The number, or fallback for a null column.
inline qint32 ValueOr(qint32 value, qint32 fallback)
{
    return IsNull(value) ? fallback : value;
}

} // namespace nullnumbers
