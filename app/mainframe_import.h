// The import commands of the main window's menus.
#pragma once

class CMainFrame;

// Gives the frame the handlers of File > Import and Tools > Remove
// Duplicate Records.
void ConnectImportCommands(CMainFrame& frame);
