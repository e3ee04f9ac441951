// The report, label and file-card projects that come with the program. They
// are compiled in and copied into the user's reports folder; a project file
// already there (the user may have edited it) is replaced only when it is
// empty or cannot be read.
#pragma once

#include <QString>
#include <QStringList>

namespace rpt {

// The project the Output Options dialog writes for each run: the program's
// own, never offered among the user's projects.
inline constexpr const char* kDynamicProjectName = "dynamic.lst";

// The file names of the shipped projects.
QStringList ShippedProjectNames();
// The content of one shipped project; empty for an unknown name.
QByteArray ShippedProject(const QString& fileName);
// Copies every shipped project that is missing from folder (created when
// missing) or there but empty or unreadable. The files written go to *written. False, with *error naming
// the file, when a copy fails; the copies made before stay.
bool InstallShippedProjects(const QString& folder, QStringList* written, QString* error);

} // namespace rpt
