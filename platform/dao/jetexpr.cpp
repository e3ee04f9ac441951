// Expressions: each is rebuilt as SQLite text together with the SQLite
// precedence of that text, so parentheses are added only where the two
// dialects bind differently (Jet's & sits below + and -, SQLite's || above
// everything).
#include "platform/dao/jetlike.h"
#include "platform/dao/jettranslator.h"

#include <QSet>
#include <limits>

namespace jet::detail {

using enum ValueType;
// Short names for the CurrencyArgs kinds the table uses. function() runs each argument of a Units
// entry through asNumber and each argument of a Text entry through asText, and passes AsIs
// arguments unchanged.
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
    {"Format", "jet_format", 1, 2, false, Text, kUnits},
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
    {"Replace", "jet_replace", 3, 3, false, Text, kText},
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
    {"Nz", "jet_nz", 1, 2, false, Unknown, kAsIs},
    {"IsNumeric", "jet_isnumeric", 1, 1, false, Boolean, kText},
    {"IsEmpty", "jet_isempty", 1, 1, false, Boolean, kAsIs},
    {"IsDate", "jet_isdate", 1, 1, false, Boolean, kText},
    {"Count", "count", 1, 1, true, Long, kAsIs},
    {"Sum", "sum", 1, 1, true, Unknown, kAsIs},
    {"Avg", "avg", 1, 1, true, Double, kAsIs},
    {"Min", "min", 1, 1, true, Unknown, kAsIs},
    {"Max", "max", 1, 1, true, Unknown, kAsIs},
};

// Looks a Jet function up without regard to case, with one trailing $ dropped, so Left$, LEFT and
// left find the same entry. It returns nullptr when no entry has the name.
const FunctionInfo* findFunction(QString name)
{
    // Built once on the first call and keyed by the upper-cased Jet name. The values point into
    // kFunctions, which lives for the whole program, so callers may keep the pointer.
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

// True for the words the grammar reads as keywords, compared upper-cased. primary() uses it to
// refuse a keyword as a name, and accepts one as a function call only when findFunction knows that
// name.
bool isReserved(const QString& word)
{
    static const QSet<QString> words = {
        QStringLiteral("SELECT"),  QStringLiteral("FROM"),       QStringLiteral("WHERE"),
        QStringLiteral("GROUP"),   QStringLiteral("ORDER"),      QStringLiteral("HAVING"),
        QStringLiteral("BY"),      QStringLiteral("UNION"),      QStringLiteral("INTO"),
        QStringLiteral("AS"),      QStringLiteral("ON"),         QStringLiteral("JOIN"),
        QStringLiteral("INNER"),   QStringLiteral("LEFT"),       QStringLiteral("RIGHT"),
        QStringLiteral("OUTER"),   QStringLiteral("AND"),        QStringLiteral("OR"),
        QStringLiteral("NOT"),     QStringLiteral("XOR"),        QStringLiteral("EQV"),
        QStringLiteral("IMP"),     QStringLiteral("MOD"),        QStringLiteral("LIKE"),
        QStringLiteral("IS"),      QStringLiteral("IN"),         QStringLiteral("BETWEEN"),
        QStringLiteral("SET"),     QStringLiteral("VALUES"),     QStringLiteral("INSERT"),
        QStringLiteral("UPDATE"),  QStringLiteral("DELETE"),     QStringLiteral("CREATE"),
        QStringLiteral("DROP"),    QStringLiteral("ALTER"),      QStringLiteral("TABLE"),
        QStringLiteral("INDEX"),   QStringLiteral("DISTINCT"),   QStringLiteral("DISTINCTROW"),
        QStringLiteral("TOP"),     QStringLiteral("ASC"),        QStringLiteral("DESC"),
        QStringLiteral("EXISTS"),  QStringLiteral("NULL"),       QStringLiteral("TRUE"),
        QStringLiteral("FALSE"),   QStringLiteral("YES"),        QStringLiteral("NO"),
        QStringLiteral("OFF"),     QStringLiteral("PARAMETERS"), QStringLiteral("WITH"),
        QStringLiteral("PERCENT"), QStringLiteral("ALL"),
    };
    return words.contains(word.toUpper());
}

// Entry to expression parsing. Only the outermost call, when m_inExpr is false, reports a bad date
// literal. Nested calls come through parentheses, function arguments and IN lists, and they go
// straight to orExpr, so the error quotes the whole outer expression. primary() sets m_badDate and
// this call throws it.
Expr Translator::expr()
{
    if (m_inExpr)
        return orExpr();
    // The outermost expression: a date literal inside that is no date is
    // reported with the whole expression, as Jet reports it.
    const int start = m_i;
    m_inExpr = true;
    Expr e = orExpr();
    m_inExpr = false;
    if (m_badDate) {
        const int from = m_t.at(start).pos;
        // The quoted text runs from the first token of the expression to the end of its last
        // token. When no token was consumed, the span is empty.
        const int to = m_i > start ? m_t.at(m_i - 1).end : from;
        throw SqlError(3075, QStringLiteral("Syntax error in date in query expression '%1'.")
                                 .arg(m_source.mid(from, to - from)));
    }
    return e;
}

// OR is left-associative. The right operand is made a condition one level tighter (kOr + 1), so a
// right side of equal precedence keeps its parentheses and a OR b OR c is read as (a OR b) OR c.
Expr Translator::orExpr()
{
    Expr left = andExpr();
    for (;;) {
        if (acceptWord("OR")) {
            Expr right = andExpr();
            left = truth(condition(left, kOr) + QLatin1String(" OR ") + condition(right, kOr + 1), kOr);
        } else if (peek().isWord("XOR") || peek().isWord("EQV") || peek().isWord("IMP")) {
            // TODO: XOR, EQV and IMP; no statement of the program uses them.
            fail(QStringLiteral("the operator %1 is not supported").arg(peek().text.toUpper()));
        } else {
            return left;
        }
    }
}

// AND works the same way as OR, one level tighter. Because orExpr calls andExpr, a OR b AND c
// groups as a OR (b AND c).
Expr Translator::andExpr()
{
    Expr left = notExpr();
    while (acceptWord("AND")) {
        Expr right = notExpr();
        left = truth(condition(left, kAnd) + QLatin1String(" AND ") + condition(right, kAnd + 1), kAnd);
    }
    return left;
}

// NOT recurses on itself, so NOT NOT a nests. It sits above comparison(), so NOT a = b negates the
// whole comparison.
Expr Translator::notExpr()
{
    if (acceptWord("NOT")) {
        Expr inner = notExpr();
        return truth(QLatin1String("NOT ") + condition(inner, kNot), kNot);
    }
    return comparison();
}

// Comparison operators chain left to right at this one level. Each of =, <>, <, >, <=, >=, IS
// NULL, LIKE, BETWEEN and IN takes the result so far as its left side, then the loop looks for
// another operator.
Expr Translator::comparison()
{
    Expr left = concat();
    for (;;) {
        const Token& t = peek();
        if (t.kind == TokenKind::Symbol && (t.text == u"=" || t.text == u"<>" || t.text == u"<" ||
                                            t.text == u">" || t.text == u"<=" || t.text == u">=")) {
            const QString op = take().text;
            Expr right = concat();
            // comparable() may rewrite either side so the two compare alike. It runs before
            // wrapping, so the rewritten SQL is what gets written out.
            comparable(&left, &right);
            // = and <> get the equality precedence and the others the relational one. The right
            // side is wrapped one level tighter to keep left associativity.
            const int prec = (op == u"=" || op == u"<>") ? kEquality : kRelation;
            QString sql = wrap(left, prec) + u' ' + op + u' ' + wrap(right, prec + 1);
            // Columns carry the text collation themselves; other texts need
            // it said.
            if ((left.isText() || right.isText()) && !left.column && !right.column)
                sql += QLatin1String(" COLLATE ") + QLatin1String(kTextCollation);
            // Example: for Name = 'abc' the column already carries JETTEXT, so nothing is added.
            // For UCase(Name) = 'ABC' neither side is a column, so COLLATE is appended.
            left = truth(sql, prec);
            continue;
        }
        if (t.isWord("IS")) {
            take();
            const bool negated = acceptWord("NOT");
            expectWord("NULL");
            left = truth(wrap(left, kEquality) +
                             (negated ? QLatin1String(" IS NOT NULL") : QLatin1String(" IS NULL")),
                         kEquality);
            continue;
        }
        bool negated = false;
        // NOT is taken here only when LIKE, IN or BETWEEN follows it. Otherwise it stays for the
        // caller, and negated stays false.
        if (t.isWord("NOT") &&
            (peek(1).isWord("LIKE") || peek(1).isWord("IN") || peek(1).isWord("BETWEEN"))) {
            take();
            negated = true;
        }
        if (acceptWord("LIKE")) {
            // The pattern is always passed as text, so a number or date pattern is matched against
            // its text form.
            const Expr pattern = asText(concat());
            // A pattern SQLite's own LIKE reads alike is left to it: no call
            // into the program for every row.
            const QString plain = pattern.stringLiteral ? PlainLikePattern(pattern.literal) : QString();
            // An empty result from PlainLikePattern sends the match to jet_like. The rewritten
            // pattern is read by SQLite with a backslash as its escape character.
            if (!plain.isEmpty()) {
                const QString cond = wrap(asText(left), kEquality + 1) + QLatin1String(" LIKE ") +
                                     literalText(plain) + QLatin1String(" ESCAPE '\\'");
                left = negated ? truth(QLatin1String("NOT (") + cond + u')', kNot) : truth(cond, kEquality);
                continue;
            }
            // jet_like takes the pattern first and the value second. It gives -1 or 0, so the
            // plain call is already a Boolean at primary precedence.
            const QString call =
                QLatin1String("jet_like(") + pattern.sql + QLatin1String(", ") + asText(left).sql + u')';
            left = negated ? truth(QLatin1String("NOT ") + call, kNot) : Expr(call, kPrimary, Boolean);
            continue;
        }
        if (acceptWord("BETWEEN")) {
            Expr low = concat();
            expectWord("AND");
            Expr high = concat();
            // The bounds are compared with the value one by one.
            Expr value = left;
            comparable(&value, &low);
            Expr value2 = left;
            comparable(&value2, &high);
            // When comparable() rewrote the value in different ways for the two bounds, the value,
            // low and high all fall back to numbers. The value then appears in only one form
            // inside BETWEEN.
            if (value.sql != value2.sql) {
                value = asNumber(left);
                low = asNumber(low);
                high = asNumber(high);
            }
            left = truth(wrap(value, kEquality + 1) +
                             (negated ? QLatin1String(" NOT BETWEEN ") : QLatin1String(" BETWEEN ")) +
                             wrap(low, kEquality + 1) + QLatin1String(" AND ") + wrap(high, kEquality + 1),
                         kEquality);
            continue;
        }
        if (acceptWord("IN")) {
            expectSymbol("(");
            QString list;
            Expr value = left;
            if (peek().isWord("SELECT")) {
                // For IN (SELECT ...), the value's type is passed to subquery() as the target type
                // of the single result column. The value itself is left as it is.
                list = subquery(&left.type).sql;
            } else {
                // inList() may rewrite value to its number form, which is why the rewritten copy,
                // not left, is written before IN.
                list = u'(' + inList(&value) + u')';
                expectSymbol(")");
            }
            left = truth(wrap(value, kEquality + 1) +
                             (negated ? QLatin1String(" NOT IN ") : QLatin1String(" IN ")) + list,
                         kEquality);
            continue;
        }
        if (negated)
            fail(QStringLiteral("expected LIKE, IN or BETWEEN after NOT"));
        return left;
    }
}

// All operands of a chain of & become one jet_concat call, each as text. concat sits above
// additive, so a & b + c is a & (b + c), as Jet binds it.
Expr Translator::concat()
{
    Expr first = additive();
    if (!peek().isSymbol("&"))
        return first;
    // jet_concat treats Null as "" and gives Null only when every operand is Null, so the result
    // type is always Text.
    QString sql = QLatin1String("jet_concat(") + asText(first).sql;
    while (acceptSymbol("&"))
        sql += QLatin1String(", ") + asText(additive()).sql;
    sql += u')';
    return Expr(sql, kPrimary, Text);
}

Expr Translator::additive()
{
    Expr left = modulo();
    for (;;) {
        if (peek().isSymbol("+") || peek().isSymbol("-")) {
            const QString op = take().text;
            // plus() builds + and - and picks their result type. Operands come from modulo(), so
            // Mod binds tighter than + and -.
            left = plus(left, op, modulo());
        } else {
            return left;
        }
    }
}

Expr Translator::modulo()
{
    Expr left = intDivision();
    while (acceptWord("MOD")) {
        // Jet rounds both operands to whole numbers (half to even) first.
        const Expr right = intDivision();
        // A whole-number operand is used as it is. Any other goes through jet_clng, which rounds
        // half to even and fails with Overflow outside 32 bits. Example: 7.5 Mod 2 becomes
        // jet_clng(7.5) % 2, which is 8 % 2 = 0.
        auto whole = [this](const Expr& e) {
            return isWhole(e.type) ? wrap(e, kMul + 1) : QLatin1String("jet_clng(") + asNumber(e).sql + u')';
        };
        // The result is Null-typed when either side is the Null literal, otherwise Long.
        left = Expr(whole(left) + QLatin1String(" % ") + whole(right), kMul,
                    left.type == Null || right.type == Null ? Null : Long);
    }
    return left;
}

Expr Translator::intDivision()
{
    Expr left = multiplicative();
    while (acceptSymbol("\\")) {
        Expr right = multiplicative();
        // Jet rounds both operands, then divides without remainder.
        left = Expr(QLatin1String("(jet_clng(") + asNumber(left).sql + QLatin1String(") / jet_clng(") +
                        asNumber(right).sql + QLatin1String("))"),
                    kPrimary, Long);
    }
    return left;
}

Expr Translator::multiplicative()
{
    Expr left = unary();
    for (;;) {
        if (acceptSymbol("*"))
            left = times(left, unary());
        else if (acceptSymbol("/"))
            left = divided(left, unary());
        else
            return left;
    }
}

// Signs nest (- -a), and a plus sign is dropped. Because unary() calls power(), -2 ^ 2 is -(2 ^ 2)
// = -4.
Expr Translator::unary()
{
    if (peek().isSymbol("-") || peek().isSymbol("+")) {
        const QString op = take().text;
        const Expr inner = unary();
        return op == u"-" ? negated(inner) : inner;
    }
    return power();
}

Expr Translator::power()
{
    Expr left = primary();
    while (acceptSymbol("^")) {
        Expr right;
        // The exponent may carry its own sign, as in 2 ^ -1, which primary() alone would not
        // accept.
        if (peek().isSymbol("-") || peek().isSymbol("+")) {
            const QString op = take().text;
            const Expr operand = primary();
            right = op == u"-" ? negated(operand) : operand;
        } else {
            right = primary();
        }
        // The loop makes ^ left-associative: 2 ^ 3 ^ 2 is (2 ^ 3) ^ 2 = 64. jet_pow always gives a
        // Double.
        left = Expr(QLatin1String("jet_pow(") + asNumber(left).sql + QLatin1String(", ") +
                        asNumber(right).sql + u')',
                    kPrimary, Double);
    }
    return left;
}

QString Translator::inList(Expr* value)
{
    QList<Expr> items;
    do
        items << expr();
    while (acceptSymbol(","));
    // Every item is compared with the value as it stands, or, when one of
    // them cannot be, all of them as numbers.
    bool raw = true;
    // Each item is tried against a fresh copy of the value. raw stays true only while no item made
    // comparable() change the value's SQL.
    for (Expr& item : items) {
        Expr v = *value;
        comparable(&v, &item);
        raw = raw && v.sql == value->sql;
    }
    if (!raw) {
        *value = asNumber(*value);
        for (Expr& item : items)
            item = asNumber(item);
    }
    QStringList sql;
    for (const Expr& item : std::as_const(items))
        sql << item.sql;
    return sql.join(QLatin1String(", "));
}

// Parses a SELECT right after an opening parenthesis and consumes the closing one. target, when
// given, is the type the single result column should have.
Expr Translator::subquery(const ValueType* target)
{
    // The inner select sets m_aggregate for its own aggregates. Restoring it keeps an aggregate
    // inside the subquery from making the outer query an aggregate one.
    const bool outerAggregate = m_aggregate;
    SelectParts parts;
    QList<ValueType> targets;
    if (target)
        targets << *target;
    const QString sql = select(&parts, false, target ? &targets : nullptr);
    m_aggregate = outerAggregate;
    expectSymbol(")");
    Expr e(u'(' + sql + u')');
    // The type comes from the target when one was given, else from the first result column. A star
    // column, or no columns, leaves the expression's default type.
    if (!parts.resultColumns.isEmpty() && !parts.resultColumns.first().star)
        e.type = target ? *target : parts.resultColumns.first().type;
    return e;
}

Expr Translator::primary()
{
    const Token& t = peek();
    switch (t.kind) {
    case TokenKind::Number: {
        take();
        // A number literal is Long only when it has no point and no exponent, parses into 64 bits,
        // and is at most the largest 32-bit value. Otherwise it is Double. Example: 2147483647 is
        // Long, while 2147483648 and 1.0 are Double. A negative literal reaches this code
        // unsigned, through unary().
        const bool whole = !t.text.contains(u'.') && !t.text.contains(u'E', Qt::CaseInsensitive);
        bool fits = false;
        const qint64 value = t.text.toLongLong(&fits);
        Expr e(t.text, kPrimary,
               whole && fits && value <= std::numeric_limits<qint32>::max() ? Long : Double);
        e.numberLiteral = true;
        e.literal = t.text;
        return e;
    }
    case TokenKind::String: {
        take();
        Expr e(literalText(t.text), kPrimary, Text);
        e.stringLiteral = true;
        e.literal = t.text;
        return e;
    }
    case TokenKind::Date:
        take();
        // The flag only collects the error: the serial is still written, and expr() throws once
        // the outermost expression ends.
        m_badDate = m_badDate || !t.dateValid;
        return Expr(serialText(t.serial), kPrimary, Date);
    case TokenKind::Parameter: {
        // Numbered by its place in the text: the clauses are not read in
        // the order they are written.
        int place = 1;
        // Example: the second ? of a statement counts one ? among the tokens before it, so its
        // place is 2. With parameterBase 4 it is written as ?6, and with no base as a plain ?.
        for (int i = 0; i < m_i; ++i)
            place += m_t.at(i).kind == TokenKind::Parameter ? 1 : 0;
        take();
        if (!m_parameters.isEmpty())
            fail(QStringLiteral("'?' cannot be mixed with PARAMETERS"));
        ++m_out.parameterCount;
        if (const int base = m_options ? m_options->parameterBase : 0; base > 0)
            return Expr(QStringLiteral("?%1").arg(base + place));
        return Expr(QStringLiteral("?"));
    }
    case TokenKind::Symbol:
        // A parenthesised expression keeps its parentheses in the SQL and stops counting as a
        // column. So (Name) = 'x' gets COLLATE in comparison(), and a condition form is wrapped
        // the same way.
        if (t.isSymbol("(")) {
            take();
            if (peek().isWord("SELECT"))
                return subquery();
            Expr inner = expr();
            expectSymbol(")");
            inner.sql = u'(' + inner.sql + u')';
            inner.prec = kPrimary;
            inner.column = false;
            if (!inner.cond.isEmpty()) {
                inner.cond = u'(' + inner.cond + u')';
                inner.condPrec = kPrimary;
            }
            return inner;
        }
        fail(QStringLiteral("expected an expression"));
    case TokenKind::Name:
        return nameChain();
    case TokenKind::Word: {
        const QString upper = t.text.toUpper();
        if (upper == u"TRUE" || upper == u"YES" || upper == u"ON") {
            take();
            return Expr(QStringLiteral("-1"), kPrimary, Boolean); // Jet's True
        }
        if (upper == u"FALSE" || upper == u"NO" || upper == u"OFF") {
            take();
            return Expr(QStringLiteral("0"), kPrimary, Boolean);
        }
        if (upper == u"NULL") {
            take();
            return Expr(QStringLiteral("NULL"), kPrimary, Null);
        }
        if (upper == u"EXISTS") {
            take();
            expectSymbol("(");
            if (!peek().isWord("SELECT"))
                fail(QStringLiteral("expected SELECT after EXISTS ("));
            // EXISTS needs SELECT right after its parenthesis, and its subquery is a Boolean at
            // primary precedence.
            return truth(QLatin1String("EXISTS ") + subquery().sql, kPrimary);
        }
        // Left( Right( Asc( are functions although LEFT, RIGHT and ASC are keywords.
        if (peek(1).isSymbol("(") && (!isReserved(t.text) || findFunction(t.text))) {
            take();
            return function(t);
        }
        // A keyword with no ( after it, or with no function of that name, cannot start an
        // expression. Any other word falls through to nameChain as a name.
        if (isReserved(t.text))
            fail(QStringLiteral("expected an expression"));
        return nameChain();
    }
    case TokenKind::End:
        fail(QStringLiteral("unexpected end of statement"));
    }
    fail(QStringLiteral("expected an expression"));
}

// An unqualified name may be a PARAMETERS entry, written as ?n shifted by parameterBase, or an AS
// alias of the select list, whose expression is inlined in parentheses. A qualified name is always
// a column path, with . and ! both joining parts.
Expr Translator::nameChain()
{
    const Token& first = take();
    const bool qualified = peek().isSymbol(".") || peek().isSymbol("!");
    if (!qualified && (first.kind == TokenKind::Name || first.kind == TokenKind::Word)) {
        const int parameter = m_parameters.value(first.text.toUpper(), 0);
        if (parameter > 0)
            return Expr(QStringLiteral("?%1").arg(parameter + (m_options ? m_options->parameterBase : 0)));
        // A result column defined with AS stands for its expression.
        if (const ResultColumn* alias = aliasNamed(first.text))
            return Expr(u'(' + alias->sql + u')', kPrimary, alias->type);
    }
    QString sql = sqliteName(first.text);
    QString qualifier;
    QString column = first.text;
    while (peek().isSymbol(".") || peek().isSymbol("!")) {
        take();
        const Token& part = take();
        // .* ends the chain as a star expression, and its literal keeps the name before the star.
        if (part.isSymbol("*")) {
            Expr star(sql + QLatin1String(".*"));
            star.star = true;
            star.literal = column;
            return star;
        }
        // After a qualifier every word is a name ([TYPES].Group, [Varieties].Date).
        if (part.kind != TokenKind::Name && part.kind != TokenKind::Word)
            fail(QStringLiteral("expected a name after '.'"));
        sql += u'.' + sqliteName(part.text);
        qualifier = column;
        column = part.text;
    }
    // The type is looked up by the last qualifier and the column name. An Unknown type also passes
    // the pair to noteMissing.
    Expr e(sql, kPrimary, columnType(qualifier, column));
    if (e.type == Unknown)
        noteMissing(qualifier, column);
    e.column = true;
    e.name = column;
    return e;
}

// Parses the argument list after a function name and writes the call. Count(*), IIf, IsNull,
// Switch, Choose and CVar are written as SQL here. Every other name goes through kFunctions, and
// an unknown one is Jet error 3085.
Expr Translator::function(const Token& nameToken)
{
    QString name = nameToken.text;
    if (name.endsWith(u'$'))
        name.chop(1);
    const QString upper = name.toUpper();
    expectSymbol("(");

    // Count(*) is taken before the argument list is parsed, because * is no expression.
    if (upper == u"COUNT" && peek().isSymbol("*") && peek(1).isSymbol(")")) {
        take();
        take();
        m_aggregate = true;
        return Expr(QStringLiteral("count(*)"), kPrimary, Long);
    }

    QList<Expr> args;
    if (!peek().isSymbol(")")) {
        args.append(expr());
        while (acceptSymbol(","))
            args.append(expr());
    }
    expectSymbol(")");

    if (upper == u"IIF") {
        if (args.size() != 3)
            fail(QStringLiteral("IIf takes 3 arguments"));
        QList<Expr> branches = {args[1], args[2]};
        // unify() gives both branches one type, and that type becomes the type of the whole CASE.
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

    // Arguments come in condition/value pairs, and only the values are unified. A CASE with no
    // ELSE gives Null when no condition holds.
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
        // Example: Choose(2.7, 'a', 'b', 'c') becomes CASE jet_fix(2.7) WHEN 1 ... END. jet_fix
        // truncates 2.7 to 2, which gives 'b'. An index of 0 or 4 matches no WHEN and gives Null.
        QString sql = QLatin1String("(CASE jet_fix(") + asNumber(args[0]).sql + u')';
        for (int k = 0; k < values.size(); ++k)
            sql += QStringLiteral(" WHEN %1 THEN ").arg(k + 1) + values[k].sql;
        return Expr(sql + QLatin1String(" END)"), kPrimary, type);
    }
    // CVar keeps the argument's type but wraps it in parentheses and clears column. In a
    // comparison it is then treated like any other non-column text, which gets COLLATE.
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
    // The argument count is checked against the table's minimum and maximum after the name lookup,
    // so an unknown name reports 3085 first.
    if (args.size() < info->minArgs || args.size() > info->maxArgs)
        fail(QStringLiteral("wrong number of arguments to %1").arg(nameToken.text));
    if (info->aggregate) {
        m_aggregate = true;
        return aggregate(*info, upper, args.first());
    }

    QString sqlite = QLatin1String(info->sqlite);
    ValueType type = info->result;
    // Only the first argument decides whether the Currency forms of Int, Fix and Round are used.
    const bool currency = !args.isEmpty() && args.first().type == Currency;
    if (upper == u"NZ") {
        if (args.size() == 1) {
            // Nz(Null) in a query is "": the result has no one type.
            args[0] = asNumber(args[0]);
            type = Unknown;
        } else {
            type = unify(&args);
        }
    } else if (currency && (upper == u"INT" || upper == u"FIX" || upper == u"ROUND")) {
        // Int, Fix and Round of a Currency value go to their Currency functions and keep the
        // Currency type. Only the later arguments, such as Round's places, are made numbers, and
        // the Currency argument passes as it is.
        sqlite = upper == u"INT"   ? QStringLiteral("jet_cyint")
                 : upper == u"FIX" ? QStringLiteral("jet_cyfix")
                                   : QStringLiteral("jet_cyround");
        type = Currency;
        for (int k = 1; k < args.size(); ++k)
            args[k] = asNumber(args[k]);
    } else if (upper == u"FORMAT" && args.first().type == Date) {
        // Format of a Date-typed value is sent to jet_formatdate, with its arguments unchanged.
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
            // Round of a whole type, as isWhole judges it, gives Long, and of any other number
            // type gives Double. Date, Null and Unknown keep their type. Example: Round of an
            // Integer column is Long, and of a Single column Double.
            if (upper == u"ROUND" && type != Date && type != Null)
                type = type == Unknown ? Unknown : (isWhole(type) ? Long : Double);
        }
    }
    QStringList sqlArgs;
    for (const Expr& a : std::as_const(args))
        sqlArgs << a.sql;
    return Expr(sqlite + u'(' + sqlArgs.join(QLatin1String(", ")) + u')', kPrimary, type);
}

// Writes an aggregate call and picks its result type from the argument type.
Expr Translator::aggregate(const FunctionInfo& info, const QString& upper, const Expr& arg)
{
    const ValueType t = arg.type;
    QString sqlite = QLatin1String(info.sqlite);
    ValueType type = info.result;
    Expr value = arg;
    // Sum keeps Currency and Date, gives Double for Single and Double, and leaves other types
    // Unknown. Only a non-Currency argument is made a number.
    if (upper == u"SUM") {
        // A sum of Currency counts stays exact; SQLite stops at an overflow.
        type = t == Currency || t == Date ? t : (t == Single || t == Double) ? Double : Unknown;
        if (t != Currency)
            value = asNumber(arg);
    } else if (upper == u"AVG") {
        // Avg of Currency goes to jet_cyavg and stays Currency. Avg of a Date stays Date, and
        // anything else averages to Double.
        if (t == Currency) {
            sqlite = QStringLiteral("jet_cyavg");
            type = Currency;
        } else {
            type = t == Date ? Date : Double;
        }
    } else if (upper == u"MIN" || upper == u"MAX") {
        // Min and Max keep the argument's type and SQL unchanged.
        type = t;
    } else {
        // Count reaches this branch, so its argument is made a number.
        value = asNumber(arg);
    }
    return Expr(sqlite + u'(' + value.sql + u')', kPrimary, type);
}

} // namespace jet::detail
