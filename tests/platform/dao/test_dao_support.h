// Shared helpers of the DAO layer tests.
#pragma once

#include "platform/dao/dao.h"

#include <QList>
#include <QString>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <string>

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

// The DAO number and text of the error an action raises, "0 " when it
// raises none.
inline std::string Failure(const std::function<void()>& action)
{
    try {
        action();
    } catch (CDaoException* e) {
        const std::string out = e->m_pErrorInfo ? std::to_string(e->m_pErrorInfo->m_lErrorCode) + ' ' +
                                                      e->m_pErrorInfo->m_strDescription.toStdString()
                                                : std::string("?");
        e->Delete();
        return out;
    }
    return std::string("0 ");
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

// The ids of a set's rows in its order ([ID]), walked with MoveNext.
inline QList<qint32> Ids(CDaoRecordset& rs)
{
    QList<qint32> ids;
    if (rs.IsBOF() && rs.IsEOF())
        return ids;
    for (rs.MoveFirst(); !rs.IsEOF(); rs.MoveNext())
        ids << rs.GetFieldValue(QStringLiteral("ID")).lVal;
    return ids;
}

} // namespace daotest
