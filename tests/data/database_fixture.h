// The tests of opening the collection file share this fixture: a session
// with scripted questions, and readers of a file's columns, indexes and bytes
// with SQLite itself.
#pragma once

#include "data/file/databasepassword.h"
#include "data/file/idmarks.h"
#include "data/file/readerconnect.h"
#include "data/file/schemacompare.h"
#include "data/session/guarded.h"
#include "data/work/keyslices.h"
#include "platform/core/settings.h"
#include "platform/dao/daoconnection.h"
#include "platform/dao/daoconst.h"
#include "platform/dao/daodatabase.h"
#include "platform/dao/daoexception.h"
#include "platform/dao/daorecordset.h"
#include "platform/jetsql/jetsql.h"
#include "platform/ui/progressdlg.h"
#include "platform/ui/scriptedprompts.h"
#include "res/schema/storedfields.h"
#include "support/boundedchild.h"
#include "support/collectionfile_access.h"
#include "support/companionfiles.h"
#include "support/fixtures.h"
#include "support/pagedamage.h"
#include "support/rawsql.h"
#include "support/readonlyopencount.h"
#include "support/testdb.h"
#include "support/testsession.h"
#include "tests/data/appsettings_access.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

namespace databasetest {

using testsupport::TempHome;

using testsupport::RawExec;

// Column names of a table, read with SQLite itself.
inline QStringList RawColumns(const QString& path, const QString& table)
{
    QStringList names;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr) ==
        SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        const QByteArray sql = QStringLiteral("PRAGMA table_info(\"%1\")").arg(table).toUtf8();
        if (sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr) == SQLITE_OK) {
            while (sqlite3_step(st) == SQLITE_ROW)
                names << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 1)));
        }
        sqlite3_finalize(st);
    }
    sqlite3_close_v2(db);
    return names;
}

// The table an index is of and the columns it leads by, read with SQLite
// itself; empty when the file has no such index.
inline QStringList RawIndex(const QString& path, const QString& index)
{
    QStringList found;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr) ==
        SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        const QByteArray sql =
            QByteArrayLiteral("SELECT tbl_name FROM sqlite_master WHERE type = 'index' AND "
                              "name = ?1 UNION ALL SELECT name FROM pragma_index_info(?1)");
        const QByteArray name = index.toUtf8();
        if (sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr) == SQLITE_OK &&
            sqlite3_bind_text(st, 1, name.constData(), int(name.size()), SQLITE_TRANSIENT) == SQLITE_OK) {
            while (sqlite3_step(st) == SQLITE_ROW)
                found << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        }
        sqlite3_finalize(st);
    }
    sqlite3_close_v2(db);
    return found;
}

// The names of a table's declared columns, in order.
inline QStringList DeclaredColumns(const QString& table)
{
    QStringList names;
    for (const storedfields::Field& field : storedfields::FieldsOf(table))
        names << QLatin1String(field.name);
    return names;
}

const qsizetype kNoteColumns = qsizetype(storedfields::NoteFields().size());

inline QByteArray FileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Adds enough long notes that the middle of the file is their data, then
// overwrites one page there.
inline void DamageNotesPages(const QString& path, int notes)
{
    RawExec(path,
            QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                           "INSERT INTO [My Collection] (Comments, Quantity) "
                           "SELECT replace(hex(zeroblob(150)), '0', 'a'), i FROM n")
                .arg(notes));
    ASSERT_TRUE(testsupport::DamageMiddleLeafPage(path, QStringLiteral("My Collection")));
}

class DatabaseOpen : public testsupport::PromptedSessionTest
{
protected:
    // The file in the default data folder, where the app looks first.
    QString MakeFile(bool starterRows = true,
                     const QString& password = QString::fromLatin1(kDefaultDatabasePassword))
    {
        return testsupport::MakeTestDatabase(home().dataDir(), starterRows, password);
    }

    // Values of one column, in key order, through the app's open database.
    QStringList Column(const QString& sql)
    {
        QStringList values;
        CDaoRecordset rs(App().File().GetDatabase());
        rs.Open(dbOpenSnapshot, sql);
        while (!rs.IsEOF()) {
            const COleVariant v = rs.GetFieldValue(0);
            values << (v.IsNull()        ? QStringLiteral("<null>")
                       : v.vt == VT_BSTR ? v.bstrVal
                                         : QString::number(v.lVal));
            rs.MoveNext();
        }
        return values;
    }
};

} // namespace databasetest
