// COleVariant: the tagged value the DAO layer hands out for a field. vt says
// which public member holds the value; the other members stay zero/empty.
#pragma once

#include "platform/values/olecurrency.h"
#include "platform/values/oledatetime.h"

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <QtGlobal>

using VARTYPE = quint16;
using VARIANT_BOOL = qint16;

constexpr VARIANT_BOOL VARIANT_TRUE = -1;
constexpr VARIANT_BOOL VARIANT_FALSE = 0;

// Variant type codes, with their usual values.
constexpr VARTYPE VT_EMPTY = 0;
constexpr VARTYPE VT_NULL = 1;
constexpr VARTYPE VT_I2 = 2;
constexpr VARTYPE VT_I4 = 3;
constexpr VARTYPE VT_R4 = 4;
constexpr VARTYPE VT_R8 = 5;
constexpr VARTYPE VT_CY = 6;
constexpr VARTYPE VT_DATE = 7;
constexpr VARTYPE VT_BSTR = 8;
constexpr VARTYPE VT_DISPATCH = 9;
constexpr VARTYPE VT_ERROR = 10;
constexpr VARTYPE VT_BOOL = 11;
constexpr VARTYPE VT_VARIANT = 12;
constexpr VARTYPE VT_UNKNOWN = 13;
constexpr VARTYPE VT_DECIMAL = 14;
constexpr VARTYPE VT_I1 = 16;
constexpr VARTYPE VT_UI1 = 17;
constexpr VARTYPE VT_UI2 = 18;
constexpr VARTYPE VT_UI4 = 19;
constexpr VARTYPE VT_I8 = 20;
constexpr VARTYPE VT_UI8 = 21;
constexpr VARTYPE VT_INT = 22;
constexpr VARTYPE VT_UINT = 23;
constexpr VARTYPE VT_VOID = 24;
constexpr VARTYPE VT_HRESULT = 25;
constexpr VARTYPE VT_PTR = 26;
constexpr VARTYPE VT_SAFEARRAY = 27;
constexpr VARTYPE VT_CARRAY = 28;
constexpr VARTYPE VT_USERDEFINED = 29;
constexpr VARTYPE VT_LPSTR = 30;
constexpr VARTYPE VT_LPWSTR = 31;
constexpr VARTYPE VT_FILETIME = 64;
constexpr VARTYPE VT_BLOB = 65;
constexpr VARTYPE VT_STREAM = 66;
constexpr VARTYPE VT_STORAGE = 67;
constexpr VARTYPE VT_STREAMED_OBJECT = 68;
constexpr VARTYPE VT_STORED_OBJECT = 69;
constexpr VARTYPE VT_BLOB_OBJECT = 70;
constexpr VARTYPE VT_CF = 71;
constexpr VARTYPE VT_CLSID = 72;
constexpr VARTYPE VT_VECTOR = 0x1000;
constexpr VARTYPE VT_ARRAY = 0x2000;
constexpr VARTYPE VT_BYREF = 0x4000;
constexpr VARTYPE VT_TYPEMASK = 0x0FFF;
// Text fields arrive as VT_BSTRT in the DAO classes; here all text is wide.
constexpr VARTYPE VT_BSTRT = VT_BSTR;

class COleVariant
{
public:
    COleVariant() = default; // VT_EMPTY
    COleVariant(const COleVariant&) = default;
    COleVariant(COleVariant&&) noexcept = default;
    COleVariant& operator=(const COleVariant&) = default;
    COleVariant& operator=(COleVariant&&) noexcept = default;

    // VT_BSTR.
    COleVariant(const QString& strSrc);
    COleVariant(const char* lpszSrc);
    // VT_UI1.
    COleVariant(quint8 nSrc);
    // VT_I2, or VT_BOOL (nonzero is VARIANT_TRUE) when asked.
    COleVariant(qint16 nSrc, VARTYPE vtSrc = VT_I2);
    // VT_I4, VT_ERROR, or VT_BOOL (nonzero is VARIANT_TRUE) when asked.
    COleVariant(qint32 lSrc, VARTYPE vtSrc = VT_I4);
    // VT_I8.
    COleVariant(qint64 llSrc);
    // VT_BOOL.
    COleVariant(bool bSrc);
    // VT_R4, VT_R8.
    COleVariant(float fltSrc);
    COleVariant(double dblSrc);
    // VT_CY / VT_DATE holding m_cur / m_dt whatever the status, as the
    // framework does: a caller that means NULL sets VT_NULL itself.
    COleVariant(const COleCurrency& curSrc);
    COleVariant(const COleDateTime& dateSrc);
    // VT_ARRAY | VT_UI1: long binary data.
    COleVariant(const QByteArray& arrSrc);

    VARTYPE vt = VT_EMPTY;
    quint8 bVal = 0;                      // VT_UI1
    qint16 iVal = 0;                      // VT_I2
    qint32 lVal = 0;                      // VT_I4, VT_ERROR (the code)
    qint64 llVal = 0;                     // VT_I8
    float fltVal = 0.0f;                  // VT_R4
    double dblVal = 0.0;                  // VT_R8
    VARIANT_BOOL boolVal = VARIANT_FALSE; // VT_BOOL
    CY cyVal = 0;                         // VT_CY, ten-thousandths
    DATE date = 0.0;                      // VT_DATE, OLE serial
    QString bstrVal;                      // VT_BSTR
    QByteArray parray;                    // VT_ARRAY | VT_UI1

    // Back to VT_EMPTY.
    void Clear();
    // VT_NULL.
    void SetNull();
    bool IsNull() const { return vt == VT_NULL; }
    bool IsEmpty() const { return vt == VT_EMPTY; }

    // Assignments keep VT_BOOL (and VT_ERROR for qint32) when the variant
    // already has that type, as the framework's do; otherwise they set the
    // type of the source.
    COleVariant& operator=(const QString& strSrc);
    COleVariant& operator=(const char* lpszSrc);
    COleVariant& operator=(quint8 nSrc);
    COleVariant& operator=(qint16 nSrc);
    COleVariant& operator=(qint32 lSrc);
    COleVariant& operator=(qint64 llSrc);
    COleVariant& operator=(bool bSrc);
    COleVariant& operator=(float fltSrc);
    COleVariant& operator=(double dblSrc);
    COleVariant& operator=(const COleCurrency& curSrc);
    COleVariant& operator=(const COleDateTime& dateSrc);
    COleVariant& operator=(const QByteArray& arrSrc);

    // Converts this variant (or pSrc into this one) to vartype with the usual
    // coercions: numbers, currency, dates and booleans among themselves with
    // range checks (fractions round half to even); any of them to text in the
    // default locale (booleans "-1"/"0"); text to any of them by parsing
    // (booleans also from "True"/"False"/"Yes"/"No"/"On"/"Off"); VT_EMPTY reads as 0 or
    // "". VT_NULL converts only to VT_NULL/VT_EMPTY. On failure nothing
    // changes and the answer is false.
    bool ChangeType(VARTYPE vartype, const COleVariant* pSrc = nullptr);

    // Same type and same value (text compares case-sensitively).
    bool operator==(const COleVariant& other) const;
    bool operator!=(const COleVariant& other) const { return !(*this == other); }

    // VT_EMPTY <-> QVariant(), VT_NULL <-> a std::nullptr_t QVariant,
    // integers/floats/bool/text/bytes <-> their Qt types, VT_DATE <->
    // QDateTime (to the second), VT_CY <-> COleCurrency. fromQVariant also
    // takes QDate, COleDateTime, other integer types and a null QVariant of
    // any type (as VT_NULL); a null COleCurrency/COleDateTime gives VT_NULL,
    // an invalid one and any other type VT_ERROR.
    QVariant toQVariant() const;
    static COleVariant fromQVariant(const QVariant& value);

private:
    void reset(VARTYPE newType);
};
