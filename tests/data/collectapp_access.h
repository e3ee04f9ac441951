// Test access to the application object's stored folders and database,
// which the shell's settings and open code fill in the program.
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
    static void SetDataDir(CCollectApp& app, const QString& dir) { app.m_strDataDir = dir; }
    static QString DataDir(const CCollectApp& app) { return app.m_strDataDir; }
    static void SetCatalogImagesDir(CCollectApp& app, const QString& dir) { app.m_strCatalogImagesDir = dir; }
    static QString CatalogImagesDir(const CCollectApp& app) { return app.m_strCatalogImagesDir; }
    static void SetImagesDir(CCollectApp& app, const QString& dir) { app.m_strImagesDir = dir; }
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
