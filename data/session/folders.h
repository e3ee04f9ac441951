// The program's folders.
#pragma once

// SafePathComponent, which the folders' callers name their paths with.
#include "data/session/paths.h"

#include <QString>

// The user's documents folder, without a trailing separator.
QString GetDocumentsFolder();
// documents/Marrowdale/ [+ subFolder/], created when missing; "mkdir
// failed" when that is impossible (the path is returned all the same).
QString GetProductFolder(const QString& subFolder);

// An installation's layout: in its product folder (this one's is
// documents/Marrowdale) the collection file is in "Data" and the notes'
// pictures in "NoteImages".
enum class InstallationPart { Data, Pictures };
// documents/Marrowdale, without a trailing separator; nothing is created.
QString GetProductFolderPath();
// The folder of part in productFolder, with a trailing separator.
QString InstallationFolder(const QString& productFolder, InstallationPart part);
// The folder of part in this installation (documents/Marrowdale), with a
// trailing separator, made when missing.
QString DefaultInstallationFolder(InstallationPart part);
// folder, the notes' pictures folder as set; before the setting is read
// (tools, tests) this installation's by its layout: never the root.
QString PicturesFolderOrDefault(const QString& folder);
// The product folder of the installation that keeps its collection file in
// dataFolder by that layout: the folder above it when dataFolder is named as
// the layout names it (case ignored: a copy from a system that ignores it);
// empty otherwise.
QString InstallationOfDataFolder(const QString& dataFolder);
// The folder of the running program, without a trailing separator.
QString GetProgramFolder();
