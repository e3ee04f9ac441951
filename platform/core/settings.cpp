/*
 * Each Settings call opens a fresh QSettings in INI format, either on the redirected file or on
 * the default per-user store. It turns section and entry into a slash-separated key. Readers
 * return nullopt or the default for a value that is missing or of the wrong type. Writers end in
 * Committed, which syncs and checks that the file ends with a whole line. The redirect path is
 * shared across threads under a mutex. ScopedSettingsFile swaps that path for its own lifetime and
 * puts the earlier one back.
 */
#include "platform/core/settings.h"

#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QSettings>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariant>
#include <cstdio>
#include <limits>
#include <unistd.h>

namespace {

QMutex& RedirectMutex()
{
    // Function-local statics are initialised on first use, which C++ makes thread-safe.
    static QMutex mutex;
    return mutex;
}

QString& RedirectPath()
{
    static QString path;
    return path;
}

// Sub-keys are written as registry paths ("SearchDlg\\Sub"); QSettings nests
// groups with '/'.
QString GroupOf(const QString& section)
{
    QString group = section;
    // "SearchDlg\\Sub" becomes the group "SearchDlg/Sub".
    group.replace(u'\\', u'/');
    return group;
}

QString KeyOf(const QString& section, const QString& entry)
{
    // An empty section puts the entry at the top level of the file.
    return section.isEmpty() ? entry : GroupOf(section) + u'/' + entry;
}

// Whether the file ends with its last line whole: what QSettings writes
// always does, and a file a full disk cut short does not.
bool EndsWhole(const QByteArray& name, bool mayBeEmpty)
{
    QFile file(QFile::decodeName(name));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // An empty file counts as whole only when there were no keys to write.
    if (file.size() == 0)
        return mayBeEmpty;
    char last = 0;
    return file.seek(file.size() - 1) && file.getChar(&last) && last == '\n';
}

// QSettings writes through a QSaveFile, which can put a file cut short by a
// full disk in the old one's place and report no error. The old file is
// held under a second name until the new one is seen whole, and put back
// otherwise.
bool Committed(QSettings& s)
{
    const QByteArray name = QFile::encodeName(s.fileName());
    const QByteArray kept = name + ".kept";
    ::unlink(kept.constData());
    // The hard link keeps the old contents reachable after the save renames a new file over the
    // name. It fails if no file exists yet, and then nothing can be put back.
    const bool held = ::link(name.constData(), kept.constData()) == 0;
    s.sync();
    bool whole = s.status() == QSettings::NoError;
    // An empty key set is passed so that an empty file is accepted when nothing was to be written.
    if (whole && !EndsWhole(name, s.allKeys().isEmpty())) {
        whole = false;
        // The held old file goes back under the real name, and the write is reported as failed.
        if (held && ::rename(kept.constData(), name.constData()) == 0)
            return false;
    }
    // On success the extra name is dropped; the file keeps the new contents.
    if (held)
        ::unlink(kept.constData());
    return whole;
}

} // namespace

std::unique_ptr<QSettings> Settings::Open()
{
    // The redirect is read on every call, so RedirectToFile affects the next access.
    const QString redirect = RedirectedFile();
    if (!redirect.isEmpty())
        return std::make_unique<QSettings>(redirect, QSettings::IniFormat);
    return std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope,
                                       QString::fromLatin1(kOrganization), QString::fromLatin1(kApplication));
}

std::optional<QString> Settings::ReadString(const QString& section, const QString& entry)
{
    if (entry.isEmpty())
        return std::nullopt;
    const auto s = Open();
    const QVariant v = s->value(KeyOf(section, entry));
    if (!v.isValid())
        return std::nullopt;
    switch (v.typeId()) {
    case QMetaType::QByteArray:
        // A binary value is not a text, as a registry type mismatch.
        return std::nullopt;
    case QMetaType::QStringList:
        // An INI text with unquoted commas reads back as a list.
        return v.toStringList().join(QStringLiteral(", "));
    default:
        return v.toString();
    }
}

std::optional<int> Settings::ReadInt(const QString& section, const QString& entry)
{
    const auto text = ReadString(section, entry);
    if (!text)
        return std::nullopt;
    bool ok = false;
    // Whitespace around the number is dropped, so " 42 " reads as 42.
    const qint64 n = text->trimmed().toLongLong(&ok, 10);
    // The accepted range is -2147483648 to 4294967295. The text "4294967295" becomes 0xFFFFFFFF
    // and then the int -1, while "-1" passes through the same casts unchanged.
    if (!ok || n < std::numeric_limits<qint32>::min() || n > qint64(std::numeric_limits<quint32>::max()))
        return std::nullopt;
    return static_cast<int>(static_cast<quint32>(n));
}

QString Settings::GetProfileString(const QString& section, const QString& entry, const QString& defaultValue)
{
    return ReadString(section, entry).value_or(defaultValue);
}

int Settings::GetProfileInt(const QString& section, const QString& entry, int defaultValue)
{
    return ReadInt(section, entry).value_or(defaultValue);
}

bool Settings::GetProfileBinary(const QString& section, const QString& entry, QByteArray& data)
{
    data.clear();
    if (entry.isEmpty())
        return false;
    const auto s = Open();
    const QVariant v = s->value(KeyOf(section, entry));
    // A value stored as text does not count as binary.
    if (!v.isValid() || v.typeId() != QMetaType::QByteArray)
        return false;
    data = v.toByteArray();
    return true;
}

bool Settings::WriteProfileString(const QString& section, const QString& entry, const QString& value)
{
    if (entry.isEmpty())
        return false;
    const auto s = Open();
    s->setValue(KeyOf(section, entry), value);
    return Committed(*s);
}

bool Settings::WriteProfileInt(const QString& section, const QString& entry, int value)
{
    return WriteProfileString(section, entry, QString::number(value));
}

bool Settings::WriteProfileBinary(const QString& section, const QString& entry, const QByteArray& data)
{
    if (entry.isEmpty())
        return false;
    const auto s = Open();
    s->setValue(KeyOf(section, entry), data);
    return Committed(*s);
}

bool Settings::GetBool(const QString& section, const QString& entry, bool defaultValue)
{
    const auto text = ReadString(section, entry);
    if (!text)
        return defaultValue;
    const QString t = text->trimmed();
    if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        return true;
    if (t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
        return false;
    // "TRUE" reads as true, "2" reads through ReadInt as true, and "yes" falls back to
    // defaultValue. ReadInt opens the settings a second time.
    const auto n = ReadInt(section, entry);
    return n ? *n != 0 : defaultValue;
}

bool Settings::WriteBool(const QString& section, const QString& entry, bool value)
{
    return WriteProfileInt(section, entry, value ? 1 : 0);
}

bool Settings::HasEntry(const QString& section, const QString& entry)
{
    if (entry.isEmpty())
        return false;
    // contains only reads, so nothing is committed.
    return Open()->contains(KeyOf(section, entry));
}

bool Settings::DeleteEntry(const QString& section, const QString& entry)
{
    if (entry.isEmpty())
        return false;
    const auto s = Open();
    s->remove(KeyOf(section, entry));
    return Committed(*s);
}

bool Settings::DeleteSection(const QString& section)
{
    // The empty section is the program's whole key: never removed this way.
    if (section.isEmpty())
        return false;
    const auto s = Open();
    // Removing a group removes every key beneath it.
    s->remove(GroupOf(section));
    return Committed(*s);
}

bool Settings::KeyExists()
{
    const auto s = Open();
    // A file that exists but holds no keys still counts as a first run.
    return QFileInfo::exists(s->fileName()) && !s->allKeys().isEmpty();
}

QString Settings::FileName()
{
    return Open()->fileName();
}

void Settings::RedirectToFile(const QString& iniPath)
{
    QMutexLocker lock(&RedirectMutex());
    RedirectPath() = iniPath;
}

QString Settings::RedirectedFile()
{
    QMutexLocker lock(&RedirectMutex());
    return RedirectPath();
}

bool Settings::Sync()
{
    const auto s = Open();
    return Committed(*s);
}

// m_dir is declared before m_path and so is built first, which lets m_path take its name from the
// temporary folder. The earlier target is captured before the redirect replaces it.
ScopedSettingsFile::ScopedSettingsFile()
    : m_dir(std::make_unique<QTemporaryDir>()), m_path(m_dir->filePath(QStringLiteral("Marrowdale.ini"))),
      m_previous(Settings::RedirectedFile())
{
    Settings::RedirectToFile(m_path);
}

// No temporary folder is made here: m_dir stays null and the file at iniPath is left in place.
ScopedSettingsFile::ScopedSettingsFile(const QString& iniPath)
    : m_path(iniPath), m_previous(Settings::RedirectedFile())
{
    Settings::RedirectToFile(m_path);
}

ScopedSettingsFile::~ScopedSettingsFile()
{
    // An empty earlier target sends later access back to the default store.
    Settings::RedirectToFile(m_previous);
}
