// Function calls in expressions: the Jet functions, what SQLite function
// stands for each and the type of its result, and the calls written as SQL
// (IIf, Switch, Choose ...) and the aggregates.
#include "platform/jetsql/jettranslator.h"

namespace jet::detail {

using enum ValueType;
constexpr CurrencyArgs kUnits = CurrencyArgs::Units;
constexpr CurrencyArgs kText = CurrencyArgs::Text;
constexpr CurrencyArgs kAsIs = CurrencyArgs::AsIs;

// Jet's functions: the SQLite function that stands for each, and the type
// of its result. CCur, Int, Fix, Round, Nz, Sum and Avg keep a Currency
// argument exact (see function()). A function gives Null for a Null
// argument unless its SQLite function sees Null itself (Format, InStr, Nz,
// IsNumeric, IsDate, IsEmpty); IIf, IsNull, Switch, Choose and CVar are
// written as SQL (see function()).
const FunctionInfo kFunctions[] = {
    {"Val", "jet_val", 1, 1, false, Double, kText},
    {"Format", "jet_format", 1, 4, false, Text, kUnits},
    {"Year", "jet_year", 1, 1, false, Integer, kUnits},
    {"Month", "jet_month", 1, 1, false, Integer, kUnits},
    {"Day", "jet_day", 1, 1, false, Integer, kUnits},
    {"Hour", "jet_hour", 1, 1, false, Integer, kUnits},
    {"Minute", "jet_minute", 1, 1, false, Integer, kUnits},
    {"Second", "jet_second", 1, 1, false, Integer, kUnits},
    {"Weekday", "jet_weekday", 1, 2, false, Integer, kUnits},
    {"Date", "jet_date", 0, 0, false, Date, kAsIs},
    {"Time", "jet_time", 0, 0, false, Date, kAsIs},
    {"Now", "jet_now", 0, 0, false, Date, kAsIs},
    {"DateAdd", "jet_dateadd", 3, 3, false, Date, kUnits},
    {"DateDiff", "jet_datediff", 3, 5, false, Long, kUnits},
    {"DatePart", "jet_datepart", 2, 4, false, Integer, kUnits},
    {"TimeSerial", "jet_timeserial", 3, 3, false, Date, kUnits},
    {"WeekdayName", "jet_weekdayname", 1, 3, false, Text, kUnits},
    {"MonthName", "jet_monthname", 1, 2, false, Text, kUnits},
    {"DateValue", "jet_datevalue", 1, 1, false, Date, kText},
    {"TimeValue", "jet_timevalue", 1, 1, false, Date, kText},
    {"DateSerial", "jet_dateserial", 3, 3, false, Date, kUnits},
    {"CDate", "jet_cdate", 1, 1, false, Date, kUnits},
    {"CVDate", "jet_cdate", 1, 1, false, Date, kUnits},
    {"CLng", "jet_clng", 1, 1, false, Long, kUnits},
    {"CInt", "jet_cint", 1, 1, false, Integer, kUnits},
    {"CDbl", "jet_cdbl", 1, 1, false, Double, kUnits},
    {"CSng", "jet_csng", 1, 1, false, Single, kUnits},
    {"CByte", "jet_cbyte", 1, 1, false, Byte, kUnits},
    {"CCur", "jet_cy", 1, 1, false, Currency, kAsIs},
    {"CBool", "jet_cbool", 1, 1, false, Boolean, kUnits},
    {"CStr", "jet_cstr", 1, 1, false, Text, kText},
    {"Left", "jet_left", 2, 2, false, Text, kText},
    {"Right", "jet_right", 2, 2, false, Text, kText},
    {"Mid", "jet_mid", 2, 3, false, Text, kText},
    {"Len", "jet_len", 1, 1, false, Long, kText},
    {"InStr", "jet_instr", 2, 4, false, Long, kText},
    {"UCase", "jet_ucase", 1, 1, false, Text, kText},
    {"LCase", "jet_lcase", 1, 1, false, Text, kText},
    {"Trim", "jet_trim", 1, 1, false, Text, kText},
    {"LTrim", "jet_ltrim", 1, 1, false, Text, kText},
    {"RTrim", "jet_rtrim", 1, 1, false, Text, kText},
    {"Space", "jet_space", 1, 1, false, Text, kUnits},
    {"Replace", "jet_replace", 3, 6, false, Text, kText},
    {"StrConv", "jet_strconv", 2, 3, false, Text, kText},
    {"Partition", "jet_partition", 4, 4, false, Text, kUnits},
    {"Str", "jet_str", 1, 1, false, Text, kUnits},
    {"String", "jet_string", 2, 2, false, Text, kUnits},
    {"StrComp", "jet_strcomp", 2, 3, false, Integer, kText},
    {"StrReverse", "jet_strreverse", 1, 1, false, Text, kText},
    {"InStrRev", "jet_instrrev", 2, 4, false, Long, kText},
    {"Hex", "jet_hex", 1, 1, false, Text, kUnits},
    {"Oct", "jet_oct", 1, 1, false, Text, kUnits},
    {"Abs", "abs", 1, 1, false, Unknown, kAsIs},
    {"Int", "jet_int", 1, 1, false, Unknown, kAsIs},
    {"Fix", "jet_fix", 1, 1, false, Unknown, kAsIs},
    {"Sgn", "jet_sgn", 1, 1, false, Integer, kAsIs},
    {"Round", "jet_round", 1, 2, false, Unknown, kAsIs},
    {"Sqr", "jet_sqr", 1, 1, false, Double, kUnits},
    {"Exp", "jet_exp", 1, 1, false, Double, kUnits},
    {"Log", "jet_log", 1, 1, false, Double, kUnits},
    {"Asc", "jet_asc", 1, 1, false, Integer, kText},
    {"Chr", "jet_chr", 1, 1, false, Text, kUnits},
    // Asc reads a text's UTF-16 code already; AscW's code may pass 32767.
    {"AscW", "jet_asc", 1, 1, false, Long, kText},
    {"ChrW", "jet_chrw", 1, 1, false, Text, kUnits},
    {"Nz", "jet_nz", 1, 2, false, Unknown, kAsIs},
    {"IsNumeric", "jet_isnumeric", 1, 1, false, Boolean, kText},
    {"IsEmpty", "jet_isempty", 1, 1, false, Boolean, kAsIs},
    {"IsDate", "jet_isdate", 1, 1, false, Boolean, kText},
    {"Count", "count", 1, 1, true, Long, kAsIs},
    {"Sum", "sum", 1, 1, true, Unknown, kAsIs},
    {"Avg", "avg", 1, 1, true, Double, kAsIs},
    {"Min", "min", 1, 1, true, Unknown, kAsIs},
    {"Max", "max", 1, 1, true, Unknown, kAsIs},
    {"StDev", "jet_stdev", 1, 1, true, Double, kUnits},
    {"StDevP", "jet_stdevp", 1, 1, true, Double, kUnits},
    {"Var", "jet_var", 1, 1, true, Double, kUnits},
    {"VarP", "jet_varp", 1, 1, true, Double, kUnits},
    {"First", "jet_first", 1, 1, true, Unknown, kAsIs},
    {"Last", "jet_last", 1, 1, true, Unknown, kAsIs},
};

const FunctionInfo* findFunction(QString name)
{
    static const QHash<QString, const FunctionInfo*> table = [] {
        QHash<QString, const FunctionInfo*> h;
        for (const FunctionInfo& f : kFunctions)
            h.insert(QString::fromLatin1(f.jet).toUpper(), &f);
        return h;
    }();
    if (name.endsWith(u'$'))
        name.chop(1);
    return table.value(name.toUpper(), nullptr);
}

Expr Translator::function(const Token& nameToken)
{
    QString name = nameToken.text;
    if (name.endsWith(u'$'))
        name.chop(1);
    const QString upper = name.toUpper();
    expectSymbol("(");
    const Nesting level(m_nesting);
    // Jet's aggregates take no DISTINCT: the word stands where an operator
    // should.
    if (peek().isWord("DISTINCT"))
        missingOperator(m_inExpr ? m_exprStart : m_i - 2);

    const FunctionInfo* called = findFunction(name);
    const bool aggregateCall = called && called->aggregate;
    // An aggregate of aggregates is refused, named by the outer call.
    if (aggregateCall && m_aggregateDepth > 0) {
        int end = m_aggregateCall + 1;
        for (int depth = 0; end < m_t.size() && m_t.at(end).kind != TokenKind::End; ++end) {
            if (m_t.at(end).isSymbol("("))
                ++depth;
            else if (m_t.at(end).isSymbol(")") && --depth == 0)
                break;
        }
        const int from = m_t.at(m_aggregateCall).pos;
        const int to = end < m_t.size() ? m_t.at(end).end : from;
        throw SqlError(3095, QStringLiteral("Cannot have aggregate function in expression (%1).")
                                 .arg(m_source.mid(from, to - from)));
    }
    if (upper == u"COUNT" && peek().isSymbol("*") && peek(1).isSymbol(")")) {
        take();
        take();
        m_aggregate = true;
        return Expr(QStringLiteral("count(*)"), kPrimary, Long);
    }

    // The columns an aggregate's arguments name are not loose.
    const int depth = aggregateCall ? 1 : 0;
    if (aggregateCall)
        m_aggregateCall = m_i - 2; // its name, before the '('
    m_aggregateDepth += depth;
    const int argsFirst = m_i;
    QList<Expr> args;
    if (!peek().isSymbol(")")) {
        args.append(expr());
        while (acceptSymbol(","))
            args.append(expr());
    }
    m_aggregateDepth -= depth;
    const int argsEnd = m_i;
    closeParenthesis(argsFirst - 2); // from the function's name

    if (upper == u"IIF") {
        if (args.size() != 3)
            fail(QStringLiteral("IIf takes 3 arguments"));
        QList<Expr> branches = {args[1], args[2]};
        const ValueType type = unify(&branches);
        // CASE evaluates only the branch it takes, as Jet's IIf in a query does.
        return Expr(QLatin1String("(CASE WHEN ") + condition(args[0]) + QLatin1String(" THEN ") +
                        branches[0].sql + QLatin1String(" ELSE ") + branches[1].sql + QLatin1String(" END)"),
                    kPrimary, type);
    }
    if (upper == u"ISNULL") {
        if (args.size() != 1)
            fail(QStringLiteral("IsNull takes 1 argument"));
        return Expr(QLatin1String("(CASE WHEN ") + wrap(args[0], kEquality + 1) +
                        QLatin1String(" IS NULL THEN -1 ELSE 0 END)"),
                    kPrimary, Boolean);
    }

    if (upper == u"SWITCH") {
        // The value of the first condition that holds; Null when none does.
        if (args.isEmpty() || args.size() % 2 != 0)
            fail(QStringLiteral("Switch takes pairs of a condition and a value"));
        QList<Expr> values;
        for (int k = 1; k < args.size(); k += 2)
            values << args[k];
        const ValueType type = unify(&values);
        QString sql = QStringLiteral("(CASE");
        for (int k = 0; k < args.size(); k += 2)
            sql += QLatin1String(" WHEN ") + condition(args[k]) + QLatin1String(" THEN ") + values[k / 2].sql;
        return Expr(sql + QLatin1String(" END)"), kPrimary, type);
    }
    if (upper == u"CHOOSE") {
        // The value the whole part of the index names; Null outside them.
        if (args.size() < 2)
            fail(QStringLiteral("Choose takes an index and at least one value"));
        QList<Expr> values = args.mid(1);
        const ValueType type = unify(&values);
        QString sql = QLatin1String("(CASE jet_fix(") + asNumber(args[0]).sql + u')';
        for (int k = 0; k < values.size(); ++k)
            sql += QStringLiteral(" WHEN %1 THEN ").arg(k + 1) + values[k].sql;
        return Expr(sql + QLatin1String(" END)"), kPrimary, type);
    }
    if (upper == u"CVAR") {
        if (args.size() != 1)
            fail(QStringLiteral("CVar takes 1 argument"));
        Expr value = args[0];
        value.sql = u'(' + value.sql + u')';
        value.prec = kPrimary;
        value.column = false;
        return value;
    }

    const FunctionInfo* info = findFunction(name);
    if (!info)
        throw SqlError(3085, QStringLiteral("Undefined function '%1' in expression.").arg(nameToken.text));
    if (args.size() < info->minArgs || args.size() > info->maxArgs)
        fail(QStringLiteral("wrong number of arguments to %1").arg(nameToken.text));
    if (info->aggregate) {
        m_aggregate = true;
        return aggregate(*info, upper, args.first());
    }

    QString sqlite = QLatin1String(info->sqlite);
    ValueType type = info->result;
    const bool currency = !args.isEmpty() && args.first().type == Currency;
    if (upper == u"CCUR" && currency) {
        // Already a count of ten-thousandths: CCur keeps it.
        Expr amount = args.first();
        amount.sql = u'(' + amount.sql + u')';
        amount.prec = kPrimary;
        amount.column = false;
        return amount;
    }
    if (upper == u"NZ") {
        if (args.size() == 1) {
            // Nz(Null) in a query is "": the result has no one type.
            args[0] = asNumber(args[0]);
            type = Unknown;
        } else {
            type = unify(&args);
        }
    } else if (currency && (upper == u"INT" || upper == u"FIX" || upper == u"ROUND")) {
        sqlite = upper == u"INT"   ? QStringLiteral("jet_cyint")
                 : upper == u"FIX" ? QStringLiteral("jet_cyfix")
                                   : QStringLiteral("jet_cyround");
        type = Currency;
        for (int k = 1; k < args.size(); ++k)
            args[k] = asNumber(args[k]);
    } else if (upper == u"FORMAT" && args.first().type == Date) {
        sqlite = QStringLiteral("jet_formatdate");
    } else {
        for (Expr& a : args) {
            if (info->currency == CurrencyArgs::Units)
                a = asNumber(a);
            else if (info->currency == CurrencyArgs::Text)
                a = asText(a);
        }
        if (type == Unknown) {
            // The type of the first argument, whole numbers rounded as Long.
            type = args.first().type;
            if (upper == u"ROUND" && type != Date && type != Null)
                type = type == Unknown ? Unknown : (isWhole(type) ? Long : Double);
        }
    }
    QStringList sqlArgs;
    for (const Expr& a : std::as_const(args))
        sqlArgs << a.sql;
    // A column as it stands (T.C or C, not converted) is what an index or a
    // walk of its table can order by.
    const int argTokens = argsEnd - argsFirst;
    if (args.size() == 1 && args.first().column && (argTokens == 1 || argTokens == 3))
        m_columnCall = {argsFirst - 2, m_i, sqlite, ColumnRef{args.first().qualifier, args.first().name}};
    return Expr(sqlite + u'(' + sqlArgs.join(QLatin1String(", ")) + u')', kPrimary, type);
}

Expr Translator::aggregate(const FunctionInfo& info, const QString& upper, const Expr& arg)
{
    const ValueType t = arg.type;
    QString sqlite = QLatin1String(info.sqlite);
    ValueType type = info.result;
    Expr value = arg;
    if (upper == u"SUM") {
        // A sum of Currency counts stays exact; SQLite stops at an overflow.
        type = t == Currency || t == Date ? t : (t == Single || t == Double) ? Double : Unknown;
        if (t != Currency)
            value = asNumber(arg);
    } else if (upper == u"AVG") {
        if (t == Currency) {
            sqlite = QStringLiteral("jet_cyavg");
            type = Currency;
        } else {
            type = t == Date ? Date : Double;
        }
    } else if (upper == u"MIN" || upper == u"MAX" || upper == u"FIRST" || upper == u"LAST") {
        type = t;
    } else {
        value = asNumber(arg);
    }
    return Expr(sqlite + u'(' + value.sql + u')', kPrimary, type);
}

} // namespace jet::detail
