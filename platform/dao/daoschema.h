// Reading and writing the schema of a connection in DAO terms: tables,
// fields, indexes ("T.X" in SQLite for Jet index X of table T) and the
// saved queries kept in MSysQueryDefs.
#pragma once

#include "platform/dao/daoinfo.h"
#include "platform/dao/daovalue.h"
#include "platform/jetsql/jetsql.h"

#include <QString>
#include <QStringList>

namespace dao {

class Connection;

struct FieldDef
{
    QString name;
    QString declared;
    ColumnType type;
    bool required = false;
    QString defaultValue; // SQL text of the default, empty when none
    bool integerKey = false;
};

struct IndexDef
{
    QString name;    // Jet name (without the "T." prefix)
    QString sqlName; // SQLite name; empty for the implicit key of an INTEGER PRIMARY KEY
    bool unique = false;
    bool primary = false;
    QList<CDaoIndexFieldInfo> fields;
};

// An identifier in SQLite quotes.
QString QuoteIdent(const QString& name);
// A name without Jet brackets: "[My Collection]" -> "My Collection".
QString StripBrackets(const QString& name);

// The stored name of a table (case as created), or empty when schema has none.
QString FindTable(Connection& c, const QString& name, const QString& schema = QStringLiteral("main"));
QStringList TableNames(Connection& c); // tables in DAO order, system tables included
bool IsAutoIncrementTable(Connection& c, const QString& table,
                          const QString& schema = QStringLiteral("main"));
QList<FieldDef> TableFields(Connection& c, const QString& table,
                            const QString& schema = QStringLiteral("main"));
QList<IndexDef> TableIndexes(Connection& c, const QString& table,
                             const QString& schema = QStringLiteral("main"));
qint32 TableAttributes(const QString& table);

void FillFieldInfo(const FieldDef& f, int ordinal, const QString& table, CDaoFieldInfo& info);
// A column's default as DAO reports it (a Currency default as its amount).
QString ReportedDefault(const QString& sqlDefault, short type);
void FillIndexInfo(const IndexDef& x, CDaoIndexInfo& info);

// The column definition text for CREATE TABLE / ADD COLUMN.
QString ColumnDefinition(const CDaoFieldInfo& info);
// CREATE [UNIQUE] INDEX "T.X" ON "T" (...).
QString CreateIndexSql(const QString& table, const CDaoIndexInfo& info, const QString& schema = {});

// What the translator knows of the connection's files: the columns of
// their tables and the columns' types. Each table is read once while the
// options live; a file named by IN 'file' only once it is attached.
jet::TranslateOptions SchemaOptions(Connection& c);

// The translator's types of the columns of a SELECT's result (columnCount
// of them, in order); Unknown where a column comes from a star or is not
// known.
QList<jet::ValueType> ResultTypes(const QList<jet::ResultColumn>& items, int columnCount);

// Saved queries.
void EnsureQueryDefTable(Connection& c);
QStringList QueryDefNames(Connection& c);
bool FindQueryDef(Connection& c, const QString& name, QString* storedName, QString* sql,
                  qint32* id = nullptr);
// Every saved query has a stable id (the Id column), kept when it is renamed;
// a file written before the column existed gets it here (not read-only).
void EnsureQueryDefIds(Connection& c);
// The id the next stored query gets.
qint32 NextQueryDefId(Connection& c);

} // namespace dao
