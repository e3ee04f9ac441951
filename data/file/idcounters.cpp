// The identifier counters of types, varieties and value tables. Each keeps a
// high-water mark in the collection file (MSysIdCounters), raised and stored
// the moment an id is handed out, so an id is never handed out twice: not
// after the newest record was deleted and the file reopened, and not for a
// record whose entry was cancelled (its id is burnt). At every open (and
// after an import) a counter starts from the larger of its mark and the
// highest id stored.

#include "data/file/collectionfile.h"
#include "data/file/idmarks.h"
#include "data/file/tabledefs.h"
#include "data/session/guarded.h"
#include "data/statements/boundsql.h"
#include "data/statements/services_db.h"
#include "platform/dao/daoconnection.h"
#include "platform/dao/daodatabase.h"
#include "platform/dao/daorecordset.h"
#include "res/openupkeep.h"

#include <algorithm>
#include <utility>

namespace {

constexpr const char* kCounterTable = openupkeep::kIdCounterTable;
constexpr const char* kTypeCounter = "Types";
constexpr const char* kVarietyCounter = "Varieties";
constexpr const char* kTableCounter = "ValueTables";

bool IsOpen(CDaoDatabase* pDatabase)
{
    return pDatabase && pDatabase->IsOpen();
}

void EnsureCounterTable(CDaoDatabase& db)
{
    if (HasTable(&db, QString::fromLatin1(kCounterTable)))
        return;
    for (const char* sql : openupkeep::kCreateIdCounters)
        services::Execute(db, QString::fromLatin1(sql));
}

// The statement of a counter's mark: its '?' takes the counter's name.
QString MarkSql()
{
    return QStringLiteral("SELECT [LastId] FROM [%1] WHERE [Name] = ?").arg(QLatin1String(kCounterTable));
}

// The stored mark of a counter; 0 when it has none.
qint32 ReadMark(CDaoDatabase& db, const QString& name)
{
    if (!HasTable(&db, QString::fromLatin1(kCounterTable)))
        return 0;
    return qint32(boundsql::FirstInt(db, MarkSql(), {name}));
}

// Raises the stored mark to value (never lowers it).
void StoreMark(CDaoDatabase& db, const QString& name, qint32 value)
{
    EnsureCounterTable(db);
    bool exists = false;
    boundsql::ForEachRow(db, MarkSql(), {name}, [&](const dao::Statement&) { exists = true; });
    if (exists)
        boundsql::Execute(db,
                          QStringLiteral("UPDATE [%1] SET [LastId] = ? WHERE [Name] = ? AND "
                                         "([LastId] IS NULL OR [LastId] < ?)")
                              .arg(QLatin1String(kCounterTable)),
                          {value, name, value});
    else
        boundsql::Execute(db,
                          QStringLiteral("INSERT INTO [%1] ([Name], [LastId]) VALUES (?, ?)")
                              .arg(QLatin1String(kCounterTable)),
                          {name, value});
}

// The highest id of a table's key column; 1 for an empty table. Max over
// the key is read from the end of its index, where an ORDER BY ... DESC
// would sort the whole table.
qint32 ReadHighestId(CDaoDatabase& db, const QString& table, const QString& column)
{
    CDaoRecordset set(&db);
    set.Open(dbOpenSnapshot, QStringLiteral("SELECT Max([%1]) FROM [%2]").arg(column, table),
             dbReadOnly | dbForwardOnly);
    qint32 highest = 1;
    if (!set.IsEOF()) {
        const COleVariant value = set.GetFieldValue(0);
        if (!value.IsNull())
            highest = services::VarLong(value);
    }
    set.Close();
    return highest;
}

} // namespace

bool CCollectionFile::LoadIDSeeds()
{
    qint32 variety = GetLastVarietyId();
    qint32 type = GetLastTypeId();
    qint32 table = GetLastTableId();
    return RunReported(DaoReport::Own, [&] {
        if (!IsOpen(m_pDatabase))
            services::OpenDb(*this);
        CDaoDatabase& db = *m_pDatabase;
        ++m_nSeedLoads;
        EnsureCounterTable(db);
        variety = std::max(ReadHighestId(db, QStringLiteral("Varieties"), QStringLiteral("VarietyID")),
                           ReadMark(db, QString::fromLatin1(kVarietyCounter)));
        SetIDSeeds(variety, type, table);
        type = std::max(ReadHighestId(db, QStringLiteral("Types"), QStringLiteral("TypeID")),
                        ReadMark(db, QString::fromLatin1(kTypeCounter)));
        SetIDSeeds(variety, type, table);
        table = std::max(ReadHighestId(db, QStringLiteral("ValueTables"), QStringLiteral("TableID")),
                         ReadMark(db, QString::fromLatin1(kTableCounter)));
        SetIDSeeds(variety, type, table);
    });
}

void CCollectionFile::StoreIdMark(const char* counter, qint32 value)
{
    if (!IsOpen(m_pDatabase))
        return;
    // The counter in memory goes on either way; a mark that cannot be
    // written is raised again by the next id handed out.
    RunReported(DaoReport::Quiet, [&] { StoreMark(*m_pDatabase, QString::fromLatin1(counter), value); });
}

qint32 CCollectionFile::NextTypeID()
{
    const qint32 id = NextId(m_nLastTypeId, idmarks::kTypeIdThreshold, idmarks::kTypeIdFloor);
    StoreIdMark(kTypeCounter, id);
    return id;
}

qint32 CCollectionFile::NextVarietyID()
{
    const qint32 id = NextId(m_nLastVarietyId, idmarks::kVarietyIdThreshold, idmarks::kVarietyIdFloor);
    StoreIdMark(kVarietyCounter, id);
    return id;
}

qint32 CCollectionFile::NextValueTableNumber()
{
    const qint32 id = NextId(m_nLastTableId, idmarks::kTableIdThreshold, idmarks::kTableIdFloor);
    StoreIdMark(kTableCounter, id);
    return id;
}

QString idmarks::CounterTableName()
{
    return QString::fromLatin1(kCounterTable);
}

qint32 idmarks::Read(CDaoDatabase& db, const QString& table)
{
    return ReadMark(db, table);
}

qint32 idmarks::ReadCounter(CDaoDatabase& db, const QString& table)
{
    const QString key = table == QLatin1String("Types")       ? QStringLiteral("TypeID")
                        : table == QLatin1String("Varieties") ? QStringLiteral("VarietyID")
                                                              : QStringLiteral("TableID");
    return std::max(ReadHighestId(db, table, key), ReadMark(db, table));
}

void idmarks::Raise(CDaoDatabase& db, const QString& table, qint32 value)
{
    StoreMark(db, table, value);
}

void idmarks::RaiseToCounters(CDaoDatabase& db, const CCollectionFile& file)
{
    // Below its threshold a counter has handed nothing out yet.
    const std::pair<const char*, std::pair<qint32, qint32>> counters[] = {
        {kTypeCounter, {file.GetLastTypeId(), idmarks::kTypeIdThreshold}},
        {kVarietyCounter, {file.GetLastVarietyId(), idmarks::kVarietyIdThreshold}},
        {kTableCounter, {file.GetLastTableId(), idmarks::kTableIdThreshold}},
    };
    for (const auto& [counter, last] : counters) {
        if (last.first >= last.second)
            StoreMark(db, QString::fromLatin1(counter), last.first);
    }
}
