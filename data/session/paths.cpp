/*
 * Turns stored text into one path component by replacing each unsafe character with an underscore.
 */
#include "data/session/paths.h"

QString SafePathComponent(const QString& name)
{
    static const QString reserved = QStringLiteral("/\\:*?\"<>|");
    QString out;
    out.reserve(name.size());
    for (const QChar c : name) {
        // Control characters, DEL and reserved characters each become one '_', so the length stays
        // the same.
        if (c.unicode() < 0x20 || c.unicode() == 0x7F || reserved.contains(c))
            out += u'_';
        else
            out += c;
    }
    // "." and ".." would name this folder or its parent.
    if (!out.isEmpty() && out.count(u'.') == out.size())
        out.fill(u'_');
    return out;
}
