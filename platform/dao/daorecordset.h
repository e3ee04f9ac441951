// A record set over a query, a saved query or a table.
//
// Dynasets are keyset-driven: Open keeps the row keys of the result in
// order and reads a row by key when it is visited, so positions and the
// record count are cheap. A dynaset over a join writes the columns of its
// first table only. Queries that cannot be keyed (GROUP BY, DISTINCT, TOP,
// aggregates ...) open as snapshots, read once and not updatable. A table
// opened as dbOpenTable can be searched with SetCurrentIndex + Seek.
//
// Every query a record set runs is one read-only SELECT.
#pragma once

#include "platform/dao/daoconst.h"
#include "platform/dao/daofieldexchange.h"
#include "platform/dao/daoinfo.h"
#include "platform/values/olevariant.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <functional>
#include <initializer_list>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

// An option of CDaoRecordset::Open: a dynaset opened with it runs no key
// query and starts without rows; its rows are the key tuples handed to
// AppendKeys, read by GetKeySql's statement elsewhere (a worker's own
// connection), so the first rows show before the last are found.
inline constexpr int dbKeysFromCaller = 0x8000;

// An option of Open: a dynaset opened with it reads the keys of its first
// rows at once and the rest on the connection's key reader (daokeyreader.h).
// Until they are in, GetRecordCount counts the rows known; MoveLast, Find,
// AddNew and moves past the known rows wait for the rest.
inline constexpr int dbReadKeysInBackground = 0x10000;

class CDaoDatabase;
class CDaoQueryDef;
class CDaoTableDef;

class CDaoRecordset
{
public:
    // The key of a row whose table has no row on an outer join.
    static constexpr qint64 kNullKey = std::numeric_limits<qint64>::min();

    explicit CDaoRecordset(CDaoDatabase* pDatabase = nullptr);
    virtual ~CDaoRecordset();
    CDaoRecordset(const CDaoRecordset&) = delete;
    CDaoRecordset& operator=(const CDaoRecordset&) = delete;

    // lpszSQL: a SELECT statement, a table name, a saved query's name, or a
    // list of table names ("[A],[B]"); empty: GetDefaultSQL().
    virtual void Open(int nOpenType = AFX_DAO_USE_DEFAULT_TYPE, const QString& lpszSQL = {},
                      int nOptions = 0);
    // Opens on a statement whose '?' (or PARAMETERS names) take values, in
    // order: the values are bound, never written into the statement's text
    // (SetParameterValues, then Open). A name of its own, as a braced list
    // of one number would pass for the options of Open.
    void OpenWithValues(int nOpenType, const QString& lpszSQL, const QList<QVariant>& values,
                        int nOptions = 0);
    virtual void Open(CDaoQueryDef* pQueryDef, int nOpenType = dbOpenDynaset, int nOptions = 0);
    virtual void Open(CDaoTableDef* pTableDef, int nOpenType = dbOpenTable, int nOptions = 0);
    virtual void Close();
    // The values of the '?' of the statement the next Open or Requery runs
    // (as dao::BindVariant binds each): the open set keeps them for every
    // Requery until set again; an Open with none set has none. An open
    // whose statement has another number of '?' fails with 3061; so does a
    // Requery, the set staying as it was.
    void SetParameterValues(const QList<QVariant>& values) { m_nextValues = values; }
    // The values of the open set, or those set for the next Open.
    QList<QVariant> GetParameterValues() const;
    // The next Open takes its row keys from pSource when pSource is open on
    // the same statement and unchanged since, instead of querying them again.
    void ShareKeysetOnNextOpen(const CDaoRecordset* pSource) { m_pKeysetSource = pSource; }
    // A dynaset's key query in SQLite's terms (its rows in the set's order,
    // GetKeyCount() integer keys each, a null as kNullKey); empty for other
    // sets. The set's values are its ?(dao::kValueBase + 1) ... (bind them
    // with dao::BindValues).
    QString GetKeySql() const;
    int GetKeyCount() const;
    // Adds rows at the end by their key tuples, GetKeyCount() keys a row.
    void AppendKeys(const std::vector<qint64>& tuples);

    // Whether every key of the set is in (always, but for a dynaset opened
    // with dbReadKeysInBackground whose keys are still being read).
    bool IsKeysetComplete() const;
    // Waits for the rest of the keys and takes them. False when the rows
    // known before came back in another order (rows that sort equal): the
    // set stays on its current record either way.
    bool CompleteKeyset();
    // Called from the event loop of the opening thread once the rest of the
    // keys can be taken without waiting (CompleteKeyset takes them).
    void SetKeysetCompleteHandler(std::function<void()> handler);
    // A set that opened with no rows while its keys are read may have its
    // first rows before the rest (a sort with a faster road to them): takes
    // them when so and the set has no rows yet. The rest follow as above.
    bool TakeFirstKeys();
    // Called from the event loop of the opening thread when TakeFirstKeys
    // has rows to take.
    void SetFirstKeysHandler(std::function<void()> handler);
    // Keys read at once by a set opened with dbReadKeysInBackground.
    static constexpr int kFirstKeys = 256;
    // How long the opening thread reads a sorted set's first keys itself
    // (a sort with a road through an index: a third of it on the plain
    // statement, then up to all of it on that road): past it the readers read
    // them with the rest, and the set opens with none until they come (a sort
    // over many rows must not hold the window).
    static constexpr int kFirstKeysMillis = 60;
    // Replaces that time for the sets opened afterwards (tests use 0, which
    // hands over every statement that has to sort); answers the one before.
    static int SetFirstKeysTimeLimit(int milliseconds);

    bool IsOpen() const;
    bool IsBOF() const;
    bool IsEOF() const;
    bool IsDeleted() const;
    bool CanUpdate() const;
    int GetType() const;
    int GetEditMode() const;
    QString GetSQL() const;
    QString GetName() const;

    void MoveFirst();
    void MoveLast();
    void MoveNext();
    void MovePrev();
    void Move(qint32 lRows);
    qint32 GetAbsolutePosition() const;
    void SetAbsolutePosition(qint32 lPosition);
    qint32 GetRecordCount() const;

    COleVariant GetBookmark() const;
    void SetBookmark(const COleVariant& varBookmark);
    COleVariant GetLastModifiedBookmark() const;

    // criteria is a Jet expression ("[ID] = 12", "Name = 'O''Brien'").
    bool Find(int lFindType, const QString& lpszFilter);
    bool FindFirst(const QString& lpszFilter) { return Find(AFX_DAO_FIRST, lpszFilter); }
    bool FindNext(const QString& lpszFilter) { return Find(AFX_DAO_NEXT, lpszFilter); }
    bool FindLast(const QString& lpszFilter) { return Find(AFX_DAO_LAST, lpszFilter); }
    bool FindPrev(const QString& lpszFilter) { return Find(AFX_DAO_PREV, lpszFilter); }
    // The criteria's '?' take values, in order, bound beside the set's own
    // (a wrong count fails with 3061).
    bool Find(int lFindType, const QString& criteria, const QList<QVariant>& values);
    bool FindFirst(const QString& criteria, const QList<QVariant>& values)
    {
        return Find(AFX_DAO_FIRST, criteria, values);
    }
    bool FindNext(const QString& criteria, const QList<QVariant>& values)
    {
        return Find(AFX_DAO_NEXT, criteria, values);
    }
    // Find over the rows whose keys are in, without waiting for the rest.
    bool FindAmongKnown(int lFindType, const QString& lpszFilter, const QList<QVariant>& values = {});

    // A dynaset's rows by their lead key (the row key of the table every row
    // has; a notes row's is its note's [ID]), from the keys in memory:
    // nothing is read from the file. Whether the set has such keys (not a
    // snapshot); the lead keys of the known positions given, in their order
    // (a deleted or unknown position is left out); and the known positions
    // whose lead key is among sortedKeys (ascending), ascending.
    bool HasLeadKeys() const;
    std::vector<qint64> LeadKeysAt(const QList<int>& positions) const;
    QList<int> PositionsOfLeadKeys(const std::vector<qint64>& sortedKeys) const;

    // Table-type record sets.
    void SetCurrentIndex(const QString& lpszIndex);
    bool Seek(const QString& lpszComparison, COleVariant* pKey1, COleVariant* pKey2 = nullptr,
              COleVariant* pKey3 = nullptr);
    bool Seek(const QString& lpszComparison, COleVariant* pKeyArray, unsigned short nKeys);

    virtual void AddNew();
    virtual void Edit();
    virtual void Update();
    virtual void CancelUpdate();
    virtual void Delete();
    virtual void Requery();

    // Field values by position or by name ("Name", "[Date Purchased]",
    // "Varieties.TypeID"); names ignore case. 3265 for an unknown name.
    void GetFieldValue(const QString& lpszName, COleVariant& varValue);
    void GetFieldValue(int nIndex, COleVariant& varValue);
    COleVariant GetFieldValue(const QString& lpszName);
    COleVariant GetFieldValue(int nIndex);
    void SetFieldValue(const QString& lpszName, const COleVariant& varValue);
    void SetFieldValue(int nIndex, const COleVariant& varValue);
    void SetFieldValue(const QString& lpszName, const QString& lpszValue);
    void SetFieldValue(int nIndex, const QString& lpszValue);
    void SetFieldValueNull(const QString& lpszName);
    void SetFieldValueNull(int nIndex);

    short GetFieldCount() const;
    // The index of the field named lpszName, or -1.
    int GetFieldIndex(const QString& lpszName) const;
    void GetFieldInfo(int nIndex, CDaoFieldInfo& fieldinfo,
                      unsigned dwInfoOptions = AFX_DAO_PRIMARY_INFO) const;
    void GetFieldInfo(const QString& lpszName, CDaoFieldInfo& fieldinfo,
                      unsigned dwInfoOptions = AFX_DAO_PRIMARY_INFO) const;

    // Bound fields (pv is the address of a bound member; null means all).
    void SetFieldNull(void* pv, bool bNull = true);
    bool IsFieldNull(void* pv);
    void SetFieldDirty(void* pv, bool bDirty = true);

    // While set, a move leaves the bound members as they were and marks them
    // pending: FillFields fills those a caller names, and any other use of
    // the members through the set (an edit, a null or dirty mark) fills them
    // all first. For a list that shows a few values of many rows.
    void SetFillOnDemand(bool bOnDemand);
    bool IsFillOnDemand() const;
    // Fills the bound members a move left pending: those named, or all.
    void FillFields(std::initializer_list<const void*> members = {});
    // While set, the rows a set opened with dbReadRowsInBlocks reads a block
    // at a time bring only these columns (indexes): for a table that shows
    // a few columns of many rows. A value of another column is read with its
    // whole row, never one kept from another row. Empty: every column again.
    // Indexes the set has not are left out; a closed set takes none.
    void SetBlockColumns(std::vector<int> columns);
    std::vector<int> GetBlockColumns() const;
    // The columns (by the names GetFieldIndex finds) a snapshot opened from
    // now on reads of each row; empty: every column. The values of the
    // others are not read: asking for one, a bound member's fill included,
    // fails with 3265. For a reader of a few columns of many rows. Names the
    // statement has not are left out. Such a snapshot fills its bound members
    // on demand (SetFillOnDemand) from its open on.
    void SetSnapshotColumns(QStringList names) { m_snapshotColumns = std::move(names); }
    // Lets go of the rows read ahead and of the current row's values, the
    // keys staying: the next move reads its row again. For rows another
    // connection changed, which this one's own count of changes misses.
    void ForgetRowsRead();
    bool IsFieldDirty(void* pv);

    virtual QString GetDefaultDBName() { return {}; }
    virtual QString GetDefaultSQL() { return {}; }
    // The connect string used when the record set opens its own database.
    virtual QString GetDefaultConnect() { return {}; }
    virtual void DoFieldExchange(CDaoFieldExchange* pFX) {}

    CDaoDatabase* m_pDatabase = nullptr;
    QString m_strFilter;
    QString m_strSort;
    int m_nFields = 0;
    int m_nParams = 0;
    int m_nDefaultType = dbOpenDynaset;
    bool m_bCheckCacheForDirtyFields = true;

    struct Impl;

private:
    friend class CDaoFieldExchange;
    // Checks the object a set opens on and takes its database when the set
    // has none.
    void OpenOn(bool objectOpen, CDaoDatabase* pDatabase);
    void OpenSql(int nOpenType, const QString& sql, int nOptions, bool storedQuery, bool tableType);
    void AfterMove();
    void RunExchange(unsigned operation, void* pv = nullptr, bool flag = true, bool* result = nullptr);
    // FillFields of a few named members straight from their bindings, no
    // exchange of every bound column; false, nothing filled, when one is not
    // a bound member here or holds bytes (an exchange may shape those).
    bool FillBoundMembers(std::initializer_list<const void*> members, bool loaded);
    void CheckOpen() const;

    std::unique_ptr<Impl> d;
    bool m_bOwnDatabase = false;
    const CDaoRecordset* m_pKeysetSource = nullptr;
    std::optional<QList<QVariant>> m_nextValues;
    QStringList m_snapshotColumns;
};
