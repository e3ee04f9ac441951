// Scripts that turn a collection file the program made into a crafted one:
// every name the program expects is kept, what the names mean is changed.
// Each also adds a note (ID 41, Comments 'kept', Amount Paid 3.00) and an
// attachment of it (ItemID 7), so the cases can look at rows that came with
// the file and at rows added afterwards.
#pragma once

#include "res/schema/storedfields.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace craftedfiles {

// The note and attachment every crafted file holds.
inline constexpr const char* kRows =
    "INSERT INTO [My Collection] (ID, Quantity, Comments, [Amount Paid], CollectionId) VALUES (41, 1, "
    "'kept', "
    "30000, 1); INSERT INTO Attachments (ItemID, ParentItemID, Path, AttachmentType) VALUES (7, 41, 'a.pdf', "
    "0);";

// Column DEFAULTs the program never sets.
inline QByteArray Defaults()
{
    return QByteArray(kRows) +
           "PRAGMA writable_schema = ON;"
           "UPDATE sqlite_master SET sql = replace(replace(replace(sql, '[Comments] LONGTEXT COLLATE "
           "JETTEXT', "
           "'[Comments] LONGTEXT COLLATE JETTEXT DEFAULT ''INJECTED BY FILE'''), '[Want] YESNO NOT NULL "
           "DEFAULT "
           "0', '[Want] YESNO NOT NULL DEFAULT -1'), '[Current Value] CURRENCY', '[Current Value] CURRENCY "
           "DEFAULT 99990000') WHERE name = 'My Collection';"
           "UPDATE sqlite_master SET sql = replace(sql, '[Path] LONGTEXT COLLATE JETTEXT', '[Path] LONGTEXT "
           "COLLATE JETTEXT DEFAULT ''/etc/shadow''') WHERE name = 'Attachments';";
}

// A column whose default is 300 MB of zeros.
inline QByteArray PaddingDefault()
{
    return QByteArray(kRows) +
           "PRAGMA writable_schema = ON;"
           "UPDATE sqlite_master SET sql = replace(sql, '[SerialNumber1] TEXT(255) COLLATE JETTEXT', "
           "'[SerialNumber1] TEXT(255) COLLATE JETTEXT, [Pad] BLOB DEFAULT (zeroblob(300000000))') WHERE "
           "name = "
           "'My Collection';";
}

// The AUTOINCREMENT counters of the notes and attachments at a value.
inline QByteArray Counters(const char* value)
{
    return QByteArray(kRows) + "UPDATE sqlite_sequence SET seq = " + value +
           " WHERE name IN ('My Collection', 'Attachments');";
}

// The notes table made again with the columns declared as column() says,
// inside after them and options after the closing parenthesis, its rows and
// indexes kept.
template <typename Declare> QByteArray NotesRemade(Declare column, const char* inside, const char* options)
{
    QStringList columns;
    for (const storedfields::Field& field : storedfields::NoteFields())
        columns << column(field);
    QByteArray sql = kRows;
    sql += "CREATE TABLE craft_notes AS SELECT * FROM [My Collection];"
           "DROP TABLE [My Collection];";
    sql += "CREATE TABLE [My Collection] (" + columns.join(QLatin1String(", ")).toUtf8() + inside + ") " +
           options + ";";
    sql += "INSERT INTO [My Collection] SELECT * FROM craft_notes; DROP TABLE craft_notes;"
           "CREATE UNIQUE INDEX [My Collection.PrimaryKey] ON [My Collection] ([ID]);"
           "CREATE INDEX [My Collection.CollectionId] ON [My Collection] ([CollectionId]);"
           "CREATE INDEX [My Collection.TypeID] ON [My Collection] ([TypeID]);"
           "CREATE INDEX [My Collection.VarietyID] ON [My Collection] ([VarietyID]);";
    return sql;
}

inline QByteArray WithoutRowid()
{
    return NotesRemade(
        [](const storedfields::Field& f) {
            return f.kind == storedfields::Kind::Key ? QStringLiteral("[ID] INTEGER4 NOT NULL")
                                                     : storedfields::ColumnDefinition(f);
        },
        ", PRIMARY KEY ([ID])", "WITHOUT ROWID");
}

// STRICT, so every column is declared with one of its five types; the
// amounts as INTEGER.
inline QByteArray StrictIntegerMoney()
{
    return NotesRemade(
        [](const storedfields::Field& f) {
            const QString name = u'[' + QLatin1String(f.name) + u']';
            switch (f.kind) {
            case storedfields::Kind::Key:
                return name + QStringLiteral(" INTEGER PRIMARY KEY AUTOINCREMENT");
            case storedfields::Kind::YesNo:
                return name + QStringLiteral(" INTEGER NOT NULL DEFAULT 0");
            case storedfields::Kind::Date:
                return name + QStringLiteral(" REAL");
            case storedfields::Kind::Text:
            case storedfields::Kind::Memo:
                return name + QStringLiteral(" TEXT COLLATE JETTEXT");
            case storedfields::Kind::Binary:
                return name + QStringLiteral(" BLOB");
            default:
                return name + QStringLiteral(" INTEGER");
            }
        },
        "", "STRICT");
}

// Types.Country compared byte for byte (its index made again to match), with
// a type of a country in small letters.
inline QByteArray BinaryCountry()
{
    return QByteArray(kRows) +
           "INSERT INTO Types (TypeID, Description, Country) VALUES (9100007, 'Crown note', 'Ruritania');"
           "PRAGMA writable_schema = ON;"
           "UPDATE sqlite_master SET sql = replace(sql, '[Country] TEXT(255) COLLATE JETTEXT', '[Country] "
           "TEXT(255) COLLATE BINARY') WHERE name = 'Types';";
}
inline constexpr const char* kBinaryCountryReindex = "REINDEX [Types.Country]";

// Statistics that make every collection look like all the notes.
inline QByteArray ForgedStatistics()
{
    return QByteArray(kRows) +
           "ANALYZE; DELETE FROM sqlite_stat1;"
           "INSERT INTO sqlite_stat1 VALUES ('My Collection', 'My Collection.CollectionId', '1000000 "
           "1000000');"
           "INSERT INTO sqlite_stat1 VALUES ('My Collection', 'My Collection.PrimaryKey', '1000000 1');";
}

} // namespace craftedfiles
