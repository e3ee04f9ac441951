/*
 * Copies up to four note pictures slot by slot, with each slot's source and target named by the
 * two callbacks. It stops at the first gap or failure and returns the targets it wrote.
 */
#include "data/pictures/notepicturecopy.h"

#include <QFile>

namespace notepicture {

namespace {

constexpr int kSlots = 4;

} // namespace

QStringList CopySlots(const std::function<QString(int slot)>& from,
                      const std::function<QString(int slot)>& to)
{
    QStringList made;
    for (int slot = 1; slot <= kSlots; ++slot) {
        const QString source = from(slot);
        const QString target = to(slot);
        if (source.isEmpty() || target.isEmpty() || !QFile::exists(source))
            break;
        if (source == target)
            continue;
        // An existing target is removed first, because QFile::copy does not overwrite a file.
        if (QFile::exists(target) && !QFile::remove(target))
            break;
        if (!QFile::copy(source, target))
            break;
        made << target;
    }
    return made;
}

} // namespace notepicture
