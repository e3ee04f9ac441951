// Exact Currency in SQL. A Currency value is a count of ten-thousandths in
// a 64-bit integer, as CURRENCY columns store it; these functions convert
// to and from it and compute with it exactly, rounding half to even at the
// fourth decimal where a result has more. A result out of Currency's range
// is the error kNumericOverflowError (kNumericOverflowCode), never a wrapped value.
#include "platform/jetsql/jetfunctions.h"
#include "platform/jetsql/jetsqlite.h"
#include "platform/jetsql/jettranslator.h"
#include "platform/values/olecurrency.h"

#include <QLocale>
#include <cmath>
#include <limits>
#include <sqlite3.h>

namespace jet::detail {
namespace {

__extension__ typedef __int128 Wide; // products of two counts

constexpr qint64 kScale = 10000;
constexpr qint64 kMin = std::numeric_limits<qint64>::min();
constexpr qint64 kMax = std::numeric_limits<qint64>::max();
const char kMismatch[] = "Type mismatch";

bool fits(Wide v)
{
    return v >= Wide(kMin) && v <= Wide(kMax);
}

// a / b rounded half to even; b is not 0.
Wide divideRounded(Wide a, Wide b)
{
    Wide q = a / b;
    const Wide r = a % b;
    if (r == 0)
        return q;
    const Wide twice = (r < 0 ? -r : r) * 2;
    const Wide divisor = b < 0 ? -b : b;
    if (twice > divisor || (twice == divisor && q % 2 != 0))
        q += (a < 0) != (b < 0) ? -1 : 1;
    return q;
}

void resultCount(sqlite3_context* ctx, Wide count)
{
    if (fits(count))
        sqlite3_result_int64(ctx, qint64(count));
    else
        resultError(ctx, kNumericOverflowError);
}

// A Currency count as an argument: the integer it is (a count kept as a
// real number is rounded).
bool countOf(sqlite3_context* ctx, sqlite3_value* v, qint64* out)
{
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER:
        *out = sqlite3_value_int64(v);
        return true;
    case SQLITE_FLOAT: {
        const double d = std::nearbyint(sqlite3_value_double(v));
        if (d >= -9223372036854775808.0 && d < 9223372036854775808.0) {
            *out = qint64(d);
            return true;
        }
        resultError(ctx, kNumericOverflowError);
        return false;
    }
    default:
        resultError(ctx, kMismatch);
        return false;
    }
}

// A value of any type made Currency: whole numbers exactly, real numbers as
// the decimal they print as, texts read as amounts ("12.5", "$1,234.50").
// The answer tells the error to give when it cannot be.
const char* currencyOf(sqlite3_value* v, qint64* out)
{
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER: {
        Wide count = Wide(sqlite3_value_int64(v)) * kScale;
        if (!fits(count))
            return kNumericOverflowError;
        *out = qint64(count);
        return nullptr;
    }
    case SQLITE_FLOAT: {
        const COleCurrency c(sqlite3_value_double(v));
        if (c.GetStatus() != COleCurrency::valid)
            return kNumericOverflowError;
        *out = c.m_cur;
        return nullptr;
    }
    case SQLITE_TEXT: {
        const QString text = textOf(v).trimmed();
        COleCurrency c = COleCurrency::fromDecimalString(text);
        if (c.GetStatus() != COleCurrency::valid)
            c.ParseCurrency(text, 0, QLocale::c());
        if (c.GetStatus() == COleCurrency::valid) {
            *out = c.m_cur;
            return nullptr;
        }
        double number = 0;
        return parseNumber(text, &number) ? kNumericOverflowError : kMismatch;
    }
    default:
        return kMismatch;
    }
}

// jet_cy(value): CCur, and any value that joins a Currency.
void fnCy(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    qint64 count = 0;
    if (const char* error = currencyOf(argv[0], &count))
        resultError(ctx, error);
    else
        sqlite3_result_int64(ctx, count);
}

// jet_cytext(count): the amount as Jet writes it ("12.5", "-0.0001").
void fnCyText(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    qint64 count = 0;
    if (countOf(ctx, argv[0], &count))
        resultText(ctx, COleCurrency(CURRENCY(count)).Format(0, QLocale::c()));
}

template <bool add> void fnCyAddSub(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    qint64 a = 0, b = 0;
    if (countOf(ctx, argv[0], &a) && countOf(ctx, argv[1], &b))
        resultCount(ctx, add ? Wide(a) + b : Wide(a) - b);
}

void fnCyMul(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    qint64 a = 0, b = 0;
    if (countOf(ctx, argv[0], &a) && countOf(ctx, argv[1], &b))
        resultCount(ctx, divideRounded(Wide(a) * b, kScale));
}

// jet_cydiv(a, b): a shared out by b; Null for a zero divisor, as SQLite's /.
void fnCyDiv(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    qint64 a = 0, b = 0;
    if (!countOf(ctx, argv[0], &a) || !countOf(ctx, argv[1], &b))
        return;
    if (b == 0)
        sqlite3_result_null(ctx);
    else
        resultCount(ctx, divideRounded(Wide(a) * kScale, b));
}

// Int (down to the whole unit below) and Fix (toward zero) of an amount.
template <bool floor> void fnCyWhole(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    qint64 a = 0;
    if (!countOf(ctx, argv[0], &a))
        return;
    Wide units = Wide(a) / kScale;
    if (floor && a < 0 && Wide(a) % kScale != 0)
        units -= 1;
    resultCount(ctx, units * kScale);
}

// Round(amount[, places]): half to even; four places or more keep it.
void fnCyRound(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    qint64 a = 0;
    double places = 0;
    if (!countOf(ctx, argv[0], &a))
        return;
    if (argc > 1 && !numberOf(argv[1], &places)) {
        resultError(ctx, kMismatch);
        return;
    }
    if (places < 0 || places > 15) {
        resultError(ctx, "Invalid procedure call");
        return;
    }
    const int drop = 4 - int(places);
    if (drop <= 0) {
        sqlite3_result_int64(ctx, a);
        return;
    }
    Wide unit = 1;
    for (int k = 0; k < drop; ++k)
        unit *= 10;
    resultCount(ctx, divideRounded(a, unit) * unit);
}

// jet_cylegacy(value): a value of a file written before amounts were kept
// as counts: a number of units (whole ones were stored as integers) becomes
// its count; beyond Currency's range it stops at the nearest end.
void fnCyLegacy(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    sqlite3_value* v = argv[0];
    qint64 count = 0;
    if (!currencyOf(v, &count)) {
        sqlite3_result_int64(ctx, count);
        return;
    }
    const int type = sqlite3_value_type(v);
    if (type == SQLITE_INTEGER || type == SQLITE_FLOAT)
        sqlite3_result_int64(ctx, sqlite3_value_double(v) < 0 ? kMin : kMax);
    else
        sqlite3_result_value(ctx, v); // a text that is no amount stays as it is
}

// jet_add(a, b): Jet's + where the operands' types are known only at run
// time: two texts join, anything else adds as numbers.
void fnAdd(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    const int a = sqlite3_value_type(argv[0]);
    const int b = sqlite3_value_type(argv[1]);
    if (a == SQLITE_TEXT && b == SQLITE_TEXT) {
        resultText(ctx, textOf(argv[0]) + textOf(argv[1]));
        return;
    }
    if (a == SQLITE_INTEGER && b == SQLITE_INTEGER) {
        const Wide sum = Wide(sqlite3_value_int64(argv[0])) + sqlite3_value_int64(argv[1]);
        if (fits(sum)) {
            sqlite3_result_int64(ctx, qint64(sum));
            return;
        }
    }
    double x = 0, y = 0;
    if (!numberOf(argv[0], &x) || !numberOf(argv[1], &y)) {
        resultError(ctx, kMismatch);
        return;
    }
    sqlite3_result_double(ctx, x + y);
}

// jet_cyavg(count): the average amount, exact.
struct Average
{
    Wide sum = 0;
    qint64 count = 0;
};

void avgStep(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL)
        return;
    auto* avg = static_cast<Average*>(sqlite3_aggregate_context(ctx, sizeof(Average)));
    qint64 v = 0;
    if (!avg || !countOf(ctx, argv[0], &v))
        return;
    avg->sum += v;
    ++avg->count;
}

void avgFinal(sqlite3_context* ctx)
{
    auto* avg = static_cast<Average*>(sqlite3_aggregate_context(ctx, 0));
    if (!avg || avg->count == 0)
        sqlite3_result_null(ctx);
    else
        resultCount(ctx, divideRounded(avg->sum, avg->count));
}

const Registration kCurrency[] = {
    {"jet_cy", 1, kNullGivesNull, fnCy},
    {"jet_cytext", 1, kNullGivesNull, fnCyText},
    {"jet_cyadd", 2, kNullGivesNull, fnCyAddSub<true>},
    {"jet_cysub", 2, kNullGivesNull, fnCyAddSub<false>},
    {"jet_cymul", 2, kNullGivesNull, fnCyMul},
    {"jet_cydiv", 2, kNullGivesNull, fnCyDiv},
    {"jet_cyint", 1, kNullGivesNull, fnCyWhole<true>},
    {"jet_cyfix", 1, kNullGivesNull, fnCyWhole<false>},
    {"jet_cyround", 1, kNullGivesNull, fnCyRound},
    {"jet_cyround", 2, kNullGivesNull, fnCyRound},
    {"jet_cylegacy", 1, kNullGivesNull, fnCyLegacy},
    {"jet_add", 2, kNullGivesNull, fnAdd},
};

} // namespace

std::span<const Registration> currencyFunctions()
{
    return kCurrency;
}

void registerCurrencyAggregates(sqlite3* db)
{
    sqlite3_create_function_v2(db, "jet_cyavg", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS,
                               nullptr, nullptr, avgStep, avgFinal, nullptr);
}

} // namespace jet::detail
