// TRANSFORM ... PIVOT: a grouped SELECT with one more column for each value
// of the PIVOT column, holding the TRANSFORM value of the rows of the group
// that have it (the aggregate with a FILTER).
#include "platform/jetsql/jetdates.h"
#include "platform/jetsql/jetfunctions.h"
#include "platform/jetsql/jettranslator.h"

namespace jet::detail {

namespace {

// True when sql is one function call, name(...), and nothing besides.
bool isOneCall(const QString& sql)
{
    const qsizetype open = sql.indexOf(u'(');
    if (open <= 0 || !sql.endsWith(u')'))
        return false;
    for (qsizetype k = 0; k < open; ++k) {
        if (!sql.at(k).isLetterOrNumber() && sql.at(k) != u'_')
            return false;
    }
    int depth = 0;
    bool quoted = false;
    for (qsizetype k = open; k < sql.size(); ++k) {
        const QChar c = sql.at(k);
        if (c == u'\'')
            quoted = !quoted;
        if (quoted)
            continue;
        if (c == u'(')
            ++depth;
        else if (c == u')' && --depth == 0)
            return k == sql.size() - 1;
    }
    return false;
}

// A pivot value read from the data, as a literal of the pivot's type.
Expr valueLiteral(const QVariant& v, ValueType type, QString* name)
{
    if (v.isNull()) {
        *name = QStringLiteral("<>"); // the column of the rows without a value
        return Expr(QStringLiteral("NULL"), kPrimary, ValueType::Null);
    }
    Expr e;
    switch (type) {
    case ValueType::Date:
        e = Expr(serialText(v.toDouble()), kPrimary, type);
        *name = formatDateValue(v.toDouble(), QString());
        return e;
    case ValueType::Currency:
        e = Expr(QString::number(v.toLongLong()), kPrimary, type);
        *name = numberText(double(v.toLongLong()) / 10000.0);
        return e;
    default:
        break;
    }
    if (v.typeId() == QMetaType::QString) {
        e = Expr(literalText(v.toString()), kPrimary, ValueType::Text);
        e.stringLiteral = true;
        e.literal = v.toString();
        *name = v.toString();
        return e;
    }
    const bool whole = v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Int;
    const QString text = whole ? QString::number(v.toLongLong()) : serialText(v.toDouble());
    e = Expr(text.startsWith(u'-') ? u'(' + text + u')' : text, kPrimary,
             whole ? ValueType::Long : ValueType::Double);
    *name = whole ? text : numberText(v.toDouble());
    return e;
}

} // namespace

void Translator::transformStatement()
{
    // TRANSFORM value SELECT ... GROUP BY ... PIVOT column [IN (v, ...)]:
    // the SELECT is read as any other; its list reads the value and the
    // PIVOT clause where they are written.
    Transform transform;
    transform.valueStart = m_i;
    int depth = 0;
    while (depth > 0 || !peek().isWord("SELECT")) {
        if (peek().kind == TokenKind::End)
            fail(QStringLiteral("expected SELECT after the TRANSFORM value"));
        depth += peek().isSymbol("(") ? 1 : peek().isSymbol(")") ? -1 : 0;
        take();
    }
    transform.valueEnd = m_i;
    const int selectAt = m_i;
    while (depth > 0 || !peek().isWord("PIVOT")) {
        if (peek().kind == TokenKind::End)
            fail(QStringLiteral("expected PIVOT"));
        depth += peek().isSymbol("(") ? 1 : peek().isSymbol(")") ? -1 : 0;
        take();
    }
    transform.pivotStart = m_i + 1;
    m_i = selectAt;
    m_transform = &transform;
    m_out.kind = StatementKind::Select;
    m_out.sql = select(&m_out.select, false);
    m_transform = nullptr;
    // Nor one named after its PIVOT.
    if (!m_missingWritten.isEmpty())
        throw SqlError(3070, unknownName(m_missingWritten.first()));
    if (!peek().isWord("PIVOT") || transform.after == 0)
        fail(QStringLiteral("expected PIVOT"));
    m_i = transform.after;
    m_out.select.crosstab = true;
    m_out.select.keysetable = false;
    // Its rows come in the order of their headings.
    if (m_out.select.orderBy.isEmpty() && m_out.select.limit.isEmpty() && !m_out.select.groupBy.isEmpty()) {
        m_out.select.orderBy = m_out.select.groupBy;
        m_out.sql += QLatin1String(" ORDER BY ") + m_out.select.orderBy;
    }
}

QString Translator::pivotColumns(SelectParts* parts, Core* core)
{
    Transform& t = *core->transform;
    const int saved = m_i;
    m_i = t.valueStart;
    const bool aggregate = m_aggregate;
    m_aggregate = false;
    const Expr value = expr();
    // Access names the value (TRANSFORM Sum(x) AS SumOfx); the pivot
    // columns take their names from the pivot values all the same.
    if (acceptWord("AS"))
        takeName("a name for the TRANSFORM value");
    if (m_i != t.valueEnd)
        fail(QStringLiteral("expected SELECT after the TRANSFORM value"));
    if (!m_aggregate || !isOneCall(value.sql))
        // TODO: a TRANSFORM value computed from several aggregates; the
        // filter of each pivot column attaches to one aggregate call.
        fail(QStringLiteral("the TRANSFORM value must be one aggregate function"));
    m_aggregate = true;
    Q_UNUSED(aggregate);

    m_i = t.pivotStart;
    const Expr pivot = concat();
    // A crosstab asks no value it was not told of with PARAMETERS: its
    // columns are read before any value could be asked.
    if (!m_missingWritten.isEmpty())
        throw SqlError(3070, unknownName(m_missingWritten.first()));
    QList<Expr> values;
    QStringList names;
    if (acceptWord("IN")) {
        expectSymbol("(");
        do {
            const int start = m_i;
            const Expr v = concat();
            if (!v.stringLiteral && !v.numberLiteral && v.type != ValueType::Date)
                fail(QStringLiteral("expected a value"));
            values << v;
            names << (v.stringLiteral || v.numberLiteral ? v.literal : sourceFrom(start));
        } while (acceptSymbol(","));
        expectSymbol(")");
    } else if (m_options && m_options->pivotValues) {
        QString sql = QLatin1String("SELECT DISTINCT ") + pivot.sql;
        if (!parts->from.isEmpty())
            sql += QLatin1String(" FROM ") + parts->from;
        if (!parts->where.isEmpty())
            sql += QLatin1String(" WHERE ") + parts->where;
        sql += QLatin1String(" ORDER BY 1");
        if (pivot.isText() && !pivot.column)
            sql += QLatin1String(" COLLATE ") + QLatin1String(kTextCollation);
        for (const QVariant& v : m_options->pivotValues(sql)) {
            QString name;
            values << valueLiteral(v, pivot.type, &name);
            names << name;
        }
    }
    t.after = m_i;
    m_i = saved;

    QString columns;
    for (qsizetype k = 0; k < values.size(); ++k) {
        const Expr& v = values.at(k);
        const QString when = v.type == ValueType::Null
                                 ? wrap(pivot, kEquality + 1) + QLatin1String(" IS NULL")
                                 : condition(compared(pivot, QStringLiteral("="), v));
        QString sql = value.sql + QLatin1String(" FILTER (WHERE ") + when + u')';
        // A cell without rows is empty, also for a count.
        if (value.sql.startsWith(QLatin1String("count(")))
            sql = QLatin1String("nullif(") + sql + QLatin1String(", 0)");
        columns += QLatin1String(", ") + sql + QLatin1String(" AS ") + sqliteName(names.at(k));
        parts->resultColumns << ResultColumn{names.at(k), sql, value.type, false, QString()};
        core->items << Expr(sql, kPrimary, value.type);
        core->aliases << names.at(k);
        core->texts << names.at(k);
        core->loose << QList<LooseColumn>();
    }
    return columns;
}

} // namespace jet::detail
