// The aggregate functions SQLite lacks: StDev, StDevP, Var and VarP (Null
// without enough values: StDev and Var of one value), First and Last (the
// value of the first and last row, Null as well), and jet_single, the value
// of a subquery that must give at most one row.
#include "platform/jetsql/jetsqlite.h"
#include "platform/jetsql/jettranslator.h"

#include <cmath>
#include <sqlite3.h>

namespace jet::detail {
namespace {

// Welford's running mean and sum of squared differences.
struct Spread
{
    sqlite3_int64 count;
    double mean;
    double squares;
};

void spreadStep(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL)
        return;
    auto* s = static_cast<Spread*>(sqlite3_aggregate_context(ctx, sizeof(Spread)));
    if (!s) {
        sqlite3_result_error_nomem(ctx);
        return;
    }
    double v = 0;
    if (!numberOf(argv[0], &v)) {
        resultError(ctx, "Data type mismatch in criteria expression.");
        return;
    }
    ++s->count;
    const double delta = v - s->mean;
    s->mean += delta / double(s->count);
    s->squares += delta * (v - s->mean);
}

// sample: divided by n - 1 (StDev, Var), else by n (StDevP, VarP).
template <bool sample, bool root> void spreadFinal(sqlite3_context* ctx)
{
    const auto* s = static_cast<Spread*>(sqlite3_aggregate_context(ctx, 0));
    const sqlite3_int64 n = s ? s->count : 0;
    if (n < (sample ? 2 : 1)) {
        sqlite3_result_null(ctx);
        return;
    }
    const double variance = std::max(0.0, s->squares / double(sample ? n - 1 : n));
    sqlite3_result_double(ctx, root ? std::sqrt(variance) : variance);
}

// The kept value of First, Last and jet_single.
struct Kept
{
    sqlite3_value* value;
    sqlite3_int64 rows;
};

template <bool last> void keepStep(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    auto* k = static_cast<Kept*>(sqlite3_aggregate_context(ctx, sizeof(Kept)));
    if (!k) {
        sqlite3_result_error_nomem(ctx);
        return;
    }
    ++k->rows;
    if (k->rows > 1 && !last)
        return;
    sqlite3_value_free(k->value);
    k->value = sqlite3_value_dup(argv[0]);
}

void singleStep(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    keepStep<false>(ctx, argc, argv);
    const auto* k = static_cast<Kept*>(sqlite3_aggregate_context(ctx, 0));
    if (k && k->rows > 1)
        resultError(ctx, "At most one record can be returned by this subquery.");
}

void keptFinal(sqlite3_context* ctx)
{
    auto* k = static_cast<Kept*>(sqlite3_aggregate_context(ctx, 0));
    if (!k || !k->value) {
        sqlite3_result_null(ctx);
        return;
    }
    sqlite3_result_value(ctx, k->value);
    sqlite3_value_free(k->value);
    k->value = nullptr;
}

struct Aggregate
{
    const char* name;
    void (*step)(sqlite3_context*, int, sqlite3_value**);
    void (*final)(sqlite3_context*);
};

const Aggregate kAggregates[] = {
    {"jet_stdev", spreadStep, spreadFinal<true, true>},
    {"jet_stdevp", spreadStep, spreadFinal<false, true>},
    {"jet_var", spreadStep, spreadFinal<true, false>},
    {"jet_varp", spreadStep, spreadFinal<false, false>},
    {"jet_first", keepStep<false>, keptFinal},
    {"jet_last", keepStep<true>, keptFinal},
    {"jet_single", singleStep, keptFinal},
};

} // namespace

void registerAggregates(sqlite3* db)
{
    for (const Aggregate& a : kAggregates) {
        // First and Last depend on the order the rows come in.
        const bool ordered = a.step == keepStep<false> || a.step == keepStep<true>;
        const int flags = SQLITE_UTF8 | SQLITE_INNOCUOUS | (ordered ? 0 : SQLITE_DETERMINISTIC);
        if (sqlite3_create_function_v2(db, a.name, 1, flags, nullptr, nullptr, a.step, a.final, nullptr) !=
            SQLITE_OK)
            throw SqlError(3000,
                           QStringLiteral("Cannot register the function %1.").arg(QLatin1String(a.name)));
    }
}

} // namespace jet::detail
