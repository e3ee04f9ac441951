// An export never writes into the collection file the program has open, nor
// into one of its companions (the engine's journal and shared files, the
// writer lock): the program's own file would be locked or overwritten under
// it. Links are followed, and the same file under another name is found by
// its device and inode.
#pragma once

#include <QString>

class CDaoDatabase;

// Empty when target is none of them; else the message that names it,
// shown before anything is written.
QString RefusalOfExportTarget(const CDaoDatabase& openFile, const QString& target);
// The same for the open file at openPath.
QString RefusalOfExportTarget(const QString& openPath, const QString& target);

// Shows the refusal when there is one: false then, and nothing is written.
bool ExportTargetAllowed(const CDaoDatabase& openFile, const QString& target);
