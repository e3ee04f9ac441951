// What a connection does against a file that may come from elsewhere, and
// the check that a file holds only the schema objects the program makes.
// The program makes tables and indexes only: no trigger, view, virtual
// table, CHECK or foreign key, generated column, partial or expression index.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

struct sqlite3;

namespace dao {

class Connection;
struct Catalogue;

// SQLite's defensive configuration and an untrusted schema for every
// connection; where the main file holds a trigger or a view (the program
// makes neither) both are switched off on the connection, so that none of
// them ever runs.
void ApplyDefences(sqlite3* db);

// Lets the layer's own storage upgrade write the schema table for as long
// as it lives (the defensive configuration forbids that otherwise).
class SchemaRewrite
{
public:
    explicit SchemaRewrite(sqlite3* db);
    ~SchemaRewrite();
    SchemaRewrite(const SchemaRewrite&) = delete;
    SchemaRewrite& operator=(const SchemaRewrite&) = delete;

private:
    sqlite3* m_db;
};

// What the program makes of a collection file: the script a new file is
// written from (SQLite's SQL), then the Jet statements it runs on a file it
// opens. The layer adds its own tables (the password's).
struct ProgramSchema
{
    QByteArray script;
    QStringList jetStatements;
};

// Compares the schema objects of schema ("main" or an alias) with those of a
// new file made as made says, and returns a sentence naming the first one
// the program does not make ("It holds a trigger "wipe"."), or an empty
// text. A table or column the program does not know (older layouts, price
// tables) is accepted as long as it carries no constraint; a column it knows
// may be NOT NULL only where the program's is.
QString ForeignSchemaObject(Connection& c, const ProgramSchema& made,
                            const QString& schema = QStringLiteral("main"));
// The same on a handle of SQLite's own (a file only read, before it opens).
QString ForeignSchemaObject(sqlite3* db, const ProgramSchema& made,
                            const QString& schema = QStringLiteral("main"));
// The same on a catalogue already read (ReadCatalogue).
QString ForeignSchemaObject(const Catalogue& file, const ProgramSchema& made);

// The program never writes the planner's statistics (sqlite_stat1 ...):
// those of a file it opens came from elsewhere and would steer its plans.
// Drops them from the file at path before its connections open; false when
// the file could not be written.
bool DropPlannerStatistics(const QString& path);

} // namespace dao
