// Every stored column of the tables the program creates, declared once: its
// table, name, type, the layout that added it and the parts it plays. The
// schema's table definitions, the columns the start-up upgrade adds, the
// shape a restored file must have, the duplicate rule and the counted report
// fields are all made from this table.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <span>

namespace storedfields {

enum class Kind : quint8 {
    Key,          // AutoNumber: INTEGER PRIMARY KEY AUTOINCREMENT
    Long,         // INTEGER4
    RequiredLong, // INTEGER4 NOT NULL (a key the program gives)
    YesNo,        // YESNO NOT NULL DEFAULT 0
    Date,         // DATETIME
    Currency,     // CURRENCY
    Text,         // TEXT(size) COLLATE JETTEXT
    Memo,         // LONGTEXT COLLATE JETTEXT
    Binary,       // LONGBINARY
};

// The layout a column came with. Every file the program accepts holds the
// columns of the first; the start-up upgrade adds the later ones to a file
// that lacks them. A column added later takes the next number (2, 3 ...).
inline constexpr quint8 kFirst = 0;
inline constexpr quint8 kUpgrade = 1;

// What a column of the notes is used for.
enum Role : quint16 {
    kShown = 1 << 0,    // a list column shows it
    kSorted = 1 << 1,   // a list column sorts on it
    kCopied = 1 << 2,   // a copy of the note takes it
    kCompared = 1 << 3, // two notes that differ in it are not duplicates
    kReport = 1 << 4,   // a report field prints it (reportField)
    kCounted = 1 << 5,  // a report naming its field prints notes
    // Find's "Search all Text Fields" covers it (a column of the notes, the
    // types or the varieties: the tables of the notes join).
    kSearched = 1 << 6,
    // The query builder names it with its table: "[Varieties].[Color]".
    kQueryQualified = 1 << 7,
};

struct Field
{
    const char* table;
    const char* name;
    Kind kind;
    quint16 size; // the length of a Text, else 0
    quint8 since;
    quint16 roles;
    const char* reportField; // the report's name for it; nullptr for none
    // Its caption in the Find dialogs' field lists; nullptr when not listed.
    // A column of the types or the varieties is offered by the catalogue's
    // Find too.
    const char* findCaption = nullptr;
    // Its caption in the query builder's field lists; nullptr when not offered.
    const char* queryCaption = nullptr;
};

struct Table
{
    const char* name;
    // A file that becomes the collection must hold it; the others are made
    // by the upgrade or never read.
    bool required;
    // A table made with the columns of another ([CollectionTemplate]).
    const char* columnsOf = nullptr;
};

// Every table, in the order the schema makes them.
std::span<const Table> Tables();
// Every column of every table, grouped by table in the order of Tables().
std::span<const Field> Fields();
// The columns of one table (its columnsOf table's); empty for a name no
// row has. Case is ignored.
std::span<const Field> FieldsOf(const QString& table);

inline constexpr char kNotes[] = "My Collection";
inline std::span<const Field> NoteFields()
{
    return FieldsOf(QLatin1String(kNotes));
}

// A text of the notes added after the upgrade's layout: the notes set binds
// it by name, with no member of its own.
inline bool IsAddedNoteText(const Field& field)
{
    return field.since > kUpgrade && (field.kind == Kind::Text || field.kind == Kind::Memo) &&
           QLatin1String(field.table) == QLatin1String(kNotes);
}

// The names of the notes' columns that play a role, in table order.
QStringList NoteColumnsWith(Role role);

// The tables of the notes join, whose columns the Find dialogs and the query
// builder offer.
inline constexpr const char* kNotesJoin[] = {kNotes, "Types", "Varieties"};

// "[Name] TEXT(255) COLLATE JETTEXT", as the schema declares it.
QString ColumnDefinition(const Field& field);
// The column's Jet type for ALTER TABLE ... ADD COLUMN: "TEXT(255)", "YESNO".
QString JetType(const Field& field);
// The CREATE TABLE statement of every table in Tables().
QByteArray TableDefinitions();

} // namespace storedfields
