// TOP n and TOP n PERCENT: with an ORDER BY, the rows up to the n-th and
// those tied with it, as Jet returns them, chosen by a LIMIT or, in a
// subquery that names the query around it, by a condition on row keys.
#include "platform/jetsql/jettranslator.h"

namespace jet::detail {

int Translator::orderItem(const Core& core, const Expr& term)
{
    // An ordinal or an alias of the SELECT list stands for its item.
    if (term.numberLiteral) {
        const int k = term.literal.toInt() - 1;
        return k >= 0 && k < core.items.size() && core.items.at(k).sql != u"*" && !core.items.at(k).star ? k
                                                                                                         : -2;
    }
    for (int k = 0; k < core.items.size(); ++k) {
        const Expr& item = core.items.at(k);
        const QString& alias = core.aliases.at(k);
        // (An alias reads as its item in parentheses.)
        if (!item.star && item.sql != u"*" &&
            (item.sql == term.sql || u'(' + item.sql + u')' == term.sql ||
             (!alias.isEmpty() && sqliteName(alias) == term.sql)))
            return k;
    }
    return -1;
}

QStringList Translator::rankOrder(const Core& core, const QList<OrderTerm>& order)
{
    QStringList over;
    for (const OrderTerm& t : order) {
        const int k = orderItem(core, t.value);
        if (k == -2)
            return {};
        QString term = k >= 0 ? core.items.at(k).sql : t.value.sql;
        const ValueType type = k >= 0 ? core.items.at(k).type : t.value.type;
        const bool column = k >= 0 ? core.items.at(k).column : t.value.column;
        if (!column && type == ValueType::Text)
            term += QLatin1String(" COLLATE ") + QLatin1String(kTextCollation);
        over << term + t.direction;
    }
    return over;
}

QString Translator::topFilter(const SelectParts& parts, const Core& core, const QList<OrderTerm>& order) const
{
    const QStringList over = rankOrder(core, order);
    if (over.isEmpty())
        return {};
    // The rows are told apart by their tables' row keys, ranked among the
    // rows of the same FROM and WHERE.
    QStringList keys;
    QStringList ranked;
    for (const TableRef& t : parts.tables) {
        keys << sqliteName(t.alias) + QLatin1String(".rowid");
        ranked << keys.last() + QStringLiteral(" AS jet_k%1").arg(keys.size());
    }
    QStringList names;
    for (qsizetype k = 1; k <= keys.size(); ++k)
        names << QStringLiteral("jet_k%1").arg(k);
    const QString n = core.topCount;
    const QString in = core.topPercent ? QLatin1String("(jet_rank - 1) * 100 < jet_rows * ") + n
                                       : QLatin1String("jet_rank <= ") + n;
    const QString key = keys.size() == 1 ? keys.first() : u'(' + keys.join(QLatin1String(", ")) + u')';
    return key + QLatin1String(" IN (SELECT ") + names.join(QLatin1String(", ")) +
           QLatin1String(" FROM (SELECT ") + ranked.join(QLatin1String(", ")) +
           QLatin1String(", rank() OVER (ORDER BY ") + over.join(QLatin1String(", ")) +
           QLatin1String(") AS jet_rank, count(*) OVER () AS jet_rows FROM ") + parts.from +
           rowClauses(parts) + QLatin1String(") WHERE ") + in + u')';
}

QString Translator::topLimit(const SelectParts& parts, const Core& core, const QList<OrderTerm>& order) const
{
    const QString& n = core.topCount;
    // Without an order the first rows are as good as any: Jet takes n of
    // them, or n percent of them rounded up.
    auto plainLimit = [&] {
        if (!core.topPercent)
            return n;
        QString count = QLatin1String("(SELECT (count(*) * ") + n + QLatin1String(" + 99) / 100");
        if (!parts.from.isEmpty())
            count += QLatin1String(" FROM ") + parts.from;
        if (!parts.where.isEmpty())
            count += QLatin1String(" WHERE ") + parts.where;
        return count + u')';
    };
    if (order.isEmpty() || parts.from.isEmpty())
        return plainLimit();

    QStringList over;
    QString rows;
    if (parts.distinct) {
        // The distinct rows are ranked: every term must be one of their columns.
        QStringList items;
        for (int k = 0; k < core.items.size(); ++k) {
            const Expr& item = core.items.at(k);
            if (item.star || item.sql == u"*")
                return plainLimit();
            items << item.sql + QStringLiteral(" AS jet_c%1").arg(k + 1);
        }
        for (const OrderTerm& t : order) {
            const int k = orderItem(core, t.value);
            if (k < 0)
                return plainLimit();
            over << QStringLiteral("jet_c%1").arg(k + 1) + t.direction;
        }
        rows = QLatin1String("(SELECT DISTINCT ") + items.join(QLatin1String(", ")) +
               QLatin1String(" FROM ") + parts.from;
        rows += rowClauses(parts);
        rows += u')';
    } else {
        over = rankOrder(core, order);
        if (over.isEmpty())
            return plainLimit();
        rows = parts.from;
        rows += rowClauses(parts);
    }
    // A row is in when fewer than n rows come before it (ties share a rank);
    // n percent rounds up.
    const QString in = core.topPercent ? QLatin1String("(jet_rank - 1) * 100 < jet_rows * ") + n
                                       : QLatin1String("jet_rank <= ") + n;
    return QLatin1String("(SELECT count(*) FROM (SELECT rank() OVER (ORDER BY ") +
           over.join(QLatin1String(", ")) +
           QLatin1String(") AS jet_rank, count(*) OVER () AS jet_rows FROM ") + rows +
           QLatin1String(") WHERE ") + in + u')';
}

} // namespace jet::detail
