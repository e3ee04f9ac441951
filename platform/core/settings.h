// The program's settings: one accessor over QSettings (organisation
// "Orvantis Works", application "Marrowdale"), keeping the section and value
// names the program uses.
//
// A section is a sub-key of the program's key (a backslash separates deeper
// sub-keys, as in a registry path); the empty section is the program's key
// itself, where the application object keeps its own values (DataDirectory,
// ShowThumbnails ...). Names are compared as written.
#pragma once

#include <QByteArray>
#include <QString>
#include <memory>
#include <optional>

class QSettings;
class QTemporaryDir;

class Settings
{
public:
    static constexpr const char* kOrganization = "Orvantis Works";
    static constexpr const char* kApplication = "Marrowdale";

    // Framework-shaped access. Readers answer the default when the value is
    // missing or cannot be read as the asked type; writers answer whether the
    // value reached the store.
    static QString GetProfileString(const QString& section, const QString& entry,
                                    const QString& defaultValue = QString());
    static int GetProfileInt(const QString& section, const QString& entry, int defaultValue);
    static bool GetProfileBinary(const QString& section, const QString& entry, QByteArray& data);
    static bool WriteProfileString(const QString& section, const QString& entry, const QString& value);
    static bool WriteProfileInt(const QString& section, const QString& entry, int value);
    static bool WriteProfileBinary(const QString& section, const QString& entry, const QByteArray& data);

    // Typed readers that tell a missing or unreadable value apart.
    static std::optional<QString> ReadString(const QString& section, const QString& entry);
    // A whole decimal number that fits 32 bits (signed or unsigned); the
    // unsigned range wraps as a DWORD read into an int does.
    static std::optional<int> ReadInt(const QString& section, const QString& entry);

    // Stored as 1 / 0; any readable number other than 0 reads as true.
    static bool GetBool(const QString& section, const QString& entry, bool defaultValue);
    static bool WriteBool(const QString& section, const QString& entry, bool value);

    static bool HasEntry(const QString& section, const QString& entry);
    static bool DeleteEntry(const QString& section, const QString& entry);
    // Deletes the section with everything below it.
    static bool DeleteSection(const QString& section);
    // Whether the program's key holds anything yet (false on a first run).
    static bool KeyExists();

    // Where the values are kept; by default the user's configuration folder.
    static QString FileName();
    // Points every later access at the given INI file (tests, --settings-file).
    // An empty path returns to the default store.
    static void RedirectToFile(const QString& iniPath);
    static QString RedirectedFile();

    // Writes pending changes to the file now.
    static bool Sync();

private:
    static std::unique_ptr<QSettings> Open();
};

// For tests: redirects the settings to an INI file for the lifetime of the
// object and restores the previous target afterwards. Without a path the
// file lives in a temporary folder of its own that goes with the object.
class ScopedSettingsFile
{
public:
    ScopedSettingsFile();
    explicit ScopedSettingsFile(const QString& iniPath);
    ~ScopedSettingsFile();
    ScopedSettingsFile(const ScopedSettingsFile&) = delete;
    ScopedSettingsFile& operator=(const ScopedSettingsFile&) = delete;

    const QString& path() const { return m_path; }

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_path;
    QString m_previous;
};
