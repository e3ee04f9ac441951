// The projects that come with the program are installed where they are
// missing and again where a full disk left them empty; a project the user
// edited stays, and so does a file of the user's that is no project. An install the disk cannot take says why
// and leaves no file behind.
#include "reports/engine/reportproject.h"
#include "reports/engine/shippedprojects.h"
#include "support/filesizelimit.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cerrno>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>

namespace {

using namespace rpt;

QByteArray ReadBack(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

QStringList Sorted(QStringList list)
{
    list.sort();
    return list;
}

void Put(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

TEST(ShippedInstall, EmptyProjectsAreInstalledAgainAndTheUsersOwnStay)
{
    const QStringList names = ShippedProjectNames();
    ASSERT_GE(names.size(), 3);
    const QString first = names.at(0);
    const QByteArray shipped = ShippedProject(first);
    ASSERT_FALSE(shipped.isEmpty());

    // A project the user changed and saved: still a project, not the shipped one.
    CReportProject project;
    QString error;
    QTemporaryDir scratch;
    ASSERT_TRUE(scratch.isValid());
    const QString scratchPath = scratch.filePath(first);
    Put(scratchPath, shipped);
    ASSERT_TRUE(CReportProject::Load(scratchPath, &project, &error)) << error.toStdString();
    project.description = QStringLiteral("My own list");
    ASSERT_TRUE(project.Save(scratchPath, &error)) << error.toStdString();
    const QByteArray edited = ReadBack(scratchPath);
    ASSERT_NE(edited, shipped);

    const struct
    {
        const char* what;
        QByteArray before;
        bool installed;
    } kCases[] = {
        {"an empty file", QByteArray(), true},
        {"a project the user edited", edited, false},
        {"a file of the user's that is no project", QByteArray("my own"), false},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString target = dir.filePath(first);
        Put(target, c.before);
        QStringList written;
        ASSERT_TRUE(InstallShippedProjects(dir.path(), &written, &error)) << error.toStdString();
        EXPECT_TRUE(ReadBack(target) == (c.installed ? shipped : c.before));
        EXPECT_EQ(written.contains(target), c.installed);
        // The others were missing: all installed.
        EXPECT_EQ(written.size(), names.size() - (c.installed ? 0 : 1));
        EXPECT_EQ(Sorted(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden)), Sorted(names));
    }
}

// A disk that takes none of a project (here a file-size limit of a few
// bytes): the install fails, the message names the file and the cause, and
// an empty file left by an earlier failure stays what it was rather than
// becoming another empty file; the next start with room installs it.
TEST(ShippedInstall, AnInstallTheDiskCannotTakeSaysWhyAndLeavesNothing)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QStringList names = ShippedProjectNames();
    const QString first = dir.filePath(names.at(0));
    Put(first, QByteArray());

    QString error;
    QStringList written;
    bool installed = true;
    {
        testsupport::FileSizeLimit limit(16);
        ASSERT_TRUE(limit.IsSet());
        installed = InstallShippedProjects(dir.path(), &written, &error);
    }
    EXPECT_FALSE(installed);
    EXPECT_EQ(error.toStdString(),
              QStringLiteral("The report %1 cannot be written: %2")
                  .arg(QDir::toNativeSeparators(first), QString::fromLocal8Bit(std::strerror(EFBIG)))
                  .toStdString());
    EXPECT_TRUE(written.isEmpty());
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{names.at(0)});

    ASSERT_TRUE(InstallShippedProjects(dir.path(), &written, &error)) << error.toStdString();
    EXPECT_TRUE(ReadBack(first) == ShippedProject(names.at(0)));
}

TEST(ShippedInstall, ADesignerSaveTheDiskCannotTakeKeepsTheOldProject)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("mine.lst"));
    CReportProject project;
    project.description = QStringLiteral("first");
    QString error;
    ASSERT_TRUE(project.Save(path, &error)) << error.toStdString();
    const QByteArray first = ReadBack(path);
    ASSERT_LT(first.size(), 16 * 1024);

    project.description = QStringLiteral("second, and longer than the first");
    bool saved = true;
    {
        testsupport::FileSizeLimit limit(rlim_t(first.size() / 2));
        ASSERT_TRUE(limit.IsSet());
        saved = project.Save(path, &error);
    }
    EXPECT_FALSE(saved);
    EXPECT_EQ(error.toStdString(),
              QStringLiteral("The project file %1 cannot be written: %2")
                  .arg(QDir::toNativeSeparators(path), QString::fromLocal8Bit(std::strerror(EFBIG)))
                  .toStdString());
    EXPECT_TRUE(ReadBack(path) == first) << "the project was replaced";
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("mine.lst")});
}

} // namespace
