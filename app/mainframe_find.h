// The main window's Find, Add Query and Export to HTML file commands.
#pragma once

#include <QtGlobal>

class CCoinCollObject;
class CMainFrame;

// Find: over the catalogue while the value list shows, else over the notes
// of the node (null: the selected folder).
void DoFind(CMainFrame* pFrame, CCoinCollObject* pNode);
// Shows a variety chosen in the catalogue Find: its type's folder is
// selected in the value tree (the selected table first), which lists the
// type's rows, and the variety's row is selected. False when no value table
// lists the type.
bool GoToVariety(CMainFrame& frame, qint32 typeId, qint32 varietyId);
// Connects the three commands and installs the roads the find and query
// dialogs take back into the window.
void ConnectFindCommands(CMainFrame* pFrame);
