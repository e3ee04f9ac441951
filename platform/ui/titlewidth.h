// A small dialog is made at least as wide as its title needs, so the
// desktop's title bar shows the whole caption beside its icon and buttons.
#pragma once

class QWidget;

// Raises the window's minimum width to what its current title needs; the
// window keeps a larger width it already has.
void KeepTitleWhole(QWidget* window);
// The width a title bar needs for the window's current title.
int TitleBarWidth(const QWidget* window);
