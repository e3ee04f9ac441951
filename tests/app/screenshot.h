// Pictures of windows for the documentation, grabbed offscreen. They are
// written only when MARROWDALE_SCREENSHOT_DIR names a folder.
#pragma once

#include <QDir>
#include <QImage>
#include <QWidget>
#include <gtest/gtest.h>

namespace apptest {

inline void KeepScreenshot(QWidget& widget, const QString& name)
{
    const QImage shot = widget.grab().toImage();
    EXPECT_FALSE(shot.isNull());
    const QString folder = qEnvironmentVariable("MARROWDALE_SCREENSHOT_DIR");
    if (!folder.isEmpty()) {
        EXPECT_TRUE(shot.save(QDir(folder).filePath(name)));
    }
}

} // namespace apptest
