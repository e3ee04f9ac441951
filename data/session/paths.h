// Folder paths as the program keeps them, and path components made from
// stored text.
#pragma once

#include <QString>

// The folder with one trailing '/', as the stored folder values end.
inline QString WithSeparator(const QString& folder)
{
    return folder.endsWith(u'/') ? folder : folder + u'/';
}

// Turns text from the database into one harmless path component.
QString SafePathComponent(const QString& name);
