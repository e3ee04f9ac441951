// The Preferences sheet: its first page's options, folders, backup interval,
// currency rate and the Internet backup account; the Columns page's lists.
#include "app/backup/internetaccount.h"
#include "app/columnspage.h"
#include "app/preferences.h"
#include "appcommands_fixture.h"
#include "collection/columns/columninfo.h"
#include "collection/columns/headermgr.h"
#include "collection/columns/listkinds.h"
#include "collection/model/catalognodes.h"
#include "collection/model/collectionexport.h"
#include "collection/model/collectionmodels.h"
#include "data/file/collectionfile.h"
#include "data/session/appinterfaces.h"
#include "display/controls/draglists.h"
#include "platform/core/settings.h"
#include "platform/keyring/passwordstore.h"
#include "res/commands.h"
#include "screenshot.h"
#include "support/boundedchild.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <sys/stat.h>

namespace frametest {
namespace {

class FakeKeyring : public IKeyringBackend
{
public:
    // Answers NoKeyring before any lookup while unavailable, and NotFound for an unknown key,
    // leaving secret untouched in both cases; the service and error arguments are ignored.
    Result Read(const QString&, const QString& key, QString& secret, QString&) override
    {
        if (!available)
            return Result::NoKeyring;
        if (!entries.contains(key))
            return Result::NotFound;
        secret = entries.value(key);
        return Result::Ok;
    }
    // Refuses with NoKeyring while unavailable, so nothing is kept then; otherwise a second write
    // for the same key replaces the earlier secret.
    Result Write(const QString&, const QString& key, const QString& secret, QString&) override
    {
        if (!available)
            return Result::NoKeyring;
        entries.insert(key, secret);
        return Result::Ok;
    }
    // Succeeds whether or not the key exists, and whatever the availability flag says.
    Result Remove(const QString&, const QString& key, QString&) override
    {
        entries.remove(key);
        return Result::Ok;
    }
    // Set to false by a test to act as a machine without a desktop keyring.
    bool available = true;
    // Keyed by the account's keyring key; tests read it directly to see which password was stored.
    QHash<QString, QString> entries;
};

// Gives one fixed current table name, so the value-table list on the first page has a known entry
// to show.
class FakeTables : public IValueTables
{
public:
    QString GetCurrentTableName() const override { return QStringLiteral("MDVal~1100"); }
};

class PreferencesTest : public CommandsTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(CommandsTest::SetUp());
        // Static, so the factory outlives SetUp and stays valid for the model it builds across
        // every later test.
        static CHeaderMgrFactory columnModels;
        if (!CCollectionModels::Of(theApp().Context()).Columns())
            CCollectionModels::Of(theApp().Context()).SetColumnModelFactory(&columnModels);
        ASSERT_NE(CCollectionModels::Of(theApp().Context()).Columns(), nullptr);
        // Without this reset, columns applied by an earlier test's OK would carry over into the
        // next test.
        CCollectionModels::Of(theApp().Context()).Columns()->ResetToDefaults();
    }
    void TearDown() override
    {
        // Releases the sheet before the base fixture's own teardown runs.
        sheet.reset();
        CommandsTest::TearDown();
    }
    // Opens the sheet (shown, not modal) on its first page.
    CPreferencePage& Open()
    {
        // Assigning a new sheet destroys any sheet opened earlier in the same test, so a page
        // reference from Open is only good until the next Open; processEvents lets the shown sheet
        // finish laying out before widgets are read or clicked.
        sheet = std::make_unique<CTarnelSetupSheet>(CTarnelSetupSheet::kCaptionId, frame.get(), 0);
        sheet->show();
        QApplication::processEvents();
        return *sheet->GetPreferencePage();
    }
    std::optional<QString> Stored(const char* entry)
    {
        // An empty optional means the entry was never written, which lets tests tell an untouched
        // setting apart from one set to some value.
        return Settings::ReadString(QString(), QString::fromLatin1(entry));
    }
    QByteArray SettingsBytes()
    {
        // Sync flushes pending writes, so the bytes read include everything stored so far; an
        // unreadable file gives an empty array, which contains no secret.
        Settings::Sync();
        QFile file(home().settingsFile());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    FakeKeyring keyring;
    // Declared after keyring, so it is built once the fake exists and torn down before it; it
    // installs the fake as the keyring backend for the whole test.
    ScopedKeyringBackend keyringInstalled{keyring};
    std::unique_ptr<CTarnelSetupSheet> sheet;
};

TEST_F(PreferencesTest, ManualBackupsShowFifteenAndTypingANumberChoosesBackupEvery)
{
    // Interval zero means manual backups, so the page opens with the manual option checked and the
    // spin box still showing the default interval.
    theApp().Settings().SetBackupInterval(0);
    CPreferencePage& page = Open();
    EXPECT_EQ(sheet->windowTitle(), QStringLiteral("Marrowdale Setup"));
    EXPECT_TRUE(page.GetBackupManually()->isChecked());
    EXPECT_EQ(page.GetInterval()->value(), CPreferencePage::kDefaultInterval);
    EXPECT_GE(page.GetInterval()->minimum(), 1);
    // Changing the spin box alone is enough to move the radio choice to backing up every so many
    // times.
    page.GetInterval()->setValue(4);
    EXPECT_TRUE(page.GetBackupEvery()->isChecked());

    // OK stores the interval and starts the count anew.
    ASSERT_TRUE(Settings::WriteProfileInt(QString(), QStringLiteral("CompactDatabase"), 3));
    // CompactDatabase was set to 3 just before, so reading 0 afterwards shows that OK restarted
    // the count as well as storing interval 4.
    sheet->DoOK();
    EXPECT_EQ(theApp().Settings().GetBackupInterval(), 4u);
    EXPECT_EQ(Settings::ReadInt(QString(), QStringLiteral("BackupInterval")), 4);
    EXPECT_EQ(Settings::ReadInt(QString(), QStringLiteral("CompactDatabase")), 0);

    // Choosing manual again makes OK store interval zero instead of keeping 4.
    Open().GetBackupManually()->setChecked(true);
    sheet->DoOK();
    EXPECT_EQ(theApp().Settings().GetBackupInterval(), 0u);
}

TEST_F(PreferencesTest, ValueOptionFollowsTheStoredModeOrTheCurrentTable)
{
    FakeTables tables;
    theApp().Run().SetValueTables(&tables);
    // Each stored mode is paired with whether the automatic option should open checked; mode 0
    // behaves like the automatic mode.
    const struct
    {
        qint32 mode;
        bool automatic;
    } cases[] = {
        {0, true}, {CPreferencePage::kManualValues, false}, {CPreferencePage::kAutomaticValues, true}};
    // On opening, the table list is enabled in every case, even the manual one, and shows the
    // fake's current table.
    for (const auto& c : cases) {
        theApp().Settings().SetValueMode(c.mode);
        CPreferencePage& page = Open();
        EXPECT_EQ(page.GetAutomaticValues()->isChecked(), c.automatic) << c.mode;
        EXPECT_TRUE(page.GetValueTables()->isEnabled()) << c.mode;
        EXPECT_EQ(page.GetValueTables()->currentText(), QStringLiteral("MDVal~1100"));
    }
    // The manual option greys the list; OK stores the option's id.
    CPreferencePage& page = Open();
    page.GetManualValues()->setChecked(true);
    EXPECT_FALSE(page.GetValueTables()->isEnabled());
    sheet->DoOK();
    EXPECT_EQ(theApp().Settings().GetValueMode(), CPreferencePage::kManualValues);
    // Detaches the fake tables, which live only in this test's stack frame.
    theApp().Run().SetValueTables(nullptr);
}

TEST_F(PreferencesTest, ANewRateClearsTheViewsAndIsStoredButFolderChangesDoNot)
{
    HintRecorder recorder;
    // The recorder collects the update hints sent to views, which shows whether OK asked the views
    // to clear.
    doc->AddView(&recorder);
    const QString pictures = home().home() + QStringLiteral("/pictures");
    CPreferencePage& page = Open();
    page.GetImagesFolder()->setText(pictures);
    sheet->DoOK();
    EXPECT_EQ(theApp().Settings().GetImagesDirectory(), pictures);
    EXPECT_EQ(Stored("ImagesDirectory"), pictures);
    // A changed images folder is stored but sends no clear hint.
    EXPECT_FALSE(recorder.hints.contains(kHintClear));

    Open().GetRate()->setText(QStringLiteral("0.75"));
    sheet->DoOK();
    EXPECT_DOUBLE_EQ(theApp().Settings().GetCurrencyConversion(), 0.75);
    // The rate is stored as text with three decimals, right-aligned in twelve characters, so 0.75
    // becomes seven spaces followed by 0.750.
    EXPECT_EQ(Stored("CurrencyConversion"), QStringLiteral("       0.750"));
    EXPECT_TRUE(recorder.hints.contains(kHintClear));
    // Removed before the recorder goes out of scope.
    doc->RemoveView(&recorder);
}

TEST_F(PreferencesTest, ARateThatIsNoNumberKeepsTheSheetOpen)
{
    theApp().Settings().SetCurrencyConversion(1.0);
    CPreferencePage& page = Open();
    page.GetRate()->setText(QStringLiteral("one euro"));
    // The reply is queued before DoOK so the error message is answered instead of blocking; the
    // sheet then stays visible with result 0, and the rate stays at 1.0.
    m_prompts.AnswerMessage(IDOK, QStringLiteral("Please enter a number."));
    sheet->DoOK();
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_EQ(sheet->result(), 0);
    EXPECT_DOUBLE_EQ(theApp().Settings().GetCurrencyConversion(), 1.0);
}

TEST_F(PreferencesTest, FoldersChosenWithTheButtonsTakeEffectAtOnceButTheBackupFolderOnlyWithOk)
{
    const QString chosen = home().home() + QStringLiteral("/Chosen");
    QDir().mkpath(chosen);
    CPreferencePage& page = Open();
    // Each queued folder answers one picker; the data button stores DataDirectory at once, while
    // the backup button only fills its field.
    m_prompts.AnswerFolder(chosen);
    page.GetBrowseData()->click();
    EXPECT_EQ(page.GetDataFolder()->text(), chosen);
    EXPECT_EQ(Stored("DataDirectory"), chosen);
    m_prompts.AnswerFolder(chosen);
    page.GetBrowseBackup()->click();
    EXPECT_EQ(page.GetBackupFolder()->text(), chosen);
    // A cancelled picker keeps the folder.
    m_prompts.Cancel(PromptKind::Folder);
    page.GetBrowseReports()->click();
    EXPECT_NE(page.GetReportsFolder()->text(), chosen);
    // Rejecting keeps the data folder already stored but drops the backup folder, which only OK
    // would save.
    sheet->reject();
    EXPECT_EQ(theApp().Settings().GetDataDirectory(), chosen);
    EXPECT_NE(theApp().Settings().GetBackupDirectory(), chosen);
    EXPECT_NE(Stored("BackupDirectory"), chosen);
}

// A data folder whose QUILLDB.MDB is not a collection is not taken, chosen
// with the button or typed: one message each, the setting and the open file
// as they were, the file unchanged.
TEST_F(PreferencesTest, ADataFolderWhoseFileIsNoCollectionIsNotTaken)
{
    const QString folder = home().home() + QStringLiteral("/Exported");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString path = folder + QStringLiteral("/QUILLDB.MDB");
    // The export makes a real database file in the folder, yet the expected message says it lacks
    // the table an opened collection needs.
    CollectionExport choice;
    choice.path = path;
    choice.collections = {{kMine, QStringLiteral("Bob's Box")}};
    ASSERT_TRUE(ExportCollections({theSession().File(), *Db()}, choice, {}));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // These bytes are kept to prove at the end that refusing the file wrote nothing into it.
    const QByteArray before = file.readAll();
    file.close();
    const QString kept = theApp().Settings().GetDataDirectory();
    // Both the file path and the kept folder appear with native separators, matching how the
    // message shows paths.
    const QString expected =
        QDir::toNativeSeparators(path) +
        QStringLiteral(" is not a Marrowdale collection file that can be opened, so it was not "
                       "opened and nothing was written into it.\n\nIt has no table \"My "
                       "Collection\".\n\nThe data folder stays %1.")
            .arg(QDir::toNativeSeparators(kept));

    CPreferencePage& page = Open();
    m_prompts.AnswerFolder(folder);
    m_prompts.AnswerMessage(IDOK, QStringLiteral("is not a Marrowdale collection"));
    page.GetBrowseData()->click();
    // The folder picker is the first recorded prompt, so the refusal is at index 1; the refusal
    // after typing the folder comes at index 2.
    ASSERT_EQ(m_prompts.Questions().size(), 2);
    EXPECT_EQ(m_prompts.Questions()[1].text, expected);
    EXPECT_EQ(page.GetDataFolder()->text(), kept);
    EXPECT_EQ(theApp().Settings().GetDataDirectory(), kept);
    EXPECT_FALSE(Stored("DataDirectory").has_value());

    // Typed into the field, then OK.
    page.GetDataFolder()->setText(folder);
    m_prompts.AnswerMessage(IDOK, QStringLiteral("is not a Marrowdale collection"));
    // Typing the folder and pressing OK runs the same check, so the same refusal appears and
    // nothing is stored.
    sheet->DoOK();
    ASSERT_EQ(m_prompts.Questions().size(), 3);
    EXPECT_EQ(m_prompts.Questions()[2].text, expected);
    EXPECT_EQ(theApp().Settings().GetDataDirectory(), kept);
    EXPECT_FALSE(Stored("DataDirectory").has_value());
    // The database that was open before is still open.
    EXPECT_TRUE(theApp().File().GetDatabase() && theApp().File().GetDatabase()->IsOpen());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), before);
}

// A data folder holding a pipe, or a link to one, where the collection file
// should be is not taken: one message naming it, the setting as it was,
// and the check never waits on the pipe.
TEST_F(PreferencesTest, ADataFolderHoldingAPipeIsNotTaken)
{
    const QString pipe = home().home() + QStringLiteral("/pipe");
    // This pipe outside the test folders is what the link in the second folder points to.
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const QString piped = home().home() + QStringLiteral("/Piped");
    const QString linked = home().home() + QStringLiteral("/Linked");
    ASSERT_TRUE(QDir().mkpath(piped));
    ASSERT_TRUE(QDir().mkpath(linked));
    // One folder holds a pipe under the collection file's name, and the other holds a link to the
    // pipe made above.
    ASSERT_EQ(::mkfifo(QFile::encodeName(piped + QStringLiteral("/QUILLDB.MDB")).constData(), 0600), 0);
    ASSERT_TRUE(QFile::link(pipe, linked + QStringLiteral("/QUILLDB.MDB")));
    const QString kept = theApp().Settings().GetDataDirectory();
    for (const QString& folder : {piped, linked}) {
        SCOPED_TRACE(folder.toStdString());
        // The sheet is made here; the child only chooses the folder.
        CPreferencePage& page = Open();
        // RunBounded gives no value if the work did not finish within its limit; the lambda packs
        // the message texts and both checks into one byte string, since that is what comes back.
        const std::optional<QByteArray> answer = testsupport::RunBounded([&] {
            m_prompts.AnswerFolder(folder);
            m_prompts.AnswerMessage(IDOK, QStringLiteral("is not a Marrowdale collection"));
            page.GetBrowseData()->click();
            return (testsupport::MessageTexts(m_prompts).join(u'|') +
                    QStringLiteral("|kept=%1|stored=%2")
                        .arg(theApp().Settings().GetDataDirectory() == kept)
                        .arg(Stored("DataDirectory").has_value()))
                .toUtf8();
        });
        ASSERT_TRUE(answer.has_value()) << "the check waited on the pipe";
        // The two comparisons print as 1 and 0, so kept=1 means the setting is unchanged and
        // stored=0 means no entry was written.
        EXPECT_EQ(
            QString::fromUtf8(*answer),
            QDir::toNativeSeparators(folder + QStringLiteral("/QUILLDB.MDB")) +
                QStringLiteral(" is not a Marrowdale collection file that can be opened, so it was not "
                               "opened and nothing was written into it.\n\nIt is a device, a pipe or "
                               "another special file, not a plain file.\n\nThe data folder stays %1.|kept=1|"
                               "stored=0")
                    .arg(QDir::toNativeSeparators(kept)));
    }
}

TEST_F(PreferencesTest, ResetResizeableWindowsForgetsTheirPlaces)
{
    // Settings also gets a saved place, as a control: the reset clears only the three dialog
    // sections.
    for (const char* key : {"AddNoteDlg", "SearchDlg", "SearchDlgData", "Settings"})
        ASSERT_TRUE(Settings::WriteProfileBinary(QString::fromLatin1(key), QStringLiteral("WP"), "x"));
    Open().GetResetWindows()->click();
    for (const char* key : {"AddNoteDlg", "SearchDlg", "SearchDlgData"})
        EXPECT_FALSE(Settings::HasEntry(QString::fromLatin1(key), QStringLiteral("WP"))) << key;
    EXPECT_TRUE(Settings::HasEntry(QStringLiteral("Settings"), QStringLiteral("WP")));
}

TEST_F(PreferencesTest, TheAccountIsStoredAndItsPasswordGoesToTheKeyringOnly)
{
    const QString secret = QStringLiteral("Zebra-Hazelnut-42");
    CPreferencePage& page = Open();
    // TLS starts out required.
    EXPECT_TRUE(page.GetRequireTls()->isChecked());
    // Spaces around the server are trimmed before it is stored.
    page.GetServer()->setText(QStringLiteral(" backup.example.net:2121 "));
    page.GetUser()->setText(QStringLiteral("collector"));
    page.GetRemoteFolder()->setText(QStringLiteral("notes/backups"));
    page.GetPassword()->setText(secret);
    page.GetRequireTls()->setChecked(false);
    sheet->DoOK();

    const InternetBackupAccount account = InternetBackupAccount::Load();
    EXPECT_EQ(account.server, QStringLiteral("backup.example.net:2121"));
    EXPECT_EQ(account.user, QStringLiteral("collector"));
    EXPECT_EQ(account.folder, QStringLiteral("notes/backups"));
    EXPECT_FALSE(account.requireTls);
    EXPECT_EQ(keyring.entries.value(account.KeyringKey()), secret);
    // The password must appear nowhere in the raw settings file.
    EXPECT_FALSE(SettingsBytes().contains(secret.toUtf8()));

    // Opened again: the fields come back, the password field stays empty,
    // and leaving it empty keeps the stored password.
    CPreferencePage& again = Open();
    EXPECT_EQ(again.GetServer()->text(), QStringLiteral("backup.example.net:2121"));
    EXPECT_TRUE(again.GetPassword()->text().isEmpty());
    // OK with the password field empty leaves the keyring entry as it was.
    sheet->DoOK();
    EXPECT_EQ(keyring.entries.value(account.KeyringKey()), secret);
}

TEST_F(PreferencesTest, AnAccountTheTransferCouldNotUseIsRefused)
{
    // A port above 65535, a URL with a scheme and a name with a space are each refused as a host;
    // an empty user gets its own message.
    const struct
    {
        const char* server;
        const char* user;
        const char* message;
    } cases[] = {
        {"ftp.example.com:99999", "me", "as a host name or address"},
        {"ftp://ftp.example.com", "me", "as a host name or address"},
        {"two words", "me", "as a host name or address"},
        {"ftp.example.com", "", "Enter the user name"},
    };
    // Each case reopens the sheet; a refusal keeps the sheet visible and stores no server.
    for (const auto& c : cases) {
        CPreferencePage& page = Open();
        page.GetServer()->setText(QString::fromLatin1(c.server));
        page.GetUser()->setText(QString::fromLatin1(c.user));
        m_prompts.AnswerMessage(IDOK, QString::fromLatin1(c.message));
        sheet->DoOK();
        EXPECT_TRUE(sheet->isVisible()) << c.server;
        EXPECT_TRUE(InternetBackupAccount::Load().server.isEmpty()) << c.server;
    }
}

TEST_F(PreferencesTest, TheCertificateFileIsChosenWithItsButtonCheckedAndStored)
{
    const QString good = home().home() + QStringLiteral("/server.pem");
    const QString notes = home().home() + QStringLiteral("/notes.pem");
    // One file has certificate markers and one is plain text; the first is accepted and the second
    // refused as holding no certificate.
    for (const auto& [path, text] : {std::pair{good, QByteArray("-----BEGIN CERTIFICATE-----\nMIIB\n-----END "
                                                                "CERTIFICATE-----\n")},
                                     std::pair{notes, QByteArray("no certificate here\n")}}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }
    const QString fifo = home().home() + QStringLiteral("/pipe.pem");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString folder = home().home() + QStringLiteral("/folder.pem");
    ASSERT_TRUE(QDir().mkpath(folder));
    // Cases run in order, each compared with what the previous one left stored: a refusal keeps
    // that earlier file, while an accepted path, even an empty one, replaces it.
    const struct
    {
        QString file;
        const char* message; // the refusal; empty: stored
    } cases[] = {
        {good, ""},
        {notes, "holds no certificate"},
        {home().home() + QStringLiteral("/missing.pem"), "can't be read"},
        // Not opened at all: a pipe would never answer, a device never end.
        {fifo, "it is a device, a pipe or another special file, not a plain file"},
        {QStringLiteral("/dev/zero"), "it is a device, a pipe or another special file, not a plain file"},
        {folder, "it is a folder"},
        {QString(), ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        const QString before = InternetBackupAccount::Load().certificateFile;
        CPreferencePage& page = Open();
        page.GetServer()->setText(QStringLiteral("ftp.example.com"));
        page.GetUser()->setText(QStringLiteral("me"));
        // The empty case clears the field directly instead of going through the picker.
        if (c.file.isEmpty()) {
            page.GetCertificateFile()->clear();
        } else {
            m_prompts.AnswerOpenFile(c.file);
            page.GetBrowseCertificate()->click();
            EXPECT_EQ(page.GetCertificateFile()->text(), c.file);
        }
        // A non-empty message marks a case that is refused, whose reply must be queued before OK.
        if (*c.message)
            m_prompts.AnswerMessage(IDOK, QString::fromLatin1(c.message));
        sheet->DoOK();
        if (*c.message) {
            EXPECT_TRUE(sheet->isVisible());
        }
        EXPECT_EQ(InternetBackupAccount::Load().certificateFile, *c.message ? before : c.file);
    }
    // Shown again when the sheet opens.
    InternetBackupAccount account = InternetBackupAccount::Load();
    account.certificateFile = good;
    // Saved directly, without the sheet, to check that the page loads the file when it opens.
    ASSERT_TRUE(account.Save());
    EXPECT_EQ(Open().GetCertificateFile()->text(), good);
}

TEST_F(PreferencesTest, WithoutAKeyringThePasswordIsNotKeptAndTheUserIsTold)
{
    // With the keyring refusing, OK still stores the account and tells the user, and the password
    // is not written to the settings file either.
    keyring.available = false;
    CPreferencePage& page = Open();
    page.GetServer()->setText(QStringLiteral("ftp.example.com"));
    page.GetUser()->setText(QStringLiteral("me"));
    page.GetPassword()->setText(QStringLiteral("Secret-Walnut-7"));
    m_prompts.AnswerMessage(IDOK, QStringLiteral("No desktop keyring"));
    sheet->DoOK();
    EXPECT_EQ(InternetBackupAccount::Load().user, QStringLiteral("me"));
    EXPECT_FALSE(SettingsBytes().contains("Secret-Walnut-7"));
}

TEST_F(PreferencesTest, InternetBackupWithoutAnAccountOpensThePreferencesOnIt)
{
    // The no-account message is answered first; the command then opens the sheet modally.
    m_prompts.AnswerMessage(IDOK, QStringLiteral("No Internet backup account is set up"));
    bool sawSheet = false;
    // Pump lets focus settle before checking that the first page is active and the server field
    // has focus.
    OnNextModal([&](QWidget* modal) {
        auto* setup = qobject_cast<CTarnelSetupSheet*>(modal);
        ASSERT_NE(setup, nullptr);
        sawSheet = true;
        Pump(50);
        EXPECT_EQ(setup->GetActiveIndex(), 0);
        EXPECT_EQ(QApplication::focusWidget(), setup->GetPreferencePage()->GetServer());
    });
    Trigger(cmd::ID_BACKUP_INTERNET);
    EXPECT_TRUE(sawSheet);
}

TEST_F(PreferencesTest, PicturesOfTheSheetWithTheAccountGroupAndOfTheColumnsPage)
{
    CPreferencePage& page = Open();
    page.GetServer()->setText(QStringLiteral("backup.example.net"));
    page.GetUser()->setText(QStringLiteral("collector"));
    page.GetRemoteFolder()->setText(QStringLiteral("marrowdale"));
    QApplication::processEvents();
    // The whole group is inside the sheet, so the picture shows it.
    QWidget* group = page.GetAccountGroup();
    ASSERT_TRUE(group->isVisible());
    // The group's rectangle, mapped into sheet coordinates, must lie wholly inside the sheet so no
    // part is clipped from the picture.
    const QRect inSheet(group->mapTo(sheet.get(), QPoint(0, 0)), group->size());
    EXPECT_TRUE(sheet->rect().contains(inSheet));
    apptest::KeepScreenshot(*sheet, QStringLiteral("preferences.png"));
    sheet->SetActivePage(1);
    QApplication::processEvents();
    apptest::KeepScreenshot(*sheet, QStringLiteral("preferences-columns.png"));
}

// ------------------------------------------------------------ Columns page

class ColumnsTest : public PreferencesTest
{
protected:
    // Opens the sheet, then switches to the second page; the returned reference lasts until the
    // next Open.
    CFieldHdrsPage& OpenColumns()
    {
        Open();
        sheet->SetActivePage(1);
        QApplication::processEvents();
        return *sheet->GetColumnsPage();
    }
    // Returns the item texts in list order, for comparing whole lists.
    static QStringList Rows(const QListWidget& list)
    {
        QStringList rows;
        for (int i = 0; i < list.count(); ++i)
            rows << list.item(i)->text();
        return rows;
    }
};

TEST_F(ColumnsTest, TheCategoryFollowsTheFolderShown)
{
    // With a denomination as the current object, the page opens on that category.
    CDenomination denomination(QStringLiteral("$1"), 0);
    ASSERT_EQ(denomination.GetKind(), kKindDenomination);
    doc->SetCurrentObject(&denomination);
    CFieldHdrsPage& page = OpenColumns();
    EXPECT_EQ(page.GetCategories()->currentText(), QStringLiteral("Showing Denomination"));
    CHeaderMgr* pMgr = CCollectionModels::Of(theApp().Context()).Columns();
    // The shown list holds one row for each column the model has for that kind.
    ASSERT_EQ(page.GetShown()->count(), pMgr->GetColumnArray(kKindDenomination)->size());
    EXPECT_FALSE(page.GetAdd()->isEnabled());
    EXPECT_FALSE(page.GetDelete()->isEnabled());
    EXPECT_TRUE(page.GetReset()->isEnabled());
    doc->SetCurrentObject(nullptr);

    // The customers' category offers the contact columns.
    page.GetCategories()->setCurrentIndex(CFieldHdrsPage::CategoryOfKind(kKindAllCustomers));
    EXPECT_TRUE(Rows(*page.GetAvailable()).contains(QStringLiteral("Street Address")));
    EXPECT_FALSE(Rows(*page.GetAvailable()).contains(QStringLiteral("Denomination")));
}

TEST_F(ColumnsTest, AddDeleteAndMoveEditTheShownColumns)
{
    CFieldHdrsPage& page = OpenColumns();
    ASSERT_EQ(page.GetCategories()->currentText(), QStringLiteral("Showing Collection"));
    COVWDragListBox& shown = *page.GetShown();
    const QStringList before = Rows(shown);
    ASSERT_GE(before.size(), 3);

    // A column already shown is only selected.
    page.GetAvailable()->clearSelection();
    // Adding a title that is already shown leaves the list unchanged and makes that column's row,
    // here row 1, current.
    page.GetAvailable()->findItems(before[1], Qt::MatchExactly).first()->setSelected(true);
    page.OnAdd();
    EXPECT_EQ(Rows(shown), before);
    EXPECT_EQ(shown.currentRow(), 1);

    // Two new columns go before the selected row.
    QStringList fresh;
    // Collects the first two available titles that are not yet shown.
    for (int i = 0; i < page.GetAvailable()->count() && fresh.size() < 2; ++i) {
        if (!before.contains(page.GetAvailable()->item(i)->text()))
            fresh << page.GetAvailable()->item(i)->text();
    }
    ASSERT_EQ(fresh.size(), 2);
    page.GetAvailable()->clearSelection();
    for (const QString& title : fresh)
        page.GetAvailable()->findItems(title, Qt::MatchExactly).first()->setSelected(true);
    shown.setCurrentRow(1);
    page.OnAdd();
    // With row 1 current, adding two titles puts them at rows 1 and 2 in reverse selection order:
    // fresh[1], then fresh[0].
    EXPECT_EQ(Rows(shown).mid(1, 2), (QStringList{fresh[1], fresh[0]}));
    EXPECT_EQ(Rows(shown).size(), before.size() + 2);

    // Deleting the last row selects the new last one; Move Up and Down.
    shown.setCurrentRow(shown.count() - 1);
    // After the last row is deleted, the new last row is current, so Move Down is disabled and
    // Move Up enabled.
    page.OnDelete();
    EXPECT_EQ(shown.currentRow(), shown.count() - 1);
    EXPECT_FALSE(page.GetMoveDown()->isEnabled());
    EXPECT_TRUE(page.GetMoveUp()->isEnabled());
    shown.setCurrentRow(0);
    EXPECT_FALSE(page.GetMoveUp()->isEnabled());
    const QString first = Rows(shown)[0];
    page.OnMoveDown();
    EXPECT_EQ(Rows(shown)[1], first);
    EXPECT_EQ(shown.currentRow(), 1);
    page.OnMoveUp();
    EXPECT_EQ(Rows(shown)[0], first);

    // OK applies the list to the column model and writes it.
    const QStringList edited = Rows(shown);
    // OK rewrites the model's collection columns in the edited order and creates the headers file.
    sheet->DoOK();
    QStringList applied;
    for (const CColumnInfo* column :
         *CCollectionModels::Of(theApp().Context()).Columns()->GetColumnArray(kKindCollection))
        applied << column->GetTitle();
    EXPECT_EQ(applied, edited);
    EXPECT_TRUE(QFileInfo::exists(CHeaderMgr::HeadersFilePath()));
}

TEST_F(ColumnsTest, DeletingTheOnlyRowGreysTheButtons)
{
    CFieldHdrsPage& page = OpenColumns();
    COVWDragListBox& shown = *page.GetShown();
    // Deletes from the top until one row is left, then deletes that one; with the list empty, all
    // three buttons are disabled.
    while (shown.count() > 1) {
        shown.setCurrentRow(0);
        page.OnDelete();
    }
    shown.setCurrentRow(0);
    page.OnDelete();
    EXPECT_EQ(shown.count(), 0);
    EXPECT_FALSE(page.GetMoveUp()->isEnabled());
    EXPECT_FALSE(page.GetMoveDown()->isEnabled());
    EXPECT_FALSE(page.GetDelete()->isEnabled());
}

TEST_F(ColumnsTest, OkWithoutTheColumnsPageLeavesTheColumnModelAlone)
{
    // Titles read before the sheet opens, to compare with those read after OK.
    const QStringList before = [] {
        QStringList titles;
        for (const CColumnInfo* column :
             *CCollectionModels::Of(theApp().Context()).Columns()->GetColumnArray(kKindCollection))
            titles << column->GetTitle();
        return titles;
    }();
    Open();
    sheet->DoOK();
    // OK without visiting the Columns page writes no headers file and leaves the model as it was.
    EXPECT_FALSE(QFileInfo::exists(CHeaderMgr::HeadersFilePath()));
    QStringList after;
    for (const CColumnInfo* column :
         *CCollectionModels::Of(theApp().Context()).Columns()->GetColumnArray(kKindCollection))
        after << column->GetTitle();
    EXPECT_EQ(after, before);
}

} // namespace
} // namespace frametest
