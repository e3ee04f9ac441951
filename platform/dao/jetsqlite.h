// What the files that give SQLite the Jet functions share: reading
// arguments, giving results, and the registration of a function.
#pragma once

#include <QString>
#include <span>

struct sqlite3;
struct sqlite3_context;
struct sqlite3_value;

namespace jet::detail {

// An argument as text (numbers as Jet writes them, Null as "").
QString textOf(sqlite3_value* v);
// A number argument: numbers as they are, texts that read as numbers.
bool numberOf(sqlite3_value* v, double* out);
void resultText(sqlite3_context* ctx, const QString& s);
void resultError(sqlite3_context* ctx, const char* message);

// How a function meets a Null argument: most give Null without looking at
// the others (the registration sees to that); a few decide themselves.
enum NullArguments { kNullGivesNull, kSeesNull };

struct Registration
{
    const char* name;
    int args; // -1: any number
    NullArguments nulls;
    void (*fn)(sqlite3_context*, int, sqlite3_value**);
};

// The Currency functions (jetcurrency.cpp), registered with the others.
std::span<const Registration> currencyFunctions();
// Aggregates and the text collation, registered on a connection.
void registerCurrencyAggregates(sqlite3* db);
void registerTextCollation(sqlite3* db);

} // namespace jet::detail
