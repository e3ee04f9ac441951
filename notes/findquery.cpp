/*
 * Builds the SQL text of the Find dialogs from the stored field schema. The field and column lists
 * are built once, on first call, from storedfields. The typed text becomes a contains pattern,
 * each searched column becomes a Like condition, and these are OR-ed into one group. NoteScope and
 * CatalogScope add bound equality conditions for the chosen folder. NotesSearchQuery puts the
 * scope and the group, ANDed, into a NotesQuery; CatalogWhere turns them into a WHERE text with
 * its values.
 */
#include "notes/findquery.h"

#include "collection/model/coincollobject.h"
#include "data/records/displayrecord.h"
#include "platform/jetsql/jetsql.h"
#include "res/schema/storedfields.h"

#include <algorithm>
#include <iterator>

namespace findquery {

namespace {

// The parentheses keep the OR group a single operand when it is ANDed with scope conditions; for
// example {"a", "b"} gives "(a OR b)". Callers only pass a non-empty list.
QString Join(const QStringList& conditions)
{
    return QStringLiteral("(") + conditions.join(QStringLiteral(" OR ")) + QStringLiteral(")");
}

} // namespace

// A function-local static: the list is created empty on first call, and every caller reads and
// edits the same one.
QStringList& NoteSearchFields()
{
    static QStringList fields;
    return fields;
}

QStringList& CatalogSearchFields()
{
    static QStringList fields;
    return fields;
}

const QList<SearchField>& SearchFields()
{
    // The lambda runs once. The fields come in kNotesJoin table order, each table's fields in
    // FieldsOf order, and the notebook row last.
    static const QList<SearchField> fields = [] {
        QList<SearchField> listed;
        for (const char* table : storedfields::kNotesJoin) {
            // Every table of the join other than the notes table counts as catalogue, so its
            // fields are also offered by the catalogue search.
            const bool catalog = QLatin1String(table) != QLatin1String(storedfields::kNotes);
            for (const storedfields::Field& field : storedfields::FieldsOf(QLatin1String(table))) {
                // A field with no Find caption is not listed. The column is bracketed but not
                // qualified with its table.
                if (field.findCaption)
                    listed.append({QString::fromLatin1(field.findCaption),
                                   u'[' + QLatin1String(field.name) + u']', catalog});
            }
        }
        // The notebook row is not a stored column: it carries the kNotebookColumn marker and is
        // never offered by the catalogue search.
        listed.append({QStringLiteral("Item Notebook"), QString::fromLatin1(kNotebookColumn), false});
        return listed;
    }();
    return fields;
}

namespace {

// The searched columns of the tables, each as [Table].[Column].
QStringList SearchedColumns(std::initializer_list<const char*> tables)
{
    QStringList columns;
    for (const char* table : tables) {
        for (const storedfields::Field& field : storedfields::FieldsOf(QLatin1String(table))) {
            // Only fields with the kSearched role bit are taken; for example field "Country" of
            // "Types" becomes "[Types].[Country]".
            if (field.roles & storedfields::kSearched)
                columns << u'[' + QLatin1String(table) + QStringLiteral("].[") + QLatin1String(field.name) +
                               u']';
        }
    }
    return columns;
}

} // namespace

const QStringList& AllCatalogColumns()
{
    static const QStringList columns = SearchedColumns({"Varieties", "Types"});
    return columns;
}

const QStringList& AllNoteColumns()
{
    // The notes columns come first, then the catalogue ones; NotesSearchGroup later routes the
    // [Types]. and [Varieties]. entries to their own subqueries.
    static const QStringList columns = SearchedColumns({storedfields::kNotes}) + AllCatalogColumns();
    return columns;
}

QString ContainsPattern(const QString& text)
{
    // For example "A#1" gives "*A[#]1*". "*" and "?" are copied unchanged, so they stay wildcards.
    QString pattern = QStringLiteral("*");
    for (const QChar c : text) {
        // '#' (a digit) and '[' (a class) are the only other characters
        // LIKE reads specially; a class of one makes them literal.
        if (c == u'#' || c == u'[')
            pattern += u'[' + QString(c) + u']';
        else
            pattern += c;
    }
    return pattern + u'*';
}

QString LikeCondition(const QString& column, const QString& text)
{
    return column + QStringLiteral(" Like ") + jet::quoteText(ContainsPattern(text));
}

QString NotebookCondition(const QString& text)
{
    // The subquery is tied to the outer row by ParentItemID, so a note matches when any one of its
    // notebook items has a matching description.
    return QStringLiteral("EXISTS (SELECT * FROM NotebookItems WHERE ") +
           LikeCondition(QStringLiteral("[NotebookItems].[Description]"), text) +
           QStringLiteral(" AND [NotebookItems].ParentItemID = [My Collection].ID)");
}

BoundConditions NoteScope(const CCoinCollObject* pNode)
{
    // With no node there is no scope, and every note is searched.
    if (!pNode)
        return {};
    auto* pMutable = const_cast<CCoinCollObject*>(pNode);
    if (pNode->IsKindOfClassName("CCollection"))
        return {{QStringLiteral("[My Collection].[CollectionId] = ?"), {pNode->GetID()}}};
    const bool folder = pNode->IsKindOfClassName("CCountry") || pNode->IsKindOfClassName("CDenomination") ||
                        pNode->IsKindOfClassName("CType");
    // Only country, denomination and type folders look up their collection; any other node gets
    // null here and so no scope.
    const CCoinCollObject* pCollection = folder ? pMutable->GetCollection() : nullptr;
    if (!pCollection || !pCollection->IsKindOfClassName("CCollection"))
        return {};
    // The collection condition comes first, then the folder's own conditions.
    return BoundConditions{{QStringLiteral("[My Collection].[CollectionId] = ?"), {pCollection->GetID()}}} +
           pNode->GetFolderConditions();
}

BoundConditions CatalogScope(const CCoinCollObject* pNode)
{
    if (!pNode)
        return {};
    // A type is narrowed by its ID alone. A denomination gets both the country and the
    // denomination conditions, a country only the first. Any other node gives an empty scope.
    if (pNode->IsKindOfClassName("CType"))
        return {{QStringLiteral("[Types].[TypeID] = ?"), {pNode->GetID()}}};
    BoundConditions scope;
    if (pNode->IsKindOfClassName("CCountry") || pNode->IsKindOfClassName("CDenomination"))
        scope.append({QStringLiteral("[Types].[Country] = ?"), {pNode->GetCountry()}});
    if (pNode->IsKindOfClassName("CDenomination"))
        scope.append({QStringLiteral("[Types].[Denomination] = ?"), {pNode->GetDenomination()}});
    return scope;
}

QString SearchGroup(const QStringList& columns, bool bNotebook, const QString& text)
{
    QStringList conditions;
    for (const QString& column : columns)
        conditions << LikeCondition(column, text);
    if (bNotebook)
        conditions << NotebookCondition(text);
    // An empty result means nothing is searched; callers test for it.
    return conditions.isEmpty() ? QString() : Join(conditions);
}

namespace {

// The notes search's OR group. A catalogue column holds the same text for
// every note of a type or variety: its conditions are tested once per row of
// their table (one IN over its keys) rather than once per note.
QString NotesSearchGroup(const QStringList& columns, bool bNotebook, const QString& text)
{
    struct Catalog
    {
        QLatin1String prefix;
        QLatin1String table;
        QLatin1String key;
        QStringList conditions;
    } catalog[] = {
        {QLatin1String("[Types]."), QLatin1String("[Types]"), QLatin1String("[TypeID]"), {}},
        {QLatin1String("[Varieties]."), QLatin1String("[Varieties]"), QLatin1String("[VarietyID]"), {}}};
    QStringList notes;
    for (const QString& column : columns) {
        // A column belongs to the catalogue entry whose prefix it starts with. mid() strips the
        // prefix, so inside the subquery "[Types].[Country]" is tested as "[Country]".
        auto owner = std::find_if(std::begin(catalog), std::end(catalog),
                                  [&](const Catalog& c) { return column.startsWith(c.prefix); });
        if (owner != std::end(catalog))
            owner->conditions << LikeCondition(column.mid(owner->prefix.size()), text);
        else
            notes << LikeCondition(column, text);
    }
    QStringList conditions;
    for (const Catalog& c : catalog) {
        if (!c.conditions.isEmpty())
            conditions << c.table + u'.' + c.key + QStringLiteral(" IN (SELECT ") + c.key +
                              QStringLiteral(" FROM ") + c.table + QStringLiteral(" WHERE ") +
                              c.conditions.join(QStringLiteral(" OR ")) + u')';
    }
    // The group's order is: the Types IN, the Varieties IN, the note columns, then the notebook
    // condition.
    conditions << notes;
    if (bNotebook)
        conditions << NotebookCondition(text);
    return conditions.isEmpty() ? QString() : Join(conditions);
}

} // namespace

NotesQuery NotesSearchQuery(CDisplayRecord& set, const CCoinCollObject* pNode, const QStringList& columns,
                            bool bNotebook, const QString& text)
{
    const QString group = NotesSearchGroup(columns, bNotebook, text);
    if (group.isEmpty())
        return {};
    NotesQuery query(set);
    // The scope goes in before the group, so the whole OR group is ANDed with each scope
    // condition.
    query.AddConditions(NoteScope(pNode)).AddCondition(group);
    return query;
}

BoundCondition CatalogWhere(const CCoinCollObject* pNode, const QStringList& columns, const QString& text)
{
    // The notebook is never part of a catalogue search.
    const QString group = SearchGroup(columns, false, text);
    if (group.isEmpty())
        return {};
    BoundConditions conditions = CatalogScope(pNode);
    conditions.append({group, {}});
    QStringList texts;
    BoundCondition where;
    // Texts and values are gathered in the same order, so each "?" binds to its value; the group
    // adds no values because its patterns are quoted inline. For example a denomination folder
    // gives " WHERE [Types].[Country] = ? AND [Types].[Denomination] = ? AND (...)" with the
    // country and the denomination as values.
    for (const BoundCondition& c : std::as_const(conditions)) {
        texts << c.text;
        where.values << c.values;
    }
    where.text = QStringLiteral(" WHERE ") + texts.join(QStringLiteral(" AND "));
    return where;
}

} // namespace findquery
