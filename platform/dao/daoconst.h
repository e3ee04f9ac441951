// Constants of the database layer's DAO-shaped object model. Callers pass
// them as plain integers and combine the option bits, so each keeps a fixed
// value.
#pragma once

#include <QtGlobal>

// Record-set types.
inline constexpr int dbOpenTable = 1;
inline constexpr int dbOpenDynaset = 2;
inline constexpr int dbOpenSnapshot = 4;
inline constexpr int dbOpenForwardOnly = 8;
inline constexpr int AFX_DAO_USE_DEFAULT_TYPE = -1;

// Record-set and execute options.
inline constexpr int dbDenyWrite = 1;
inline constexpr int dbDenyRead = 2;
inline constexpr int dbReadOnly = 4;
inline constexpr int dbAppendOnly = 8;
inline constexpr int dbInconsistent = 16;
inline constexpr int dbConsistent = 32;
inline constexpr int dbSQLPassThrough = 64;
inline constexpr int dbFailOnError = 128;
inline constexpr int dbForwardOnly = 256;
inline constexpr int dbSeeChanges = 512;

// Edit modes.
inline constexpr int dbEditNone = 0;
inline constexpr int dbEditInProgress = 1;
inline constexpr int dbEditAdd = 2;

// Field types.
inline constexpr short dbBoolean = 1;
inline constexpr short dbByte = 2;
inline constexpr short dbInteger = 3;
inline constexpr short dbLong = 4;
inline constexpr short dbCurrency = 5;
inline constexpr short dbSingle = 6;
inline constexpr short dbDouble = 7;
inline constexpr short dbDate = 8;
inline constexpr short dbBinary = 9;
inline constexpr short dbText = 10;
inline constexpr short dbLongBinary = 11;
inline constexpr short dbMemo = 12;
inline constexpr short dbGUID = 15;

// Field attributes.
inline constexpr qint32 dbFixedField = 0x1;
inline constexpr qint32 dbVariableField = 0x2;
inline constexpr qint32 dbAutoIncrField = 0x10;
inline constexpr qint32 dbUpdatableField = 0x20;
inline constexpr qint32 dbDescending = 0x1;

// Table-definition attributes.
inline constexpr qint32 dbAttachExclusive = 0x10000;
inline constexpr qint32 dbAttachSavePWD = 0x20000;
inline constexpr qint32 dbSystemObject = qint32(0x80000002u);
inline constexpr qint32 dbAttachedTable = 0x40000000;
inline constexpr qint32 dbAttachedODBC = 0x20000000;
inline constexpr qint32 dbHiddenObject = 0x1;

// Query-definition types.
inline constexpr short dbQSelect = 0;
inline constexpr short dbQAction = 240;

// Information levels of the Get...Info calls.
inline constexpr unsigned AFX_DAO_PRIMARY_INFO = 0x1;
inline constexpr unsigned AFX_DAO_SECONDARY_INFO = 0x2;
inline constexpr unsigned AFX_DAO_ALL_INFO = 0x3;

// The value a bound Long member holds when its column is NULL.
inline constexpr qint32 AFX_RFX_LONG_PSEUDO_NULL = 0x4A4D4120;
inline constexpr qint16 AFX_RFX_SHORT_PSEUDO_NULL = 0x7EE4;
inline constexpr quint8 AFX_RFX_BYTE_PSEUDO_NULL = 255;

// Find types of CDaoRecordset::Find.
inline constexpr int AFX_DAO_NEXT = 1;
inline constexpr int AFX_DAO_PREV = 2;
inline constexpr int AFX_DAO_FIRST = 3;
inline constexpr int AFX_DAO_LAST = 4;

// Default language and database version arguments.
inline constexpr char dbLangGeneral[] = ";LANGID=0x0409;CP=1252;COUNTRY=0";
inline constexpr int dbVersion30 = 32;
inline constexpr int dbVersion40 = 64;

// Field-cache switch of the DFX_ calls.
inline constexpr unsigned AFX_DAO_ENABLE_FIELD_CACHE = 0x1;
inline constexpr unsigned AFX_DAO_DISABLE_FIELD_CACHE = 0x0;
