/*
 * Turns the static table and field rows into lookups and Jet SQL. Two compile-time checks reject
 * rows unless each table's fields form one run in table order, and unless roles, report fields,
 * captions and text sizes agree. FieldsOf depends on that grouping to return a table's run as a
 * span, and a table with columnsOf borrows another table's run. TableDefinitions walks the tables
 * and writes each one's columns through ColumnDefinition, which builds on JetType.
 */
#include "res/schema/storedfields.h"

#include "res/schema/storedfieldrows.h"

#include <QLatin1String>
#include <iterator>
#include <string_view>

namespace storedfields {
namespace {

using K = Kind;
using rows::kFields;
using rows::kTables;

// Walks one cursor through the fields, skipping tables that borrow columns. With tables A, B
// (columnsOf A), C and fields A, A, C the cursor reaches the end, so the check is true. With
// fields A, C, A an A is left over, so it is false. A table with no fields also fails, because the
// cursor's row names another table.
constexpr bool GroupedByTable()
{
    const Field* row = std::begin(kFields);
    for (const Table& table : kTables) {
        if (table.columnsOf)
            continue;
        const std::string_view name(table.name);
        if (row == std::end(kFields) || name != row->table)
            return false;
        while (row != std::end(kFields) && name == row->table)
            ++row;
    }
    return row == std::end(kFields);
}
static_assert(GroupedByTable(), "every table's columns come together, in the order of the tables");

constexpr bool InNotesJoin(const Field& field)
{
    // Compares text through string_view, so equal names match even when they are different
    // pointers.
    for (const char* table : kNotesJoin) {
        if (std::string_view(field.table) == table)
            return true;
    }
    return false;
}

// A printed or counted column names its report field; only the notes' columns
// play the notes' roles, and only the columns of the notes join are searched
// or offered by the query builder.
constexpr bool RolesFit()
{
    // Searched and query-qualified are the only roles allowed outside the notes table, and only on
    // joined tables.
    constexpr quint16 kJoinRoles = kSearched | kQueryQualified;
    for (const Field& field : kFields) {
        if ((field.roles & ~kJoinRoles) && std::string_view(field.table) != kNotes)
            return false;
        if (((field.roles & kJoinRoles) || field.findCaption || field.queryCaption) && !InNotesJoin(field))
            return false;
        if ((field.roles & kQueryQualified) && !field.queryCaption)
            return false;
        if ((field.roles & (kReport | kCounted)) && !field.reportField)
            return false;
        if (field.reportField && !(field.roles & kReport))
            return false;
        // A Text field must have a size and no other kind may have one, so a Text of size 0 or a
        // sized Memo breaks the build.
        if ((field.kind == Kind::Text) != (field.size > 0))
            return false;
    }
    return true;
}
static_assert(RolesFit(), "roles, report fields and text sizes fit");

QString Bracketed(const char* name)
{
    return u'[' + QLatin1String(name) + u']';
}

} // namespace

std::span<const Table> Tables()
{
    return kTables;
}

std::span<const Field> Fields()
{
    return kFields;
}

// The match ignores case. The loop does not stop at a match, so the last matching table wins, and
// a borrowing table resolves to the table whose rows it uses. An unknown name gives an empty span.
// A known name with no fields also gives an empty span, because first runs to the end.
std::span<const Field> FieldsOf(const QString& table)
{
    const char* name = nullptr;
    for (const Table& t : kTables) {
        if (table.compare(QLatin1String(t.name), Qt::CaseInsensitive) == 0)
            name = t.columnsOf ? t.columnsOf : t.name;
    }
    if (!name)
        return {};
    const std::span<const Field> all(kFields);
    size_t first = 0;
    while (first < all.size() && std::string_view(all[first].table) != name)
        ++first;
    size_t end = first;
    while (end < all.size() && std::string_view(all[end].table) == name)
        ++end;
    return all.subspan(first, end - first);
}

QStringList NoteColumnsWith(Role role)
{
    QStringList names;
    for (const Field& field : NoteFields()) {
        // A role with several bits selects a field that shares any one of them.
        if (field.roles & role)
            names << QLatin1String(field.name);
    }
    return names;
}

QString ColumnDefinition(const Field& field)
{
    QString type;
    // This differs from JetType in two ways: Key becomes an integer primary key, and text kinds
    // gain a collation. A Text field of size 50 yields "[Name] TEXT(50) COLLATE JETTEXT", and a
    // Memo yields "LONGTEXT COLLATE JETTEXT".
    switch (field.kind) {
    case K::Key:
        type = QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT");
        break;
    case K::RequiredLong:
        type = QStringLiteral("INTEGER4 NOT NULL");
        break;
    case K::YesNo:
        type = QStringLiteral("YESNO NOT NULL DEFAULT 0");
        break;
    case K::Text:
    case K::Memo:
        type = JetType(field).replace(QLatin1String("MEMO"), QLatin1String("LONGTEXT")) +
               QStringLiteral(" COLLATE JETTEXT");
        break;
    default:
        type = JetType(field);
        break;
    }
    return Bracketed(field.name) + u' ' + type;
}

QString JetType(const Field& field)
{
    switch (field.kind) {
    case K::Key:
        return QStringLiteral("AUTOINCREMENT");
    case K::Long:
    case K::RequiredLong:
        return QStringLiteral("INTEGER4");
    case K::YesNo:
        return QStringLiteral("YESNO");
    case K::Date:
        return QStringLiteral("DATETIME");
    case K::Currency:
        return QStringLiteral("CURRENCY");
    case K::Text:
        return QStringLiteral("TEXT(%1)").arg(field.size);
    case K::Memo:
        return QStringLiteral("MEMO");
    case K::Binary:
        return QStringLiteral("LONGBINARY");
    }
    // Reached only for a value outside the enum, which gives an empty type.
    return {};
}

QByteArray TableDefinitions()
{
    QString sql;
    for (const Table& table : kTables) {
        sql += QStringLiteral("CREATE TABLE ") + Bracketed(table.name) + QStringLiteral(" (\n");
        const std::span<const Field> fields = FieldsOf(QLatin1String(table.name));
        // Only the last column omits the comma. A borrowing table gets the same column lines as
        // the table it borrows from.
        for (size_t i = 0; i < fields.size(); ++i)
            sql += QStringLiteral("  ") + ColumnDefinition(fields[i]) +
                   (i + 1 < fields.size() ? QStringLiteral(",\n") : QStringLiteral("\n"));
        sql += QStringLiteral(");\n");
    }
    return sql.toUtf8();
}

} // namespace storedfields
