// Record-field exchange: the members a record set binds with the DFX_ calls,
// filled from the current row and written back where they changed.
#include "platform/dao/daoconst.h"
#include "platform/dao/daoerrors.h"
#include "platform/dao/daoexception.h"
#include "platform/dao/daorecordsetimpl.h"

#include <algorithm>
#include <array>

using dao::NullVariant;

// Runs one pass of DoFieldExchange for an operation. BindField discards the old bindings and
// rebuilds them. Any other operation with no bindings returns without calling DoFieldExchange, so
// *result is left unset. Members a move left unfilled are filled first, except by Fixup and
// SetNull, which fill every member themselves.
void CDaoRecordset::RunExchange(unsigned operation, void* pv, bool flag, bool* result)
{
    if (operation == CDaoFieldExchange::BindField) {
        d->bindings.clear();
        d->fieldsPending = false;
    } else if (d->bindings.empty()) {
        return;
    } else if (d->fieldsPending && !d->fillingPart) {
        // Members a move left unfilled are filled before any other use.
        if (operation == CDaoFieldExchange::Fixup || operation == CDaoFieldExchange::SetNull)
            d->fieldsPending = false;
        else
            FillFields();
    }
    // A null pv means the operation applies to every member, for MarkNull and MarkDirty.
    CDaoFieldExchange fx(operation, this, pv, flag);
    DoFieldExchange(&fx);
    if (result)
        *result = fx.m_bResult;
}

namespace {

using Kind = CDaoFieldExchange::Kind;

// Long, Short, Single and Double read their pseudo-null sentinel back as Null, and Currency and
// DateTime do the same by their status. Text, Byte, Bool and Binary have no such check, so an
// empty string reads as an empty text, not as Null.
COleVariant MemberValue(Kind kind, void* pv)
{
    switch (kind) {
    case Kind::Text:
        return COleVariant(*static_cast<QString*>(pv));
    case Kind::Long: {
        const qint32 v = *static_cast<qint32*>(pv);
        return v == AFX_RFX_LONG_PSEUDO_NULL ? NullVariant() : COleVariant(v, VT_I4);
    }
    case Kind::Short: {
        const qint16 v = *static_cast<qint16*>(pv);
        return v == AFX_RFX_SHORT_PSEUDO_NULL ? NullVariant() : COleVariant(v, VT_I2);
    }
    case Kind::Byte:
        return COleVariant(*static_cast<quint8*>(pv));
    case Kind::Bool:
        return COleVariant(*static_cast<bool*>(pv));
    case Kind::Single: {
        const float v = *static_cast<float*>(pv);
        return v == AFX_RFX_SINGLE_PSEUDO_NULL ? NullVariant() : COleVariant(v);
    }
    case Kind::Double: {
        const double v = *static_cast<double*>(pv);
        return v == AFX_RFX_DOUBLE_PSEUDO_NULL ? NullVariant() : COleVariant(v);
    }
    case Kind::Currency: {
        const auto& v = *static_cast<COleCurrency*>(pv);
        return v.GetStatus() == COleCurrency::valid ? COleVariant(v) : NullVariant();
    }
    case Kind::DateTime: {
        const auto& v = *static_cast<COleDateTime*>(pv);
        return v.GetStatus() == COleDateTime::valid ? COleVariant(v) : NullVariant();
    }
    case Kind::Binary:
        return COleVariant(*static_cast<QByteArray*>(pv));
    }
    return NullVariant();
}

// Text, Binary and Bool are left as empty or false values, which MemberValue reads back as values.
// That is why a binding's isNull flag is kept beside the member.
void SetMemberNull(Kind kind, void* pv)
{
    switch (kind) {
    case Kind::Text:
        static_cast<QString*>(pv)->clear();
        break;
    case Kind::Long:
        *static_cast<qint32*>(pv) = AFX_RFX_LONG_PSEUDO_NULL;
        break;
    case Kind::Short:
        *static_cast<qint16*>(pv) = AFX_RFX_SHORT_PSEUDO_NULL;
        break;
    case Kind::Byte:
        *static_cast<quint8*>(pv) = AFX_RFX_BYTE_PSEUDO_NULL;
        break;
    case Kind::Bool:
        *static_cast<bool*>(pv) = false;
        break;
    case Kind::Single:
        *static_cast<float*>(pv) = AFX_RFX_SINGLE_PSEUDO_NULL;
        break;
    case Kind::Double:
        *static_cast<double*>(pv) = AFX_RFX_DOUBLE_PSEUDO_NULL;
        break;
    case Kind::Currency: {
        auto* c = static_cast<COleCurrency*>(pv);
        // The value is zeroed as well as marked null, so the member holds no leftover amount.
        c->m_cur = 0;
        c->SetStatus(COleCurrency::null);
        break;
    }
    case Kind::DateTime: {
        auto* t = static_cast<COleDateTime*>(pv);
        t->m_dt = 0;
        t->SetStatus(COleDateTime::null);
        break;
    }
    case Kind::Binary:
        static_cast<QByteArray*>(pv)->clear();
        break;
    }
}

// A variant already of type vt is returned unchanged; any other is converted with ChangeType, and
// a failed conversion raises 3421.
COleVariant As(const COleVariant& v, VARTYPE vt)
{
    if (v.vt == vt)
        return v;
    COleVariant out;
    if (!out.ChangeType(vt, &v))
        dao::ThrowDaoError(3421);
    return out;
}

void SetMember(Kind kind, void* pv, const COleVariant& v)
{
    // Both a Null and an Empty variant take the member's null form.
    if (v.vt == VT_NULL || v.vt == VT_EMPTY) {
        SetMemberNull(kind, pv);
        return;
    }
    switch (kind) {
    case Kind::Text:
        *static_cast<QString*>(pv) = As(v, VT_BSTR).bstrVal;
        break;
    case Kind::Long:
        *static_cast<qint32*>(pv) = As(v, VT_I4).lVal;
        break;
    case Kind::Short:
        *static_cast<qint16*>(pv) = As(v, VT_I2).iVal;
        break;
    case Kind::Byte:
        *static_cast<quint8*>(pv) = As(v, VT_UI1).bVal;
        break;
    case Kind::Bool:
        *static_cast<bool*>(pv) = As(v, VT_BOOL).boolVal != 0;
        break;
    case Kind::Single:
        *static_cast<float*>(pv) = As(v, VT_R4).fltVal;
        break;
    case Kind::Double:
        *static_cast<double*>(pv) = As(v, VT_R8).dblVal;
        break;
    case Kind::Currency: {
        auto* c = static_cast<COleCurrency*>(pv);
        c->m_cur = As(v, VT_CY).cyVal;
        c->SetStatus(COleCurrency::valid);
        break;
    }
    case Kind::DateTime: {
        auto* t = static_cast<COleDateTime*>(pv);
        t->m_dt = As(v, VT_DATE).date;
        t->SetStatus(COleDateTime::valid);
        break;
    }
    case Kind::Binary:
        *static_cast<QByteArray*>(pv) = v.vt == (VT_ARRAY | VT_UI1) ? v.parray : v.bstrVal.toUtf8();
        break;
    }
}

} // namespace

// This is a fast path for up to kMost members. It returns false when there are more than kMost
// members, or when any member is unbound or Binary, so the caller falls back to a full exchange.
// Every member is looked up before any is written, so false leaves all of them untouched. loaded
// false sets them all null.
bool CDaoRecordset::FillBoundMembers(std::initializer_list<const void*> members, bool loaded)
{
    // A reader of many rows asks for two or three members at each row; an
    // exchange would walk every bound column to find them.
    constexpr size_t kMost = 8;
    // A fixed array avoids an allocation on every row.
    std::array<dao::FieldBinding*, kMost> found{};
    if (members.size() > kMost)
        return false;
    size_t n = 0;
    for (const void* member : members) {
        const auto it = std::find_if(d->bindings.begin(), d->bindings.end(),
                                     [member](const dao::FieldBinding& b) { return b.pv == member; });
        // A member not found here: the set object was copied, or it is not
        // bound; the exchange finds it.
        if (it == d->bindings.end() || it->kind == Kind::Binary)
            return false;
        found[n++] = &*it;
    }
    for (size_t k = 0; k < n; ++k) {
        dao::FieldBinding& b = *found[k];
        if (loaded) {
            const COleVariant& v = d->Value(b.column);
            SetMember(b.kind, b.pv, v);
            // As in Fixup, isNull is taken from the column's value.
            b.isNull = v.vt == VT_NULL || v.vt == VT_EMPTY;
        } else {
            SetMemberNull(b.kind, b.pv);
            b.isNull = true;
        }
        // A fill clears dirty, as Fixup does.
        b.dirty = false;
    }
    return true;
}

CDaoFieldExchange::CDaoFieldExchange(unsigned nOperation, CDaoRecordset* prs, void* pvField, bool bFlag)
    : m_nOperation(nOperation), m_prs(prs), m_pvField(pvField), m_bFlag(bFlag)
{
}

// This is called once for each DFX_ call, in DoFieldExchange order. m_nNext pairs the call with
// the binding made at the same position during BindField, so DoFieldExchange must make its DFX_
// calls in the same order every time. Calls whose field type is not outputColumn return before the
// index advances.
void CDaoFieldExchange::Exchange(const QString& name, void* value, Kind kind, unsigned dwBindOptions)
{
    if (!IsValidOperation())
        return;
    CDaoRecordset::Impl& s = *m_prs->d;
    const int index = m_nNext++;
    if (m_nOperation == BindField) {
        dao::FieldBinding b;
        b.pv = value;
        b.kind = kind;
        // A column name that cannot be found raises 3265, with the name appended in parentheses
        // after the standard text.
        b.column = s.FindColumn(name);
        if (b.column < 0)
            dao::ThrowDaoError(3265, dao::ErrorDescription(3265) + QLatin1String(" (") + name + u')');
        // Caching is on only when the bind options ask for it; the DFX_ defaults include
        // AFX_DAO_ENABLE_FIELD_CACHE.
        b.cache = (dwBindOptions & AFX_DAO_ENABLE_FIELD_CACHE) != 0;
        s.bindings.push_back(b);
        return;
    }
    // DFX_ calls beyond the bound count are ignored.
    if (index >= int(s.bindings.size()))
        return;
    dao::FieldBinding& b = s.bindings[size_t(index)];
    if (b.pv != value)
        b.pv = value; // the member moved (a copied set object): follow it
    // A null m_pvField targets every member.
    const bool mine = m_pvField == nullptr || m_pvField == value;
    // During a partial fill, only members listed in fillOnly are touched; the others keep their
    // old contents.
    if ((m_nOperation == Fixup || m_nOperation == SetNull) && s.fillingPart &&
        std::find(s.fillOnly.begin(), s.fillOnly.end(), value) == s.fillOnly.end())
        return;
    switch (m_nOperation) {
    case Fixup: {
        const COleVariant& v = s.Value(b.column);
        SetMember(kind, value, v);
        b.isNull = v.vt == VT_NULL || v.vt == VT_EMPTY;
        b.dirty = false;
        break;
    }
    case SetNull:
        SetMemberNull(kind, value);
        b.isNull = true;
        b.dirty = false;
        break;
    case MarkCache:
        // Only caching fields take a snapshot. The others get an empty variant, so StoreChanged
        // writes them only when they are dirty.
        b.cached = b.cache ? MemberValue(kind, value) : COleVariant();
        b.dirty = false;
        break;
    case StoreChanged: {
        COleVariant now = MemberValue(kind, value);
        // For example, a cached Long snapshot of 5 that is now 7 counts as changed, even though it
        // was never marked dirty.
        const bool changed = b.dirty || (b.cache && !(now == b.cached));
        if (!changed)
            break;
        // A member marked null by SetFieldNull writes Null, not its current contents; for a Text
        // member those contents would be an empty string.
        if (b.dirty && b.isNull)
            now = NullVariant();
        // Bound columns of a joined table are shown, not written.
        if (s.columns.at(b.column).updatable) {
            s.edit[b.column] = dao::ForColumn(now, s.columns.at(b.column));
            s.dirty[b.column] = true;
        }
        break;
    }
    case MarkNull:
        // A true flag marks the member null and clears it; a false flag clears the null mark and
        // leaves the member's value. Both mark it dirty.
        if (mine) {
            b.isNull = m_bFlag;
            b.dirty = true;
            if (m_bFlag)
                SetMemberNull(kind, value);
        }
        break;
    case MarkDirty:
        if (mine)
            b.dirty = m_bFlag;
        break;
    case QueryNull:
        // A query needs the exact member; with a null m_pvField, m_bResult stays false.
        if (m_pvField == value)
            m_bResult = b.isNull;
        break;
    case QueryDirty:
        if (m_pvField == value)
            m_bResult = b.dirty;
        break;
    default:
        break;
    }
}

// Each DFX_ function passes the member's address and its kind. The kind decides how the untyped
// pointer is cast in MemberValue, SetMember and SetMemberNull, so it must match the member's real
// type.
void DFX_Text(CDaoFieldExchange* pFX, const QString& lpszName, QString& value, int, unsigned dwBindOptions)
{
    pFX->Exchange(lpszName, &value, Kind::Text, dwBindOptions);
}
void DFX_Long(CDaoFieldExchange* pFX, const QString& lpszName, qint32& value, unsigned dwBindOptions)
{
    pFX->Exchange(lpszName, &value, Kind::Long, dwBindOptions);
}
void DFX_Bool(CDaoFieldExchange* pFX, const QString& lpszName, bool& value, unsigned dwBindOptions)
{
    pFX->Exchange(lpszName, &value, Kind::Bool, dwBindOptions);
}
void DFX_Currency(CDaoFieldExchange* pFX, const QString& lpszName, COleCurrency& value,
                  unsigned dwBindOptions)
{
    pFX->Exchange(lpszName, &value, Kind::Currency, dwBindOptions);
}
void DFX_DateTime(CDaoFieldExchange* pFX, const QString& lpszName, COleDateTime& value,
                  unsigned dwBindOptions)
{
    pFX->Exchange(lpszName, &value, Kind::DateTime, dwBindOptions);
}
