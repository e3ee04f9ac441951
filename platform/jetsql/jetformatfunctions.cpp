// Format as SQLite functions: jet_format(value [, format [, firstdayofweek
// [, firstweekofyear]]]) and jet_formatdate, its form for a value of type Date.
#include "platform/jetsql/jetfunctions.h"
#include "platform/jetsql/jetsqlite.h"

#include <sqlite3.h>

namespace jet::detail {

namespace {

// Format's third and fourth arguments; 0 or Null is the system's setting.
WeekRule weekRule(int argc, sqlite3_value** argv)
{
    // WeekRule's own values stand for a fourth or third argument that is missing or Null. Only a
    // value of 0 left in a field is mapped to 1 below.
    WeekRule week;
    if (argc > 2 && sqlite3_value_type(argv[2]) != SQLITE_NULL)
        week.firstDay = sqlite3_value_int(argv[2]);
    if (argc > 3 && sqlite3_value_type(argv[3]) != SQLITE_NULL)
        week.firstWeek = sqlite3_value_int(argv[3]);
    // 0 stands for the system's setting and is taken here as 1. For example, jet_format(x, 'ww',
    // 0, 0) formats with firstDay 1 and firstWeek 1.
    if (week.firstDay == 0)
        week.firstDay = 1;
    if (week.firstWeek == 0)
        week.firstWeek = 1;
    return week;
}

// Accepts firstDay 1..7 and firstWeek 1..3 after weekRule's mapping. Otherwise it puts the error
// on ctx and returns false, so the caller returns without setting a second result. For example,
// firstDay 8 fails.
bool validWeekRule(sqlite3_context* ctx, const WeekRule& week)
{
    if (week.firstDay >= 1 && week.firstDay <= 7 && week.firstWeek >= 1 && week.firstWeek <= 3)
        return true;
    resultError(ctx, "Invalid procedure call");
    return false;
}

void fnFormat(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    const QString format = argc > 1 ? textOf(argv[1]) : QString();
    const WeekRule week = weekRule(argc, argv);
    // The rule is checked before the value's type, so a bad rule is an error even when the value
    // is Null.
    if (!validWeekRule(ctx, week))
        return;
    switch (sqlite3_value_type(argv[0])) {
    case SQLITE_NULL: {
        QString text;
        // formatNull says whether the format has text for Null. Without it the result is SQL Null.
        if (formatNull(format, &text))
            resultText(ctx, text);
        else
            sqlite3_result_null(ctx);
        return;
    }
    case SQLITE_INTEGER:
    case SQLITE_FLOAT:
        // Integers and reals both reach formatValue as doubles. Text and blobs fall to the default
        // branch and are formatted as text.
        resultText(ctx, formatValue(sqlite3_value_double(argv[0]), format, week));
        return;
    default:
        resultText(ctx, formatText(textOf(argv[0]), format, week));
    }
}

// jet_formatdate(serial [, format]): Format of a value of type Date.
void fnFormatDate(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    const QString format = argc > 1 ? textOf(argv[1]) : QString();
    const WeekRule week = weekRule(argc, argv);
    if (!validWeekRule(ctx, week))
        return;
    double serial = 0;
    // The same Null handling as fnFormat. Any other value must read as a date serial: text that
    // reads as neither a date nor a number gives "Type mismatch".
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        QString text;
        if (formatNull(format, &text))
            resultText(ctx, text);
        else
            sqlite3_result_null(ctx);
    } else if (!dateOf(argv[0], &serial)) {
        resultError(ctx, "Type mismatch");
    } else {
        resultText(ctx, formatDateValue(serial, format, week));
    }
}

// Each name is registered once for each argument count from 1 to 4. All are kSeesNull, so a Null
// value reaches the function and can still yield formatted text.
const Registration kFormats[] = {
    {"jet_format", 1, kSeesNull, fnFormat},         {"jet_format", 2, kSeesNull, fnFormat},
    {"jet_format", 3, kSeesNull, fnFormat},         {"jet_format", 4, kSeesNull, fnFormat},
    {"jet_formatdate", 1, kSeesNull, fnFormatDate}, {"jet_formatdate", 2, kSeesNull, fnFormatDate},
    {"jet_formatdate", 3, kSeesNull, fnFormatDate}, {"jet_formatdate", 4, kSeesNull, fnFormatDate},
};

} // namespace

// The array has static storage, so the span registerFunctions walks stays valid.
std::span<const Registration> formatFunctions()
{
    return kFormats;
}

} // namespace jet::detail
