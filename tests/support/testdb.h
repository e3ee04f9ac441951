// Shared fixtures: fresh collection files built from the project's schema,
// and a temporary home folder per test.
#pragma once

#include "res/defaults.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <gtest/gtest.h>
#include <memory>

class QTemporaryDir;
class ScopedSettingsFile;

namespace testsupport {

// Writes a fresh collection file named fileName in dir (created when
// missing) from the embedded schema, with the starter rows when asked, and a
// verifier for password (empty: no password). Returns its full path; on
// failure records a test failure and returns an empty text.
QString MakeTestDatabase(const QString& dir, bool withStarterRows = true,
                         const QString& password = QString::fromLatin1(kDefaultDatabasePassword),
                         const QString& fileName = QStringLiteral("QUILLDB.MDB"));

// Writes a collection file of the first layout, as the earliest files were
// (tests/support/oldfiles/firstlayout.sql), in the storage version given: 0
// keeps its texts under NOCASE, 1 and 2 name the program's text collation.
// It has a verifier for password (empty: none). Returns its full path; on
// failure records a test failure and returns an empty text.
QString MakeFirstLayoutDatabase(const QString& dir, int storageVersion,
                                const QString& password = QString::fromLatin1(kDefaultDatabasePassword),
                                const QString& fileName = QStringLiteral("QUILLDB.MDB"));

// Runs a script on a database file outside the program, as another tool
// could (with the program's text collation, which its tables name); records
// a fatal test failure when SQLite refuses it.
void RunScriptOutside(const QString& path, const char* sql);

// Points HOME, the XDG folders and the program's settings at a temporary
// folder for the object's lifetime, and restores them afterwards. The
// documents folder (home/Documents) exists from the start.
class ScopedTempHome
{
public:
    ScopedTempHome();
    ~ScopedTempHome();
    ScopedTempHome(const ScopedTempHome&) = delete;
    ScopedTempHome& operator=(const ScopedTempHome&) = delete;

    bool isValid() const;
    QString home() const;
    QString documentsDir() const;
    // documents/Marrowdale/Data, where the program looks for QUILLDB.MDB
    // (not created).
    QString dataDir() const;
    // The INI file the settings are redirected to.
    QString settingsFile() const;

private:
    struct SavedVar
    {
        const char* name;
        bool wasSet;
        QByteArray value;
    };
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<ScopedSettingsFile> m_settings;
    QList<SavedVar> m_saved;
};

// Test fixture with a temporary home; tests reach it through home().
class TempHome : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    ScopedTempHome& home() { return *m_home; }

private:
    std::unique_ptr<ScopedTempHome> m_home;
};

} // namespace testsupport
