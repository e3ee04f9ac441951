// Where the tests find the source tree and the build tree. The environment
// that ctest sets wins; the paths of the configure run are the fallback for a
// test binary started by hand. Kept in one source file so that no other test
// object carries a checkout's absolute path.
#pragma once

#include <QString>

namespace testsupport {

QString SourceDir();
QString BinaryDir();

} // namespace testsupport
