// Shared helpers of the DAO layer tests.
#pragma once

#include "platform/dao/dao.h"

#include <QString>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

namespace daotest {

// The DAO number an action raises; 0 when it raises nothing, -1 for an
// exception without error information.
inline int DaoCode(const std::function<void()>& action)
{
    try {
        action();
    } catch (CDaoException* e) {
        const int code = e->m_pErrorInfo ? e->m_pErrorInfo->m_lErrorCode : -1;
        e->Delete();
        return code;
    }
    return 0;
}

// A fresh database file in a temporary folder, created through the layer.
class DaoFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        path = dir.filePath(QStringLiteral("QUILLDB.MDB"));
        db.Create(path);
    }
    void Exec(const QString& sql) { db.Execute(sql, dbFailOnError); }

    QTemporaryDir dir;
    QString path;
    CDaoDatabase db;
};

} // namespace daotest
