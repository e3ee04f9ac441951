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
// A date argument: serials as they are, date texts read as Jet reads them.
bool dateOf(sqlite3_value* v, double* out);
void resultText(sqlite3_context* ctx, const QString& s);
void resultError(sqlite3_context* ctx, const char* message);
// A number argument, or Jet's "Type mismatch" on ctx when it reads as none.
bool numberArg(sqlite3_context* ctx, sqlite3_value* v, double* out);

// How a function meets a Null argument: most give Null without looking at
// the others (the registration sees to that); a few decide themselves.
enum NullArguments { kNullGivesNull, kSeesNull };

struct Registration
{
    const char* name;
    int args; // -1: any number
    NullArguments nulls;
    void (*fn)(sqlite3_context*, int, sqlite3_value**);
    bool clock = false; // reads the clock: not the same result for the same arguments
};

// The Currency functions (jetcurrency.cpp), registered with the others.
std::span<const Registration> currencyFunctions();
// The date and time functions (jetdatefunctions.cpp) and the further text
// and number functions (jetscalarfunctions.cpp).
std::span<const Registration> dateFunctions();
std::span<const Registration> scalarFunctions();
// Format (jetformatfunctions.cpp).
std::span<const Registration> formatFunctions();
// Aggregates and the text collation, registered on a connection.
void registerCurrencyAggregates(sqlite3* db);
// StDev, Var, First, Last and the single value of a subquery (jetaggregates.cpp).
void registerAggregates(sqlite3* db);
void registerTextCollation(sqlite3* db);
// Two texts in JETTEXT's order: negative, 0 or positive.
int compareJetText(const QString& a, const QString& b);

} // namespace jet::detail
