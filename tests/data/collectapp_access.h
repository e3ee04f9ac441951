// Test access to the application object's database and password, which
// the shell's open code fills in the program.
#pragma once

#include "data/collectapp.h"
#include "platform/dao/daodatabase.h"
#include "platform/dao/daoexception.h"
#include "res/defaults.h"

#include <QString>
#include <gtest/gtest.h>

// The same for the collection file the application object owns.
class CCollectionFileTestAccess
{
public:
    static void SetPasswordInEffect(CCollectionFile& file, const QString& password)
    {
        file.m_strPasswordInEffect = password;
    }
    static void SetDatabase(CCollectionFile& file, CDaoDatabase* pDatabase) { file.m_pDatabase = pDatabase; }
};

class CCollectAppTestAccess
{
public:
    // The password the program's own open keeps, for the readers that open
    // the file again on their threads.
    static void SetPasswordInEffect(CCollectApp& app, const QString& password)
    {
        CCollectionFileTestAccess::SetPasswordInEffect(app.File(), password);
    }

    // Opens the file with the default password and hands it to the
    // application, which owns it from then on. False (and a test failure)
    // when it cannot be opened.
    static bool OpenDatabase(CCollectApp& app, const QString& path)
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
        CCollectionFileTestAccess::SetDatabase(app.File(), db);
        return true;
    }
};
