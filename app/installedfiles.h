// Files that come with the program, found in share/marrowdale beside the
// folder of the executable (bin/../share/marrowdale, in the build tree as
// once installed), else in the folder of the prefix the program was built
// for.
#pragma once

#include <QString>
#include <QStringList>

namespace installedfiles {

// The folders searched, in order.
QStringList DataFolders();
// The starter collection (QUILLDB.MDB); empty when none is found.
QString StarterCollection();

} // namespace installedfiles
