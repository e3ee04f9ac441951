// Test access to the collection file's database and password, which the
// program's own open fills in.
#pragma once

#include "data/file/collectionfile.h"
#include "platform/dao/daodatabase.h"
#include "platform/dao/daoexception.h"
#include "res/defaults.h"

#include <QString>
#include <gtest/gtest.h>

class CCollectionFileTestAccess
{
public:
    // The password the program's own open keeps, for the readers that open
    // the file again on their threads.
    static void SetPasswordInEffect(CCollectionFile& file, const QString& password)
    {
        file.m_strPasswordInEffect = password;
    }
    static void SetDatabase(CCollectionFile& file, CDaoDatabase* pDatabase) { file.m_pDatabase = pDatabase; }

    // Opens the file at path with the default password and hands it to file,
    // which owns it from then on. False (and a test failure) when it cannot
    // be opened.
    static bool OpenDatabase(CCollectionFile& file, const QString& path)
    {
        auto* db = new CDaoDatabase;
        try {
            db->Open(path, false, false,
                     QStringLiteral(";PWD=") + QString::fromLatin1(kDefaultDatabasePassword));
        } catch (CDaoException* e) {
            QString message;
            e->GetErrorMessage(message);
            e->Delete();
            delete db;
            ADD_FAILURE() << "cannot open " << qPrintable(path) << ": " << qPrintable(message);
            return false;
        }
        SetDatabase(file, db);
        return true;
    }
};
