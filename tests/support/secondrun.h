// Two runs side by side: theSession() over the test's own collection file
// and a second session over another, for the tests that show a class
// reads only the run it was given.
#pragma once

#include "support/fixtures.h"
#include "support/testsession.h"

#include <QDir>
#include <QString>
#include <gtest/gtest.h>

namespace testsupport {

class SecondRunTest : public AppDatabaseTest
{
protected:
    // Fills theSession()'s file with rowsA and opens the second run's fresh file
    // (in "second" under the home) with rowsB.
    template <std::size_t A, std::size_t B>
    void StartBothRuns(const char* const (&rowsA)[A], const char* const (&rowsB)[B])
    {
        ASSERT_NO_FATAL_FAILURE(ExecAll(rowsA));
        const QString dirB = QDir(home().home()).filePath(QStringLiteral("second"));
        ASSERT_TRUE(QDir().mkpath(dirB));
        ASSERT_NO_FATAL_FAILURE(OpenFreshDatabase(other, dirB, false, &m_pathB));
        for (const char* sql : rowsB)
            ASSERT_NO_FATAL_FAILURE(ExecOrFail(*other.File().GetDatabase(), QString::fromUtf8(sql)));
    }

    TestSession other;
    QString m_pathB;
};

} // namespace testsupport
