// The main window's menu bar, toolbar and accelerator keys as data. The
// frame builds its menus, its toolbar and its shortcuts from these tables;
// the command ids are those of res/commands.h.
#pragma once

#include <QKeyCombination>
#include <QList>

namespace menus {

// A menu entry: the menu it sits in, its command id, its text ("&" marks the
// mnemonic, "\t" starts the shortcut label) and the tip the status bar shows
// while the entry is highlighted; id 0 is a separator. The menu is a
// top-level title, or "title/submenu" for an entry of a submenu.
struct MenuEntry
{
    const char* menu;
    int id;
    const char* text;
    const char* tip = nullptr;
};

// The menu bar in menu and entry order.
const QList<MenuEntry>& MainMenu();

// Toolbar 476 in button order; 0 is a separator.
const QList<int>& MainToolbar();

// The caption of a toolbar button whose command has no menu entry; null for
// every other command.
const char* ToolbarOnlyText(int id);

// The status tip of a command with no menu entry (a toolbar button or a key);
// null for every other command.
const char* CommandTip(int id);

// The freedesktop.org name of a command's icon; null for a command without one.
const char* CommandIconName(int id);

// A key bound to a command. Only these keys are bound: the other shortcut
// texts of the menus are labels.
struct Accelerator
{
    QKeyCombination keys;
    int id;
};
const QList<Accelerator>& Accelerators();

} // namespace menus
