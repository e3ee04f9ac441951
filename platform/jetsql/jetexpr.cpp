// Expressions: each is rebuilt as SQLite text together with the SQLite
// precedence of that text, so parentheses are added only where the two
// dialects bind differently (Jet's & sits below + and -, SQLite's || above
// everything).
#include "platform/jetsql/jetlike.h"
#include "platform/jetsql/jettranslator.h"

#include <QSet>
#include <limits>

namespace jet::detail {

using enum ValueType;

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
        QStringLiteral("PERCENT"), QStringLiteral("ALL"),        QStringLiteral("TRANSFORM"),
        QStringLiteral("PIVOT"),
    };
    return words.contains(word.toUpper());
}

Expr Translator::grown(Expr left, const Expr& right, const std::function<Expr(const Expr&)>& combine) const
{
    // The operator is written around a mark standing for the left operand;
    // where its text starts with the operand, the rest is appended to it
    // in place instead of copying the text read so far for each operator.
    static const QString mark(QChar(0x1));
    Expr stand = left;
    stand.sql = mark;
    Expr out = combine(stand);
    const qsizetype at = out.sql.indexOf(mark);
    if (at < 0 || out.sql.indexOf(mark, at + 1) >= 0 || right.sql.contains(mark))
        return combine(left);
    if (at == 0) {
        left.sql.append(QStringView(out.sql).mid(1));
        out.sql = std::move(left.sql);
    } else {
        out.sql = out.sql.left(at) + left.sql + out.sql.mid(at + 1);
    }
    return out;
}

Expr Translator::expr()
{
    if (m_inExpr)
        return impExpr();
    // The outermost expression: a date literal inside that is no date, or a
    // text literal left open, is reported with the whole expression, as Jet
    // reports it.
    const int start = m_i;
    m_inExpr = true;
    m_exprStart = start;
    Expr e = impExpr();
    m_inExpr = false;
    if (m_badString)
        throw SqlError(
            3075, QStringLiteral("Syntax error in string in query expression '%1'.").arg(sourceFrom(start)));
    if (m_badDate)
        throw SqlError(
            3075, QStringLiteral("Syntax error in date in query expression '%1'.").arg(sourceFrom(start)));
    return e;
}

void Translator::extraParenthesis(int from) const
{
    if (!peek().isSymbol(")"))
        return;
    int depth = 0;
    for (int k = 0; k < m_i; ++k)
        depth += m_t.at(k).isSymbol("(") ? 1 : m_t.at(k).isSymbol(")") ? -1 : 0;
    // A ')' that closes an earlier '(' ends a subquery or a list.
    if (depth > 0)
        return;
    const int first = m_t.at(from).pos;
    throw SqlError(
        3075,
        QStringLiteral("Extra ) in query expression '%1'.").arg(m_source.mid(first, peek().end - first)));
}

void Translator::closeParenthesis(int from)
{
    if (!acceptSymbol(")"))
        throw SqlError(3075, QStringLiteral("Missing ), ], or Item in query expression '%1'.")
                                 .arg(sourceFrom(m_inExpr ? m_exprStart : from)));
}

void Translator::missingOperator(int from) const
{
    // The expression runs to the ',' or ')' that closes it, or to the
    // next clause.
    int end = from;
    int depth = 0;
    for (; end < m_t.size(); ++end) {
        const Token& t = m_t.at(end);
        if (t.kind == TokenKind::End || t.isSymbol(";"))
            break;
        if (t.isSymbol("(")) {
            ++depth;
        } else if (t.isSymbol(")")) {
            if (--depth < 0)
                break;
        } else if (depth == 0 &&
                   (t.isSymbol(",") || t.isWord("AS") || t.isWord("FROM") || t.isWord("INTO") ||
                    t.isWord("WHERE") || t.isWord("GROUP") || t.isWord("HAVING") || t.isWord("ORDER") ||
                    t.isWord("UNION") || t.isWord("PIVOT") || t.isWord("SELECT"))) {
            break;
        }
    }
    const int first = m_t.at(from).pos;
    const int last = end > from ? m_t.at(end - 1).end : first;
    throw SqlError(3075, QStringLiteral("Syntax error (missing operator) in query expression '%1'.")
                             .arg(m_source.mid(first, last - first)));
}

namespace {

// A logical operand as an SQLite truth value: 1, 0 or NULL.
QString truthValue(const Expr& e)
{
    if (!e.cond.isEmpty())
        return u'(' + e.cond + u')';
    return u'(' + wrap(e, kEquality + 1) + QLatin1String(" <> 0)");
}

} // namespace

// Imp, Eqv and Xor bind looser than Or, in that order; each is Null when
// its operands leave the answer open.
Expr Translator::impExpr()
{
    Expr left = eqvExpr();
    while (acceptWord("IMP")) {
        const Expr right = eqvExpr();
        left = truth(QLatin1String("(NOT ") + truthValue(left) + QLatin1String(" OR ") + truthValue(right) +
                         u')',
                     kPrimary);
    }
    return left;
}

Expr Translator::eqvExpr()
{
    Expr left = xorExpr();
    while (acceptWord("EQV")) {
        const Expr right = xorExpr();
        left = truth(u'(' + truthValue(left) + QLatin1String(" = ") + truthValue(right) + u')', kPrimary);
    }
    return left;
}

Expr Translator::xorExpr()
{
    Expr left = orExpr();
    while (acceptWord("XOR")) {
        const Expr right = orExpr();
        left = truth(u'(' + truthValue(left) + QLatin1String(" <> ") + truthValue(right) + u')', kPrimary);
    }
    return left;
}

// The terms of a chain of OR (or AND) are appended to one text: rebuilt for
// each operator, a long condition would take the square of its length.
Expr Translator::orExpr()
{
    Expr left = andExpr();
    if (!peek().isWord("OR"))
        return left;
    QString cond = condition(left, kOr);
    while (acceptWord("OR")) {
        cond += QLatin1String(" OR ");
        cond += condition(andExpr(), kOr + 1);
    }
    return truth(cond, kOr);
}

Expr Translator::andExpr()
{
    Expr left = notExpr();
    if (!peek().isWord("AND"))
        return left;
    QString cond = condition(left, kAnd);
    while (acceptWord("AND")) {
        cond += QLatin1String(" AND ");
        cond += condition(notExpr(), kAnd + 1);
    }
    return truth(cond, kAnd);
}

Expr Translator::notExpr()
{
    if (acceptWord("NOT")) {
        const Nesting level(m_nesting);
        Expr inner = notExpr();
        return truth(QLatin1String("NOT ") + condition(inner, kNot), kNot);
    }
    return comparison();
}

Expr Translator::compared(Expr left, const QString& op, Expr right)
{
    // A join of a text with a number is refused, not matched by number.
    if (m_joinOn && !left.stringLiteral && !left.numberLiteral && !right.stringLiteral &&
        !right.numberLiteral &&
        ((left.isText() && isNumber(right.type)) || (right.isText() && isNumber(left.type))))
        throw SqlError(3615, QStringLiteral("Type mismatch in expression."));
    comparable(&left, &right);
    const int prec = (op == u"=" || op == u"<>") ? kEquality : kRelation;
    QString sql = wrap(left, prec) + u' ' + op + u' ' + wrap(right, prec + 1);
    // Columns carry the text collation themselves; other texts need
    // it said.
    if ((left.isText() || right.isText()) && !left.column && !right.column)
        sql += QLatin1String(" COLLATE ") + QLatin1String(kTextCollation);
    Expr result = truth(sql, prec);
    if (op == u"=" && left.column && right.column && !left.qualifier.isEmpty() && !right.qualifier.isEmpty())
        result.columnsEqual = JoinEquality{{left.qualifier, left.name}, {right.qualifier, right.name}};
    return result;
}

Expr Translator::quantified(const Expr& left, const QString& op, bool all)
{
    // left stays outside every subquery and aggregate of the text written
    // here: an aggregate of the query around (HAVING Count(*) >= ALL ...)
    // would otherwise be read inside one.
    const bool outerAggregate = m_aggregate;
    const bool membership = (op == u"=" && !all) || (op == u"<>" && all);
    SelectParts parts;
    const QList<ValueType> targets{left.type};
    m_valueAlias = QStringLiteral("jet_v");
    m_valueAliasTaken = false;
    const QString sql = select(&parts, false, membership ? &targets : nullptr);
    m_aggregate = outerAggregate;
    expectSymbol(")");
    if (parts.resultColumns.size() > 1)
        throw SqlError(3306, QLatin1String(kManyFields));
    if (membership) {
        // = ANY is IN, <> ALL is NOT IN, Nulls leaving the answer open alike.
        QString value = wrap(left, kEquality + 1);
        if (left.isText() && !left.column)
            value = u'(' + value + QLatin1String(" COLLATE ") + QLatin1String(kTextCollation) + u')';
        return truth(value + (all ? QLatin1String(" NOT IN (") : QLatin1String(" IN (")) + sql + u')',
                     kEquality);
    }
    if (!m_valueAliasTaken)
        // TODO: ALL/ANY over a subquery of a star; its one column has no name to compare.
        fail(QStringLiteral("name the subquery's field instead of *"));
    const QString rows = QLatin1String(" FROM (") + sql + QLatin1String(") AS jet_q)");
    const ValueType type = parts.resultColumns.isEmpty() ? Unknown : parts.resultColumns.first().type;
    auto extreme = [&](const char* function) {
        return Expr(QLatin1String("(SELECT ") + QLatin1String(function) +
                        QLatin1String("(jet_q.jet_v COLLATE ") + QLatin1String(kTextCollation) + u')' + rows,
                    kPrimary, type);
    };
    // The rows decide by their least or greatest value: ALL against the
    // one nearest to failing, ANY against the one nearest to holding.
    const bool above = op == u">" || op == u">=";
    QString test;
    if (op == u"=" || op == u"<>") {
        // = ALL and <> ANY: whether every value is left.
        const QString join = all ? QLatin1String(" AND ") : QLatin1String(" OR ");
        test = condition(compared(left, op, extreme("min")), kAnd + 1) + join +
               condition(compared(left, op, extreme("max")), kAnd + 1);
    } else {
        test = condition(compared(left, op, extreme(above == all ? "max" : "min")), kEquality + 1);
    }
    // 0 no rows, 1 a Null among them, 2 none.
    const QString state = QLatin1String("(SELECT CASE WHEN count(*) = 0 THEN 0 WHEN count(*) > "
                                        "count(jet_q.jet_v) THEN 1 ELSE 2 END") +
                          rows;
    const QString open = QLatin1String(" WHEN (") + test + QLatin1String(") IS NULL OR ") + state +
                         QLatin1String(" = 1 THEN NULL");
    const QString sqlCase =
        all ? QLatin1String("(CASE WHEN ") + state + QLatin1String(" = 0 THEN 1 WHEN NOT (") + test +
                  QLatin1String(") THEN 0") + open + QLatin1String(" ELSE 1 END)")
            : QLatin1String("(CASE WHEN ") + test + QLatin1String(" THEN 1 WHEN ") + state +
                  QLatin1String(" = 0 THEN 0") + open + QLatin1String(" ELSE 0 END)");
    return truth(sqlCase + QLatin1String(" = 1"), kEquality);
}

Expr Translator::comparison()
{
    Expr left = concat();
    for (;;) {
        const Token& t = peek();
        if (t.kind == TokenKind::Symbol && (t.text == u"=" || t.text == u"<>" || t.text == u"<" ||
                                            t.text == u">" || t.text == u"<=" || t.text == u">=")) {
            const QString op = take().text;
            if ((peek().isWord("ALL") || peek().isWord("ANY") || peek().isWord("SOME")) &&
                peek(1).isSymbol("(") && peek(2).isWord("SELECT")) {
                const bool all = take().isWord("ALL");
                take();
                const Nesting level(m_nesting);
                left = quantified(left, op, all);
                continue;
            }
            left = compared(left, op, concat());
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
        if (t.isWord("NOT") &&
            (peek(1).isWord("LIKE") || peek(1).isWord("IN") || peek(1).isWord("BETWEEN"))) {
            take();
            negated = true;
        }
        if (acceptWord("LIKE")) {
            const Expr pattern = asText(concat());
            // A pattern SQLite's own LIKE reads alike is left to it: no call
            // into the program for every row.
            const QString plain = pattern.stringLiteral ? PlainLikePattern(pattern.literal) : QString();
            if (!plain.isEmpty()) {
                const QString cond = wrap(asText(left), kEquality + 1) + QLatin1String(" LIKE ") +
                                     literalText(plain) + QLatin1String(" ESCAPE '\\'");
                left = negated ? truth(QLatin1String("NOT (") + cond + u')', kNot) : truth(cond, kEquality);
                continue;
            }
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
            const int open = m_i - 1;
            const Nesting level(m_nesting);
            QString list;
            Expr value = left;
            if (peek().isWord("SELECT")) {
                list = subquery(SubqueryUse::In, &left.type).sql;
            } else {
                list = u'(' + inList(&value) + u')';
                closeParenthesis(open);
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

Expr Translator::concat()
{
    Expr first = additive();
    if (!peek().isSymbol("&"))
        return first;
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
            const Expr right = modulo();
            left = grown(std::move(left), right, [&](const Expr& l) { return plus(l, op, right); });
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
        auto whole = [this](const Expr& e) {
            return isWhole(e.type) ? wrap(e, kMul + 1) : QLatin1String("jet_clng(") + asNumber(e).sql + u')';
        };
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
        if (acceptSymbol("*")) {
            const Expr right = unary();
            left = grown(std::move(left), right, [&](const Expr& l) { return times(l, right); });
        } else if (acceptSymbol("/")) {
            const Expr right = unary();
            left = grown(std::move(left), right, [&](const Expr& l) { return divided(l, right); });
        } else {
            return left;
        }
    }
}

Expr Translator::unary()
{
    if (peek().isSymbol("-") || peek().isSymbol("+")) {
        const QString op = take().text;
        const Nesting level(m_nesting);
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
        if (peek().isSymbol("-") || peek().isSymbol("+")) {
            const QString op = take().text;
            const Expr operand = primary();
            right = op == u"-" ? negated(operand) : operand;
        } else {
            right = primary();
        }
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

Expr Translator::subquery(SubqueryUse use, const ValueType* target)
{
    const bool outerAggregate = m_aggregate;
    SelectParts parts;
    QList<ValueType> targets;
    if (target)
        targets << *target;
    if (use == SubqueryUse::Scalar) {
        m_valueAlias = QStringLiteral("jet_v");
        m_valueAliasTaken = false;
    }
    const QString sql = select(&parts, false, target ? &targets : nullptr);
    m_aggregate = outerAggregate;
    expectSymbol(")");
    // Only EXISTS may ask for several fields.
    if (use != SubqueryUse::Exists && parts.resultColumns.size() > 1)
        throw SqlError(3306, QLatin1String(kManyFields));
    Expr e(u'(' + sql + u')');
    // A value from a subquery that may give several rows is taken only
    // when it gives one (jet_single raises Jet's error for a second row).
    if (use == SubqueryUse::Scalar && !parts.oneRow && m_valueAliasTaken)
        e.sql = QLatin1String("(SELECT jet_single(jet_v) FROM (") + sql + QLatin1String("))");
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
        m_badString = m_badString || !t.closed;
        Expr e(literalText(t.text), kPrimary, Text);
        e.stringLiteral = true;
        e.literal = t.text;
        return e;
    }
    case TokenKind::Date:
        take();
        m_badDate = m_badDate || !t.dateValid;
        return Expr(serialText(t.serial), kPrimary, Date);
    case TokenKind::Parameter: {
        // Numbered by its place in the text: the clauses are not read in
        // the order they are written. The places are counted once for the
        // whole text; a count per '?' made a list of ids square in its length.
        if (m_parameterPlaces.size() != m_t.size()) {
            m_parameterPlaces.clear();
            m_parameterPlaces.reserve(m_t.size());
            int before = 1;
            for (const Token& token : m_t) {
                m_parameterPlaces.append(before);
                before += token.kind == TokenKind::Parameter ? 1 : 0;
            }
        }
        const int place = m_parameterPlaces.at(m_i);
        take();
        if (!m_parameters.isEmpty())
            fail(QStringLiteral("'?' cannot be mixed with PARAMETERS"));
        ++m_out.parameterCount;
        Expr e(QStringLiteral("?"));
        if (const int base = m_options ? m_options->parameterBase : 0; base > 0)
            e.sql = QStringLiteral("?%1").arg(base + place);
        e.parameter = true;
        return e;
    }
    case TokenKind::Symbol:
        if (t.isSymbol("(")) {
            take();
            const Nesting level(m_nesting);
            if (peek().isWord("SELECT"))
                return subquery(SubqueryUse::Scalar);
            const int open = m_i - 1;
            Expr inner = expr();
            closeParenthesis(open);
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
            const Nesting level(m_nesting);
            return truth(QLatin1String("EXISTS ") + subquery(SubqueryUse::Exists).sql, kPrimary);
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

Expr Translator::parameterValue(int parameter) const
{
    Expr e(QStringLiteral("?%1").arg(parameter + (m_options ? m_options->parameterBase : 0)));
    // A value bound to a typed parameter is taken as that type.
    const ValueType type = m_parameterTypes.value(parameter - 1, Unknown);
    if (type != Unknown) {
        e.sql = QStringLiteral("jet_param(%1, %2)").arg(e.sql).arg(int(type));
        if (type == Currency)
            e.sql = QLatin1String("jet_cy(") + e.sql + u')';
        e.type = type;
    }
    e.parameter = true;
    return e;
}

Expr Translator::nameChain()
{
    const int start = m_i;
    // A parameter named as a form's control ([Forms]![Main]![MinQty]).
    if (!m_parameters.isEmpty() && (peek(1).isSymbol(".") || peek(1).isSymbol("!"))) {
        QString chain = peek().text;
        int k = 1;
        while ((peek(k).isSymbol("!") || peek(k).isSymbol(".")) &&
               (peek(k + 1).kind == TokenKind::Name || peek(k + 1).kind == TokenKind::Word)) {
            chain += peek(k).text + peek(k + 1).text;
            k += 2;
        }
        if (const int parameter = m_parameters.value(chain.toUpper(), 0); parameter > 0) {
            for (int i = 0; i < k; ++i)
                take();
            return parameterValue(parameter);
        }
    }
    const Token& first = take();
    const bool qualified = peek().isSymbol(".") || peek().isSymbol("!");
    if (!qualified && (first.kind == TokenKind::Name || first.kind == TokenKind::Word)) {
        const int parameter = m_parameters.value(first.text.toUpper(), 0);
        if (parameter > 0)
            return parameterValue(parameter);
        // A result column defined with AS stands for its expression.
        if (const ResultColumn* alias = aliasNamed(first.text))
            return Expr(u'(' + alias->sql + u')', kPrimary, alias->type);
        // So does an earlier item of the SELECT list, where no column has the name.
        if (m_itemAliases && columnNamed(QString(), first.text).type == Unknown) {
            for (const ItemAlias& alias : *m_itemAliases) {
                if (alias.name.compare(first.text, Qt::CaseInsensitive) != 0)
                    continue;
                if (m_loose && m_aggregateDepth == 0)
                    m_loose->append(alias.loose);
                Expr e(u'(' + alias.value.sql + u')', kPrimary, alias.value.type);
                e.size = alias.value.size;
                return e;
            }
        }
    }
    QString sql = sqliteName(first.text);
    QString qualifier;
    QString column = first.text;
    while (peek().isSymbol(".") || peek().isSymbol("!")) {
        take();
        const Token& part = take();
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
    const ColumnInfo info = columnNamed(qualifier, column);
    // The row's query names its columns without their tables.
    if (!qualifier.isEmpty() && !info.table.isEmpty())
        sql = sqliteName(info.name);
    Expr e(sql, kPrimary, info.type);
    if (e.type == Unknown)
        noteMissing(qualifier, column);
    e.column = true;
    e.name = column;
    e.qualifier = qualifier;
    e.size = info.size;
    if (m_loose && m_aggregateDepth == 0)
        m_loose->append(LooseColumn{qualifier, column, sourceFrom(start)});
    return e;
}

} // namespace jet::detail
