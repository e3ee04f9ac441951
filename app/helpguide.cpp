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

struct ContextEntry
{
    HelpContext context;
    const char* page;
};

constexpr ContextEntry kContextPages[] = {
    {HelpContext::NoteSheetAdd, "note-sheet.html#adding"},
    {HelpContext::NoteSheetEdit, "note-sheet.html#editing"},
    {HelpContext::QueryBuilder, "queries.html#query-builder"},
    {HelpContext::ListPrint, "printing.html#print-dialog"},
    {HelpContext::TypesManager, "catalog.html#types-manager"},
    {HelpContext::ApplyValues, "values.html#apply-values"},
    {HelpContext::MoveCopyNotes, "collections.html#move-copy"},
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

namespace {

QString PathOfPage(const QString& page)
{
    const QString folder = GuideFolder();
    if (folder.isEmpty())
        return {};
    // An anchor names a section of the page; the file is the part before it.
    return QDir(folder).filePath(page.section(u'#', 0, 0));
}

bool OpenPage(const QString& page)
{
    const QString path = PathOfPage(page);
    if (path.isEmpty()) {
        AfxMessageBox(
            QStringLiteral("The Marrowdale user guide is not installed. It was looked for in:\n\n%1")
                .arg(QDir::toNativeSeparators(Candidates().join(u'\n'))),
            MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    return weblinks::OpenLocalPath(path, page.section(u'#', 1));
}

} // namespace

QString PagePath(Topic topic)
{
    return PathOfPage(PageName(topic));
}

bool OpenTopic(Topic topic)
{
    return OpenPage(PageName(topic));
}

QString ContextPage(HelpContext context)
{
    for (const ContextEntry& entry : kContextPages) {
        if (entry.context == context)
            return QString::fromLatin1(entry.page);
    }
    return PageName(Topic::Contents);
}

bool OpenContext(HelpContext context)
{
    return OpenPage(ContextPage(context));
}

void InstallDialogHelp()
{
    SetHelpOpener(&OpenContext);
}

} // namespace helpguide
