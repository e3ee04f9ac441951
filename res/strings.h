// The program's string table: texts looked up by their resource id, and the
// %1/%2 substitution the program applies to them.
#pragma once

#include <QString>
#include <QStringList>
#include <span>

struct StringTableEntry
{
    int id;
    const char* text; // UTF-8
};

// The compiled-in table, sorted by id (the tests hold it to that).
std::span<const StringTableEntry> StringTableEntries();

// The text of a string id; empty when the table has no such id.
QString LoadString(int id);
// Framework form: false (and an empty text) when the id is unknown.
bool LoadString(QString& text, int id);

// Replaces %1 .. %9 in one pass with args[0] .. args[8]. Text brought in by an
// argument is never scanned again, so an argument that itself contains "%2"
// stays as it is. A marker without an argument, a lone "%" and "%0" are kept.
QString AfxFormatStrings(const QString& format, const QStringList& args);

// The framework's helpers: load string id and put the arguments in for %1
// (and %2). An unknown id gives an empty result.
void AfxFormatString1(QString& result, int id, const QString& arg1);
void AfxFormatString2(QString& result, int id, const QString& arg1, const QString& arg2);

// A count of items as the status bar and the delete question show it:
// "1 Item", "0 Items", "12 Items".
QString ItemCountText(qint64 count);
