// Folder paths as the program keeps them.
#pragma once

#include <QString>

// The folder with one trailing '/', as the stored folder values end.
inline QString WithSeparator(const QString& folder)
{
    return folder.endsWith(u'/') ? folder : folder + u'/';
}
