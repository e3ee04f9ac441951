// The program's folders and path components made from stored text.
#pragma once

#include <QString>

// The user's documents folder, without a trailing separator.
QString GetDocumentsFolder();
// documents/Marrowdale/ [+ subFolder/], created when missing; "mkdir
// failed" when that is impossible (the path is returned all the same).
QString GetProductFolder(const QString& subFolder);
// The folder of the running program, without a trailing separator.
QString GetProgramFolder();
// Turns text from the database into one harmless path component.
QString SafePathComponent(const QString& name);
