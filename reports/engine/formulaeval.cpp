// Evaluation of parsed formulas and the formatting functions of the language.
#include "reports/engine/formula.h"
#include "reports/engine/formulanode.h"

#include <QLocale>
#include <cmath>

namespace rpt {

namespace {

double Num(const Value& v)
{
    // An empty value reads as 0 or as empty text, so an empty number plus 5 gives 5.
    return v.null ? 0.0 : v.number;
}

QString Txt(const Value& v)
{
    // Numbers, dates and truth values are turned into their display text; text-like values give
    // their raw text.
    return v.null ? QString()
                  : (v.type == ValueType::Number || v.type == ValueType::Date || v.type == ValueType::Bool
                         ? v.ToDisplayText()
                         : v.text);
}

// A sum or difference with an amount is an amount.
Value Amount(Value result, const Value& l, const Value& r)
{
    // The money flag is kept if either side has it, so an amount times 2 is still an amount.
    result.money = l.money || r.money;
    return result;
}

int Compare(const Value& a, const Value& b)
{
    // The left operand's type chooses how both sides are read, and the right side is read through
    // the same accessor.
    switch (a.type) {
    case ValueType::Number:
        return Num(a) < Num(b) ? -1 : Num(a) > Num(b) ? 1 : 0;
    case ValueType::Date:
        return a.date < b.date ? -1 : a.date > b.date ? 1 : 0;
    case ValueType::Bool:
        // False orders before true: this gives -1, 0 or 1.
        return static_cast<int>(a.boolean) - static_cast<int>(b.boolean);
    default:
        // Text is compared case-sensitively, so "B" orders before "a".
        return QString::compare(Txt(a), Txt(b), Qt::CaseSensitive);
    }
}

// The operators but And and Or (which read their right side only when it
// counts) on their two values; type is the result's.
Value Apply(FormulaOp op, ValueType type, const Value& l, const Value& r)
{
    switch (op) {
    case FormulaOp::Add:
        if (type == ValueType::Number)
            return Amount(Value::FromNumber(Num(l) + Num(r)), l, r);
        if (type == ValueType::Date) {
            // The date may stand on either side. The day count is truncated by the qint64 cast, so
            // 2.9 days adds 2, and an empty date stays empty.
            const Value& d = l.type == ValueType::Date ? l : r;
            const Value& k = l.type == ValueType::Date ? r : l;
            return d.null ? Value::Null(ValueType::Date) : Value::FromDate(d.date.addDays(qint64(Num(k))));
        }
        return Value::FromText(Txt(l) + Txt(r));
    case FormulaOp::Sub:
        if (type == ValueType::Number && l.type == ValueType::Date) {
            if (l.null || r.null)
                return Value::Null(ValueType::Number);
            // Date minus date gives the days between them, positive when the left date is the
            // later one.
            return Value::FromNumber(static_cast<double>(r.date.daysTo(l.date)));
        }
        if (type == ValueType::Date)
            return l.null ? l : Value::FromDate(l.date.addDays(-qint64(Num(r))));
        return Amount(Value::FromNumber(Num(l) - Num(r)), l, r);
    case FormulaOp::Mul:
        return Amount(Value::FromNumber(Num(l) * Num(r)), l, r);
    case FormulaOp::Div:
        // Division or Mod by zero gives an empty number rather than infinity.
        if (Num(r) == 0)
            return Value::Null(ValueType::Number);
        {
            // An amount shared out is an amount; one amount over another is a ratio.
            Value quotient = Value::FromNumber(Num(l) / Num(r));
            // An amount divided by 3 is an amount, while 3 divided by an amount is not.
            quotient.money = l.money && !r.money;
            return quotient;
        }
    case FormulaOp::Mod:
        if (Num(r) == 0)
            return Value::Null(ValueType::Number);
        // fmod keeps the sign of the left side: -7 Mod 3 is -1.
        return Value::FromNumber(std::fmod(Num(l), Num(r)));
    default:
        break;
    }
    // Comparisons: an empty date or number compares false with anything but
    // "<>"; empty text is the empty string.
    const bool textLike = IsTextLike(l.type);
    // For numbers and dates with an empty side, "<>" is true when exactly one side is empty, "="
    // is true only when both are, and every ordering test is false.
    if (!textLike && (l.null || r.null))
        return Value::FromBool(op == FormulaOp::Ne ? l.null != r.null
                                                   : (op == FormulaOp::Eq && l.null && r.null));
    const int c = Compare(l, r);
    switch (op) {
    case FormulaOp::Eq:
        return Value::FromBool(c == 0);
    case FormulaOp::Ne:
        return Value::FromBool(c != 0);
    case FormulaOp::Lt:
        return Value::FromBool(c < 0);
    case FormulaOp::Gt:
        return Value::FromBool(c > 0);
    case FormulaOp::Le:
        return Value::FromBool(c <= 0);
    case FormulaOp::Ge:
        return Value::FromBool(c >= 0);
    default:
        return Value::FromBool(false);
    }
}

// And and Or: the right side is read only when the left does not decide.
bool Decided(FormulaOp op, const Value& l)
{
    // An empty value counts as false. And is decided by a false left side (giving false), Or by a
    // true one (giving true).
    const bool truth = !l.null && l.boolean;
    return op == FormulaOp::And ? !truth : truth;
}

Value Binary(const FormulaNode& n, const EvalContext& ctx)
{
    const Value l = EvaluateNode(*n.args[0], ctx);
    if (n.op == FormulaOp::And || n.op == FormulaOp::Or) {
        if (Decided(n.op, l))
            return Value::FromBool(n.op == FormulaOp::Or);
        const Value r = EvaluateNode(*n.args[1], ctx);
        // The left side did not decide, so the right side alone gives the result.
        return Value::FromBool(!r.null && r.boolean);
    }
    return Apply(n.op, n.type, l, EvaluateNode(*n.args[1], ctx));
}

// A chain from the left, one operand at a time: no deeper than one operator.
Value Chain(const FormulaNode& n, const EvalContext& ctx)
{
    // args holds one more entry than steps; step i combines the running value with args[i+1], from
    // left to right, so 10 - 3 - 2 gives 5.
    Value value = EvaluateNode(*n.args[0], ctx);
    for (size_t i = 0; i < n.steps.size(); ++i) {
        const ChainStep& step = n.steps[i];
        if (step.op == FormulaOp::And || step.op == FormulaOp::Or) {
            if (Decided(step.op, value)) {
                value = Value::FromBool(step.op == FormulaOp::Or);
                continue;
            }
            const Value r = EvaluateNode(*n.args[i + 1], ctx);
            value = Value::FromBool(!r.null && r.boolean);
            continue;
        }
        value = Apply(step.op, step.type, value, EvaluateNode(*n.args[i + 1], ctx));
    }
    return value;
}

Value Call(const FormulaNode& n, const EvalContext& ctx)
{
    std::vector<Value> a;
    a.reserve(n.args.size());
    // Every argument is evaluated before the function is chosen, so IIf computes both branches.
    for (const auto& arg : n.args)
        a.push_back(EvaluateNode(*arg, ctx));
    const QLocale loc;
    auto textResult = [](const QString& s) { return Value::FromText(s); };
    switch (n.func) {
    case FormulaFunc::IIf: {
        const bool cond = !a[0].null && a[0].boolean;
        Value v = cond ? a[1] : a[2];
        // When the formula's type is text-like, the chosen branch is relabelled to that type.
        if (v.type != n.type && IsTextLike(n.type))
            v.type = n.type;
        return v;
    }
    case FormulaFunc::CStr:
        if (a.size() > 1) {
            if (a[0].null)
                return textResult(QString());
            bool ok = false;
            // For example, CStr(3.14159, "%.2f") gives "3.14". If the format is rejected, the
            // plain display text is returned instead.
            const QString s = FormatPrintf(Num(a[0]), Txt(a[1]), &ok);
            return textResult(ok ? s : a[0].ToDisplayText());
        }
        // With one argument, a number is written with 15 significant digits, so 0.1 + 0.2 shows as
        // "0.3".
        return textResult(a[0].type == ValueType::Number && !a[0].null ? QString::number(a[0].number, 'g', 15)
                                                                       : Txt(a[0]));
    case FormulaFunc::Str: {
        if (a[0].null)
            return textResult(QString());
        // The width is bounded to 0 to 64 and the decimals to 0 to 20. For example, Str(3.14159,
        // 8, 2) gives "    3.14".
        const int width = a.size() > 1 ? qBound(0, int(Num(a[1])), 64) : 0;
        const int decimals = a.size() > 2 ? qBound(0, int(Num(a[2])), 20) : 0;
        return textResult(QString::number(Num(a[0]), 'f', decimals).rightJustified(width, QLatin1Char(' ')));
    }
    case FormulaFunc::LocCurr:
    case FormulaFunc::LocCurrL: {
        if (a[0].null)
            return textResult(QString());
        // LocCurr writes the number in locale form with two decimals and no currency sign;
        // LocCurrL writes a currency string. The result is text, but it carries the number and the
        // money flag, so sums still see the amount.
        Value v = textResult(n.func == FormulaFunc::LocCurr ? loc.toString(Num(a[0]), 'f', 2)
                                                            : loc.toCurrencyString(Num(a[0])));
        v.money = true;
        v.number = Num(a[0]);
        return v;
    }
    case FormulaFunc::DateStr:
        return textResult(a[0].null ? QString()
                                    : FormatDate(a[0].date, a.size() > 1 ? Txt(a[1]) : QString()));
    case FormulaFunc::Today:
        return Value::FromDate(QDate::currentDate());
    case FormulaFunc::Page:
        return Value::FromNumber(ctx.page);
    case FormulaFunc::LastPage:
        // LastPage is true only when the total is known exactly and the current page has reached
        // it.
        return Value::FromBool(ctx.totalPages > 0 && !ctx.totalAtLeast && ctx.page >= ctx.totalPages);
    case FormulaFunc::TotalPages:
        if (ctx.totalPages > 0 && ctx.totalAtLeast) {
            // Shown as "at least n"; sums still see the number.
            Value v = Value::FromText(QStringLiteral("at least %1").arg(ctx.totalPages));
            v.number = ctx.totalPages;
            return v;
        }
        // While the page count is unknown (0), the result is an empty number.
        return ctx.totalPages > 0 ? Value::FromNumber(ctx.totalPages) : Value::Null(ValueType::Number);
    case FormulaFunc::Year:
        return a[0].null ? Value::Null(ValueType::Number) : Value::FromNumber(a[0].date.year());
    case FormulaFunc::Month:
        return a[0].null ? Value::Null(ValueType::Number) : Value::FromNumber(a[0].date.month());
    case FormulaFunc::Day:
        return a[0].null ? Value::Null(ValueType::Number) : Value::FromNumber(a[0].date.day());
    case FormulaFunc::Left:
        return textResult(Txt(a[0]).left(qMax(0, int(Num(a[1])))));
    case FormulaFunc::Right:
        return textResult(Txt(a[0]).right(qMax(0, int(Num(a[1])))));
    case FormulaFunc::Mid: {
        // Positions count from 1, and a start below 1 is treated as 1. Mid("abcdef", 2, 3) gives
        // "bcd"; without a length the rest of the text is returned.
        const int start = qMax(1, int(Num(a[1]))) - 1;
        const int len = a.size() > 2 ? qMax(0, int(Num(a[2]))) : -1;
        return textResult(Txt(a[0]).mid(start, len));
    }
    case FormulaFunc::Len:
        return Value::FromNumber(Txt(a[0]).size());
    case FormulaFunc::Trim:
        return textResult(Txt(a[0]).trimmed());
    case FormulaFunc::Upper:
        return textResult(Txt(a[0]).toUpper());
    case FormulaFunc::Lower:
        return textResult(Txt(a[0]).toLower());
    case FormulaFunc::Empty:
        // Text holding only spaces counts as empty; a number 0 does not.
        return Value::FromBool(a[0].null || (IsTextLike(a[0].type) && a[0].text.trimmed().isEmpty()));
    case FormulaFunc::Val: {
        double d = 0;
        // Text that cannot be read as a number gives 0, not an empty value.
        return ParseLocaleNumber(Txt(a[0]), &d) ? Value::FromNumber(d) : Value::FromNumber(0);
    }
    case FormulaFunc::Round: {
        if (a[0].null)
            return a[0];
        // The digit count is bounded to 0 to 15. std::round rounds halves away from zero:
        // Round(1.25, 1) gives 12.5 rounded to 13, divided by 10, which is 1.3.
        const double f = std::pow(10.0, a.size() > 1 ? qBound(0, int(Num(a[1])), 15) : 0);
        return Value::FromNumber(std::round(Num(a[0]) * f) / f);
    }
    case FormulaFunc::Int:
        // trunc cuts toward zero: -2.7 gives -2.
        return a[0].null ? a[0] : Value::FromNumber(std::trunc(Num(a[0])));
    case FormulaFunc::Abs:
        return a[0].null ? a[0] : Value::FromNumber(std::fabs(Num(a[0])));
    case FormulaFunc::Max:
    case FormulaFunc::Min: {
        // An empty side yields the other side; when both are empty, the second is returned.
        if (a[0].null)
            return a[1];
        if (a[1].null)
            return a[0];
        const int c = Compare(a[0], a[1]);
        // On a tie the first argument is returned.
        return (n.func == FormulaFunc::Max) == (c >= 0) ? a[0] : a[1];
    }
    case FormulaFunc::Sum:
    case FormulaFunc::Count:
        // These reach evaluation as Aggregate nodes; a Call node naming them falls through to an
        // empty value of the node's type.
        break;
    }
    return Value::Null(n.type);
}

} // namespace

Value EvaluateNode(const FormulaNode& n, const EvalContext& ctx)
{
    switch (n.kind) {
    case FormulaNode::Kind::Constant:
        return n.constant;
    case FormulaNode::Kind::Name:
        // When there are no values, or the slot is out of range, the result is an empty value of
        // the parsed type.
        if (ctx.values && n.slot >= 0 && n.slot < ctx.values->size()) {
            const Value& v = ctx.values->at(n.slot);
            if (v.type == n.type)
                return v;
            // A stored value whose type differs is copied and relabelled to the type the parser
            // gave the name.
            Value copy = v;
            copy.type = n.type;
            return copy;
        }
        return Value::Null(n.type);
    case FormulaNode::Kind::Unary: {
        const Value v = EvaluateNode(*n.args[0], ctx);
        // Not treats an empty value as false, so Not of an empty value is true.
        if (n.op == FormulaOp::Not)
            return Value::FromBool(v.null || !v.boolean);
        if (v.null)
            return v;
        Value negated = Value::FromNumber(-v.number);
        // Unary minus keeps the money flag; an empty value passes through unchanged.
        negated.money = v.money;
        return negated;
    }
    case FormulaNode::Kind::Binary:
        return Binary(n, ctx);
    case FormulaNode::Kind::Chain:
        return Chain(n, ctx);
    case FormulaNode::Kind::Call:
        return Call(n, ctx);
    case FormulaNode::Kind::Aggregate:
        if (ctx.aggregates && n.aggregate >= 0 && size_t(n.aggregate) < ctx.aggregates->size()) {
            const AggregateState& s = ctx.aggregates->at(n.aggregate);
            Value v = Value::FromNumber(s.sum);
            v.money = s.money;
            return v;
        }
        // A missing aggregate state reads as 0, not as an empty value.
        return Value::FromNumber(0);
    }
    return Value();
}

Value CFormula::Evaluate(const EvalContext& ctx) const
{
    if (!m_root)
        return Value::FromText(QString());
    return EvaluateNode(*m_root, ctx);
}

bool CFormula::EvaluateCondition(const EvalContext& ctx) const
{
    if (!m_root)
        return true;
    const Value v = EvaluateNode(*m_root, ctx);
    // A Bool result counts by its truth, with empty as false. Any other type counts as true
    // whenever it holds a value.
    if (v.type == ValueType::Bool)
        return !v.null && v.boolean;
    return !v.null;
}

QString FormatPrintf(double value, const QString& format, bool* ok)
{
    *ok = false;
    QString out;
    bool converted = false;
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar c = format[i];
        if (c != QLatin1Char('%')) {
            out += c;
            continue;
        }
        // "%%" writes a single percent sign and is not a conversion.
        if (i + 1 < format.size() && format[i + 1] == QLatin1Char('%')) {
            out += QLatin1Char('%');
            ++i;
            continue;
        }
        // Only one conversion is allowed: "%d %d" fails with empty text and *ok left false.
        if (converted)
            return QString();
        ++i;
        bool left = false, zero = false, plus = false;
        for (; i < format.size(); ++i) {
            if (format[i] == QLatin1Char('-'))
                left = true;
            else if (format[i] == QLatin1Char('0'))
                zero = true;
            else if (format[i] == QLatin1Char('+'))
                plus = true;
            else
                break;
        }
        int width = 0;
        while (i < format.size() && format[i].isDigit())
            width = width * 10 + format[i++].digitValue();
        int precision = -1;
        if (i < format.size() && format[i] == QLatin1Char('.')) {
            ++i;
            precision = 0;
            while (i < format.size() && format[i].isDigit())
                precision = precision * 10 + format[i++].digitValue();
        }
        // The format fails if the conversion letter is missing, the width exceeds 64 or the
        // precision exceeds 20.
        if (i >= format.size() || width > 64 || precision > 20)
            return QString();
        const QChar conv = format[i];
        QString body;
        if (conv == QLatin1Char('f'))
            body = QString::number(value, 'f', precision < 0 ? 6 : precision);
        else if (conv == QLatin1Char('d') || conv == QLatin1Char('i'))
            body = QString::number(static_cast<qint64>(std::llround(value)));
        else if (conv == QLatin1Char('e') || conv == QLatin1Char('g'))
            body = QString::number(value, conv.toLatin1(), precision < 0 ? 6 : precision);
        else
            return QString();
        // The plus sign is added only to values that are not negative, because negative ones
        // already carry "-".
        if (plus && value >= 0)
            body.prepend(QLatin1Char('+'));
        if (body.size() < width) {
            // The "-" flag takes precedence over "0".
            if (left)
                body = body.leftJustified(width, QLatin1Char(' '));
            else if (zero) {
                const bool sign = body.startsWith(QLatin1Char('-')) || body.startsWith(QLatin1Char('+'));
                // Zeros go after any sign: "%06.1f" applied to -3.14 makes "-3.1" into "-003.1".
                body.insert(sign ? 1 : 0, QString(width - body.size(), QLatin1Char('0')));
            } else
                body = body.rightJustified(width, QLatin1Char(' '));
        }
        out += body;
        converted = true;
    }
    *ok = true;
    return out;
}

QString FormatDate(const QDate& date, const QString& format)
{
    if (format.isEmpty())
        return QLocale().toString(date, QLocale::ShortFormat);
    QString out;
    const QLocale loc;
    for (qsizetype i = 0; i < format.size(); ++i) {
        // A "%" at the very end of the format is copied as it stands.
        if (format[i] != QLatin1Char('%') || i + 1 >= format.size()) {
            out += format[i];
            continue;
        }
        const QChar c = format[++i];
        switch (c.toLatin1()) {
        case 'd':
            out += QStringLiteral("%1").arg(date.day(), 2, 10, QLatin1Char('0'));
            break;
        case 'e':
            out += QString::number(date.day());
            break;
        case 'm':
            out += QStringLiteral("%1").arg(date.month(), 2, 10, QLatin1Char('0'));
            break;
        case 'y':
            // The year is taken modulo 100 and padded to two digits.
            out += QStringLiteral("%1").arg(date.year() % 100, 2, 10, QLatin1Char('0'));
            break;
        case 'Y':
            out += QString::number(date.year());
            break;
        case 'b':
            out += loc.monthName(date.month(), QLocale::ShortFormat);
            break;
        case 'B':
            out += loc.monthName(date.month(), QLocale::LongFormat);
            break;
        case '%':
            out += QLatin1Char('%');
            break;
        default:
            // An unknown code is kept as typed, so "%q" stays "%q".
            out += QLatin1Char('%');
            out += c;
        }
    }
    return out;
}

} // namespace rpt
