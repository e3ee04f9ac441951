// The main window's Find, Add Query and Export to HTML file commands.
#pragma once

class CCoinCollObject;
class CMainFrame;

// Find: over the catalogue while the value list shows, else over the notes
// of the node (null: the selected folder).
void DoFind(CMainFrame* pFrame, CCoinCollObject* pNode);
// Connects the three commands and installs the roads the find and query
// dialogs take back into the window.
void ConnectFindCommands(CMainFrame* pFrame);
