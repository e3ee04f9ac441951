/*
 * Runs the import's statements on the open file, binding values to '?' through Exec and reading
 * single numbers through QueryNumber. CreateKeyMap makes the work table [ImportKeyMap], which
 * AddKey, KeyMapRows and MapNotesAfter fill with (kind, old id, new id) rows. RekeyNotes then
 * reads those rows to move the references of the imported notes, so the map must be created first
 * and dropped last by DropKeyMap. NameMap keeps its own table [ImportNameMap] from its constructor
 * until Drop. The note statements work on the id range (first, last], first excluded.
 */
#include "data/import/importstatements.h"

#include "data/import/importsource.h"
#include "data/statements/boundsql.h"
#include "data/statements/services_db.h"
#include "data/work/keyslices.h"
#include "platform/dao/daoconnection.h"
#include "platform/dao/daoconst.h"
#include "platform/dao/daodatabase.h"
#include "platform/jetsql/jetsql.h"

#include <tuple>

namespace import {

void Exec(CDaoDatabase& db, const QString& sql, const QList<QVariant>& values)
{
    // Without values the text goes through services::Execute with dbFailOnError; with values it
    // goes through the bound runner, in '?' order.
    if (values.isEmpty())
        services::Execute(db, sql, dbFailOnError);
    else
        boundsql::Execute(db, sql, values);
}

qint64 QueryNumber(CDaoDatabase& db, const QString& sql, const QList<QVariant>& values)
{
    // Only the first row's first column counts; later rows are skipped, and a null there leaves
    // the 0. For example, COUNT(*) gives one row, and its count is returned.
    qint64 value = 0;
    bool first = true;
    boundsql::ForEachRow(db, sql, values, [&](const dao::Statement& st) {
        if (first && !st.IsNull(0))
            value = st.Int64(0);
        first = false;
    });
    return value;
}

void CreateKeyMap(CDaoDatabase& db)
{
    Exec(db,
         QStringLiteral("CREATE TABLE [ImportKeyMap] ([Kind] INTEGER4, [OldID] INTEGER4, [NewID] INTEGER4, "
                        "[Added] INTEGER4)"));
    // This index serves the (Kind, OldID) lookups that RekeyNotes makes for each note it rekeys.
    Exec(db, QStringLiteral("CREATE INDEX [KindOld] ON [ImportKeyMap] ([Kind], [OldID])"));
}

void AddKey(CDaoDatabase& db, KeyKind kind, qint32 oldId, qint32 newId, bool added)
{
    Exec(db,
         QStringLiteral("INSERT INTO [ImportKeyMap] ([Kind], [OldID], [NewID], [Added]) VALUES (?, ?, ?, ?)"),
         {qint32(kind), oldId, newId, added ? 1 : 0});
}

void DropKeyMap(CDaoDatabase& db)
{
    Exec(db, QStringLiteral("DROP TABLE [ImportKeyMap]"));
}

KeyMapRows::KeyMapRows(CDaoDatabase& db)
    : m_add(std::make_unique<slices::Query>(
          db, QStringLiteral(
                  "INSERT INTO [ImportKeyMap] ([Kind], [OldID], [NewID], [Added]) VALUES (?, ?, ?, ?)")))
{
}

KeyMapRows::~KeyMapRows() = default;

void KeyMapRows::Add(KeyKind kind, qint32 oldId, qint32 newId, bool added)
{
    // The bound values follow the INSERT column order, the same as AddKey.
    m_add->Run({qint32(kind), oldId, newId, added ? 1 : 0});
}

namespace {

qint32 NameHash(const QString& name)
{
    // A fixed seed of 0 gives a name the same hash on every call, so rows added earlier are found
    // again. The cast through quint32 fits the value into the INTEGER4 column. Different names can
    // share a hash, which is why Find compares the text.
    return qint32(quint32(qHash(name, 0)));
}

} // namespace

NameMap::NameMap(CDaoDatabase& db) : m_db(db)
{
    Exec(db, QStringLiteral("CREATE TABLE [ImportNameMap] ([Hash] INTEGER4, [Name] MEMO, [NewID] INTEGER4)"));
    Exec(db, QStringLiteral("CREATE INDEX [ByHash] ON [ImportNameMap] ([Hash])"));
    m_find = std::make_unique<slices::Query>(
        db, QStringLiteral("SELECT [Name], [NewID] FROM [ImportNameMap] WHERE [Hash] = ?"));
    m_add = std::make_unique<slices::Query>(
        db, QStringLiteral("INSERT INTO [ImportNameMap] ([Hash], [Name], [NewID]) VALUES (?, ?, ?)"));
}

NameMap::~NameMap() = default;

qint32 NameMap::Find(const QString& name)
{
    qint32 key = 0;
    m_find->Start({NameHash(name)});
    // The scan stops at the first row whose text matches exactly. A stored key of 0 reads as not
    // found and lets the scan go on.
    while (key == 0 && m_find->Next()) {
        // Names of one hash compared whole, as given.
        if (m_find->Row().Text(0) == name)
            key = m_find->Row().Int(1);
    }
    // Stop ends the scan, so the next Find can start m_find again.
    m_find->Stop();
    return key;
}

void NameMap::Add(const QString& name, qint32 key)
{
    m_add->Run({NameHash(name), name, key});
}

void NameMap::Drop()
{
    // The prepared statements on the table are released before the table itself is dropped.
    m_find.reset();
    m_add.reset();
    Exec(m_db, QStringLiteral("DROP TABLE [ImportNameMap]"));
}

void ClearImportMarks(CDaoDatabase& db, const SlicePacing& pacing, const std::function<void()>& between)
{
    // A pass over every note and every child row: a slice of them at a time.
    for (const auto& [table, key, mark] : {std::tuple{"[My Collection]", "[ID]", "[ImportOldID]"},
                                           std::tuple{"[NotebookItems]", "[ItemID]", "[Imported]"},
                                           std::tuple{"[Attachments]", "[ItemID]", "[Imported]"}}) {
        // The table, key and mark are spliced in from the fixed literals above. The '<> 0' test
        // skips rows whose mark is already clear, and each slice is bound as the inclusive range
        // [lo, hi].
        slices::Query clear(db, QStringLiteral("UPDATE %1 SET %3 = 0 WHERE %2 >= ? AND %2 <= ? AND %3 <> 0")
                                    .arg(QLatin1String(table), QLatin1String(key), QLatin1String(mark)));
        slices::ForEach(
            db, QLatin1String(table), QLatin1String(key), pacing,
            [&](qint64 lo, qint64 hi) {
                clear.Run({lo, hi});
            },
            [&](int) {
                // The answer is always true, so every slice runs, with between() called after each
                // one.
                between();
                return true;
            });
    }
}

void MapNotesAfter(CDaoDatabase& db, qint32 after)
{
    // Each note above after gets the row (Note, ImportOldID, ID, 1). For example, with after =
    // 500, note 501 with ImportOldID 12 gives (Note, 12, 501, 1).
    Exec(db,
         QStringLiteral("INSERT INTO [ImportKeyMap] ([Kind], [OldID], [NewID], [Added]) SELECT ?, "
                        "[ImportOldID], [ID], 1 FROM [My Collection] WHERE [ID] > ?"),
         {qint32(KeyKind::Note), after});
}

QList<std::pair<qint32, qint32>> ImportedNoteIds(CDaoDatabase& db, qint32 first, qint32 last)
{
    QList<std::pair<qint32, qint32>> notes;
    boundsql::ForEachRow(
        db, QStringLiteral("SELECT [ImportOldID], [ID] FROM [My Collection] WHERE [ID] > ? AND [ID] <= ?"),
        {first, last}, [&](const dao::Statement& st) {
            // A null id is read as 0.
            notes.append({st.IsNull(0) ? 0 : st.Int(0), st.IsNull(1) ? 0 : st.Int(1)});
        });
    return notes;
}

bool HasNote(CDaoDatabase& db, qint32 noteId)
{
    return QueryNumber(db, QStringLiteral("SELECT COUNT(*) FROM [My Collection] WHERE [ID] = ?"), {noteId}) >
           0;
}

bool HasAnyNote(CDaoDatabase& db)
{
    // The lowest id is read from the key's index, whatever the count.
    return QueryNumber(db,
                       QStringLiteral("SELECT COUNT(*) FROM [My Collection] WHERE [ID] = (SELECT MIN([ID]) "
                                      "FROM [My Collection])")) > 0;
}

QSet<qint32> NoteIds(CDaoDatabase& db)
{
    QSet<qint32> ids;
    // The ids are read through one read-only statement, and the whole column is held in the set.
    dao::Statement st = db.checkedConnection().Prepare(QStringLiteral("SELECT [ID] FROM [My Collection]"),
                                                       dao::Access::ReadOnly, jet::StatementKind::Select);
    while (st.Step())
        ids.insert(st.Int(0));
    return ids;
}

void RekeyNotes(CDaoDatabase& db, KeyKind kind, const QString& column, qint32 first, qint32 last,
                bool clearUnknown)
{
    const QString col = jet::quoteName(column);
    // The clearing must run before the rekey. Once a key is rekeyed, its new id may not be among
    // the OldIDs, and clearing afterwards would then set it to 0. Values that are already 0 are
    // left alone.
    if (clearUnknown) {
        // A reference the other file cannot resolve would point at an
        // unrelated local row: it is dropped.
        Exec(db,
             QStringLiteral("UPDATE [My Collection] SET %1 = 0 WHERE [ID] > ? AND [ID] <= ? AND %1 <> 0 "
                            "AND %1 NOT IN (SELECT [OldID] FROM [ImportKeyMap] WHERE [Kind] = ?)")
                 .arg(col),
             {first, last, qint32(kind)});
    }
    // One pass over the imported notes (an id range), each looking its new
    // key up in the map's index.
    Exec(db,
         QStringLiteral("UPDATE [My Collection] SET %1 = (SELECT m.[NewID] FROM [ImportKeyMap] AS m WHERE "
                        "m.[Kind] = ? AND m.[OldID] = [My Collection].%1) WHERE [ID] > ? AND [ID] <= ? AND "
                        "%1 IN (SELECT [OldID] FROM [ImportKeyMap] WHERE [Kind] = ? AND [NewID] <> [OldID])")
             .arg(col),
         {qint32(kind), first, last, qint32(kind)});
}

bool HasWantedNotes(CDaoDatabase& db, qint32 first, qint32 last)
{
    return QueryNumber(db,
                       QStringLiteral("SELECT COUNT(*) FROM [My Collection] WHERE [ID] > ? AND [ID] <= ? "
                                      "AND [Want] <> 0"),
                       {first, last}) > 0;
}

void MoveWantedNotes(CDaoDatabase& db, qint32 collectionId, qint32 first, qint32 last)
{
    Exec(db,
         QStringLiteral("UPDATE [My Collection] SET [CollectionId] = ? WHERE [ID] > ? AND [ID] <= ? "
                        "AND [Want] <> 0"),
         {collectionId, first, last});
}

namespace {

QString OrphansIn()
{
    // The two '?' take first and then last, after any value the caller binds ahead of them.
    return QStringLiteral("[ID] > ? AND [ID] <= ? AND ([CollectionId] IS NULL OR [CollectionId] "
                          "NOT IN (SELECT [CollectionID] FROM [Collections]))");
}

// A note that names no collection is one too: NOT IN never matches a Null.
QString Orphans()
{
    return QStringLiteral("([CollectionID] IS NULL OR [CollectionID] NOT IN (SELECT [CollectionID] FROM "
                          "[Collections]))");
}

} // namespace

bool HasOrphansIn(CDaoDatabase& db, qint32 first, qint32 last)
{
    // The count is made over the same range and test that MoveOrphansIn updates.
    return QueryNumber(db, QStringLiteral("SELECT COUNT(*) FROM [My Collection] WHERE ") + OrphansIn(),
                       {first, last}) > 0;
}

void MoveOrphansIn(CDaoDatabase& db, qint32 collectionId, qint32 first, qint32 last)
{
    // collectionId is bound first, for the SET, and first and last follow for OrphansIn.
    Exec(db, QStringLiteral("UPDATE [My Collection] SET [CollectionId] = ? WHERE ") + OrphansIn(),
         {collectionId, first, last});
}

bool HasOrphans(CDaoDatabase& db)
{
    // This covers the whole file, with no id range; only notes whose collection is null or missing
    // are counted.
    return QueryNumber(db, QStringLiteral("SELECT COUNT(*) FROM [My Collection] WHERE ") + Orphans()) > 0;
}

void MoveOrphans(CDaoDatabase& db, qint32 collectionId)
{
    // Every orphan in the file goes to collectionId, including notes that were there before the
    // import.
    Exec(db, QStringLiteral("UPDATE [My Collection] SET [CollectionID] = ? WHERE ") + Orphans(),
         {collectionId});
}

} // namespace import
