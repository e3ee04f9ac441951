/*
 * Runs single statements on [Collections] and [My Collection] with every value bound through
 * boundsql. Each function answers from the rows it sees or from the count of rows it changed. None
 * of them opens a transaction, so a caller that moves notes and then deletes the row sets that
 * order itself. Database exceptions from boundsql pass straight through to the caller.
 */
#include "collection/model/collectionstatements.h"

#include "data/statements/boundsql.h"
#include "platform/dao/daoconnection.h"

#include <QVariant>
#include <algorithm>

namespace collectionstatements {

namespace {

// As many as the file's other statements over a list of ids bind at once.
constexpr qsizetype kTypeIdsPerStatement = 1000;

} // namespace

QString RowSql()
{
    return QStringLiteral("SELECT * FROM [Collections] WHERE [CollectionID] = ?");
}

bool NameUsedByOther(CDaoDatabase& db, const QString& name, qint32 collectionId)
{
    // Set by the row callback; TOP 1 lets the statement stop at the first match, so the callback
    // runs at most once.
    bool found = false;
    boundsql::ForEachRow(db,
                         QStringLiteral("SELECT TOP 1 [CollectionID] FROM [Collections] WHERE [Name] = ? "
                                        "AND [CollectionID] <> ?;"),
                         {name, collectionId}, [&](const dao::Statement&) { found = true; });
    return found;
}

bool HasNotesWithType(CDaoDatabase& db, qint32 collectionId)
{
    // TypeID 0 marks a note without a type, so such notes never set found.
    bool found = false;
    boundsql::ForEachRow(db,
                         QStringLiteral("SELECT TOP 1 [TypeID] FROM [My Collection] WHERE [CollectionId] = ? "
                                        "AND [TypeID] <> 0;"),
                         {collectionId}, [&](const dao::Statement&) { found = true; });
    return found;
}

QSet<qint32> TypesHeld(CDaoDatabase& db, qint32 collectionId, const QList<qint32>& typeIds)
{
    // Driven by the types: a walk over the collection's notes costs as many
    // rows as it holds.
    QSet<qint32> held;
    // Chunked: 2500 ids run as statements of 1000, 1000 and 500 placeholders, and an empty list
    // runs no statement and answers an empty set.
    for (qsizetype from = 0; from < typeIds.size(); from += kTypeIdsPerStatement) {
        const qsizetype count = std::min<qsizetype>(kTypeIdsPerStatement, typeIds.size() - from);
        QList<QVariant> values = boundsql::IdValues(typeIds.mid(from, count));
        // The collection id is bound last, after the chunk's ids, to fill the '?' that follows the
        // IN list.
        values << collectionId;
        boundsql::ForEachRow(
            db,
            QStringLiteral("SELECT [TypeID] FROM [Types] WHERE [TypeID] IN (") +
                boundsql::Placeholders(count) +
                QStringLiteral(
                    ") AND EXISTS (SELECT [ID] FROM [My Collection] WHERE [My Collection].[TypeID] = "
                    "[Types].[TypeID] AND [My Collection].[CollectionId] = ?);"),
            values, [&](const dao::Statement& st) { held.insert(st.Int(0)); });
    }
    return held;
}

QList<qint32> TypeIdsOfNotes(CDaoDatabase& db, qint32 collectionId)
{
    QList<qint32> typeIds;
    boundsql::ForEachRow(
        db, QStringLiteral("SELECT DISTINCT [TypeID] FROM [My Collection] WHERE [CollectionId] = ?;"),
        {collectionId}, [&](const dao::Statement& st) {
            const qint32 typeId = st.Int(0);
            // DISTINCT still yields a single 0 when the collection has untyped notes; it is
            // dropped here so only real types are listed.
            if (typeId != 0)
                typeIds.append(typeId);
        });
    return typeIds;
}

int MoveAllNotes(CDaoDatabase& db, qint32 fromCollectionId, qint32 toCollectionId)
{
    // Answers the count of updated rows; with both ids equal, the notes are rewritten in place and
    // still counted.
    return boundsql::Execute(
        db, QStringLiteral("UPDATE [My Collection] SET [CollectionId] = ? WHERE [CollectionId] = ?"),
        {toCollectionId, fromCollectionId});
}

void DeleteRow(CDaoDatabase& db, qint32 collectionId)
{
    // Touches [Collections] only: notes still carrying this id stay in [My Collection].
    boundsql::Execute(db, QStringLiteral("DELETE * FROM [Collections] WHERE [CollectionID] = ?"),
                      {collectionId});
}

} // namespace collectionstatements
