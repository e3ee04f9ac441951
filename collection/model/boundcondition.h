// A condition on the rows of a statement with the values it compares with:
// the text holds one '?' for each value, in order, and the values are bound
// when the statement runs. What a folder selects never enters the SQL text,
// so a name holding a quote, "?" or "%" is compared as the text it is.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

struct BoundCondition
{
    QString text;
    QList<QVariant> values;

    bool operator==(const BoundCondition& other) const = default;
};

using BoundConditions = QList<BoundCondition>;

// The conditions joined with op (" AND ", " OR "), their values in order;
// bracketed when there are several. Empty for none.
inline BoundCondition JoinConditions(const BoundConditions& conditions, const QString& op)
{
    BoundCondition joined;
    QStringList texts;
    for (const BoundCondition& c : conditions) {
        if (c.text.isEmpty())
            continue;
        texts << c.text;
        joined.values << c.values;
    }
    joined.text = texts.join(op);
    if (texts.size() > 1)
        joined.text = QLatin1Char('(') + joined.text + QLatin1Char(')');
    return joined;
}
