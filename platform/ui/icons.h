// Icons of the program's windows: the desktop's icon theme first
// (QIcon::fromTheme with the freedesktop.org name), else the program's own
// copy of the Breeze icon of that name, so the windows look the same on a
// desktop without a theme.
#pragma once

#include <QIcon>
#include <QString>
#include <QStringList>

// The theme's icon of that name, else the program's copy; a null icon for a
// name the program carries no copy of and the theme does not know.
QIcon ThemeIcon(const QString& name);
inline QIcon ThemeIcon(const char* name)
{
    return ThemeIcon(QString::fromLatin1(name));
}

// The program's own copy alone (what a desktop without a theme shows).
QIcon BundledIcon(const QString& name);
