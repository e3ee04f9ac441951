// The information structures of the DAO collections.
#pragma once

#include "platform/values/oledatetime.h"

#include <QList>
#include <QString>

// All numeric and flag fields start at zero or false.
struct CDaoFieldInfo
{
    QString m_strName;
    short m_nType = 0;
    qint32 m_lSize = 0;
    qint32 m_lAttributes = 0;
    short m_nOrdinalPosition = 0;
    bool m_bRequired = false;
    bool m_bAllowZeroLength = false;
    qint32 m_lCollatingOrder = 0;
    QString m_strForeignName;
    QString m_strSourceField;
    QString m_strSourceTable;
    QString m_strValidationRule;
    QString m_strValidationText;
    QString m_strDefaultValue;
};

struct CDaoIndexFieldInfo
{
    QString m_strName;
    bool m_bDescending = false;
};

// m_pFieldInfos/m_nFields describe the index's fields as in the class
// library; the layer fills m_fields and points m_pFieldInfos at it.
struct CDaoIndexInfo
{
    CDaoIndexInfo() = default;
    // The copy constructor goes through operator=, so a copy also gets its own field list and
    // pointer.
    CDaoIndexInfo(const CDaoIndexInfo& other) { *this = other; }
    // Field entries are copied through other.m_pFieldInfos and m_nFields, not other.m_fields, so a
    // source whose pointer names an external array is still copied. The copy's pointer then names
    // its own list, never the source's.
    CDaoIndexInfo& operator=(const CDaoIndexInfo& other)
    {
        // The self-check is needed because m_fields is cleared before other's pointer, which may
        // point into that same list, is read.
        if (this == &other)
            return *this;
        m_strName = other.m_strName;
        m_fields.clear();
        // A null pointer copies no entries.
        for (short i = 0; other.m_pFieldInfos && i < other.m_nFields; ++i)
            m_fields.append(other.m_pFieldInfos[i]);
        // m_pFieldInfos is set only here; it points into m_fields and stays valid while m_fields
        // is not resized.
        m_pFieldInfos = m_fields.isEmpty() ? nullptr : m_fields.data();
        m_nFields = short(m_fields.size());
        m_bPrimary = other.m_bPrimary;
        m_bUnique = other.m_bUnique;
        m_bClustered = other.m_bClustered;
        m_bIgnoreNulls = other.m_bIgnoreNulls;
        m_bRequired = other.m_bRequired;
        m_bForeign = other.m_bForeign;
        m_lDistinctCount = other.m_lDistinctCount;
        return *this;
    }

    QString m_strName;
    CDaoIndexFieldInfo* m_pFieldInfos = nullptr;
    short m_nFields = 0;
    bool m_bPrimary = false;
    bool m_bUnique = false;
    bool m_bClustered = false;
    bool m_bIgnoreNulls = false;
    bool m_bRequired = false;
    bool m_bForeign = false;
    qint32 m_lDistinctCount = 0;

    QList<CDaoIndexFieldInfo> m_fields;
};

struct CDaoTableDefInfo
{
    QString m_strName;
    // A table definition starts as updatable.
    bool m_bUpdatable = true;
    qint32 m_lAttributes = 0;
    COleDateTime m_dateCreated;
    COleDateTime m_dateLastUpdated;
    QString m_strSrcTableName;
    QString m_strConnect;
    QString m_strValidationRule;
    QString m_strValidationText;
    qint32 m_lRecordCount = 0;
};

struct CDaoQueryDefInfo
{
    QString m_strName;
    short m_nType = 0;
    COleDateTime m_dateCreated;
    COleDateTime m_dateLastUpdated;
    bool m_bUpdatable = false;
    // A query definition starts as returning records.
    bool m_bReturnsRecords = true;
    QString m_strSQL;
    QString m_strConnect;
    short m_nODBCTimeout = 60;
};
