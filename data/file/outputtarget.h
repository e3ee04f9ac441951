// No output the user names (an export, a backup, a saved picture, a report
// or its project, a print file) is written into the collection file the
// program has open, nor into one of its companions (the engine's journal and
// shared files, the writer lock): the program's own file would be locked or
// overwritten under it. Links are followed, and the same file under another
// name is found by its device and inode.
#pragma once

#include <QString>

class CDaoDatabase;

// What would have been written, for the refusal's words.
enum class OutputKind {
    Export,  // "Nothing was exported into ..."
    Backup,  // "The backup was not written into ..."
    Picture, // "The picture was not saved into ..."
    Report,  // "The report was not written into ..."
    Project, // "The report project was not saved into ..."
    Print    // "Nothing was printed into ..."
};

// Empty when target is none of them; else the message that names it and
// what was not written, shown before anything is written.
QString RefusalOfOutputTarget(const CDaoDatabase& openFile, const QString& target, OutputKind kind);
// The same for the open file at openPath.
QString RefusalOfOutputTarget(const QString& openPath, const QString& target, OutputKind kind);

// Shows the refusal when there is one: false then, and nothing is written.
bool OutputTargetAllowed(const CDaoDatabase& openFile, const QString& target, OutputKind kind);
