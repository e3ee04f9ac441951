// The harness of the killed-run tests: the parent learns how its child
// ended, and a child whose work throws ends there, its words told to the
// parent as a failure, instead of running the rest of the tests again.
#include "support/killedrun.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {

TEST(KilledRun, TheParentLearnsWhetherTheChildWasKilled)
{
    EXPECT_TRUE(testsupport::RunKilledAtHook([] { testsupport::KillThisProcess(); }));
    EXPECT_FALSE(testsupport::RunKilledAtHook([] {}));
}

TEST(KilledRun, AChildWhoseWorkThrowsTellsTheParentAndEnds)
{
    const struct
    {
        const char* what;
        void (*work)();
        const char* told;
    } cases[] = {
        {"an exception", [] { throw std::runtime_error("the copy failed in the child"); },
         "the copy failed in the child"},
        {"anything else", [] { throw 42; }, "an exception of another kind"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        bool killed = true;
        EXPECT_NONFATAL_FAILURE(killed = testsupport::RunKilledAtHook(c.work), c.told);
        EXPECT_FALSE(killed);
    }
}

} // namespace
