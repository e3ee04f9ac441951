// The parts of a rebuild (daorebuild.cpp) that judge the other file's
// values: what a column of the new file takes, from its declared type, and
// the checks of the values that are to go into it.
#pragma once

#include "platform/dao/daoconnection.h"
#include "platform/dao/daorebuild.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <limits>
#include <vector>

struct sqlite3_context;
struct sqlite3_value;

namespace dao::rebuildchecks {

// The schema the other file is attached as.
inline constexpr const char* kSource = "src";
inline constexpr qint64 kLargestKey = std::numeric_limits<qint32>::max();
// The most values one call takes (SQLite's least limit on arguments).
inline constexpr int kMostArguments = 100;

QString Ident(const QString& name);
// The table of the other file.
QString SourceTable(const QString& table);
Statement Prepare(Connection& c, const QString& sql);

// What a column of the new file takes, from its declared type.
struct Target
{
    enum class Check { Any, Key, Whole, Number, Text, Binary };
    QString name;
    Check check = Check::Any;
    qint64 low = 0;
    qint64 high = 0;
    int limit = 0; // of a text; 0 for none
    bool required = false;
    bool primaryKey = false;
    QString fallback; // the default a required column falls back on
    QString source;   // the other file's column it is filled from
};

void Classify(Target& t, const QString& declared, bool primaryKey);

// The condition that is 1 where the other file's value s cannot go to t and
// 0 where it can (never null); empty where every value can.
QString BadValue(const Target& t, const QString& s);

// The same conditions as BadValue's, asked of a whole row at once: the
// copy's filter calls it once a row rather than once a value.
struct RowRules
{
    std::vector<const Target*> columns;
    std::vector<bool> typeOnly; // the argument is typeof() of the value
};

// Whether a column's check needs only the storage class of its value.
bool NeedsOnlyType(const Target& t);

// The SQL function of RowRules (its user data): the number of the first
// column whose value cannot be taken, 0 for none.
void FirstBadColumn(sqlite3_context* ctx, int argc, sqlite3_value** argv);

// The conditions of the values of columns that cannot be taken, and the
// columns they are about.
struct Checks
{
    QStringList conditions;
    QList<const Target*> columns;

    QString AnyBad() const
    {
        return conditions.isEmpty() ? QStringLiteral("0") : conditions.join(QLatin1String(" OR "));
    }
};

Checks ChecksOf(const QList<Target>& columns);

// Only for a file some value of which did not go over: each row in turn,
// to name the first value that cannot be taken.
void RefuseFirstBadValue(Connection& c, const QString& table, const QString& shownTable,
                         const Checks& checks);

// After an insert failed: the first key or unique value the other file
// holds twice, by the unique indexes of the new table.
void FindRepeated(Connection& c, const QString& table, const QString& shownTable,
                  const QList<Target>& columns);

} // namespace dao::rebuildchecks
