// Statements run on a collection file with SQLite itself (the program's
// functions and collation known), to give a test file an older, damaged or
// foreign shape the program's own layer would refuse to make.
#pragma once

#include "platform/jetsql/jetsql.h"

#include <QFile>
#include <QString>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace testsupport {

inline void RawExec(const QString& path, const QString& sql)
{
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr),
              SQLITE_OK);
    jet::registerFunctions(db);
    char* error = nullptr;
    const int rc = sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &error);
    const QString message = error ? QString::fromUtf8(error) : QString();
    sqlite3_free(error);
    sqlite3_close_v2(db);
    ASSERT_EQ(rc, SQLITE_OK) << qPrintable(sql) << ": " << qPrintable(message);
}

} // namespace testsupport
