// Jet's types of expressions. A Currency value is carried as an exact count
// of ten-thousandths; these rules say when a value becomes one, when a count
// goes back to a number of units or to its text, and what type the result
// of an operator has (Currency with Currency or a whole number stays exact,
// Currency with a Double is a Double, as in Jet).
#include "platform/jetsql/jetdates.h"
#include "platform/jetsql/jetfunctions.h"
#include "platform/jetsql/jettranslator.h"
#include "platform/values/olecurrency.h"

namespace jet::detail {

using enum ValueType;

bool isWhole(ValueType t)
{
    return t == Boolean || t == Byte || t == Integer || t == Long;
}

bool isNumber(ValueType t)
{
    return isWhole(t) || t == Currency || t == Single || t == Double || t == Date;
}

ValueType commonType(ValueType a, ValueType b)
{
    if (a == b)
        return a;
    if (a == Null)
        return b;
    if (b == Null)
        return a;
    if (isWhole(a) && isWhole(b))
        return Long;
    if ((a == Currency && isWhole(b)) || (b == Currency && isWhole(a)))
        return Currency;
    if (isNumber(a) && isNumber(b) && a != Date && b != Date)
        return Double;
    return Unknown;
}

namespace {

// A literal with at most four decimals: it is a Currency value exactly.
bool exactInCurrency(const Expr& e)
{
    if (!e.numberLiteral && !e.stringLiteral)
        return false;
    const QString t = e.literal.trimmed();
    if (t.contains(u'e', Qt::CaseInsensitive))
        return false;
    const qsizetype point = t.indexOf(u'.');
    if (point >= 0 && t.size() - point - 1 > 4)
        return false;
    return COleCurrency::fromDecimalString(t).GetStatus() == COleCurrency::valid;
}

// True when e joins a Currency exactly: a Currency, a whole number, or a
// literal with at most four decimals.
bool joinsCurrency(const Expr& e)
{
    return e.type == Currency || isWhole(e.type) || exactInCurrency(e);
}

Expr call(const char* name, const QString& args, ValueType type)
{
    return Expr(QLatin1String(name) + u'(' + args + u')', kPrimary, type);
}

// A text operand of arithmetic as the number it reads as (CDbl's error
// when it reads as none).
Expr numberOfText(const Expr& e)
{
    return e.isText() ? call("jet_cdbl", e.sql, Double) : e;
}

} // namespace

Expr Translator::asCurrency(const Expr& e) const
{
    if (e.type == Currency || e.type == Null)
        return e;
    if (e.numberLiteral || e.stringLiteral) {
        COleCurrency c = COleCurrency::fromDecimalString(e.literal);
        if (c.GetStatus() != COleCurrency::valid && e.stringLiteral)
            c.ParseCurrency(e.literal, 0, QLocale::c()); // "1,234.50", as CCur reads it
        if (c.GetStatus() == COleCurrency::valid) {
            const QString count = QString::number(c.m_cur);
            return Expr(c.m_cur < 0 ? u'(' + count + u')' : count, kPrimary, Currency);
        }
        double ignored = 0;
        if (e.numberLiteral || parseNumber(e.literal, &ignored))
            throw SqlError(kNumericOverflowCode, QLatin1String(kNumericOverflowError));
    }
    return call("jet_cy", e.sql, Currency);
}

Expr Translator::asNumber(const Expr& e) const
{
    if (e.type != Currency)
        return e;
    return Expr(u'(' + wrap(e, kMul) + QLatin1String(" / 10000.0)"), kPrimary, Double);
}

Expr Translator::asText(const Expr& e) const
{
    if (e.type == Currency)
        return call("jet_cytext", e.sql, Text);
    if (e.type == Date)
        return call("jet_datetext", e.sql, Text);
    return e;
}

Expr Translator::asStored(const Expr& e, ValueType target) const
{
    switch (target) {
    case Currency:
        return asCurrency(e);
    case Date: {
        // A date text is stored as its serial, as Jet converts it; a text
        // that reads as no date is refused rather than kept as text.
        if (e.stringLiteral) {
            double serial = 0;
            if (parseDateText(e.literal, &serial) || parseNumber(e.literal, &serial))
                return Expr(serialText(serial), kPrimary, Date);
            throw SqlError(3464, QStringLiteral("Data type mismatch in criteria expression."));
        }
        if (e.isText() || e.type == Unknown)
            return call("jet_todate", e.sql, Date);
        return asNumber(e);
    }
    case Text:
        return asText(e);
    case Boolean: {
        // A Yes/No holds True (-1) or False (0), whatever number was given.
        if (e.type == Boolean || e.type == Null)
            return e;
        double value = 0;
        if (e.numberLiteral && parseNumber(e.literal, &value))
            return Expr(value != 0 ? QStringLiteral("-1") : QStringLiteral("0"), kPrimary, Boolean);
        return call("jet_cbool", asNumber(e).sql, Boolean);
    }
    default:
        return asNumber(e);
    }
}

Expr Translator::stored(const Expr& e, const ColumnInfo& target) const
{
    // A value the caller binds is checked by the caller.
    if (e.type == Null || e.parameter)
        return asStored(e, target.type);
    const auto refuse = [] { throw SqlError(3421, QLatin1String(kConversionError)); };
    switch (target.type) {
    case Byte:
    case Integer:
    case Long: {
        const qint64 low = target.type == Byte ? 0 : target.type == Integer ? -32768 : -2147483648LL;
        const qint64 high = target.type == Byte ? 255 : target.type == Integer ? 32767 : 2147483647LL;
        if (e.numberLiteral || e.stringLiteral) {
            double v = 0;
            if (!parseNumber(e.literal, &v))
                refuse();
            const double whole = roundHalfEven(v);
            if (whole < double(low) || whole > double(high))
                refuse();
            const QString text = QString::number(qint64(whole));
            return Expr(whole < 0 ? u'(' + text + u')' : text, kPrimary, target.type);
        }
        // A column of a narrower whole type always fits (arithmetic on
        // whole numbers may leave their range), as does True or False.
        const auto rank = [](ValueType t) { return t == Byte ? 1 : t == Integer ? 2 : t == Long ? 3 : 0; };
        if (e.column && rank(e.type) > 0 && rank(e.type) <= rank(target.type))
            return e;
        if (e.type == Boolean && target.type != Byte)
            return e;
        return call("jet_storewhole", asNumber(e).sql + QStringLiteral(", %1, %2").arg(low).arg(high),
                    target.type);
    }
    case Single:
    case Double:
        if (e.stringLiteral) {
            double v = 0;
            if (!parseNumber(e.literal, &v))
                refuse();
            return Expr(QString::number(v, 'g', 17), v < 0 ? kUnary : kPrimary, target.type);
        }
        if (e.isText() || e.type == Unknown)
            return call("jet_storereal", e.sql, target.type);
        return asStored(e, target.type);
    case Currency:
        if (e.stringLiteral) {
            double v = 0;
            COleCurrency c = COleCurrency::fromDecimalString(e.literal);
            if (c.GetStatus() != COleCurrency::valid && !parseNumber(e.literal, &v))
                refuse();
        }
        return asStored(e, target.type);
    case Text: {
        const Expr text = asStored(e, Text);
        if (target.size <= 0)
            return text;
        if (e.stringLiteral || e.numberLiteral) {
            if (e.literal.size() > target.size)
                throw SqlError(3163, QLatin1String(kTooLongError));
            return text;
        }
        if (e.isText() && e.column && e.size > 0 && e.size <= target.size)
            return text;
        return call("jet_storetext", text.sql + QStringLiteral(", %1").arg(target.size), Text);
    }
    default:
        return asStored(e, target.type);
    }
}

void Translator::comparable(Expr* left, Expr* right) const
{
    // A text literal compared with a number (or a date) must read as one.
    for (auto [value, text] : {std::pair(left, right), std::pair(right, left)}) {
        if (!text->stringLiteral || !isNumber(value->type))
            continue;
        double ignored = 0;
        const bool reads = parseNumber(text->literal, &ignored) ||
                           (value->type == Date && parseDateText(text->literal, &ignored));
        if (!reads)
            throw SqlError(3464, QStringLiteral("Data type mismatch in criteria expression."));
    }
    // A date text compared with a date is compared as the date it names.
    for (auto [date, other] : {std::pair(left, right), std::pair(right, left)}) {
        double serial = 0;
        if (date->type == Date && other->stringLiteral && parseDateText(other->literal, &serial)) {
            *other = Expr(serialText(serial), kPrimary, Date);
            return;
        }
    }
    const bool l = left->type == Currency;
    const bool r = right->type == Currency;
    if (l == r)
        return;
    Expr* currency = l ? left : right;
    Expr* other = l ? right : left;
    if (other->type == Null)
        return;
    if (isWhole(other->type) || exactInCurrency(*other) || (other->isText() && !other->stringLiteral))
        *other = asCurrency(*other);
    else
        *currency = asNumber(*currency);
}

Expr Translator::plus(const Expr& left, const QString& op, const Expr& right) const
{
    const ValueType a = left.type;
    const ValueType b = right.type;
    auto arithmetic = [&](const Expr& x, const Expr& y, ValueType type) {
        return Expr(wrap(x, kAdd) + u' ' + op + u' ' + wrap(y, kAdd + 1), kAdd, type);
    };
    if (op == u"+") {
        // Two texts join, as with & but Null in either gives Null.
        if (left.isText() && right.isText())
            return Expr(wrap(left, kConcat) + QLatin1String(" || ") + wrap(right, kConcat + 1), kConcat,
                        Text);
        // What the values are is known only when the query runs.
        if ((left.isText() || a == Unknown) && (right.isText() || b == Unknown))
            return call("jet_add", left.sql + QLatin1String(", ") + right.sql, Unknown);
    }
    // A text with a number counts as the number it reads as, and is an
    // error when it reads as none (SQLite would take it as 0).
    if (left.isText() != right.isText()) {
        const ValueType other = left.isText() ? b : a;
        if (other == Currency)
            return call(op == u"+" ? "jet_cyadd" : "jet_cysub",
                        asCurrency(left).sql + QLatin1String(", ") + asCurrency(right).sql, Currency);
        if (other != Date && other != Null) {
            if (op == u"+")
                return call("jet_add", left.sql + QLatin1String(", ") + right.sql, Double);
            return arithmetic(numberOfText(left), numberOfText(right), Double);
        }
    }
    if (a == Currency || b == Currency) {
        if (joinsCurrency(left) && joinsCurrency(right))
            return call(op == u"+" ? "jet_cyadd" : "jet_cysub",
                        asCurrency(left).sql + QLatin1String(", ") + asCurrency(right).sql, Currency);
        return arithmetic(asNumber(left), asNumber(right), a == Date || b == Date ? Date : Double);
    }
    ValueType type = Unknown;
    if (a == Date || b == Date)
        type = (a == Date && b == Date && op == u"-") ? Double : Date;
    else if (isWhole(a) && isWhole(b))
        type = Long;
    else if (isNumber(a) && isNumber(b))
        type = Double;
    else if (a == Null || b == Null)
        type = Null;
    return arithmetic(left, right, type);
}

Expr Translator::times(const Expr& left, const Expr& right) const
{
    const ValueType a = left.type;
    const ValueType b = right.type;
    if ((a == Currency || b == Currency) && joinsCurrency(left) && joinsCurrency(right))
        return call("jet_cymul", asCurrency(left).sql + QLatin1String(", ") + asCurrency(right).sql,
                    Currency);
    const Expr x = asNumber(numberOfText(left));
    const Expr y = asNumber(numberOfText(right));
    // A product is a number whatever its operands were.
    const ValueType type = a == Null || b == Null ? Null : isWhole(a) && isWhole(b) ? Long : Double;
    return Expr(wrap(x, kMul) + QLatin1String(" * ") + wrap(y, kMul + 1), kMul, type);
}

Expr Translator::divided(const Expr& left, const Expr& right) const
{
    // A Currency amount shared out by a whole number stays exact; every
    // other quotient is a Double, and two Currency counts divide as their
    // amounts do.
    if (left.type == Currency && right.type != Currency && joinsCurrency(right))
        return call("jet_cydiv", left.sql + QLatin1String(", ") + asCurrency(right).sql, Currency);
    const bool bothCurrency = left.type == Currency && right.type == Currency;
    const Expr x = bothCurrency ? left : asNumber(numberOfText(left));
    const Expr y = bothCurrency ? right : asNumber(numberOfText(right));
    // Jet's / never truncates; SQLite's does for two integers.
    return Expr(QLatin1String("CAST(") + x.sql + QLatin1String(" AS REAL) / ") + wrap(y, kMul + 1), kMul,
                left.type == Null || right.type == Null ? Null : Double);
}

Expr Translator::negated(const Expr& e) const
{
    if (e.type == Currency)
        return call("jet_cysub", QLatin1String("0, ") + e.sql, Currency);
    QString operand = wrap(e, kUnary);
    if (operand.startsWith(u'-') || operand.startsWith(u'+'))
        operand.prepend(u' '); // "--" would open an SQL comment
    Expr out(u'-' + operand, kUnary, isNumber(e.type) || e.type == Null ? e.type : Unknown);
    if (e.numberLiteral && !e.literal.startsWith(u'-')) {
        out.numberLiteral = true;
        out.literal = u'-' + e.literal;
    }
    return out;
}

ValueType Translator::unify(QList<Expr>* values) const
{
    ValueType type = values->first().type;
    for (const Expr& v : std::as_const(*values))
        type = commonType(type, v.type);
    for (Expr& v : *values)
        v = type == Currency ? asCurrency(v) : type == Text ? asText(v) : asNumber(v);
    return type;
}

} // namespace jet::detail
