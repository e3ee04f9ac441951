// The one loop of work beside the window: the work's end ends the wait, a
// Cancel reaches the work once, what the work throws comes back, and a turn
// holds the user's input back when asked without holding other events.
#include "platform/core/beside.h"

#include <QCoreApplication>
#include <atomic>
#include <chrono>
#include <future>
#include <gtest/gtest.h>
#include <stdexcept>
#include <thread>

namespace {

// The most a work waits for what the turns should hand it: past it the
// test has failed already, and it ends instead of hanging.
constexpr auto kGiveUp = std::chrono::seconds(10);
// Enough turns for every kind of pending event to have had its turn.
constexpr int kTurns = 10;

TEST(Beside, TheWaitLastsUntilTheWorkEnds)
{
    // The work ends only once the third turn releases it: a wait that
    // answered before the work's end would never get there.
    std::promise<void> release;
    std::future<void> released = release.get_future();
    bool releasedByTurn = false;
    int turns = 0;
    const beside::Outcome outcome =
        beside::Run([&] { releasedByTurn = released.wait_for(kGiveUp) == std::future_status::ready; },
                    [&] {
                        if (++turns == 3)
                            release.set_value();
                        return true;
                    });
    EXPECT_TRUE(releasedByTurn);
    EXPECT_GE(turns, 3);
    EXPECT_FALSE(outcome.cancelled);
    EXPECT_FALSE(outcome.failure);
}

TEST(Beside, ACancelStopsTheWorkOnceAndTheTurnsGoOnUntilItsEnd)
{
    std::atomic<int> stops{0};
    std::atomic<bool> sawStop{false};
    int turns = 0;
    int turnsAfterCancel = 0;
    const beside::Outcome outcome = beside::Run(
        [&] {
            const auto until = std::chrono::steady_clock::now() + kGiveUp;
            while (stops == 0 && std::chrono::steady_clock::now() < until)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            sawStop = stops > 0;
            // The work takes a while to end after the stop: the window is
            // still turned meanwhile.
            while (turnsAfterCancel < 3 && std::chrono::steady_clock::now() < until)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        },
        [&] {
            ++turns;
            if (turns < 2)
                return true;
            ++turnsAfterCancel;
            return false;
        },
        [&] { ++stops; });
    EXPECT_TRUE(sawStop);
    EXPECT_TRUE(outcome.cancelled);
    EXPECT_EQ(stops, 1);
    EXPECT_GE(turnsAfterCancel, 3);
}

TEST(Beside, WhatTheWorkThrowsComesBack)
{
    const beside::Outcome outcome = beside::Run([] { throw std::runtime_error("the disk is full"); }, {});
    ASSERT_TRUE(outcome.failure);
    try {
        std::rethrow_exception(outcome.failure);
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "the disk is full");
    }
}

TEST(Beside, WorkStartedEarlierIsDoneOnlyOnceItEnded)
{
    std::promise<void> release;
    std::future<void> released = release.get_future();
    beside::CWork work([&] { released.wait_for(kGiveUp); });
    EXPECT_FALSE(work.Done());
    bool doneBeforeRelease = true;
    bool releasedOnce = false;
    const beside::Outcome outcome = work.Wait([&] {
        if (!releasedOnce) {
            doneBeforeRelease = work.Done();
            releasedOnce = true;
            release.set_value();
        }
        return true;
    });
    EXPECT_TRUE(releasedOnce);
    EXPECT_FALSE(doneBeforeRelease);
    EXPECT_TRUE(work.Done());
    EXPECT_FALSE(outcome.cancelled);
}

TEST(Beside, AHeldTurnLeavesTheUserInputQueuedAndKeepsTheCallersFlags)
{
    using F = QEventLoop::ProcessEventsFlags;
    const struct
    {
        beside::Input input;
        F extra;
        F expected;
    } cases[] = {
        {beside::Input::Held, QEventLoop::AllEvents, QEventLoop::ExcludeUserInputEvents},
        {beside::Input::Let, QEventLoop::AllEvents, QEventLoop::AllEvents},
        {beside::Input::Held, QEventLoop::WaitForMoreEvents,
         F(QEventLoop::WaitForMoreEvents | QEventLoop::ExcludeUserInputEvents)},
        {beside::Input::Let, QEventLoop::WaitForMoreEvents, QEventLoop::WaitForMoreEvents},
    };
    for (const auto& c : cases)
        EXPECT_EQ(beside::TurnFlags(c.input, c.extra), c.expected)
            << "held " << (c.input == beside::Input::Held) << " extra " << c.extra.toInt();
}

// A held turn still runs what is not the user's input (the work's own
// events, a progress window's painting).
TEST(Beside, AHeldTurnRunsTheOtherEvents)
{
    QObject receiver;
    bool queuedRan = false;
    QMetaObject::invokeMethod(
        &receiver, [&] { queuedRan = true; }, Qt::QueuedConnection);
    for (int turn = 0; turn < kTurns && !queuedRan; ++turn)
        beside::TurnEvents(beside::Input::Held);
    EXPECT_TRUE(queuedRan);
}

// Work that cannot be cancelled: the window's other events run while it
// waits, and its failure is thrown to the caller.
TEST(Beside, HeldWorkTurnsTheOtherEventsAndThrowsItsFailureHere)
{
    QObject receiver;
    std::atomic<bool> queuedRan{false};
    QMetaObject::invokeMethod(
        &receiver, [&] { queuedRan = true; }, Qt::QueuedConnection);
    beside::RunHeld([&] {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!queuedRan && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    });
    EXPECT_TRUE(queuedRan);
    EXPECT_THROW(beside::RunHeld([] { throw std::runtime_error("the disk is full"); }), std::runtime_error);
}

} // namespace
