// The number conversions the Jet functions share with the rest of the
// layer: Val, the text Jet gives a number, a whole text read as a number and
// rounding half to even.
#include "platform/jetsql/jetfunctions.h"

#include <cfenv>
#include <cmath>

namespace jet {

double val(const QString& text)
{
    QString s;
    s.reserve(text.size());
    for (QChar c : text) {
        if (c != u' ' && c != u'\t' && c != u'\n' && c != u'\r')
            s += c;
    }
    const int n = s.size();
    if (n >= 2 && s.at(0) == u'&') {
        const QChar kind = s.at(1).toUpper();
        int base = 8;
        int i = 1;
        if (kind == u'H') {
            base = 16;
            i = 2;
        } else if (kind == u'O') {
            i = 2;
        }
        double v = 0;
        for (; i < n; ++i) {
            const int d = s.at(i).isDigit() ? s.at(i).digitValue()
                          : (base == 16 && s.at(i).toUpper() >= u'A' && s.at(i).toUpper() <= u'F')
                              ? s.at(i).toUpper().unicode() - 'A' + 10
                              : -1;
            if (d < 0 || d >= base)
                break;
            v = v * base + d;
        }
        // Read as a literal is: an Integer while it fits in 16 bits (&HFFFF
        // is -1), else a Long, or a Long as asked by a '&' after the
        // digits; each as its two's complement.
        const bool asLong = i < n && s.at(i) == u'&';
        if (v <= 0xFFFF && !asLong)
            return v >= 0x8000 ? v - 0x10000 : v;
        if (v <= 0xFFFFFFFFu)
            return v >= 0x80000000u ? v - 4294967296.0 : v;
        return v;
    }
    int i = 0;
    QString number;
    if (i < n && (s.at(i) == u'+' || s.at(i) == u'-'))
        number += s.at(i++);
    bool digits = false;
    while (i < n && s.at(i) >= u'0' && s.at(i) <= u'9') {
        number += s.at(i++);
        digits = true;
    }
    if (i < n && s.at(i) == u'.') {
        number += s.at(i++);
        while (i < n && s.at(i) >= u'0' && s.at(i) <= u'9') {
            number += s.at(i++);
            digits = true;
        }
    }
    if (!digits)
        return 0;
    if (i < n && (s.at(i).toUpper() == u'E' || s.at(i).toUpper() == u'D')) {
        int j = i + 1;
        QString exponent = QStringLiteral("e");
        if (j < n && (s.at(j) == u'+' || s.at(j) == u'-'))
            exponent += s.at(j++);
        bool expDigits = false;
        while (j < n && s.at(j) >= u'0' && s.at(j) <= u'9') {
            exponent += s.at(j++);
            expDigits = true;
        }
        if (expDigits)
            number += exponent;
    }
    return number.toDouble();
}

QString numberText(double value)
{
    if (value == 0)
        return QStringLiteral("0");
    if (std::fabs(value) < 1e15 && value == std::trunc(value))
        return QString::number(static_cast<qint64>(value));
    QString s = QString::number(value, 'g', 15);
    const int e = s.indexOf(u'e');
    if (e >= 0) {
        // Qt writes 1e+20; Jet writes 1E+20.
        QString mantissa = s.left(e);
        QString exponent = s.mid(e + 1);
        const QChar sign = exponent.at(0);
        exponent = exponent.mid(1);
        while (exponent.size() < 2)
            exponent.prepend(u'0');
        s = mantissa + u'E' + sign + exponent;
    }
    return s;
}

namespace {

// The text without the commas that group the thousands of its whole part
// ("1,000.5", "12,34" as the conversions read them); false for a comma
// elsewhere.
bool dropGroups(QString* t)
{
    QString out;
    out.reserve(t->size());
    bool whole = true;
    for (qsizetype k = 0; k < t->size(); ++k) {
        const QChar c = t->at(k);
        if (c == u',') {
            if (!whole || k == 0 || !t->at(k - 1).isDigit() || k + 1 >= t->size() || !t->at(k + 1).isDigit())
                return false;
            continue;
        }
        if (c == u'.' || c == u'e' || c == u'E')
            whole = false;
        out += c;
    }
    *t = out;
    return true;
}

} // namespace

bool parseNumber(const QString& text, double* value)
{
    QString t = text.trimmed();
    if (t.isEmpty() || (t.contains(u',') && !dropGroups(&t)))
        return false;
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return false;
    *value = v;
    return true;
}

double roundHalfEven(double value, int decimals)
{
    const int saved = std::fegetround();
    std::fesetround(FE_TONEAREST);
    double result;
    if (decimals == 0) {
        result = std::nearbyint(value);
    } else {
        const double scale = std::pow(10.0, decimals);
        result = std::nearbyint(value * scale) / scale;
    }
    std::fesetround(saved);
    return result;
}

} // namespace jet
