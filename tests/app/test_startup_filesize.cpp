// A limit on the size of the files the program writes (ulimit -f, a quota
// set so): the started program does not end at the first write past it; the
// write fails with its reason, as on a full disk.
#include "app/collectapp.h"
#include "platform/core/wholefile.h"
#include "shell_fixture.h"

#include <QFileInfo>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <gtest/gtest.h>
#include <sys/resource.h>

namespace {

TEST_F(StartOnTestFile, AWritePastAFileSizeLimitFailsAndTheProgramGoesOn)
{
    struct sigaction before = {};
    ASSERT_EQ(::sigaction(SIGXFSZ, nullptr, &before), 0);
    std::signal(SIGXFSZ, SIG_DFL);
    ASSERT_TRUE(Shell().InitInstance());
    struct sigaction now = {};
    ASSERT_EQ(::sigaction(SIGXFSZ, nullptr, &now), 0);
    // Else the write below ends this process.
    ASSERT_EQ(now.sa_handler, SIG_IGN);

    rlimit old = {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    rlimit limit = old;
    limit.rlim_cur = 16 * 1024;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
    const QString picture = home().home() + QStringLiteral("/BankNote1(1).jpg");
    QString reason;
    const bool written = wholefile::Write(picture, QByteArray(256 * 1024, 'x'), &reason);
    ::setrlimit(RLIMIT_FSIZE, &old);
    EXPECT_FALSE(written);
    EXPECT_TRUE(reason.contains(QString::fromLocal8Bit(std::strerror(EFBIG)))) << reason.toStdString();
    EXPECT_FALSE(QFileInfo::exists(picture));
    Shell().ExitInstance();
    ::sigaction(SIGXFSZ, &before, nullptr);
}

} // namespace
