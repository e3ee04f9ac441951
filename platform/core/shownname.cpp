/*
 * Builds a quoted copy of a name in which each hidden code point is written as an escape.
 * Surrogate pairs are combined before they are judged, so a hidden character outside the BMP gets
 * one \U escape with eight digits, while a visible one is copied as both of its units.
 */
#include "platform/core/shownname.h"

namespace shownname {

namespace {

bool IsHidden(char32_t c)
{
    // C0, DEL and C1 controls; format characters cover the direction marks,
    // embeddings, overrides and isolates, and the zero-width ones.
    if (c < 0x20 || (c >= 0x7f && c <= 0x9f))
        return true;
    // Categories are taken from Qt's Unicode tables for the full code point.
    const QChar::Category category = QChar::category(c);
    return category == QChar::Other_Format || category == QChar::Separator_Line ||
           category == QChar::Separator_Paragraph || category == QChar::Other_Surrogate;
}

} // namespace

QString Quoted(const QString& name)
{
    QString shown;
    shown.reserve(name.size() + 2);
    shown += u'"';
    for (qsizetype i = 0; i < name.size(); ++i) {
        char32_t c = name[i].unicode();
        if (name[i].isHighSurrogate() && i + 1 < name.size() && name[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(name[i], name[i + 1]);
            if (!IsHidden(c)) {
                shown += name[i];
                shown += name[i + 1];
                ++i;
                continue;
            }
            // A hidden pair steps past its low unit, so U+E0001 comes out as \U000E0001.
            ++i;
        }
        if (IsHidden(c))
            shown += (c > 0xffff ? QStringLiteral("\\U") : QStringLiteral("\\u")) +
                     QString::number(uint(c), 16).toUpper().rightJustified(c > 0xffff ? 8 : 4, u'0');
        else
            shown += name[i];
    }
    shown += u'"';
    return shown;
}

} // namespace shownname
