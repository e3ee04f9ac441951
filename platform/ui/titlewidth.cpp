#include "platform/ui/titlewidth.h"

#include <QApplication>
#include <QFontMetrics>
#include <QWidget>

namespace {

// The window icon and the minimize, maximize and close buttons of a usual
// desktop title bar, with their margins.
constexpr int kTitleBarFurniture = 150;

} // namespace

int TitleBarWidth(const QWidget* window)
{
    if (!window)
        return 0;
    // Title bars often draw their text bold: measure it so.
    QFont font = QApplication::font();
    font.setBold(true);
    return QFontMetrics(font).horizontalAdvance(window->windowTitle()) + kTitleBarFurniture;
}

void KeepTitleWhole(QWidget* window)
{
    if (!window)
        return;
    const int needed = TitleBarWidth(window);
    if (window->minimumWidth() < needed)
        window->setMinimumWidth(needed);
}
