// An icon of one colour, so a test can tell which image an item shows.
#pragma once

#include <QIcon>
#include <QPixmap>

inline QIcon Solid(Qt::GlobalColor color)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(color);
    return QIcon(pixmap);
}
