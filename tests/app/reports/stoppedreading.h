// A report's reading of rows stopped at its third start: the user presses
// Cancel on the progress window while it waits, or it fails.
#pragma once

#include "platform/ui/progressdlg.h"
#include "reports/drivers/reportreader.h"
#include "reports/engine/reportjob.h"
#include "support/fixtures.h"

#include <QApplication>
#include <QFile>
#include <QPushButton>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <functional>
#include <gtest/gtest.h>
#include <stdexcept>
#include <thread>

namespace reporttest {

// The failure a stopped reading throws.
inline constexpr char kReadingFailure[] = "the disk went away";

// Runs print while the readings are counted; the third one throws
// kReadingFailure when fails, else waits (a minute at most) until Cancel
// was pressed on the progress window. Answers how many readings started.
inline int StopThirdReading(bool fails, const std::function<void()>& print)
{
    std::atomic<bool> pressed{false};
    std::atomic<int> works{0};
    reports::CReportReader::SetWorkStartsForTests([&] {
        if (++works != 3)
            return;
        if (fails)
            throw std::runtime_error(kReadingFailure);
        const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(1);
        while (!pressed && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    });
    QTimer presser;
    presser.setInterval(10);
    QObject::connect(&presser, &QTimer::timeout, [&] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* dlg = qobject_cast<CProgressDlg*>(w);
            if (!fails && !pressed && works >= 3 && dlg && dlg->isVisible() && dlg->GetCancelButton()) {
                dlg->GetCancelButton()->click();
                pressed = true;
            }
        }
    });
    presser.start();
    print();
    presser.stop();
    reports::CReportReader::SetWorkStartsForTests({});
    return works;
}

// Both ways a reading stops, cancelled and failed: each job started by
// start and printed by print (answering whether it aborted) ends closed,
// leaves no output and tells the failure alone.
inline void ExpectEachStopLeavesNoOutput(const ScriptedPrompts& prompts, const QString& output,
                                         const std::function<void(rpt::CReportJob&)>& start,
                                         const std::function<bool(rpt::CReportJob&)>& print)
{
    const struct
    {
        const char* name;
        bool fails;
        QStringList told;
    } kCases[] = {{"cancelled", false, {}}, {"failed", true, {kReadingFailure}}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        QFile::remove(output);
        const qsizetype toldBefore = testsupport::MessageTexts(prompts).size();
        rpt::CReportJob job;
        start(job);
        ASSERT_FALSE(testing::Test::HasFatalFailure());
        bool aborted = false;
        const int works = StopThirdReading(c.fails, [&] { aborted = print(job); });
        EXPECT_TRUE(aborted);
        EXPECT_GE(works, 3);
        EXPECT_FALSE(job.IsOpen()) << "the loop closed the job";
        job.EndPrinting(0);
        job.CloseJob();
        EXPECT_FALSE(QFile::exists(output));
        const QStringList told = testsupport::MessageTexts(prompts).mid(toldBefore);
        ASSERT_EQ(told.size(), c.told.size()) << told.join(u'|').toStdString();
        for (qsizetype i = 0; i < told.size(); ++i)
            EXPECT_TRUE(told[i].contains(c.told[i])) << told[i].toStdString();
    }
}

} // namespace reporttest
