// The one guard where commands, paints and events meet the data layer: what
// it answers, how each report style reaches the user, and that the caller's
// cleanup runs first and is told the database error's description.
#include "data/session/guarded.h"
#include "platform/dao/daoexception.h"
#include "platform/ui/scriptedprompts.h"
#include "support/fixtures.h"
#include "support/recordingviews.h"
#include "support/testsession.h"

#include <gtest/gtest.h>
#include <new>
#include <optional>
#include <stdexcept>

namespace {

// Database errors of the exception's own report go to the message boxes too,
// so that every report of a case is one question the test can read.
class GuardTest : public testsupport::PromptedSessionTest
{
protected:
    // [[noreturn]] lets a lambda that calls this still be typed as returning a value, as the comma
    // expression in the first case shows.
    [[noreturn]] static void ThrowTableExists()
    {
        // Every case checks the description built from this argument list, "Table 'Notes' already
        // exists.". Numbered adds the code in brackets and two newlines.
        dao::ThrowDaoError(3010, QStringList{QStringLiteral("Notes")});
    }
};

TEST_F(GuardTest, EachReportStyleShowsTheFailureItsWay)
{
    struct Case
    {
        const char* label;
        DaoReport how;
        QStringList shown;
    };
    const Case cases[] = {
        {"numbered", DaoReport::Numbered, {QStringLiteral("Table 'Notes' already exists. (3010)\n\n")}},
        {"own report", DaoReport::Own, {QStringLiteral("Table 'Notes' already exists.")}},
        {"quiet", DaoReport::Quiet, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const qsizetype before = MessageTexts().size();
        // Queues one scripted OK for each message the style is expected to show, and none for
        // Quiet.
        for (int i = 0; i < c.shown.size(); ++i)
            m_prompts.AnswerMessage(IDOK);
        // The call throws before the comma yields 1, so the lambda returns int and the guard
        // answers the fallback 7.
        EXPECT_EQ(ReportFailures(c.how, 7, [] { return ThrowTableExists(), 1; }), 7);
        // Only the messages added by this case are compared, since earlier cases' messages remain
        // in MessageTexts.
        EXPECT_EQ(MessageTexts().mid(before), c.shown);
    }
}

TEST_F(GuardTest, MemoryAndOtherFailuresAreReportedUnlessQuiet)
{
    // Two answers for the two reported failures. The Quiet failure shows nothing and needs none.
    m_prompts.AnswerMessage(IDOK).AnswerMessage(IDOK);
    EXPECT_FALSE(RunReported(DaoReport::Own, [] { throw std::bad_alloc(); }));
    // This form takes the session's file in place of a style. It returns the fallback and shows
    // the runtime_error's text, which is the second message checked below.
    EXPECT_EQ(ReportFailures(App().File(), QString(QStringLiteral("fallback")),
                             []() -> QString { throw std::runtime_error("disk on fire"); }),
              QStringLiteral("fallback"));
    EXPECT_FALSE(RunReported(DaoReport::Quiet, [] { throw std::runtime_error("not shown"); }));
    const QStringList shown = MessageTexts();
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown.at(1), QStringLiteral("disk on fire"));
}

TEST_F(GuardTest, BodyThatRunsThroughAnswersItsOwnResultAndReportsNothing)
{
    int cleanups = 0;
    // Cleanup is passed but stays unrun, since the body returns without throwing.
    EXPECT_EQ(ReportFailures(
                  DaoReport::Own, -1, [] { return 42; }, [&] { ++cleanups; }),
              42);
    EXPECT_TRUE(RunReported(DaoReport::Numbered, [] {}));
    EXPECT_EQ(ReportFailures(App().File(), false, [] { return true; }), true);
    EXPECT_EQ(cleanups, 0);
    EXPECT_TRUE(MessageTexts().isEmpty());
}

TEST_F(GuardTest, CleanupRunsBeforeTheReportAndIsToldTheDescription)
{
    QStringList order;
    m_prompts.AnswerMessage(IDOK);
    // Installs a reporter that records when the database report happens relative to the cleanup.
    // The previous reporter is kept and restored afterwards.
    const DaoErrorReporter previous = SetDaoErrorReporter([&order](const QString& text, unsigned) {
        order << QStringLiteral("report: ") + text;
        return IDOK;
    });
    RunReported(
        DaoReport::Own, [] { ThrowTableExists(); },
        [&](const QString& description) { order << QStringLiteral("cleanup: ") + description; });
    // A failure that is no database error gives an empty description.
    RunReported(
        DaoReport::Numbered, [] { throw std::bad_alloc(); },
        [&](const QString& description) { order << QStringLiteral("cleanup: ") + description; });
    SetDaoErrorReporter(previous);
    EXPECT_EQ(order, (QStringList{QStringLiteral("cleanup: Table 'Notes' already exists."),
                                  QStringLiteral("report: Table 'Notes' already exists."),
                                  QStringLiteral("cleanup: ")}));
    EXPECT_EQ(MessageTexts().size(), 1); // the memory failure
}

TEST_F(GuardTest, AGuardThatNamesNoSessionReportsToTheInstalledOneOnly)
{
    // theSession() and the test's own object each show their windows; a guard
    // without a session reaches the one installed for it, or none.
    testsupport::RecordingViews appViews;
    testsupport::RecordingViews installedViews;
    // Each session's views are attached to a separate recorder, so the checks can tell which
    // session's windows were told about a failure.
    theSession().Run().SetViews(&appViews);
    App().Run().SetViews(&installedViews);
    const QStringList shown = {QStringLiteral("disable"), QStringLiteral("enable"),
                               QStringLiteral("requery")};
    struct Case
    {
        const char* what;
        bool install;
        QStringList installedCalls;
    } const cases[] = {
        {"installed", true, shown},
        {"none installed", false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        appViews.calls.clear();
        installedViews.calls.clear();
        const qsizetype before = MessageTexts().size();
        m_prompts.AnswerMessage(IDOK);
        {
            // The optional lets the same block run with or without a ScopedSession. The block ends
            // before the checks, so any installed session is gone again by then.
            std::optional<guard::ScopedSession> session;
            if (c.install)
                session.emplace(App().File());
            EXPECT_FALSE(RunReported(DaoReport::Numbered, [] { ThrowTableExists(); }));
        }
        // The same words either way.
        EXPECT_EQ(MessageTexts().mid(before),
                  QStringList{QStringLiteral("Table 'Notes' already exists. (3010)\n\n")});
        // An installed session's views get disable, enable and requery in that order. With none
        // installed, neither recorder is called.
        EXPECT_EQ(installedViews.calls, c.installedCalls);
        EXPECT_TRUE(appViews.calls.isEmpty());
    }
    // Detaches the recorders, which live only in this test, from both sessions.
    App().Run().SetViews(nullptr);
    theSession().Run().SetViews(nullptr);
}

TEST_F(GuardTest, AnInstalledSessionGivesWayToTheOneBeforeItWhenItGoes)
{
    testsupport::RecordingViews outerViews;
    testsupport::RecordingViews innerViews;
    TestSession inner;
    App().Run().SetViews(&outerViews);
    inner.Run().SetViews(&innerViews);
    m_prompts.AnswerMessage(IDOK).AnswerMessage(IDOK);
    {
        guard::ScopedSession outer(App().File());
        {
            // While nested exists the inner session receives the report. Once nested is destroyed,
            // the second failure goes back to the outer one.
            guard::ScopedSession nested(inner.File());
            RunReported(DaoReport::Numbered, [] { ThrowTableExists(); });
        }
        RunReported(DaoReport::Numbered, [] { ThrowTableExists(); });
    }
    // Each session's views saw exactly one failure's three calls.
    EXPECT_EQ(innerViews.calls.size(), 3);
    EXPECT_EQ(outerViews.calls.size(), 3);
    inner.Run().SetViews(nullptr);
    App().Run().SetViews(nullptr);
}

} // namespace
