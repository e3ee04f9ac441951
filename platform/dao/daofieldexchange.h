// Record-field exchange: a record set's DoFieldExchange binds member
// variables to result columns BY NAME ("[Date Purchased]") with the DFX_
// calls; the layer then fills the members on every move and, on Update,
// writes back the bound fields whose value changed (the field cache).
#pragma once

#include "platform/dao/daoconst.h"
#include "platform/values/olecurrency.h"
#include "platform/values/oledatetime.h"

#include <QByteArray>
#include <QString>

class CDaoRecordset;

inline constexpr int AFX_DAO_TEXT_DEFAULT_SIZE = 255;

// The value a bound Single or Double member holds when its column is NULL.
inline constexpr float AFX_RFX_SINGLE_PSEUDO_NULL = -9.123e19f;
inline constexpr double AFX_RFX_DOUBLE_PSEUDO_NULL = -9.123e19;

class CDaoFieldExchange
{
public:
    enum FieldType { none = 0, outputColumn = 1, param = 2 };
    enum Operation {
        BindField,    // resolve the bound names against the result columns
        Fixup,        // members <- current record
        SetNull,      // members <- null (no current record)
        MarkCache,    // field cache <- members (before Edit/AddNew changes)
        StoreChanged, // changed members -> the record being edited
        MarkNull,     // SetFieldNull on one member (or all)
        MarkDirty,    // SetFieldDirty on one member (or all)
        QueryNull,    // IsFieldNull on one member
        QueryDirty,   // IsFieldDirty on one member
    };

    enum class Kind { Text, Long, Short, Byte, Bool, Single, Double, Currency, DateTime, Binary };

    CDaoFieldExchange(unsigned nOperation, CDaoRecordset* prs, void* pvField = nullptr, bool bFlag = true);

    void SetFieldType(unsigned nFieldType) { m_nFieldType = nFieldType; }
    bool IsValidOperation() const { return m_nFieldType == outputColumn; }

    unsigned m_nOperation;
    CDaoRecordset* m_prs;
    unsigned m_nFieldType = none;

    // Used by the DFX_ functions.
    void Exchange(const QString& name, void* value, Kind kind, unsigned dwBindOptions);

    // Result of QueryNull/QueryDirty.
    bool m_bResult = false;

private:
    void* m_pvField;
    bool m_bFlag;
    int m_nNext = 0;
};

void DFX_Text(CDaoFieldExchange* pFX, const QString& lpszName, QString& value,
              int nPreAllocSize = AFX_DAO_TEXT_DEFAULT_SIZE,
              unsigned dwBindOptions = AFX_DAO_ENABLE_FIELD_CACHE);
void DFX_Long(CDaoFieldExchange* pFX, const QString& lpszName, qint32& value,
              unsigned dwBindOptions = AFX_DAO_ENABLE_FIELD_CACHE);
void DFX_Bool(CDaoFieldExchange* pFX, const QString& lpszName, bool& value,
              unsigned dwBindOptions = AFX_DAO_ENABLE_FIELD_CACHE);
void DFX_Currency(CDaoFieldExchange* pFX, const QString& lpszName, COleCurrency& value,
                  unsigned dwBindOptions = AFX_DAO_ENABLE_FIELD_CACHE);
void DFX_DateTime(CDaoFieldExchange* pFX, const QString& lpszName, COleDateTime& value,
                  unsigned dwBindOptions = AFX_DAO_ENABLE_FIELD_CACHE);
