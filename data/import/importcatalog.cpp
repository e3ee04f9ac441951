// The catalogue part of an import: types and varieties by key, the value
// tables with their price tables, and the saved queries.
#include "data/file/idmarks.h"
#include "data/file/tabledefs.h"
#include "data/import/importsource.h"
#include "data/statements/services_db.h"
#include "platform/core/shownname.h"
#include "platform/dao/daoconst.h"
#include "platform/dao/daodatabase.h"
#include "platform/dao/daoexception.h"
#include "platform/dao/daoexecute.h"
#include "platform/dao/daoinfo.h"
#include "platform/dao/daoquerydef.h"
#include "platform/dao/daorecordset.h"
#include "platform/dao/daotabledef.h"
#include "platform/jetsql/jetsql.h"

#include <QSet>
#include <algorithm>

using services::VarLong;
using services::VarText;

namespace import {

namespace {

struct CatalogTable
{
    KeyKind kind;
    const char* table;
    const char* key;
    // Catalogue ids from floor up to threshold; ids from threshold up belong
    // to the installation whose user made them.
    qint32 floor;
    qint32 threshold;
    qint32 userFloor;
};

const CatalogTable kCatalogTables[] = {
    {KeyKind::Type, "Types", "TypeID", 100000, idmarks::kTypeIdThreshold, idmarks::kTypeIdFloor},
    {KeyKind::Variety, "Varieties", "VarietyID", 5000000, idmarks::kVarietyIdThreshold,
     idmarks::kVarietyIdFloor},
};

// Columns the import never writes: a local catalogue number.
const QStringList kNeverWritten{QStringLiteral("CriswellNum")};

// A local row of the user range equal in content to the other file's row id
// (the types a variety names compared through the key map); 0 for none. The
// row with the same key is preferred.
qint32 FindEqualRow(CDaoDatabase& db, ImportSource& source, const CatalogTable& t, qint32 id,
                    const QStringList& columns)
{
    QStringList equal;
    QList<QVariant> kinds; // the values of the conditions' '?', in order
    for (const QString& c : columns) {
        const QString name = jet::quoteName(c);
        QString other = QStringLiteral("s.") + name;
        bool mapped = false;
        if (t.kind == KeyKind::Variety && c.compare(QLatin1String("TypeID"), Qt::CaseInsensitive) == 0) {
            other = QStringLiteral("Nz((SELECT [NewID] FROM [ImportKeyMap] WHERE [Kind] = ? AND [OldID] = "
                                   "s.[TypeID]), s.[TypeID])");
            mapped = true;
        }
        if (c.compare(QLatin1String("FRNum"), Qt::CaseInsensitive) == 0) {
            // An empty FRNum is stored as a blank.
            equal << QStringLiteral("Trim(Nz(t.%1, '')) = Trim(Nz(s.%1, ''))").arg(name);
            continue;
        }
        equal << QStringLiteral("(t.%1 = %2 OR (t.%1 IS NULL AND %2 IS NULL))").arg(name, other);
        if (mapped)
            kinds << qint32(KeyKind::Type) << qint32(KeyKind::Type);
    }
    const QString key = jet::quoteName(QLatin1String(t.key));
    const QString sql =
        QStringLiteral("SELECT t.%1 FROM %2 AS t, %3 AS s WHERE s.%1 = ? AND t.%1 >= ?%4 ORDER BY "
                       "IIf(t.%1 = ?, 0, 1), t.%1")
            .arg(key, jet::quoteName(QLatin1String(t.table)), source.Qualified(QLatin1String(t.table)),
                 equal.isEmpty() ? QString() : QStringLiteral(" AND ") + equal.join(QLatin1String(" AND ")));
    return qint32(QueryNumber(db, sql, QList<QVariant>{id, t.threshold} + kinds + QList<QVariant>{id}));
}

qint32 CountRows(CDaoDatabase& db, const QString& table)
{
    return qint32(QueryNumber(db, QStringLiteral("SELECT COUNT(*) FROM %1").arg(jet::quoteName(table))));
}

void ImportCatalogTable(CDaoDatabase& db, ImportSource& source, const CatalogTable& t, ImportSummary& summary,
                        bool allCatalogueKeys)
{
    const QString table = QLatin1String(t.table);
    const QString key = QLatin1String(t.key);
    const QString qKey = jet::quoteName(key);
    const QStringList local = ColumnsOf(db, table);
    const QStringList other = source.Columns(table);
    if (!ContainsColumn(other, key))
        throw ImportRefused(QStringLiteral("The table %1 of the other file has no column %2.")
                                .arg(shownname::Quoted(table), shownname::Quoted(key))
                                .toStdString());
    for (const QString& c : other) {
        if (!ContainsColumn(local, c))
            summary.columnsSkipped << table + u'.' + c;
    }
    const QStringList values = CommonColumns(local, other, QStringList(kNeverWritten) << key);
    const QString src = source.Qualified(table);
    const qint32 countBefore = CountRows(db, table);

    // The catalogue range: the same key is the same note type everywhere.
    // Key 0 is no catalogue's: it is taken as a user key below.
    const QString catalogue = QStringLiteral("s.%1 >= ? AND s.%1 < ?").arg(qKey);
    const QList<QVariant> range{allCatalogueKeys ? 1 : t.floor, t.threshold};
    Exec(db,
         QStringLiteral(
             "INSERT INTO [ImportKeyMap] ([Kind], [OldID], [NewID], [Added]) SELECT ?, s.%1, s.%1, 0 "
             "FROM %2 AS s WHERE %3")
             .arg(qKey, src, catalogue),
         QList<QVariant>{qint32(t.kind)} + range);
    if (!values.isEmpty()) {
        QStringList sets;
        for (const QString& c : values)
            sets << jet::quoteName(c) + QStringLiteral(" = s.") + jet::quoteName(c);
        Exec(db,
             QStringLiteral("UPDATE %1 AS t INNER JOIN %2 AS s ON s.%3 = t.%3 SET %4 WHERE %5")
                 .arg(jet::quoteName(table), src, qKey, sets.join(QLatin1String(", ")), catalogue),
             range);
    }
    Exec(db,
         QStringLiteral(
             "INSERT INTO %1 (%2) SELECT %3 FROM %4 AS s WHERE %5 AND s.%6 NOT IN (SELECT %6 FROM %1)")
             .arg(jet::quoteName(table), NameList(QStringList(values) << key),
                  NameList(QStringList(values) << key, QStringLiteral("s.")), src, catalogue, qKey),
         range);

    // The user range: a key taken locally by other content gets a fresh one.
    QList<qint32> userKeys;
    {
        CDaoRecordset rs(&source.Db());
        rs.OpenWithValues(dbOpenSnapshot,
                          QStringLiteral("SELECT %1 FROM %2 WHERE %1 >= ? OR %1 = 0 ORDER BY %1")
                              .arg(qKey, jet::quoteName(table)),
                          {t.threshold}, dbReadOnly | dbForwardOnly);
        for (; !rs.IsEOF(); rs.MoveNext())
            userKeys << VarLong(rs.GetFieldValue(0));
        rs.Close();
    }
    // A fresh key lies above every key of either file and above the open
    // file's mark, so an id handed out here once and deleted stays unused.
    const qint32 mark = idmarks::Read(db, table);
    qint32 next = std::max<qint32>(
        {qint32(QueryNumber(db, QStringLiteral("SELECT MAX(%1) FROM %2").arg(qKey, jet::quoteName(table)))),
         userKeys.isEmpty() ? 0 : userKeys.last(), t.userFloor - 1, mark});
    qint32 highestAdded = 0;
    const QStringList compared = CommonColumns(local, other, QStringList(kNeverWritten) << key);
    for (qint32 id : userKeys) {
        // The same content (at this key, or where an earlier import put it)
        // is the same type; a key taken by other content gets a fresh one.
        const qint32 equal = FindEqualRow(db, source, t, id, compared);
        if (equal != 0) {
            AddKey(db, t.kind, id, equal, false);
            continue;
        }
        const bool taken =
            QueryNumber(
                db, QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = ?").arg(jet::quoteName(table), qKey),
                {id}) > 0;
        // A key at or below the mark may have been handed out here before
        // (and deleted): it is never handed out twice. Key 0 means "none"
        // to the open file's notes, so it always gets a fresh one.
        const qint32 newId = taken || id <= mark || id == 0 ? NextId(next, table) : id;
        AddKey(db, t.kind, id, newId, true);
        highestAdded = std::max(highestAdded, newId);
    }
    // The user ids that arrive count as handed out.
    if (highestAdded != 0)
        idmarks::Raise(db, table, highestAdded);
    Exec(db,
         QStringLiteral(
             "INSERT INTO %1 (%2) SELECT %3 FROM %4 AS s INNER JOIN [ImportKeyMap] AS m ON m.[OldID] "
             "= s.%5 WHERE m.[Kind] = ? AND m.[Added] = 1 AND (s.%5 >= ? OR s.%5 = 0)")
             .arg(jet::quoteName(table), NameList(QStringList(values) << key),
                  NameList(values, QStringLiteral("s.")) +
                      (values.isEmpty() ? QString() : QStringLiteral(", ")) + QStringLiteral("m.[NewID]"),
                  src, qKey),
         {qint32(t.kind), t.threshold});
    const qint32 added = CountRows(db, table) - countBefore;
    (t.kind == KeyKind::Type ? summary.typesAdded : summary.varietiesAdded) += added;
}

qint32 NextFreeTableId(CDaoDatabase& db, qint32 atLeast)
{
    const QString list = QStringLiteral("ValueTables");
    qint32 last =
        std::max<qint32>({qint32(QueryNumber(db, QStringLiteral("SELECT MAX([TableID]) FROM [ValueTables]"))),
                          std::max(atLeast, idmarks::kTableIdFloor) - 1, idmarks::Read(db, list)});
    qint32 id = NextId(last, list);
    while (HasTable(&db, QStringLiteral("MDVal~%1").arg(id)))
        id = NextId(last, list);
    return id;
}

void AddListRow(CDaoDatabase& db, CDaoRecordset& src, const QStringList& copied, qint32 id,
                const QString& table)
{
    CDaoRecordset target(&db);
    target.Open(dbOpenDynaset, QStringLiteral("SELECT * FROM [ValueTables]"));
    target.AddNew();
    for (const QString& c : copied)
        target.SetFieldValue(c, src.GetFieldValue(c));
    target.SetFieldValue(QStringLiteral("TableID"), COleVariant(id));
    target.SetFieldValue(QStringLiteral("TableName"), COleVariant(table));
    target.Update();
    target.Close();
}

} // namespace

void ImportTypesAndVarieties(CDaoDatabase& db, ImportSource& source, ImportSummary& summary,
                             bool allCatalogueKeys)
{
    for (const CatalogTable& t : kCatalogTables) {
        if (source.Has(QLatin1String(t.table)))
            ImportCatalogTable(db, source, t, summary, allCatalogueKeys);
    }
    // Varieties that came with this file follow their types' new keys.
    Exec(db,
         QStringLiteral(
             "UPDATE [Varieties] AS v INNER JOIN [ImportKeyMap] AS m ON m.[OldID] = v.[TypeID] SET "
             "[TypeID] = m.[NewID] WHERE m.[Kind] = ? AND m.[NewID] <> m.[OldID] AND v.[VarietyID] IN "
             "(SELECT [NewID] FROM [ImportKeyMap] WHERE [Kind] = ? AND [Added] = 1)"),
         {qint32(KeyKind::Type), qint32(KeyKind::Variety)});
    // An empty FRNum is kept as a single blank, as the catalogue lists expect.
    Exec(db,
         QStringLiteral("UPDATE [Varieties] SET [FRNum] = ' ' WHERE ([FRNum] IS NULL OR [FRNum] = '') AND "
                        "[VarietyID] IN (SELECT [NewID] FROM [ImportKeyMap] WHERE [Kind] = ?)"),
         {qint32(KeyKind::Variety)});
}

void CreatePriceTable(CDaoDatabase& db, ImportSource& source, const QString& sourceTable,
                      const QString& newTable, qint32 tableId, bool rekey)
{
    if (!IsValueTableName(newTable))
        throw ImportRefused(
            QStringLiteral("%1 is not a value table name.").arg(shownname::Quoted(newTable)).toStdString());
    CDaoTableDef templ(&db);
    templ.Open(QStringLiteral("ValueTemplate"));
    CDaoTableDef copy(&db);
    copy.Create(newTable);
    const int fieldCount = templ.GetFieldCount();
    QStringList local;
    for (int i = 0; i < fieldCount; ++i) {
        CDaoFieldInfo field;
        templ.GetFieldInfo(i, field, AFX_DAO_ALL_INFO);
        local << field.m_strName;
        copy.CreateField(field);
    }
    copy.Append();

    const QStringList common = CommonColumns(local, source.Columns(sourceTable));
    if (!common.isEmpty()) {
        Exec(db, QStringLiteral("INSERT INTO %1 (%2) SELECT %3 FROM %4 AS s")
                     .arg(jet::quoteName(newTable), NameList(common), NameList(common, QStringLiteral("s.")),
                          source.Qualified(sourceTable)));
    }
    if (rekey) {
        // Before the unique index exists, so that swapped keys pass.
        for (const auto& [column, kind] : {std::pair{QStringLiteral("VarietyID"), KeyKind::Variety},
                                           std::pair{QStringLiteral("TypeID"), KeyKind::Type}}) {
            if (!ContainsColumn(common, column))
                continue;
            Exec(db,
                 QStringLiteral("UPDATE %1 AS v INNER JOIN [ImportKeyMap] AS m ON m.[OldID] = v.%2 SET %2 = "
                                "m.[NewID] WHERE m.[Kind] = ? AND m.[NewID] <> m.[OldID]")
                     .arg(jet::quoteName(newTable), jet::quoteName(column)),
                 {qint32(kind)});
        }
    }
    if (ContainsColumn(local, QStringLiteral("ValueTableID")))
        Exec(db, QStringLiteral("UPDATE %1 SET [ValueTableID] = ?").arg(jet::quoteName(newTable)), {tableId});
    const int indexCount = templ.GetIndexCount();
    for (int i = 0; i < indexCount; ++i) {
        CDaoIndexInfo index;
        templ.GetIndexInfo(i, index, AFX_DAO_ALL_INFO);
        copy.CreateIndex(index);
    }
    copy.Close();
    templ.Close();
}

void ImportValueTables(CDaoDatabase& db, ImportSource& source, ImportSummary& summary,
                       const QStringList& copiedAlready)
{
    const QString list = QStringLiteral("ValueTables");
    QStringList handled = copiedAlready;
    if (source.Has(list)) {
        const QStringList local = ColumnsOf(db, list);
        const QStringList copied = CommonColumns(local, source.Columns(list),
                                                 {QStringLiteral("TableID"), QStringLiteral("TableName")});
        // The local names and table names (compared without case).
        QSet<QString> names;
        QSet<QString> tableNames;
        {
            CDaoRecordset rs(&db);
            rs.Open(dbOpenSnapshot, QStringLiteral("SELECT [Name], [TableName] FROM [ValueTables]"),
                    dbReadOnly | dbForwardOnly);
            for (; !rs.IsEOF(); rs.MoveNext()) {
                // A null name matches no name.
                const COleVariant localName = rs.GetFieldValue(0);
                if (!localName.IsNull())
                    names.insert(VarText(localName).toCaseFolded());
                tableNames.insert(VarText(rs.GetFieldValue(1)).toCaseFolded());
            }
            rs.Close();
        }
        const qint32 mark = idmarks::Read(db, list);
        CDaoRecordset src(&source.Db());
        src.Open(dbOpenSnapshot, QStringLiteral("SELECT * FROM [ValueTables] ORDER BY [TableID]"),
                 dbReadOnly);
        for (; !src.IsEOF(); src.MoveNext()) {
            const qint32 id = VarLong(src.GetFieldValue(QStringLiteral("TableID")));
            const QString name = VarText(src.GetFieldValue(QStringLiteral("Name")));
            const QString tableName = VarText(src.GetFieldValue(QStringLiteral("TableName")));
            if (!IsValueTableName(tableName) || !source.Has(tableName)) {
                summary.tablesSkipped << (tableName.isEmpty() ? name : tableName);
                continue;
            }
            if (copiedAlready.contains(tableName)) {
                if (!tableNames.contains(tableName.toCaseFolded())) {
                    AddListRow(db, src, copied, id, tableName);
                    tableNames.insert(tableName.toCaseFolded());
                }
                continue;
            }
            handled << tableName;
            qint32 newId = id;
            QString newTable = tableName;
            const bool listed =
                QueryNumber(db, QStringLiteral("SELECT COUNT(*) FROM [ValueTables] WHERE [TableID] = ?"),
                            {id}) > 0;
            const bool sameName = names.contains(name.toCaseFolded());
            // A table both files have (by number for the program's own
            // tables, by name for the user's) stays as it is.
            if ((listed && id < idmarks::kTableIdFloor) || sameName)
                continue;
            // A user number at or below the mark may have been handed out
            // here before (and its table deleted): it gets a fresh one.
            const bool handedOut = id >= idmarks::kTableIdFloor && id <= mark;
            if (listed || handedOut || HasTable(&db, tableName)) {
                newId = NextFreeTableId(db, id);
                newTable = QStringLiteral("MDVal~%1").arg(newId);
            }
            CreatePriceTable(db, source, tableName, newTable, newId, true);
            AddListRow(db, src, copied, newId, newTable);
            names.insert(name.toCaseFolded());
            tableNames.insert(newTable.toCaseFolded());
            if (newId >= idmarks::kTableIdFloor)
                idmarks::Raise(db, list, newId);
            ++summary.valueTablesAdded;
        }
        src.Close();
    }
    // Price tables the other file has without a list row come over when the
    // open file lacks them.
    for (const QString& table : source.Tables()) {
        if (!IsValueTableName(table) || handled.contains(table) || HasTable(&db, table))
            continue;
        const qint32 id = table.mid(6).toInt();
        CreatePriceTable(db, source, table, table, id, true);
        ++summary.valueTablesAdded;
    }
}

void ImportQueries(CDaoDatabase& db, ImportSource& source, ImportSummary& summary,
                   const std::function<void()>& turn)
{
    const int count = source.Db().GetQueryDefCount();
    for (int i = 0; i < count; ++i) {
        // A long statement takes a while to read: the caller's events (and
        // a Cancel) are answered between queries.
        if (i > 0)
            turn();
        CDaoQueryDefInfo info;
        source.Db().GetQueryDefInfo(i, info, AFX_DAO_ALL_INFO);
        bool readOnlySelect = false;
        try {
            readOnlySelect = dao::Translate(info.m_strSQL).kind == jet::StatementKind::Select;
        } catch (CDaoException* e) {
            // One the engine cannot read (too complex, broken) is named
            // with the reason; the import goes on.
            QString reason;
            e->GetErrorMessage(reason);
            e->Delete();
            summary.queriesUnread << QStringLiteral("%1 (%2)").arg(info.m_strName, reason);
            continue;
        }
        if (!readOnlySelect) {
            summary.queriesSkipped << info.m_strName;
            continue;
        }
        bool exists = true;
        try {
            CDaoQueryDefInfo mine;
            db.GetQueryDefInfo(info.m_strName, mine);
        } catch (CDaoException* e) {
            e->Delete();
            exists = false;
        }
        if (exists)
            continue; // a local query of that name stays as it is
        CDaoQueryDef query(&db);
        query.Create(info.m_strName, info.m_strSQL);
        query.Append();
        query.Close();
        summary.queriesImported << info.m_strName;
    }
}

} // namespace import
