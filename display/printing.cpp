// The print information and the safe formatter of the page operations.

#include "display/printing.h"

#include <cmath>

CPrintInfo::CPrintInfo() = default;
CPrintInfo::~CPrintInfo() = default;

bool DoPreparePrinting(CPrintInfo* pInfo)
{
    // Returns false without print info or without a loop; otherwise the loop's own
    // DoPreparePrinting decides.
    return pInfo && pInfo->m_pLoop && pInfo->m_pLoop->DoPreparePrinting(pInfo);
}

// ----------------------------------------------------------------- arguments

QString PrintArg::ToText() const
{
    if (const auto* text = std::get_if<QString>(&m_value))
        return *text;
    if (const auto* number = std::get_if<qint64>(&m_value))
        return QString::number(*number);
    if (const auto* number = std::get_if<quint64>(&m_value))
        return QString::number(*number);
    // A double is shown with up to 15 significant digits in 'g' form, so 0.1 gives "0.1".
    return QString::number(std::get<double>(m_value), 'g', 15);
}

qint64 PrintArg::ToInteger() const
{
    if (const auto* number = std::get_if<qint64>(&m_value))
        return *number;
    if (const auto* number = std::get_if<quint64>(&m_value))
        return qint64(*number);
    if (const auto* number = std::get_if<double>(&m_value))
        return std::isfinite(*number) ? qint64(*number) : 0;
    return std::get<QString>(m_value).trimmed().toLongLong();
}

double PrintArg::ToDouble() const
{
    if (const auto* number = std::get_if<double>(&m_value))
        return *number;
    if (const auto* number = std::get_if<qint64>(&m_value))
        return double(*number);
    if (const auto* number = std::get_if<quint64>(&m_value))
        return double(*number);
    return std::get<QString>(m_value).trimmed().toDouble();
}

// ---------------------------------------------------------------- formatting

namespace {

struct Spec
{
    bool left = false;
    bool zero = false;
    bool plus = false;
    bool space = false;
    bool alternate = false;
    int width = 0;
    int precision = -1;
};

QString Pad(QString text, const Spec& spec, bool numeric)
{
    // Width only pads and never cuts: text at least as long as the width comes back whole.
    if (text.size() >= spec.width)
        return text;
    const qsizetype fill = spec.width - text.size();
    if (spec.left)
        return text + QString(fill, QLatin1Char(' '));
    // Zero fill applies only to numbers, and left alignment takes precedence: "-42" at width 6
    // becomes "-00042", while a string keeps space padding.
    if (spec.zero && numeric) {
        // Zeros go after the sign.
        const qsizetype at = (text.startsWith(QLatin1Char('-')) || text.startsWith(QLatin1Char('+')) ||
                              text.startsWith(QLatin1Char(' ')))
                                 ? 1
                                 : 0;
        return text.insert(at, QString(fill, QLatin1Char('0')));
    }
    return QString(fill, QLatin1Char(' ')) + text;
}

QString SignedText(qint64 value, const Spec& spec)
{
    // The magnitude is computed as −(value + 1) + 1 in unsigned form, so the smallest qint64 does
    // not overflow when negated: −9223372036854775808 gives 9223372036854775808. Precision pads
    // the digits before the sign is added, so 7 with precision 3 gives "007".
    QString digits = QString::number(value < 0 ? -(value + 1) + 1ULL : quint64(value));
    if (spec.precision >= 0 && digits.size() < spec.precision)
        digits.prepend(QString(spec.precision - digits.size(), QLatin1Char('0')));
    if (value < 0)
        return QLatin1Char('-') + digits;
    if (spec.plus)
        return QLatin1Char('+') + digits;
    if (spec.space)
        return QLatin1Char(' ') + digits;
    return digits;
}

QString Convert(QChar conversion, const Spec& spec, const PrintArg* arg)
{
    // A conversion with no argument left prints nothing, not even padding.
    if (!arg)
        return {};
    switch (conversion.toLatin1()) {
    case 'd':
    case 'i':
        return Pad(SignedText(arg->ToInteger(), spec), spec, true);
    case 'u':
        // A negative value is reinterpreted as unsigned, so −1 prints 18446744073709551615.
        return Pad(QString::number(quint64(arg->ToInteger())), spec, true);
    case 'x':
    case 'X': {
        // For example, 255 under %.4X gives "00FF".
        QString text = QString::number(quint64(arg->ToInteger()), 16);
        if (conversion == QLatin1Char('X'))
            text = text.toUpper();
        if (spec.precision >= 0 && text.size() < spec.precision)
            text.prepend(QString(spec.precision - text.size(), QLatin1Char('0')));
        return Pad(text, spec, true);
    }
    case 'c': {
        const qint64 code = arg->ToInteger();
        // Codes outside 1 to 0x10FFFF become empty text, which is then padded to the width.
        const char32_t ucs4 = code > 0 && code < 0x110000 ? char32_t(code) : 0;
        return Pad(ucs4 ? QString::fromUcs4(&ucs4, 1) : QString(), spec, false);
    }
    case 's':
    case 'S': {
        QString text = arg->ToText();
        // Precision cuts strings: %.3s of "Denomination" gives "Den".
        if (spec.precision >= 0)
            text.truncate(spec.precision);
        return Pad(text, spec, false);
    }
    case 'f':
    case 'F':
    case 'e':
    case 'E':
    case 'g':
    case 'G': {
        const double value = arg->ToDouble();
        // Precision defaults to 6, as in printf. A plus or space sign is added only for
        // non-negative values, since negatives already carry their '-'.
        const int precision = spec.precision >= 0 ? spec.precision : 6;
        QString text = QString::number(value, conversion.toLatin1(), precision);
        if (value >= 0 && spec.plus)
            text.prepend(QLatin1Char('+'));
        else if (value >= 0 && spec.space)
            text.prepend(QLatin1Char(' '));
        return Pad(text, spec, true);
    }
    default:
        return {};
    }
}

} // namespace

QString PrintFormat(const QString& format, const PrintArgs& args)
{
    QString out;
    out.reserve(format.size() + 16);
    qsizetype next = 0;
    const qsizetype n = format.size();
    // Walks the format once. Each conversion takes the next argument in order, and arguments left
    // over are ignored.
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = format.at(i);
        if (c != QLatin1Char('%')) {
            out += c;
            continue;
        }
        qsizetype j = i + 1;
        // %% prints one percent sign and takes no argument.
        if (j < n && format.at(j) == QLatin1Char('%')) {
            out += QLatin1Char('%');
            i = j;
            continue;
        }
        Spec spec;
        for (; j < n; ++j) {
            const QChar f = format.at(j);
            if (f == QLatin1Char('-'))
                spec.left = true;
            else if (f == QLatin1Char('0'))
                spec.zero = true;
            else if (f == QLatin1Char('+'))
                spec.plus = true;
            else if (f == QLatin1Char(' '))
                spec.space = true;
            else if (f == QLatin1Char('#'))
                spec.alternate = true;
            else
                break;
        }
        // Widths and precisions come from the format only ('*' takes nothing).
        for (; j < n && format.at(j).isDigit(); ++j)
            spec.width = qMin(spec.width * 10 + format.at(j).digitValue(), 1000);
        // A dot with no digits sets precision 0, so %.s prints an empty string. Width and
        // precision are both capped at 1000.
        if (j < n && format.at(j) == QLatin1Char('.')) {
            spec.precision = 0;
            for (++j; j < n && format.at(j).isDigit(); ++j)
                spec.precision = qMin(spec.precision * 10 + format.at(j).digitValue(), 1000);
        }
        // Length modifiers change nothing: the argument carries its type.
        while (j < n && QStringLiteral("hlLqjzt").contains(format.at(j)))
            ++j;
        // A specifier cut off by the end of the format is copied out literally, from its '%' on.
        if (j >= n) {
            out += format.mid(i);
            break;
        }
        const QChar conversion = format.at(j);
        // An unknown conversion letter is copied with its flags and width and takes no argument:
        // "%5w" prints as "%5w".
        if (!QStringLiteral("diuxXcsSfFeEgG").contains(conversion)) {
            // Not a conversion: shown as written.
            out += format.mid(i, j - i + 1);
            i = j;
            continue;
        }
        out += Convert(conversion, spec, next < args.size() ? &args.at(next) : nullptr);
        // next advances even when no argument was left, so every later conversion also prints
        // empty.
        ++next;
        i = j;
    }
    return out;
}
