// A report's reading of rows stopped at its third start: the user presses
// Cancel on the progress window while it waits, or it fails.
#pragma once

#include "platform/ui/progressdlg.h"
#include "reports/drivers/reportreader.h"

#include <QApplication>
#include <QPushButton>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <functional>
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

} // namespace reporttest
