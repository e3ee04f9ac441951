// The window's picture folders pointed elsewhere while a report's rows are
// read beside it, as the user would in Preferences.
#pragma once

#include "data/session/appsettings.h"
#include "reports/drivers/reportreader.h"
#include "tests/data/appsettings_access.h"

#include <QCoreApplication>
#include <QString>
#include <atomic>
#include <chrono>
#include <thread>

namespace reporttest {

// Settings' notes pictures in <folder>/images, the catalogue's in
// <folder>/catalog.
inline void PointPictureFolders(CAppSettings& settings, const QString& folder)
{
    CAppSettingsTestAccess::SetImagesDir(settings, folder + QStringLiteral("/images"));
    CAppSettingsTestAccess::SetCatalogImagesDir(settings, folder + QStringLiteral("/catalog/"));
}

// Once the report's first reading started on its worker, the window points
// its picture folders at folder (as the user would in Preferences); the
// reading waits until the window did.
class SwitchWhileReading
{
public:
    SwitchWhileReading(CAppSettings& settings, const QString& folder)
    {
        reports::CReportReader::SetWorkStartsForTests([this, &settings, folder] {
            if (m_started.exchange(true))
                return;
            QMetaObject::invokeMethod(
                qApp,
                [this, &settings, folder] {
                    PointPictureFolders(settings, folder);
                    m_switched = true;
                },
                Qt::QueuedConnection);
            const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(1);
            while (!m_switched && std::chrono::steady_clock::now() < end)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
        });
    }
    ~SwitchWhileReading() { reports::CReportReader::SetWorkStartsForTests({}); }
    SwitchWhileReading(const SwitchWhileReading&) = delete;
    SwitchWhileReading& operator=(const SwitchWhileReading&) = delete;

    bool Switched() const { return m_switched; }

private:
    std::atomic<bool> m_started{false};
    std::atomic<bool> m_switched{false};
};

} // namespace reporttest
