#include "app/helpguide.h"

#include "data/weblinks.h"
#include "platform/ui/prompt.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace helpguide {

namespace {

struct PageEntry
{
    Topic topic;
    const char* file;
};

constexpr PageEntry kPages[] = {
    {Topic::Contents, "index.html"},
    {Topic::GettingStarted, "getting-started.html"},
    {Topic::MainWindow, "main-window.html"},
    {Topic::Files, "files.html"},
    {Topic::Backup, "backup.html"},
    {Topic::InternetBackup, "internet-backup.html"},
    {Topic::Preferences, "preferences.html"},
    {Topic::Columns, "preferences.html#columns"},
    {Topic::ReportDesigner, "report-designer.html"},
    {Topic::About, "index.html#about"},
};

QStringList Candidates()
{
    return {
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../share/marrowdale/guide")),
        QStringLiteral(MARROWDALE_GUIDE_DIR)};
}

} // namespace

QString PageName(Topic topic)
{
    for (const PageEntry& entry : kPages) {
        if (entry.topic == topic)
            return QString::fromLatin1(entry.file);
    }
    return QStringLiteral("index.html");
}

QString GuideFolder()
{
    for (const QString& folder : Candidates()) {
        if (QFileInfo(QDir(folder).filePath(QStringLiteral("index.html"))).isFile())
            return QDir::cleanPath(folder);
    }
    return {};
}

QString PagePath(Topic topic)
{
    const QString folder = GuideFolder();
    if (folder.isEmpty())
        return {};
    // An anchor names a section of the page; the file is the part before it.
    const QString page = PageName(topic).section(u'#', 0, 0);
    return QDir(folder).filePath(page);
}

bool OpenTopic(Topic topic)
{
    const QString path = PagePath(topic);
    if (path.isEmpty()) {
        AfxMessageBox(
            QStringLiteral("The Marrowdale user guide is not installed. It was looked for in:\n\n%1")
                .arg(QDir::toNativeSeparators(Candidates().join(u'\n'))),
            MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    return weblinks::OpenLocalPath(path, PageName(topic).section(u'#', 1));
}

} // namespace helpguide
