/*
 * Builds the SQL texts of the collection sweeps: the ascending note ids of a collection, narrowed
 * to a country, a denomination or a type, and the UPDATE that moves duplicate notes. The duplicate
 * statement groups notes by every stored column marked as compared and leaves the lowest id of
 * each group in its collection.
 */
#include "data/statements/sweepstatements.h"

#include "platform/jetsql/jetsql.h"
#include "res/schema/storedfields.h"

#include <QStringList>

namespace sweepstatements {

namespace {

// Every note of the notes condition whose group has a lower id moves.
QString MoveDuplicatesWhere(const QString& notes)
{
    // The GROUP BY list is every note column storedfields marks as compared, each quoted for Jet.
    QStringList compared;
    for (const QString& name : storedfields::NoteColumnsWith(storedfields::kCompared))
        compared << jet::quoteName(name);
    // The notes condition appears in both the UPDATE and its subquery, so its placeholders are
    // bound twice; for a group with ids 4, 9 and 12, Min gives 4, which stays, while 9 and 12
    // move.
    return QStringLiteral("UPDATE [My Collection] SET [CollectionId] = ? WHERE ") + notes +
           QStringLiteral(" AND [ID] NOT IN (SELECT Min([ID]) FROM [My Collection] WHERE ") + notes +
           QStringLiteral(" GROUP BY ") + compared.join(QStringLiteral(", ")) + u')';
}

} // namespace

QString CollectionNoteIdsSql()
{
    return QStringLiteral("SELECT [ID] FROM [My Collection] WHERE [CollectionId] = ? ORDER BY [ID]");
}

QString CountryNoteIdsSql()
{
    return QStringLiteral("SELECT [ID] FROM [My Collection] WHERE [CollectionId] = ? AND [TypeID] IN "
                          "(SELECT [TypeID] FROM [Types] WHERE [Country] = ?) ORDER BY [ID]");
}

QString DenominationNoteIdsSql()
{
    return QStringLiteral("SELECT [ID] FROM [My Collection] WHERE [CollectionId] = ? AND [TypeID] IN "
                          "(SELECT [TypeID] FROM [Types] WHERE [Country] = ? AND [Denomination] = ?) "
                          "ORDER BY [ID]");
}

QString TypeNoteIdsSql()
{
    return QStringLiteral("SELECT [ID] FROM [My Collection] WHERE [CollectionId] = ? AND [TypeID] = ? "
                          "ORDER BY [ID]");
}

QString MoveDuplicatesOfVarietiesSql()
{
    // Both bounds are inclusive, so a slice of varieties 10 to 19 binds 10 and 19.
    return MoveDuplicatesWhere(QStringLiteral("[VarietyID] >= ? AND [VarietyID] <= ?"));
}

QString MoveDuplicatesWithoutVarietySql()
{
    return MoveDuplicatesWhere(QStringLiteral("[VarietyID] IS NULL"));
}

} // namespace sweepstatements
