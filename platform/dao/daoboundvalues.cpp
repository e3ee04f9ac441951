/*
 * Turns QVariant values into bound statement parameters: BindVariant picks the SQLite binding from
 * the value's type, BindValues places a list at ?(base + 1) onward, and CheckValueCount refuses a
 * list whose length differs from the expected count.
 */
#include "platform/dao/daoboundvalues.h"

#include "platform/dao/daoconnection.h"
#include "platform/dao/daoexception.h"
#include "platform/dao/daorecordsetimpl.h"
#include "platform/dao/daovalue.h"

#include <QString>
#include <QStringList>

namespace dao {

void BindVariant(Statement& st, int index, const QVariant& value)
{
    // A null QVariant of any type binds as Null before its type is looked at.
    if (value.isNull()) {
        st.BindNull(index);
        return;
    }
    switch (value.typeId()) {
    case QMetaType::Bool:
        st.BindInt64(index, YesNoStorage(value.toBool()));
        break;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::LongLong:
        st.BindInt64(index, value.toLongLong());
        break;
    case QMetaType::Double:
    case QMetaType::Float:
        st.BindDouble(index, value.toDouble());
        break;
    case QMetaType::QByteArray:
        st.BindBlob(index, value.toByteArray());
        break;
    // Every other type, dates and strings included, binds as its toString() text.
    default:
        st.BindText(index, value.toString());
        break;
    }
}

void BindValues(Statement& st, const QList<QVariant>& values, int base)
{
    const int highest = st.ParameterCount();
    // The highest parameter number caps the loop: base 1000, three values, highest ?1002 binds
    // ?1001 and ?1002 and drops the third.
    for (qsizetype i = 0; i < values.size() && base + 1 + int(i) <= highest; ++i)
        BindVariant(st, base + 1 + int(i), values.at(i));
}

void CheckValueCount(int expected, qsizetype given)
{
    if (given < expected)
        ThrowDaoError(3061, QStringList{QString::number(expected)});
    if (given > expected)
        ThrowDaoError(3061,
                      QStringLiteral("Too many parameters. Expected %1, given %2.").arg(expected).arg(given));
}

} // namespace dao

void CDaoRecordset::Impl::BindValues(dao::Statement& st) const
{
    // The record set's values start at ?1001, above its own row-key placeholders.
    dao::BindValues(st, values, dao::kValueBase);
}
