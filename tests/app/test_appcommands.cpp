// The shell's commands as the menus run them: folders, the maker's pages,
// the guide, the update notice, the selection's searches and their enable
// rules, thumbnails, the trash can, and the rule that keeps the file's
// commands off while no collection file is open.
#include "app/helpguide.h"
#include "appcommands_fixture.h"
#include "collection/lists/mdlistview.h"
#include "collection/model/collection.h"
#include "collection/model/collectionmgr.h"
#include "data/file/collectionfile.h"
#include "res/commands.h"
#include "res/menus.h"

#include <QDir>
#include <QKeySequence>
#include <QRegularExpression>

namespace frametest {
namespace {

// The document's own hints: commands and their enable probes travel to the
// views as hints too and are left out.
class DocumentHints : public CView
{
public:
    // Keeps only the hints that carry no command-UI probe and whose number is below
    // kFirstCommandId. A command id sent as a hint, or an enable probe, never reaches the list.
    // The hints stay in arrival order, which lets the thumbnails test check which one came first.
    void OnUpdate(CView*, int lHint, const CHintObject& hint) override
    {
        if (!hint.GetCmdUI() && lHint < kFirstCommandId)
            hints.append(lHint);
    }
    // This is the boundary between document hints and command ids: a hint of 100 or more counts as
    // a command here and is dropped.
    static constexpr int kFirstCommandId = 100;
    QList<int> hints;
};

// The four folder settings point under a root that this test never creates. The isDir checks can
// therefore pass only if each command makes its folder before opening it.
TEST_F(CommandsTest, FolderCommandsOpenTheProgramsFoldersMakingMissingOnes)
{
    const QString root = home().documentsDir() + QStringLiteral("/elsewhere");
    theApp().Settings().SetImagesDirectory(root + QStringLiteral("/pictures"));
    theApp().Settings().SetReportsDirectory(root + QStringLiteral("/reports"));
    theApp().Settings().SetBackupDirectory(root + QStringLiteral("/backups"));
    theApp().Settings().SetExportsFolder(root + QStringLiteral("/exports"));
    const struct
    {
        int id;
        QString folder;
    } cases[] = {
        {cmd::ID_FILE_GOTO_DATA, QFileInfo(theApp().File().GetDatabasePath()).absolutePath()},
        {cmd::ID_FILE_MANAGE_BACKUPS, root + QStringLiteral("/backups")},
        {cmd::ID_FILE_GOTO_MY_IMAGES, root + QStringLiteral("/pictures")},
        {cmd::ID_FILE_GOTO_IMAGES, QDir::cleanPath(theApp().Settings().GetCatalogImagesFolder())},
        {cmd::ID_FILE_GOTO_EXPORTS, root + QStringLiteral("/exports")},
        {cmd::ID_FILE_GOTO_REPORTS, root + QStringLiteral("/reports")},
    };
    // Clearing opened on each pass makes the size check count only the opens of this case's
    // command. Streaming c.id into each failure names the command that failed.
    for (const auto& c : cases) {
        opened.clear();
        Trigger(c.id);
        ASSERT_EQ(opened.size(), 1) << c.id;
        // Both sides go through cleanPath, so a trailing slash or a doubled separator in either
        // path does not fail the comparison.
        EXPECT_EQ(QDir::cleanPath(opened[0].toLocalFile()), QDir::cleanPath(c.folder)) << c.id;
        EXPECT_TRUE(QFileInfo(c.folder).isDir()) << c.id;
    }
}

TEST_F(CommandsTest, HelpAndWebCommandsOpenTheGuidePagesAndTheMakersAddresses)
{
    // If the folder is empty, every page check below would be meaningless, so an ASSERT stops the
    // test here.
    ASSERT_FALSE(helpguide::GuideFolder().isEmpty()) << "the build puts the guide beside the program";
    const struct
    {
        int id;
        const char* page;
    } guide[] = {
        {cmd::ID_HELP_FINDER, "index.html"},
        {cmd::ID_GETTING_STARTED, "getting-started.html"},
        {cmd::ID_DESIGNER_MANUAL, "report-designer.html"},
    };
    for (const auto& c : guide) {
        opened.clear();
        Trigger(c.id);
        ASSERT_EQ(opened.size(), 1) << c.id;
        // A guide command must open a local file, named after its page, that exists on disk.
        EXPECT_TRUE(opened[0].isLocalFile());
        EXPECT_EQ(QFileInfo(opened[0].toLocalFile()).fileName(), QString::fromLatin1(c.page));
        EXPECT_TRUE(QFileInfo(opened[0].toLocalFile()).isFile());
    }
    // Shift+F1 has no menu entry: the frame runs it from its key.
    opened.clear();
    // OnCommand returns true only when the command ran. Context help opens the main window's own
    // page, not the contents page.
    EXPECT_TRUE(frame->OnCommand(cmd::ID_CONTEXT_HELP));
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(QFileInfo(opened[0].toLocalFile()).fileName(), QStringLiteral("main-window.html"));

    const struct
    {
        int id;
        weblinks::Site site;
    } web[] = {
        {cmd::ID_HOME_PAGE, weblinks::Site::ProductPage},
        {cmd::ID_SOCIAL_PAGE, weblinks::Site::SocialPage},
        {cmd::ID_FORUM, weblinks::Site::Forum},
        {cmd::ID_VIDEOS, weblinks::Site::Videos},
        {cmd::ID_PRINTED_MANUAL, weblinks::Site::PrintedManual},
        {cmd::ID_REVIEW, weblinks::Site::Review},
    };
    for (const auto& c : web) {
        opened.clear();
        Trigger(c.id);
        ASSERT_EQ(opened.size(), 1) << c.id;
        // Each web command must open exactly the address that SiteAddress gives for its site,
        // compared as a whole URL.
        EXPECT_EQ(opened[0], weblinks::SiteAddress(c.site)) << c.id;
    }
}

// This plain TEST needs no fixture: it reads only the static menu and accelerator tables.
TEST(MenuKeys, EveryLabelledKeyRunsTheCommandItLabels)
{
    // Searches Accelerators in order and returns the id of the first combination equal to keys, or
    // 0 when none matches. A labelled entry whose keys have no accelerator therefore fails the
    // comparison below.
    const auto commandOfKeys = [](const QKeySequence& keys) {
        for (const auto& [combination, id] : menus::Accelerators()) {
            if (QKeySequence(combination) == keys)
                return id;
        }
        return 0;
    };
    int labelled = 0;
    for (const menus::MenuEntry& entry : menus::MainMenu()) {
        // Entries with no text are skipped.
        if (!entry.text)
            continue;
        const QString text = QString::fromUtf8(entry.text);
        // This check runs on every entry that has text, before the tab filter, so unlabelled
        // entries are covered too.
        EXPECT_FALSE(text.contains(QStringLiteral("PDF format"))) << entry.id;
        // The key label follows a tab in the menu text. For example, "Open\tCtrl + O" yields "Ctrl
        // + O", and removing the spaces turns it into "Ctrl+O".
        const qsizetype tab = text.indexOf(u'\t');
        if (tab < 0)
            continue;
        ++labelled;
        QString keys = text.mid(tab + 1);
        keys.remove(u' ');
        // PortableText parses English key names whatever the locale. A label that cannot be parsed
        // gives an empty sequence, which the ASSERT catches.
        const QKeySequence sequence = QKeySequence::fromString(keys, QKeySequence::PortableText);
        ASSERT_FALSE(sequence.isEmpty()) << text.toStdString();
        EXPECT_EQ(commandOfKeys(sequence), entry.id) << text.toStdString();
    }
    // Requiring at least 9 labelled entries keeps the loop from passing with nothing to check if
    // the tab labels disappear.
    EXPECT_GE(labelled, 9);
    // Ctrl+D is the bar-code look-up's alone; Shift+F1 has no menu entry.
    EXPECT_EQ(commandOfKeys(QKeySequence(Qt::CTRL | Qt::Key_D)), cmd::ID_BARCODE_LOOKUP);
    EXPECT_EQ(commandOfKeys(QKeySequence(Qt::SHIFT | Qt::Key_F1)), cmd::ID_CONTEXT_HELP);
    // The flag is or-ed over all entries, so any entry with this id and exactly this text sets it.
    bool fileCards = false;
    for (const menus::MenuEntry& entry : menus::MainMenu())
        fileCards |= entry.id == cmd::ID_PRINT_FILE_CARDS &&
                     QString::fromUtf8(entry.text) == QStringLiteral("Output File Cards Using...");
    EXPECT_TRUE(fileCards);
}

TEST_F(CommandsTest, EveryGuidePageLinksOnlyToPagesThatExist)
{
    const QDir guide(helpguide::GuideFolder());
    // Group 1 takes the target up to a quote or '#', and group 2 takes an optional fragment. So
    // href="a.html#x" checks a.html. A link that is only a fragment has no group 1 and never
    // matches.
    static const QRegularExpression href(QStringLiteral("href=\"([^\"#]+)(#[^\"]*)?\""));
    for (const QString& name : guide.entryList({QStringLiteral("*.html")})) {
        QFile page(guide.filePath(name));
        ASSERT_TRUE(page.open(QIODevice::ReadOnly)) << name.toStdString();
        const QString html = QString::fromUtf8(page.readAll());
        for (auto it = href.globalMatch(html); it.hasNext();) {
            const QString target = it.next().captured(1);
            // QDir::exists with a relative name resolves it against the guide folder.
            EXPECT_TRUE(guide.exists(target)) << name.toStdString() << " -> " << target.toStdString();
        }
    }
    // Each listed topic's PagePath must name an existing file, whether or not any page links to
    // it.
    for (const helpguide::Topic topic :
         {helpguide::Topic::Contents, helpguide::Topic::Files, helpguide::Topic::Backup,
          helpguide::Topic::InternetBackup, helpguide::Topic::Preferences, helpguide::Topic::Columns})
        EXPECT_TRUE(QFileInfo(helpguide::PagePath(topic)).isFile()) << int(topic);
}

TEST_F(CommandsTest, CheckForUpdatesShowsTheVersionAndStartsNothing)
{
    // Scripts an OK answer to the one message that the update command shows.
    m_prompts.AnswerMessage(IDOK, QStringLiteral("tools/setup.sh"));
    Trigger(cmd::ID_CHECK_UPDATES);
    ASSERT_EQ(m_prompts.Questions().size(), 1);
    const QString text = m_prompts.Questions()[0].text;
    // The pattern is anchored at the start and needs digits, a dot and digits, then any non-space
    // characters, a period and a blank line. For example, "2.10.1." matches. capturedLength then
    // gives the offset where the fixed text begins.
    const QRegularExpressionMatch version =
        QRegularExpression(QStringLiteral("^This is Marrowdale \\d+\\.\\d+\\S*\\.\n\n")).match(text);
    ASSERT_TRUE(version.hasMatch()) << text.toStdString();
    EXPECT_EQ(text.mid(version.capturedLength()).toStdString(),
              "Marrowdale is built from its source by tools/setup.sh; no package of it exists. "
              "To bring in a newer version, get the newer source and run "
              "\"bash tools/setup.sh run\" again from the top of its checkout.");
    // Nothing was opened: the command only shows its message.
    EXPECT_TRUE(opened.isEmpty());
}

TEST_F(CommandsTest, SelectionSearchesNeedAListWithRows)
{
    const int ids[] = {cmd::ID_EBAY_CURRENT, cmd::ID_EBAY_COMPLETED, cmd::ID_EBAY_BOTH};
    // The empty collection lists no rows, so every selection search is greyed.
    ASSERT_NO_FATAL_FAILURE(ListCollection(kEmpty));
    for (const int id : ids)
        EXPECT_FALSE(Enabled(id)) << id;
    // A disabled command returns false from OnCommand, even when it is called directly.
    EXPECT_FALSE(frame->OnCommand(cmd::ID_MARKETPLACE));
    EXPECT_FALSE(frame->OnCommand(cmd::ID_VIEW_IN_BROWSER));
    ASSERT_NO_FATAL_FAILURE(ListCollection(kMine));
    for (const int id : ids)
        EXPECT_TRUE(Enabled(id)) << id;

    CMDListView* pList = frame->GetActiveListView();
    ASSERT_NE(pList, nullptr);
    // Selects row 0 so that the search has a note to search for.
    pList->SelectRow(0);
    opened.clear();
    Trigger(cmd::ID_EBAY_COMPLETED);
    ASSERT_EQ(opened.size(), 1);
    // The completed search goes to the auction site's host, with LH_Complete=1 in its query.
    EXPECT_EQ(opened[0].host(), weblinks::SiteAddress(weblinks::Site::AuctionMain).host());
    EXPECT_TRUE(opened[0].query().contains(QStringLiteral("LH_Complete=1")));
}

TEST_F(CommandsTest, CurrentAndCompletedAuctionsOpenOneAfterThePauseOnce)
{
    ASSERT_NO_FATAL_FAILURE(ListCollection(kMine));
    frame->GetActiveListView()->SelectRow(0);
    // Shortens the pause before the completed search so that the test can wait it out with Pump
    // below.
    commands->SetCompletedSearchDelay(50);
    opened.clear();
    // The first trigger opens the current search at once and starts the timer for the completed
    // search.
    Trigger(cmd::ID_EBAY_BOTH);
    ASSERT_EQ(opened.size(), 1);
    EXPECT_FALSE(opened[0].query().contains(QStringLiteral("LH_Complete")));
    EXPECT_TRUE(commands->GetCompletedSearchTimer().isActive());
    // A second request within the pause replaces the pending one.
    Trigger(cmd::ID_EBAY_BOTH);
    // The second trigger opens another current search at once, which makes the count 2. It
    // replaces the pending completed search instead of adding one, so after the pause the total is
    // 3, not 4.
    ASSERT_EQ(opened.size(), 2);
    Pump(300);
    ASSERT_EQ(opened.size(), 3);
    EXPECT_TRUE(opened[2].query().contains(QStringLiteral("LH_Complete=1")));
    // The timer fires once and then stops.
    EXPECT_FALSE(commands->GetCompletedSearchTimer().isActive());
}

TEST_F(CommandsTest, ViewInBrowserFollowsTheListKindRule)
{
    ASSERT_NO_FATAL_FAILURE(ListCollection(kMine));
    // Row 1 of the list is selected.
    frame->GetActiveListView()->SelectRow(1);
    opened.clear();
    EXPECT_TRUE(frame->OnCommand(cmd::ID_VIEW_IN_BROWSER));
    ASSERT_EQ(opened.size(), 1);
    EXPECT_TRUE(opened[0].isLocalFile());
    // The command opens a local file that exists on disk.
    EXPECT_TRUE(QFileInfo(opened[0].toLocalFile()).isFile());

    // A notes list without rows greys it: nothing runs.
    ASSERT_NO_FATAL_FAILURE(ListCollection(kEmpty));
    opened.clear();
    EXPECT_FALSE(frame->OnCommand(cmd::ID_VIEW_IN_BROWSER));
    EXPECT_TRUE(opened.isEmpty());
}

TEST_F(CommandsTest, WithoutACollectionFileOnlyTheCommandsThatNeedNoneStayOn)
{
    EXPECT_TRUE(Enabled(cmd::ID_FILE_BACKUP));
    EXPECT_TRUE(Enabled(cmd::ID_EMPTY_TRASH));
    // The document lets go of its recordsets before the collection file closes.
    doc->ReleaseRecordsets();
    theApp().File().CloseDatabase(true);
    // These commands need an open file, so all of them are greyed now.
    for (const int id : {cmd::ID_FILE_BACKUP, cmd::ID_EMPTY_TRASH, cmd::ID_FILE_NEW_COLLECTION,
                         cmd::ID_FILE_EXPORT, cmd::ID_COMPACT_DATABASE, cmd::ID_BACKUP_INTERNET})
        EXPECT_FALSE(Enabled(id)) << id;
    // These commands need no collection file, so they stay enabled.
    for (const int id : {cmd::ID_FILE_OPEN_MARROWDALE, cmd::ID_FILE_RESTORE, cmd::ID_RESTORE_INTERNET,
                         cmd::ID_PREFERENCES, cmd::ID_HELP_FINDER, cmd::ID_APP_ABOUT, cmd::ID_APP_EXIT})
        EXPECT_TRUE(Enabled(id)) << id;
    // A disabled command does not run from its key either.
    EXPECT_FALSE(frame->OnCommand(cmd::ID_EMPTY_TRASH));
}

TEST_F(CommandsTest, ShowThumbnailsClearsFlipsAndListsTheFolderAgain)
{
    ASSERT_NO_FATAL_FAILURE(ListCollection(kMine));
    // Added as a view, the recorder sees every hint sent to the views. It lives on the stack, so
    // it is removed before the test ends.
    DocumentHints recorder;
    doc->AddView(&recorder);
    const bool before = theApp().Settings().GetShowThumbnails();
    Trigger(cmd::ID_VIEW_THUMBNAILS);
    EXPECT_EQ(theApp().Settings().GetShowThumbnails(), !before);
    ASSERT_FALSE(recorder.hints.isEmpty());
    // The first hint must be kHintClear: the list is cleared before it is listed again.
    EXPECT_EQ(recorder.hints.first(), kHintClear);
    // Listed anew with its first row selected.
    EXPECT_EQ(frame->GetActiveListView()->GetSelectedRows(), QList<int>{0});
    // UpdateCommandUI runs the probes, so the action's check mark follows the new setting.
    frame->UpdateCommandUI();
    EXPECT_EQ(frame->FindAction(cmd::ID_VIEW_THUMBNAILS)->isChecked(), !before);
    doc->RemoveView(&recorder);
}

TEST_F(CommandsTest, EmptyTrashFromTheMenuDeletesTheTrashedNotes)
{
    // Answers Yes to the confirmation before the trash is emptied.
    m_prompts.AnswerMessage(IDYES, QStringLiteral("Delete the note in the 'Deleted Items' folder"));
    Trigger(cmd::ID_EMPTY_TRASH);
    // Only IDs 1 to 4 remain, in order: the rows of the trashed notes are gone from the table.
    EXPECT_EQ(testsupport::IntColumn(*Db(), QStringLiteral("SELECT [ID] FROM [My Collection] ORDER BY [ID]")),
              (QList<qint32>{1, 2, 3, 4}));
}

} // namespace
} // namespace frametest
