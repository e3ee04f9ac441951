/*
 * Looks icons up by name in the desktop theme, else among the bundled SVGs, keeping their disabled
 * pixmaps.
 */
#include "platform/ui/icons.h"

#include "platform/ui/keptdisabledicon.h"
#include "res/icons/iconresources.h"

#include <QDir>
#include <QFileInfo>

namespace {

QString BundledPath(const QString& name)
{
    res::InitIconResources();
    return QStringLiteral(":/icons/") + name + QStringLiteral(".svg");
}

} // namespace

QIcon BundledIcon(const QString& name)
{
    const QString path = BundledPath(name);
    // A name with no bundled copy gives a null icon, which the theme fallback and
    // WithKeptDisabledPixmaps pass on as null.
    if (!QFileInfo::exists(path))
        return {};
    return QIcon(path);
}

QIcon ThemeIcon(const QString& name)
{
    return WithKeptDisabledPixmaps(QIcon::fromTheme(name, BundledIcon(name)));
}
