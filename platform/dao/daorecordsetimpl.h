// The inside of a CDaoRecordset, shared by the files that make it up:
// opening (daorecordsetopen), the row keys and rows (daokeyset), moving and
// editing (daorecordset) and the bound members (daofieldexchange).
#pragma once

#include "platform/dao/daoconnection.h"
#include "platform/dao/daofieldexchange.h"
#include "platform/dao/daokeyreader.h"
#include "platform/dao/daorecordset.h"
#include "platform/dao/daorowblock.h"
#include "platform/dao/daosharedrows.h"
#include "platform/dao/daovalue.h"
#include "platform/jetsql/jetsql.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <limits>
#include <memory>
#include <vector>

namespace dao {

// The key of a row whose table has no row on an outer join.
constexpr qint64 kNullKey = CDaoRecordset::kNullKey;

// One result column of a record set.
struct RecordColumn
{
    QString name;
    QString table;
    QString origin;
    ColumnType type;
    bool updatable = false;
    bool required = false;
    bool integerKey = false;
    QString defaultValue;
};

// A member bound by DoFieldExchange.
struct FieldBinding
{
    void* pv = nullptr;
    CDaoFieldExchange::Kind kind = CDaoFieldExchange::Kind::Text;
    int column = -1;
    bool cache = true;
    COleVariant cached;
    bool dirty = false;
    bool isNull = false;
};

// A field name as the name lookup keeps it: brackets and quotes gone, lower
// case ("[Varieties].[TypeID]" -> "varieties.typeid").
QString NormalName(const QString& name);

COleVariant NullVariant();

// A Jet filter or criteria text in SQLite terms, its names read as options
// say; a text the translator cannot read is 3075.
QString TranslateExpr(const QString& expr, const jet::TranslateOptions& options,
                      int* parameterCount = nullptr);

// value converted to the variant type of the column, as DAO stores it:
// 3421 when it cannot be, 3163 when a text is too long.
COleVariant ForColumn(const COleVariant& value, const RecordColumn& col);

// Row keys of a dynaset. Two sets opened on the same statement one after the
// other (a list and its selection) share one copy until either changes it.
class KeyStore
{
public:
    qsizetype size() const { return m_keys ? qsizetype(m_keys->size()) : 0; }
    const qint64& operator[](size_t i) const { return (*m_keys)[i]; }
    void clear() { m_keys = std::make_shared<std::vector<qint64>>(); }
    // Takes keys read elsewhere, shared with whoever holds them.
    void Assign(std::shared_ptr<std::vector<qint64>> keys) { m_keys = std::move(keys); }
    void push_back(qint64 key)
    {
        Detach();
        m_keys->push_back(key);
    }
    void shrink_to_fit()
    {
        if (m_keys && m_keys.use_count() == 1)
            m_keys->shrink_to_fit();
    }

private:
    void Detach()
    {
        if (!m_keys)
            m_keys = std::make_shared<std::vector<qint64>>();
        else if (m_keys.use_count() > 1)
            m_keys = std::make_shared<std::vector<qint64>>(*m_keys);
    }
    std::shared_ptr<std::vector<qint64>> m_keys;
};

} // namespace dao

struct CDaoRecordset::Impl
{
    std::shared_ptr<dao::Connection> conn;
    // The tables of saved queries its statement reads at more than one
    // place: let go after every statement reading them (declared first).
    std::unique_ptr<dao::SharedRows> shared;
    int type = 0; // 0: closed
    bool keyed = false;
    bool updatable = false;
    QString jetSql;
    QString snapshotSql;
    // The statement a snapshot's rows were read with, kept for a Requery to
    // bind its values to again instead of preparing it anew (none where
    // saved queries' rows or attached files were read for it: those are
    // read again). Whether it reads the held columns alone.
    dao::Statement snapshotStmt;
    bool snapshotStmtHeld = false;
    // The values of the statement's '?', numbered from dao::kValueBase + 1
    // in every statement prepared from its parts, and how many it has.
    QList<QVariant> values;
    int valueCount = 0;
    void BindValues(dao::Statement& st) const;

    // Keyset parts.
    QString from;
    QString baseWhere;
    QString baseOrder;
    QString where;
    QString orderBy;
    // The terms of orderBy as the translator read them (empty for an order
    // the set made itself, a table-type set's).
    QList<jet::SortTerm> order;
    QStringList keyExprs;
    // The FROM's tables and, when every join is INNER, its ON conditions:
    // what a statement joining them in another order is made of. Those that
    // equate two columns are also in joinEqualities.
    QList<jet::TableRef> fromTables;
    QStringList joinConditions;
    QList<jet::JoinEquality> joinEqualities;
    bool innerJoinsOnly = false;
    QString firstTable;
    QString columnsSql;
    int nKeys = 0;
    // The key of a table that every row has: an outer join may leave the
    // others Null (the first table's, when it is the inner side of a RIGHT
    // JOIN). A row is found by it.
    int leadKey = 0;
    dao::KeyStore keys;
    // While set, keys holds the first rows only and the rest are being read
    // (Open with dbReadKeysInBackground).
    std::shared_ptr<dao::PendingKeys> pending;
    bool keysInBackground = false;
    // The rest of the keys came with the known rows in another order.
    bool knownRowsMoved = false;
    qsizetype slotCount = 0;
    QSet<qsizetype> deleted;
    dao::Statement rowStmt;
    // Rows read a block of positions at a time (daorowblock).
    dao::RowBlock block;

    // Snapshot rows.
    QList<QList<COleVariant>> rows;
    // A forward-only set keeps its statement and only the current row: its
    // memory does not grow with the rows read.
    bool forwardOnly = false;
    dao::Statement stream;

    QList<dao::RecordColumn> columns;
    QHash<QString, int> names;
    // What the names of a filter or criteria text refer to.
    jet::TranslateOptions exprOptions;

    qsizetype pos = -1;
    QList<COleVariant> current;
    qsizetype currentPos = -2;
    // Which columns current holds, when it came from a block of some of
    // them (RowBlock::SetColumns); empty: all of them.
    std::vector<char> currentHolds;
    // Which columns a snapshot's rows hold (CDaoRecordset::SetSnapshotColumns);
    // empty: all of them.
    std::vector<char> snapshotHolds;
    // Their indices, in order: a row of rows then holds these columns alone
    // (its k-th value is column snapshotHeld[k]'s).
    std::vector<int> snapshotHeld;
    // The names of the snapshot's columns to read; the holds are worked out
    // from them once the statement's columns are known.
    void HoldSnapshotColumns(const QStringList& names);

    int editMode = dbEditNone;
    QList<COleVariant> edit;
    QList<bool> dirty;
    qsizetype lastModified = -1;

    // Table-type sets.
    QString tableName;
    QString currentIndex;
    QList<CDaoIndexFieldInfo> indexFields;
    QHash<qint64, qsizetype> slotOfKey;
    bool slotIndexValid = false;

    std::vector<dao::FieldBinding> bindings;
    // Members filled on demand (SetFillOnDemand): the flag, whether a move
    // left them unfilled, and the members a partial fill is limited to.
    bool fillOnDemand = false;
    bool fieldsPending = false;
    bool fillingPart = false;
    std::vector<const void*> fillOnly;

    // --- columns (daokeyset.cpp)
    int FindColumn(const QString& name) const { return names.value(dao::NormalName(name), -1); }
    int CheckedColumn(const QString& name) const;
    void CheckIndex(int i) const;
    // The columns of st's result with their DAO types (those of computed
    // columns as the translator gives them, in items), and the names they
    // are found by.
    void ReadColumns(const dao::Statement& st, const QList<jet::ResultColumn>& items);
    // A name qualified by a FROM alias reaches the same column.
    void AddAliases(const QList<jet::TableRef>& tables);
    // The column's default as a value, or Null.
    COleVariant DefaultFor(const dao::RecordColumn& c);

    // --- keys and rows (daokeyset.cpp)
    bool ValidPos() const { return pos >= 0 && pos < slotCount; }
    // The base WHERE with a filter joined to it.
    void ApplyFilter(const QString& filter);
    QString KeySql(const QString& extraCondition) const;
    // The sort made total: rows that sort equal keep one order whatever
    // road SQLite takes.
    QString KeyOrder() const;
    // The keys of KeySql({}) in the same order, by a statement that reads
    // the table of the sort column first, through an index that holds that
    // order, so that its first rows come without a sort; empty when there
    // is no such road (daoleadkeys.cpp).
    QString LeadKeySql() const;
    // When not empty, LeadKeySql is run once for each row this statement
    // gives, its first column bound to ?1: a sort by an expression of a small
    // joined table that no index holds is walked a row of that table at a
    // time, the table's rows sorted first (daoleadkeys.cpp).
    QString LeadGroupsSql() const;
    // True when LeadKeySql reads through an index of a joined table: its
    // first rows come at once, but its whole read (every row of that table's
    // join, the WHERE tested on each) is slower than the plain sort, so it
    // only gives the first keys.
    bool LeadGivesFirstKeysOnly() const;
    // Works out both for the sort and condition of now.
    void PlanKeyOrder() const;
    // The walk of LeadGroupsSql for a sort term of fromTables[sortTable].
    void PlanGroupWalk(qsizetype sortTable, const jet::SortTerm& term) const;
    mutable QString plannedFor;
    mutable QString keyOrder;
    mutable QString leadSql;
    mutable QString leadGroupsSql;
    mutable bool leadFirstKeysOnly = false;
    void BuildKeyset();
    // Waits for the keys still being read and takes them: false when the
    // rows known before changed their order (rows that sort equal).
    bool CompleteKeys();
    // The slot holding the key tuple at tuple, or -1.
    qsizetype SlotOfTuple(const qint64* tuple) const;
    // The key tuple of st's current row.
    void ReadKeyTuple(const dao::Statement& st, qint64* tuple) const;
    // True when other, open on the same statement and still as its key query
    // left it, can lend its keys instead of running that query again.
    bool CanShareKeysOf(const Impl& other) const;
    void ShareKeysOf(const Impl& other);
    void ResetPositions();
    void BindKeys(dao::Statement& st, qsizetype slot) const;
    qint64 FirstKey(qsizetype slot) const { return keys[size_t(slot * nKeys)]; }
    // The current row, with the columns its block holds.
    void LoadCurrent();
    // The current row with every column.
    void LoadWholeCurrent();
    // Reads the current row alone, every column.
    void ReadCurrentAlone();
    // LoadCurrent on a live row; false (the error dropped) where there is
    // none to read, so the fields are set to null instead.
    bool LoadCurrentRow();
    // Reads the rows of the block that holds slot with one statement.
    void ReadBlock(qsizetype slot);
    const COleVariant& Value(int i);
    // Reads every row of a snapshot's statement: one of every column, or
    // (heldOnly) one of the held columns alone, in their order.
    void ReadSnapshot(dao::Statement& st, bool heldOnly = false);
    // The statement of a snapshot's held columns alone, its values bound,
    // for a plain SELECT whose held columns are each a column of one of its
    // tables, every table named once and without an ORDER BY: SQLite then
    // works out no other column of a row. Null when it cannot be made so.
    dao::Statement PrepareHeldColumns(const jet::SelectParts& select);
    // The next row of a forward-only set's statement as the current row;
    // past the last, the set stands at its end and the statement is let go.
    void StepStream();
    // 3219 for a move or an edit a forward-only set cannot make.
    void CheckScrollable() const;
    void EnsureSlotIndex();
    // The AutoNumber of a new row, handed out at AddNew as Jet does.
    qint64 ReserveId();
    // The slot of a row just added.
    void AppendSlot(qint64 rowid);
};
