// The plain text helpers of the record pages' markup.
#include "display/recordhtml.h"

#include "platform/dao/daorecordset.h"
#include "platform/values/olevariant.h"

#include <QByteArray>
#include <QColor>
#include <algorithm>
#include <cmath>
#include <cstring>

namespace recordhtml {

QString FieldText(CDaoRecordset& set, const char* name)
{
    return TextOf(set.GetFieldValue(QString::fromLatin1(name)));
}

QString TextOf(const COleVariant& value)
{
    return value.vt == VT_BSTR ? value.bstrVal : QString();
}

namespace {

// (1.05 / (L + 0.05)) == ((L + 0.05) / 0.05): white and black contrast alike.
constexpr double kEqualContrastLuminance = 0.179129;

bool IsUrlCharacter(char c)
{
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
        return true;
    // Unreserved, then the delimiters an address is made of.
    return c != '\0' && std::strchr("-._~:/?#[]@!$&'()*+,;=", c) != nullptr;
}

bool IsHex(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

} // namespace

QString Escape(const QString& text)
{
    // Most texts of a page hold nothing to escape: those are handed back
    // shared, without the copy QString::toHtmlEscaped makes of each.
    const auto special = [](QChar c) { return c == u'<' || c == u'>' || c == u'&' || c == u'"'; };
    const QChar* const begin = text.constData();
    const QChar* const end = begin + text.size();
    const QChar* run = std::find_if(begin, end, special);
    if (run == end)
        return text;
    QString escaped;
    escaped.reserve(text.size() + 16);
    escaped.append(begin, run - begin);
    for (const QChar* c = run; c != end; ++c) {
        switch (c->unicode()) {
        case u'<':
            escaped += QLatin1String("&lt;");
            break;
        case u'>':
            escaped += QLatin1String("&gt;");
            break;
        case u'&':
            escaped += QLatin1String("&amp;");
            break;
        case u'"':
            escaped += QLatin1String("&quot;");
            break;
        default:
            escaped += *c;
        }
    }
    return escaped;
}

QString LinkTarget(const QString& address)
{
    const QByteArray bytes = address.toUtf8();
    QByteArray out;
    out.reserve(bytes.size() + 8);
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const char c = bytes.at(i);
        if (c == '%') {
            // An escape already in a stored address stays as it is.
            const bool escape = i + 2 < bytes.size() && IsHex(bytes.at(i + 1)) && IsHex(bytes.at(i + 2));
            out += escape ? QByteArray("%") : QByteArray("%25");
        } else if (c == '&') {
            out += "&amp;";
        } else if (c == '\'') {
            out += "%27";
        } else if (IsUrlCharacter(c)) {
            out += c;
        } else {
            out += '%';
            out += QByteArray::number(static_cast<unsigned char>(c), 16).toUpper().rightJustified(2, '0');
        }
    }
    return QString::fromLatin1(out);
}

QString HeaderTextColor(const QString& background)
{
    const QColor colour(background);
    if (!colour.isValid())
        return QStringLiteral("#000000");
    // WCAG relative luminance: white is taken where it contrasts more than
    // black, i.e. below the luminance where both contrast alike.
    const auto channel = [](double c) {
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    const double luminance = 0.2126 * channel(colour.redF()) + 0.7152 * channel(colour.greenF()) +
                             0.0722 * channel(colour.blueF());
    return luminance < kEqualContrastLuminance ? QStringLiteral("#FFFFFF") : QStringLiteral("#000000");
}

} // namespace recordhtml
