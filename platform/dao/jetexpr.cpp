// Expressions: each is rebuilt as SQLite text together with the SQLite
// precedence of that text, so parentheses are added only where the two
// dialects bind differently (Jet's & sits below + and -, SQLite's || above
// everything).
#include "platform/dao/jettranslator.h"

#include <QSet>

namespace jet::detail {

const FunctionInfo kFunctions[] = {
    {"Val", "jet_val", 1, 1, false, false},
    {"Format", "jet_format", 1, 2, false, true},
    {"Year", "jet_year", 1, 1, false, false},
    {"Month", "jet_month", 1, 1, false, false},
    {"Day", "jet_day", 1, 1, false, false},
    {"Hour", "jet_hour", 1, 1, false, false},
    {"Minute", "jet_minute", 1, 1, false, false},
    {"Second", "jet_second", 1, 1, false, false},
    {"Weekday", "jet_weekday", 1, 1, false, false},
    {"DateValue", "jet_datevalue", 1, 1, false, false},
    {"TimeValue", "jet_timevalue", 1, 1, false, false},
    {"DateSerial", "jet_dateserial", 3, 3, false, false},
    {"CDate", "jet_cdate", 1, 1, false, false},
    {"CVDate", "jet_cdate", 1, 1, false, false},
    {"CLng", "jet_clng", 1, 1, false, false},
    {"CInt", "jet_cint", 1, 1, false, false},
    {"CDbl", "jet_cdbl", 1, 1, false, false},
    {"CSng", "jet_cdbl", 1, 1, false, false},
    {"CCur", "jet_ccur", 1, 1, false, false},
    {"CBool", "jet_cbool", 1, 1, false, false},
    {"CStr", "jet_cstr", 1, 1, false, true},
    {"Left", "jet_left", 2, 2, false, true},
    {"Right", "jet_right", 2, 2, false, true},
    {"Mid", "jet_mid", 2, 3, false, true},
    {"Len", "jet_len", 1, 1, false, false},
    {"InStr", "jet_instr", 2, 4, false, false},
    {"UCase", "jet_ucase", 1, 1, false, true},
    {"LCase", "jet_lcase", 1, 1, false, true},
    {"Trim", "jet_trim", 1, 1, false, true},
    {"LTrim", "jet_ltrim", 1, 1, false, true},
    {"RTrim", "jet_rtrim", 1, 1, false, true},
    {"Space", "jet_space", 1, 1, false, true},
    {"Replace", "jet_replace", 3, 3, false, true},
    {"Abs", "abs", 1, 1, false, false},
    {"Int", "jet_int", 1, 1, false, false},
    {"Fix", "jet_fix", 1, 1, false, false},
    {"Sgn", "jet_sgn", 1, 1, false, false},
    {"Round", "jet_round", 1, 2, false, false},
    {"Sqr", "jet_sqr", 1, 1, false, false},
    {"Asc", "jet_asc", 1, 1, false, false},
    {"Chr", "jet_chr", 1, 1, false, true},
    {"Nz", "jet_nz", 1, 2, false, false},
    {"IsNumeric", "jet_isnumeric", 1, 1, false, false},
    {"IsDate", "jet_isdate", 1, 1, false, false},
    {"Count", "count", 1, 1, true, false},
    {"Sum", "sum", 1, 1, true, false},
    {"Avg", "avg", 1, 1, true, false},
    {"Min", "min", 1, 1, true, false},
    {"Max", "max", 1, 1, true, false},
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

Expr Translator::expr()
{
    return orExpr();
}

Expr Translator::orExpr()
{
    Expr left = andExpr();
    for (;;) {
        if (acceptWord("OR")) {
            Expr right = andExpr();
            left = Expr{wrap(left, kOr) + QLatin1String(" OR ") + wrap(right, kOr + 1), kOr};
        } else if (peek().isWord("XOR") || peek().isWord("EQV") || peek().isWord("IMP")) {
            fail(QStringLiteral("the operator %1 is not supported").arg(peek().text.toUpper()));
        } else {
            return left;
        }
    }
}

Expr Translator::andExpr()
{
    Expr left = notExpr();
    while (acceptWord("AND")) {
        Expr right = notExpr();
        left = Expr{wrap(left, kAnd) + QLatin1String(" AND ") + wrap(right, kAnd + 1), kAnd};
    }
    return left;
}

Expr Translator::notExpr()
{
    if (acceptWord("NOT")) {
        Expr inner = notExpr();
        return Expr{QLatin1String("NOT ") + wrap(inner, kNot), kNot};
    }
    return comparison();
}

Expr Translator::comparison()
{
    Expr left = concat();
    for (;;) {
        const Token& t = peek();
        if (t.kind == TokenKind::Symbol && (t.text == u"=" || t.text == u"<>" || t.text == u"<" ||
                                            t.text == u">" || t.text == u"<=" || t.text == u">=")) {
            const QString op = take().text;
            Expr right = concat();
            const int prec = (op == u"=" || op == u"<>") ? kEquality : kRelation;
            QString sql = wrap(left, prec) + u' ' + op + u' ' + wrap(right, prec + 1);
            // Jet compares texts without regard to case; columns carry
            // NOCASE themselves, other texts need it said.
            if ((left.text || right.text) && !left.column && !right.column)
                sql += QLatin1String(" COLLATE NOCASE");
            left = Expr{sql, prec};
            continue;
        }
        if (t.isWord("IS")) {
            take();
            const bool negated = acceptWord("NOT");
            expectWord("NULL");
            left = Expr{wrap(left, kEquality) +
                            (negated ? QLatin1String(" IS NOT NULL") : QLatin1String(" IS NULL")),
                        kEquality};
            continue;
        }
        bool negated = false;
        if (t.isWord("NOT") &&
            (peek(1).isWord("LIKE") || peek(1).isWord("IN") || peek(1).isWord("BETWEEN"))) {
            take();
            negated = true;
        }
        if (acceptWord("LIKE")) {
            Expr pattern = concat();
            const QString call =
                QLatin1String("jet_like(") + pattern.sql + QLatin1String(", ") + left.sql + u')';
            left = negated ? Expr{QLatin1String("NOT ") + call, kNot} : Expr{call, kPrimary};
            continue;
        }
        if (acceptWord("BETWEEN")) {
            Expr low = concat();
            expectWord("AND");
            Expr high = concat();
            left = Expr{wrap(left, kEquality + 1) +
                            (negated ? QLatin1String(" NOT BETWEEN ") : QLatin1String(" BETWEEN ")) +
                            wrap(low, kEquality + 1) + QLatin1String(" AND ") + wrap(high, kEquality + 1),
                        kEquality};
            continue;
        }
        if (acceptWord("IN")) {
            expectSymbol("(");
            QString list;
            if (peek().isWord("SELECT"))
                list = subquery();
            else {
                list = u'(' + exprList();
                expectSymbol(")");
                list += u')';
            }
            left = Expr{wrap(left, kEquality + 1) +
                            (negated ? QLatin1String(" NOT IN ") : QLatin1String(" IN ")) + list,
                        kEquality};
            continue;
        }
        if (negated)
            fail(QStringLiteral("expected LIKE, IN or BETWEEN after NOT"));
        return left;
    }
}

Expr Translator::concat()
{
    Expr first = additive();
    if (!peek().isSymbol("&"))
        return first;
    QString sql = QLatin1String("jet_concat(") + first.sql;
    while (acceptSymbol("&"))
        sql += QLatin1String(", ") + additive().sql;
    sql += u')';
    return Expr{sql, kPrimary, false, true};
}

Expr Translator::additive()
{
    Expr left = modulo();
    for (;;) {
        if (peek().isSymbol("+") || peek().isSymbol("-")) {
            const QString op = take().text;
            Expr right = modulo();
            left = Expr{wrap(left, kAdd) + u' ' + op + u' ' + wrap(right, kAdd + 1), kAdd};
        } else {
            return left;
        }
    }
}

Expr Translator::modulo()
{
    Expr left = intDivision();
    while (acceptWord("MOD")) {
        Expr right = intDivision();
        left = Expr{wrap(left, kMul) + QLatin1String(" % ") + wrap(right, kMul + 1), kMul};
    }
    return left;
}

Expr Translator::intDivision()
{
    Expr left = multiplicative();
    while (acceptSymbol("\\")) {
        Expr right = multiplicative();
        // Jet rounds both operands, then divides without remainder.
        left = Expr{QLatin1String("(jet_clng(") + left.sql + QLatin1String(") / jet_clng(") + right.sql +
                        QLatin1String("))"),
                    kPrimary};
    }
    return left;
}

Expr Translator::multiplicative()
{
    Expr left = unary();
    for (;;) {
        if (acceptSymbol("*")) {
            Expr right = unary();
            left = Expr{wrap(left, kMul) + QLatin1String(" * ") + wrap(right, kMul + 1), kMul};
        } else if (acceptSymbol("/")) {
            Expr right = unary();
            // Jet's / never truncates; SQLite's does for two integers.
            left = Expr{QLatin1String("CAST(") + left.sql + QLatin1String(" AS REAL) / ") +
                            wrap(right, kMul + 1),
                        kMul};
        } else {
            return left;
        }
    }
}

Expr Translator::unary()
{
    if (peek().isSymbol("-") || peek().isSymbol("+")) {
        const QString op = take().text;
        Expr inner = unary();
        QString operand = wrap(inner, kUnary);
        if (operand.startsWith(u'-') || operand.startsWith(u'+'))
            operand.prepend(u' '); // "--" would open an SQL comment
        return Expr{op + operand, kUnary};
    }
    return power();
}

Expr Translator::power()
{
    Expr left = primary();
    while (acceptSymbol("^")) {
        Expr right;
        if (peek().isSymbol("-") || peek().isSymbol("+")) {
            const QString op = take().text;
            Expr operand = primary();
            right = Expr{op + wrap(operand, kUnary), kUnary};
        } else {
            right = primary();
        }
        left = Expr{QLatin1String("jet_pow(") + left.sql + QLatin1String(", ") + right.sql + u')', kPrimary};
    }
    return left;
}

QString Translator::exprList()
{
    QString list = expr().sql;
    while (acceptSymbol(","))
        list += QLatin1String(", ") + expr().sql;
    return list;
}

QString Translator::subquery()
{
    const bool outerAggregate = m_aggregate;
    SelectParts ignored;
    const QString sql = select(&ignored, false);
    m_aggregate = outerAggregate;
    expectSymbol(")");
    return u'(' + sql + u')';
}

Expr Translator::primary()
{
    const Token& t = peek();
    switch (t.kind) {
    case TokenKind::Number:
        take();
        return Expr{t.text};
    case TokenKind::String: {
        take();
        Expr e{literalText(t.text), kPrimary, false, true};
        e.stringLiteral = true;
        e.literal = t.text;
        return e;
    }
    case TokenKind::Date:
        take();
        return Expr{serialText(t.serial)};
    case TokenKind::Parameter:
        take();
        if (!m_parameters.isEmpty())
            fail(QStringLiteral("'?' cannot be mixed with PARAMETERS"));
        ++m_out.parameterCount;
        return Expr{QStringLiteral("?")};
    case TokenKind::Symbol:
        if (t.isSymbol("(")) {
            take();
            if (peek().isWord("SELECT"))
                return Expr{subquery()};
            Expr inner = expr();
            expectSymbol(")");
            return Expr{u'(' + inner.sql + u')', kPrimary, false, inner.text};
        }
        fail(QStringLiteral("expected an expression"));
    case TokenKind::Name:
        return nameChain();
    case TokenKind::Word: {
        const QString upper = t.text.toUpper();
        if (upper == u"TRUE" || upper == u"YES" || upper == u"ON") {
            take();
            return Expr{QStringLiteral("-1")}; // Jet's True
        }
        if (upper == u"FALSE" || upper == u"NO" || upper == u"OFF") {
            take();
            return Expr{QStringLiteral("0")};
        }
        if (upper == u"NULL") {
            take();
            return Expr{QStringLiteral("NULL")};
        }
        if (upper == u"EXISTS") {
            take();
            expectSymbol("(");
            if (!peek().isWord("SELECT"))
                fail(QStringLiteral("expected SELECT after EXISTS ("));
            return Expr{QLatin1String("EXISTS ") + subquery()};
        }
        // Left( Right( Asc( are functions although LEFT, RIGHT and ASC are keywords.
        if (peek(1).isSymbol("(") && (!isReserved(t.text) || findFunction(t.text))) {
            take();
            return function(t);
        }
        if (isReserved(t.text))
            fail(QStringLiteral("expected an expression"));
        return nameChain();
    }
    case TokenKind::End:
        fail(QStringLiteral("unexpected end of statement"));
    }
    fail(QStringLiteral("expected an expression"));
}

Expr Translator::nameChain()
{
    const Token& first = take();
    if (first.kind == TokenKind::Name || first.kind == TokenKind::Word) {
        if (!peek().isSymbol(".") && !peek().isSymbol("!")) {
            const int parameter = m_parameters.value(first.text.toUpper(), 0);
            if (parameter > 0)
                return Expr{QStringLiteral("?%1").arg(parameter)};
        }
    }
    QString sql = sqliteName(first.text);
    while (peek().isSymbol(".") || peek().isSymbol("!")) {
        take();
        const Token& part = take();
        if (part.isSymbol("*")) {
            sql += QLatin1String(".*");
            return Expr{sql};
        }
        // After a qualifier every word is a name ([TYPES].Group, [Varieties].Date).
        if (part.kind != TokenKind::Name && part.kind != TokenKind::Word)
            fail(QStringLiteral("expected a name after '.'"));
        sql += u'.' + sqliteName(part.text);
    }
    return Expr{sql, kPrimary, true};
}

Expr Translator::function(const Token& nameToken)
{
    QString name = nameToken.text;
    if (name.endsWith(u'$'))
        name.chop(1);
    const QString upper = name.toUpper();
    expectSymbol("(");

    if (upper == u"COUNT" && peek().isSymbol("*") && peek(1).isSymbol(")")) {
        take();
        take();
        m_aggregate = true;
        return Expr{QStringLiteral("count(*)")};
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
        // CASE evaluates only the branch it takes, as Jet's IIf in a query does.
        return Expr{QLatin1String("(CASE WHEN ") + args[0].sql + QLatin1String(" THEN ") + args[1].sql +
                        QLatin1String(" ELSE ") + args[2].sql + QLatin1String(" END)"),
                    kPrimary, false, args[1].text && args[2].text};
    }
    if (upper == u"ISNULL") {
        if (args.size() != 1)
            fail(QStringLiteral("IsNull takes 1 argument"));
        return Expr{QLatin1String("(CASE WHEN ") + wrap(args[0], kEquality + 1) +
                    QLatin1String(" IS NULL THEN -1 ELSE 0 END)")};
    }

    const FunctionInfo* info = findFunction(name);
    if (!info)
        throw SqlError(3085, QStringLiteral("Undefined function '%1' in expression.").arg(nameToken.text));
    if (args.size() < info->minArgs || args.size() > info->maxArgs)
        fail(QStringLiteral("wrong number of arguments to %1").arg(nameToken.text));
    if (info->aggregate)
        m_aggregate = true;
    QString sql = QLatin1String(info->sqlite) + u'(';
    for (int k = 0; k < args.size(); ++k) {
        if (k)
            sql += QLatin1String(", ");
        sql += args[k].sql;
    }
    sql += u')';
    return Expr{sql, kPrimary, false, info->text};
}

} // namespace jet::detail
