/*
 * Gives the source and build directories. An environment variable of the same name wins when it is
 * set and non-empty; otherwise the path fixed at build time is used.
 */
#include "support/buildpaths.h"

#include <QByteArray>

namespace testsupport {

namespace {

QString FromEnvironment(const char* name, const char* configured)
{
    const QByteArray env = qgetenv(name);
    return env.isEmpty() ? QString::fromUtf8(configured) : QString::fromLocal8Bit(env);
}

} // namespace

QString SourceDir()
{
    return FromEnvironment("MARROWDALE_SOURCE_DIR", MARROWDALE_SOURCE_DIR);
}

QString BinaryDir()
{
    return FromEnvironment("MARROWDALE_BINARY_DIR", MARROWDALE_BINARY_DIR);
}

} // namespace testsupport
