// Whether a collection file is the program's own: its tables compared with
// those of a new file made by the program's schema script, column by column
// (declared type, default, collation, NOT NULL, key), with their table
// options (WITHOUT ROWID, STRICT) and their indexes. A file of an earlier
// layout (columns the upgrade adds, the old name columns it moves) or of an
// earlier storage (texts under NOCASE) is the program's too: opening it
// upgrades it.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QtGlobal>

struct sqlite3;

namespace dao {
class CopyWatch;
}

namespace schemacompare {

// Why the file at path cannot be opened as the collection: it is a folder,
// a pipe or a device (never opened), a journal or log beside it belongs to
// another file as far as can be told (applied to a copy, it leaves the copy
// failing SQLite's check of its pages), or it holds a schema object the
// program never makes, lacks a table or column it needs, or differs from
// its schema (the first difference); empty when it can, and when the file
// cannot be read at all (the open reports that itself, and repairs a
// damaged file). The file is only read: nothing is written into it, no
// journal made.
QString RefusalOfFile(const QString& path);

// What a file was like when it was checked: its identity (device, inode),
// size, times and header (SQLite counts its commits there, which a time
// too coarse to tell two writes apart misses), and those of its journal and
// WAL files. A file written, replaced or given a journal since has another
// stamp.
struct FileStamp
{
    bool exists = false;
    qint64 device = 0, inode = 0, size = 0, modifiedNs = 0, changedNs = 0;
    QByteArray head;
    friend bool operator==(const FileStamp&, const FileStamp&) = default;
};
struct FileStamps
{
    FileStamp file, journal, wal;
    friend bool operator==(const FileStamps&, const FileStamps&) = default;
};
FileStamps StampsOf(const QString& path);

// The check of one file: RefusalOfFile's answer, whether the schema could
// be read at all (when it could not, the open checks the file once it is
// open), and the file as it was before it was read.
struct FileCheck
{
    QString path; // absolute, cleaned
    FileStamps stamps;
    bool read = false;
    QString refusal;
};
// A journal or log beside the file makes the check copy the file and check
// the copy's pages, long on a large file: watch (when given) follows that
// work and stops it (dao::CopyStopped, the copy removed).
FileCheck CheckFile(const QString& path, dao::CopyWatch* watch = nullptr);
// Whether CheckFile(path) copies the file: a journal or log lies beside it.
bool CheckCopiesFile(const QString& path);
// Whether check was made on the file at path as it is now: the same path
// and the same stamps. A file changed since must be checked again.
bool StillHolds(const FileCheck& check, const QString& path);

// The same on the open handle of the file (a file that could not be read
// before it opened: one in the middle of a transaction or in WAL mode).
QString RefusalOfOpenFile(sqlite3* db);

// Why a file written before (the target of an export) cannot be written
// into: it is a folder, a pipe or a device, or it holds a schema object the
// program never makes; empty when it can, and when the file cannot be read
// (the write reports that). Only read.
QString RefusalOfWrittenFile(const QString& path);

// The statement that makes the program's table of that name, and those of
// its indexes (SQLite's SQL, as a new file is made); empty for a table the
// program does not make.
QString TableStatement(const QString& table);
QStringList IndexStatements(const QString& table);

// The one message that tells the user the file at path was not opened, and
// why.
QString RefusalMessage(const QString& path, const QString& why);

} // namespace schemacompare
