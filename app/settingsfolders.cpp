// The program's own settings (folders, view switches, currency factor,
// backup interval and start counter): the shell reads them at start-up, the
// preferences and the backups write them through the settings (CAppSettings).
// Also the folder chooser.
//
// The values live in the program's key (the empty section). On a first run
// the key does not exist yet: the loaders then keep what the members hold,
// except that every folder still gets its default, so that no file is ever
// written relative to whatever the current folder happens to be.
#include "app/collectapp.h"
#include "app/shell.h"
#include "data/session/folders.h"
#include "platform/core/settings.h"
#include "platform/ui/prompt.h"

#include <QDir>
#include <QRegularExpression>
#include <optional>

namespace {

const QString kProgramKey; // the program's own key: the empty section

const QString kDataDirectory = QStringLiteral("DataDirectory");
const QString kImagesDirectory = QStringLiteral("ImagesDirectory");
const QString kReportsDirectory = QStringLiteral("ReportsDirectory");
const QString kBackupDirectory = QStringLiteral("BackupDirectory");
const QString kCurrencyConversion = QStringLiteral("CurrencyConversion");
const QString kShowThumbnails = QStringLiteral("ShowThumbnails");
const QString kUseWebcam = QStringLiteral("UseWebcam");
const QString kBackupInterval = QStringLiteral("BackupInterval");
// Holds the start counter, not anything about compaction.
const QString kStartCounter = QStringLiteral("CompactDatabase");

// Registry strings were read into 260 characters, terminator included.
constexpr int kMaxFolderText = 259;

bool KeyCanBeOpened()
{
    return Settings::KeyExists();
}

// A stored folder text; empty when missing, unreadable or longer than a
// folder value can be (such a text is not a folder the program wrote).
QString ReadFolder(const QString& entry)
{
    const std::optional<QString> text = Settings::ReadString(kProgramKey, entry);
    if (!text || text->size() > kMaxFolderText)
        return {};
    return *text;
}

// The folder, created when missing. A failure is silent: the file
// operations in it report their own errors later.
QString MadeFolder(const QString& folder)
{
    QDir().mkpath(folder);
    return folder;
}

// documents/Marrowdale/<name>/, created when missing.
QString DefaultFolder(const QString& name)
{
    return MadeFolder(GetProductFolderPath() + u'/' + name + u'/');
}

// A stored DWORD: nothing when missing or not a whole number.
std::optional<quint32> ReadDword(const QString& entry)
{
    const std::optional<int> n = Settings::ReadInt(kProgramKey, entry);
    if (!n)
        return std::nullopt;
    return static_cast<quint32>(*n);
}

bool WriteDword(const QString& entry, quint32 value)
{
    return Settings::WriteProfileInt(kProgramKey, entry, static_cast<int>(value));
}

// The decimal number the text starts with, as the C library's atof reads
// it (leading blanks skipped, trailing text ignored); 0 when there is none.
// The locale plays no part: the value is always written with a point.
double LeadingDecimal(const QString& text)
{
    static const QRegularExpression number(
        QStringLiteral("^\\s*([+-]?(?:\\d+\\.?\\d*|\\.\\d+)(?:[eE][+-]?\\d+)?)"));
    const QRegularExpressionMatch m = number.match(text);
    if (!m.hasMatch())
        return 0.0;
    bool ok = false;
    const double value = m.captured(1).toDouble(&ok);
    return ok ? value : 0.0;
}

} // namespace

bool CShell::LoadDataDirectory()
{
    const bool keyOpen = KeyCanBeOpened();
    const QString stored = keyOpen ? ReadFolder(kDataDirectory) : QString();
    m_app.Settings().UseDataDirectory(stored.isEmpty() ? DefaultInstallationFolder(InstallationPart::Data)
                                                       : stored);
    return keyOpen;
}

QString CShell::DataDirectoryToLoad() const
{
    const QString stored = KeyCanBeOpened() ? ReadFolder(kDataDirectory) : QString();
    return stored.isEmpty() ? InstallationFolder(GetProductFolderPath(), InstallationPart::Data) : stored;
}

bool CShell::LoadImagesDirectory()
{
    const bool keyOpen = KeyCanBeOpened();
    const QString stored = keyOpen ? ReadFolder(kImagesDirectory) : QString();
    // The layout by which an import looks for another installation's pictures.
    m_app.Settings().UseImagesDirectory(
        stored.isEmpty() ? MadeFolder(InstallationFolder(GetProductFolderPath(), InstallationPart::Pictures))
                         : stored);
    return keyOpen;
}

bool CShell::LoadReportsDirectory()
{
    const bool keyOpen = KeyCanBeOpened();
    const QString stored = keyOpen ? ReadFolder(kReportsDirectory) : QString();
    m_app.Settings().UseReportsDirectory(stored.isEmpty() ? DefaultFolder(QStringLiteral("Reports"))
                                                          : stored);
    return keyOpen;
}

bool CShell::LoadBackupDirectory()
{
    const bool keyOpen = KeyCanBeOpened();
    const QString stored = keyOpen ? ReadFolder(kBackupDirectory) : QString();
    m_app.Settings().UseBackupDirectory(stored.isEmpty() ? DefaultFolder(QStringLiteral("Backup")) : stored);
    return keyOpen;
}

void CShell::LoadViewSettings()
{
    if (!KeyCanBeOpened()) {
        // UseWebcam keeps its value on a first run.
        m_app.Settings().SetShowThumbnails(true);
        return;
    }
    const std::optional<quint32> thumbnails = ReadDword(kShowThumbnails);
    m_app.Settings().SetShowThumbnails(!thumbnails || *thumbnails != 0);
    // Kept as stored (5 stays 5 and is written back as 5).
    const std::optional<quint32> webcam = ReadDword(kUseWebcam);
    m_app.Settings().SetUseWebcam(webcam ? *webcam : 1u);
}

void CShell::SaveViewSettings()
{
    WriteDword(kShowThumbnails, m_app.Settings().GetShowThumbnails() ? 1u : 0u);
    WriteDword(kUseWebcam, m_app.Settings().GetUseWebcam());
}

void CShell::LoadCurrencyConversion()
{
    if (!KeyCanBeOpened())
        return;
    const std::optional<QString> text = Settings::ReadString(kProgramKey, kCurrencyConversion);
    if (!text)
        return;
    const double factor = LeadingDecimal(*text);
    m_app.Settings().SetCurrencyConversion(factor == 0.0 ? 1.0 : factor);
}

void CAppSettings::SaveCurrencyConversion()
{
    Settings::WriteProfileString(kProgramKey, kCurrencyConversion,
                                 QString::asprintf("%12.03f", m_dCurrencyConversion));
}

void CShell::LoadBackupInterval()
{
    m_app.Settings().UseBackupInterval(KeyCanBeOpened() ? ReadDword(kBackupInterval).value_or(0u) : 0u);
}

void CAppSettings::SetBackupInterval(quint32 starts)
{
    m_nBackupInterval = starts;
    WriteDword(kBackupInterval, starts);
    // The counter in memory keeps its value until the next start.
    ResetStartCounter();
}

void CShell::IncrementStartCounter()
{
    const quint32 counted = KeyCanBeOpened() ? ReadDword(kStartCounter).value_or(0u) : 0u;
    m_app.Settings().SetStartCounter(counted + 1);
    WriteDword(kStartCounter, counted + 1);
}

void CAppSettings::ResetStartCounter()
{
    WriteDword(kStartCounter, 0u);
}

bool CAppSettings::SetDataDirectory(const QString& folder)
{
    m_strDataDir = folder;
    return Settings::WriteProfileString(kProgramKey, kDataDirectory, folder);
}

bool CAppSettings::SetImagesDirectory(const QString& folder)
{
    m_strImagesDir = folder;
    return Settings::WriteProfileString(kProgramKey, kImagesDirectory, folder);
}

bool CAppSettings::SetReportsDirectory(const QString& folder)
{
    m_strReportsDir = folder;
    return Settings::WriteProfileString(kProgramKey, kReportsDirectory, folder);
}

bool CAppSettings::SetBackupDirectory(const QString& folder)
{
    m_strBackupDir = folder;
    return Settings::WriteProfileString(kProgramKey, kBackupDirectory, folder);
}

bool CShell::BrowseForFolder(QString& folder, const QString& title)
{
    // The picker keeps its own title; the caller's text is not shown.
    Q_UNUSED(title);
    const std::optional<QString> chosen = Prompts().ChooseFolder(QString(), folder, HelpContext::Preferences);
    if (!chosen || chosen->isEmpty())
        return false;
    folder = *chosen;
    return true;
}
