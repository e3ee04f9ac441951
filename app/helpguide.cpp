/*
 * Maps help topics and dialog contexts to pages of the installed user guide and opens those pages.
 * PageName and ContextPage look the key up in a fixed table and fall back to the contents page.
 * GuideFolder picks the first candidate folder that holds index.html. OpenPage splits
 * page#section, locates the file and hands it to weblinks, going through a cached redirect page so
 * the section survives. InstallDialogHelp registers OpenContext as the dialogs' help opener.
 */
#include "app/helpguide.h"

#include "display/weblinks.h"
#include "platform/core/wholefile.h"
#include "platform/ui/prompt.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QUrl>

namespace helpguide {

namespace {

struct PageEntry
{
    Topic topic;
    // The file name is relative to the guide folder and may carry a #section.
    const char* file;
};

// The table is searched linearly, and a topic missing from it opens index.html. Topics may share a
// file with different sections, as Preferences and Columns do.
constexpr PageEntry kPages[] = {
    {Topic::Contents, "index.html"},
    {Topic::GettingStarted, "getting-started.html"},
    {Topic::MainWindow, "main-window.html"},
    {Topic::Files, "files.html"},
    {Topic::Backup, "backup.html"},
    {Topic::InternetBackup, "internet-backup.html"},
    {Topic::Preferences, "preferences.html#preferences"},
    {Topic::Columns, "preferences.html#columns"},
    {Topic::ReportDesigner, "report-designer.html"},
    {Topic::About, "index.html#about"},
};

struct ContextEntry
{
    HelpContext context;
    const char* page;
};

// Several contexts may share one page: ExportCollections and ExportTableName both lead to
// exports.html#collections. A context that is not listed falls back to the contents page.
constexpr ContextEntry kContextPages[] = {
    {HelpContext::NoteSheetAdd, "note-sheet.html#adding"},
    {HelpContext::NoteSheetEdit, "note-sheet.html#editing"},
    {HelpContext::QueryBuilder, "queries.html#query-builder"},
    {HelpContext::ListPrint, "printing.html#print-dialog"},
    {HelpContext::TypesManager, "catalog.html#types-manager"},
    {HelpContext::ApplyValues, "values.html#apply-values"},
    {HelpContext::MoveCopyNotes, "collections.html#move-copy"},
    {HelpContext::NoteSheetGeneral, "note-sheet.html#general"},
    {HelpContext::NoteSheetAdditionalInfo, "note-sheet.html#additional-info"},
    {HelpContext::NoteSheetPicture, "note-sheet.html#picture"},
    {HelpContext::NoteSheetNotebook, "note-sheet.html#notebook"},
    {HelpContext::NoteSheetAttachments, "note-sheet.html#attachments"},
    {HelpContext::AttachmentProperties, "note-sheet.html#attachment"},
    {HelpContext::NewCollection, "collections.html#new"},
    {HelpContext::CollectionProperties, "collections.html#collection-properties"},
    {HelpContext::FindNotes, "find.html#notes"},
    {HelpContext::FindCatalogue, "find.html#catalogue"},
    {HelpContext::BarCodeLookup, "find.html#barcode"},
    {HelpContext::QueryProperties, "queries.html#properties"},
    {HelpContext::NotebookItem, "note-sheet.html#notebook"},
    {HelpContext::PurchasesPeriod, "reports.html#purchases"},
    {HelpContext::ReferenceRecord, "view-by.html#lists"},
    {HelpContext::Totals, "collections.html#totals"},
    {HelpContext::OutputOptions, "reports.html#output-options"},
    {HelpContext::ExportCollections, "exports.html#collections"},
    {HelpContext::ExportTableName, "exports.html#collections"},
    {HelpContext::ExportHtml, "exports.html#html"},
    {HelpContext::ScannerSources, "pictures.html#scanner"},
    {HelpContext::ScannerWindow, "pictures.html#scanner"},
    {HelpContext::PictureFile, "pictures.html#open"},
    {HelpContext::BulkProperties, "collections.html#edit"},
    {HelpContext::PrintOptions, "reports.html#options"},
    {HelpContext::ReportChoice, "reports.html#using"},
    {HelpContext::PrintSetup, "printing.html#print-setup"},
    {HelpContext::FoundNotesPrintSetup, "printing.html#find-list"},
    {HelpContext::DesignerPageSetup, "report-designer.html#saving"},
    {HelpContext::DesignerLabelGrid, "report-designer.html#saving"},
    {HelpContext::DesignerSumVariables, "report-designer.html#saving"},
    {HelpContext::DesignerFormula, "report-designer.html#working"},
    {HelpContext::About, "index.html#about"},
    {HelpContext::ValueTable, "values.html#create"},
    {HelpContext::TypeSheet, "catalog.html#type-sheet"},
    {HelpContext::VarietySheet, "catalog.html#variety"},
    {HelpContext::OpenFile, "files.html#open"},
    {HelpContext::ImportFile, "files.html#import"},
    {HelpContext::Password, "getting-started.html#password"},
    {HelpContext::Preferences, "preferences.html#preferences"},
    {HelpContext::ReportDesigner, "report-designer.html#working"},
};

// The order matters. The folder beside the program's own folder wins over the folder fixed at
// build time, so an installation that was moved still finds its own guide.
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
        // A folder counts only when index.html in it is a file. cleanPath removes the ".." step,
        // so bin/../share/marrowdale/guide comes back as share/marrowdale/guide under the same
        // prefix.
        if (QFileInfo(QDir(folder).filePath(QStringLiteral("index.html"))).isFile())
            return QDir::cleanPath(folder);
    }
    return {};
}

namespace {

QString PathOfPage(const QString& page)
{
    const QString folder = GuideFolder();
    // An empty path is how PagePath's callers and OpenPage learn that the guide is not installed.
    if (folder.isEmpty())
        return {};
    // An anchor names a section of the page; the file is the part before it.
    return QDir(folder).filePath(page.section(u'#', 0, 0));
}

// A file address handed to the desktop loses its #section on many roads
// (xdg-open, a browser started with a file path): the section is reached
// through a small page of the program's cache that moves the browser on to
// it. Empty when that page cannot be written.
QString SectionRedirect(const QString& path, const QString& section)
{
    // Only letters, digits, '_' and '-' are accepted, so the section can go into a file name and
    // into the script as it stands. Any other section returns empty, and the caller opens the
    // plain path.
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_-]+$"));
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    if (cache.isEmpty() || !plain.match(section).hasMatch())
        return {};
    const QDir folder(QDir(cache).filePath(QStringLiteral("guide")));
    // mkpath creates the cache's guide folder and any missing parents, and also succeeds when the
    // folder already exists.
    if (!folder.mkpath(QStringLiteral(".")))
        return {};
    QUrl target = QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath());
    target.setFragment(section);
    const QString address = target.toString(QUrl::FullyEncoded);
    // The same address is used twice: HTML-escaped for the meta refresh and the link, and escaped
    // as a script string for location.replace.
    const QString html = address.toHtmlEscaped();
    QString script = address;
    // Backslashes are doubled first, so the backslashes added before quotes are not doubled again.
    // '<' becomes \x3c so the string cannot close the script element.
    script.replace(u'\\', QStringLiteral("\\\\"))
        .replace(u'"', QStringLiteral("\\\""))
        .replace(u'<', QStringLiteral("\\x3c"));
    const QString text = QStringLiteral("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\">\n"
                                        "<meta http-equiv=\"refresh\" content=\"0; url=%1\">\n"
                                        "<script>location.replace(\"%2\");</script>\n"
                                        "<title>Marrowdale Help</title></head>\n"
                                        "<body><p><a href=\"%1\">Marrowdale Help</a></p></body></html>\n")
                             .arg(html, script);
    // The file name joins the page's base name with the section. For example, preferences.html
    // with the section columns gives preferences-columns.html, so each section has its own file,
    // which is rewritten on every open.
    const QString file =
        folder.filePath(QFileInfo(path).completeBaseName() + u'-' + section + QStringLiteral(".html"));
    if (!wholefile::Write(file, text.toUtf8()))
        return {};
    return file;
}

bool OpenPage(const QString& page)
{
    const QString path = PathOfPage(page);
    if (path.isEmpty()) {
        // The message lists each candidate folder on its own line, in native separators.
        AfxMessageBox(
            QStringLiteral("The Marrowdale user guide is not installed. It was looked for in:\n\n%1")
                .arg(QDir::toNativeSeparators(Candidates().join(u'\n'))),
            MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    // This takes everything after the first '#', and is empty when the page has no anchor.
    const QString section = page.section(u'#', 1);
    if (!section.isEmpty()) {
        const QString redirect = SectionRedirect(path, section);
        if (!redirect.isEmpty())
            return weblinks::OpenLocalPath(redirect);
    }
    // This path is taken when the page has no section or the redirect page could not be written;
    // the section is then handed to the opener, which may drop it.
    return weblinks::OpenLocalPath(path, section);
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
    // An unlisted context resolves to PageName(Topic::Contents), which is index.html.
    return PageName(Topic::Contents);
}

bool OpenContext(HelpContext context)
{
    return OpenPage(ContextPage(context));
}

void InstallDialogHelp()
{
    // From here on, the dialogs' help requests all go through OpenContext, including the
    // not-installed message.
    SetHelpOpener(&OpenContext);
}

} // namespace helpguide
