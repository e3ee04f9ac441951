#include "display/pagefile.h"

#include <QByteArray>
#include <QSaveFile>

namespace pagefile {

bool Save(const QString& path, const QString& page)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const QByteArray bytes = page.toUtf8();
    return file.write(bytes) == bytes.size() && file.commit();
}

} // namespace pagefile
