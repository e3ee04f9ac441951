#include "display/pagefile.h"

#include "platform/core/wholefile.h"

#include <QByteArray>

namespace pagefile {

bool Save(const QString& path, const QString& page)
{
    return wholefile::Write(path, page.toUtf8());
}

} // namespace pagefile
