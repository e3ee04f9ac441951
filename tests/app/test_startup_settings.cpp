// The program's settings: the shell's folder loaders and the setters with their
// defaults, the view switches, the currency factor, the backup interval and
// the start counter.
#include "app/collectapp.h"
#include "app/shell.h"
#include "platform/core/settings.h"
#include "platform/ui/scriptedprompts.h"
#include "support/testdb.h"

#include <QDir>
#include <QFileInfo>
#include <functional>
#include <gtest/gtest.h>
#include <optional>

namespace {

using testsupport::TempHome;

// Any value in the program's key makes the key exist (a run has written it).
void MakeKeyExist()
{
    // Writes a value under the "Settings" section; being a gtest ASSERT inside a void helper, a
    // failure here ends only this helper, not the calling test.
    ASSERT_TRUE(Settings::WriteProfileString(QStringLiteral("Settings"), QStringLiteral("FolderWidth"),
                                             QStringLiteral("200")));
}

// Every entry these helpers read or write lives in the section named by an empty QString; an
// absent entry comes back as std::nullopt.
std::optional<QString> Stored(const char* entry)
{
    return Settings::ReadString(QString(), QString::fromLatin1(entry));
}

void Store(const char* entry, const QString& value)
{
    ASSERT_TRUE(Settings::WriteProfileString(QString(), QString::fromLatin1(entry), value));
}

// One row per folder setting: its entry name, the sub-folder it defaults to under
// Documents/Marrowdale, a loader run through a fresh CShell, and the CAppSettings setter and
// getter of that same folder.
struct FolderCase
{
    const char* entry;
    const char* defaultSub;
    std::function<bool(CCollectApp&)> load;
    std::function<bool(CAppSettings&, const QString&)> set;
    std::function<QString(const CAppSettings&)> get;
};

const QList<FolderCase>& FolderCases()
{
    // Built once on first call; the member-function pointers convert to the std::function fields,
    // so `c.set(settings, text)` calls `settings.SetXxx(text)`.
    static const QList<FolderCase> cases{
        {"DataDirectory", "Data", [](CCollectApp& app) { return CShell(app).LoadDataDirectory(); },
         &CAppSettings::SetDataDirectory, &CAppSettings::GetDataDirectory},
        {"ImagesDirectory", "NoteImages", [](CCollectApp& app) { return CShell(app).LoadImagesDirectory(); },
         &CAppSettings::SetImagesDirectory, &CAppSettings::GetImagesDirectory},
        {"ReportsDirectory", "Reports", [](CCollectApp& app) { return CShell(app).LoadReportsDirectory(); },
         &CAppSettings::SetReportsDirectory, &CAppSettings::GetReportsDirectory},
        {"BackupDirectory", "Backup", [](CCollectApp& app) { return CShell(app).LoadBackupDirectory(); },
         &CAppSettings::SetBackupDirectory, &CAppSettings::GetBackupDirectory},
    };
    return cases;
}

class StartupSettings : public TempHome
{
protected:
    // For example, sub "Data" gives `<documents>/Marrowdale/Data/`, ending in a separator, which
    // is the exact text the loaders are expected to produce.
    QString Default(const char* sub) const
    {
        return m_docs + QStringLiteral("/Marrowdale/") + QString::fromLatin1(sub) + u'/';
    }
    void SetUp() override
    {
        TempHome::SetUp();
        m_docs = home().documentsDir();
    }
    QString m_docs;
};

// A stored path under home/Elsewhere is taken as it is: the getter returns it unchanged, and
// neither it nor the default folder is made on disk.
TEST_F(StartupSettings, StoredFolderIsUsedUnchangedAndNotCreated)
{
    MakeKeyExist();
    for (const FolderCase& c : FolderCases()) {
        SCOPED_TRACE(c.entry);
        const QString stored = home().home() + QStringLiteral("/Elsewhere/") + QString::fromLatin1(c.entry);
        Store(c.entry, stored);
        CCollectApp app;
        EXPECT_TRUE(c.load(app));
        EXPECT_EQ(c.get(app.Settings()), stored);
        EXPECT_FALSE(QFileInfo::exists(stored));
        EXPECT_FALSE(QFileInfo::exists(Default(c.defaultSub)));
    }
}

// Three setups times four folders give twelve loads, each from a clean state so the default folder
// must be made again every time.
TEST_F(StartupSettings, EmptyOrMissingFolderTakesTheCreatedDefault)
{
    // Empty text, a missing value, and a first run without any key.
    enum Setup { EmptyText, MissingValue, NoKey };
    for (const Setup setup : {EmptyText, MissingValue, NoKey}) {
        for (const FolderCase& c : FolderCases()) {
            SCOPED_TRACE(testing::Message() << c.entry << " setup " << int(setup));
            // Removing the Marrowdale tree first is what lets the isDir check below prove this
            // load made the folder.
            QDir(m_docs + QStringLiteral("/Marrowdale")).removeRecursively();
            Settings::DeleteEntry(QString(), QString::fromLatin1(c.entry));
            if (setup == EmptyText)
                Store(c.entry, QString());
            if (setup != NoKey)
                MakeKeyExist();
            else
                ASSERT_TRUE(QFile::remove(home().settingsFile()) ||
                            !QFileInfo::exists(home().settingsFile()));

            CCollectApp app;
            // The loader reports false only when no key exists at all, yet it still sets and makes
            // the default folder.
            EXPECT_EQ(c.load(app), setup != NoKey);
            // One separator after the documents folder, one at the end.
            EXPECT_EQ(c.get(app.Settings()), Default(c.defaultSub));
            EXPECT_TRUE(QFileInfo(Default(c.defaultSub)).isDir());
            // Loading writes nothing back.
            EXPECT_EQ(Stored(c.entry).value_or(QString()), QString());
        }
    }
}

TEST_F(StartupSettings, OverlongFolderTextIsNotTakenAsAFolder)
{
    MakeKeyExist();
    // The text is 302 characters long; the loader still returns true but falls back to the default
    // folder.
    Store("ImagesDirectory", QStringLiteral("/x") + QString(300, u'a'));
    CCollectApp app;
    EXPECT_TRUE(CShell(app).LoadImagesDirectory());
    EXPECT_EQ(app.Settings().GetImagesDirectory(), Default("NoteImages"));
}

TEST_F(StartupSettings, FolderSettersReplaceTheMemberAndStoreTheText)
{
    for (const FolderCase& c : FolderCases()) {
        SCOPED_TRACE(c.entry);
        const QString folder = home().home() + QStringLiteral("/Chosen ") + QString::fromLatin1(c.entry);
        CCollectApp app;
        // The setter returns true, sets the member and stores the text; a second CCollectApp then
        // loads the same text, showing it persists across runs.
        EXPECT_TRUE(c.set(app.Settings(), folder));
        EXPECT_EQ(c.get(app.Settings()), folder);
        EXPECT_EQ(Stored(c.entry), folder);

        // The next run reads it back unchanged.
        CCollectApp next;
        EXPECT_TRUE(c.load(next));
        EXPECT_EQ(c.get(next.Settings()), folder);
    }
}

TEST_F(StartupSettings, ViewSwitchesLoadAsStoredAndSaveBack)
{
    // Stored texts (nullopt means no entry), the values expected after loading, and the texts
    // expected after saving again.
    struct Case
    {
        std::optional<QString> thumbnails;
        std::optional<QString> webcam;
        bool expectThumbnails;
        quint32 expectWebcam;
        const char* savedThumbnails;
        const char* savedWebcam;
    };
    // Thumbnails are saved back as "1" or "0" whatever was stored ("5" becomes "1"), while the
    // webcam value keeps its number, and anything unreadable or missing loads as 1.
    const Case cases[] = {
        {QStringLiteral("5"), QStringLiteral("5"), true, 5u, "1", "5"},
        {QStringLiteral("0"), QStringLiteral("0"), false, 0u, "0", "0"},
        {QStringLiteral("1"), QStringLiteral("2"), true, 2u, "1", "2"},
        // Unreadable and missing values both count as switched on.
        {QStringLiteral("yes"), QStringLiteral("on"), true, 1u, "1", "1"},
        {std::nullopt, std::nullopt, true, 1u, "1", "1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.thumbnails.value_or("-").toStdString() << "/"
                                        << c.webcam.value_or("-").toStdString());
        Settings::DeleteEntry(QString(), QStringLiteral("ShowThumbnails"));
        Settings::DeleteEntry(QString(), QStringLiteral("UseWebcam"));
        MakeKeyExist();
        if (c.thumbnails)
            Store("ShowThumbnails", *c.thumbnails);
        if (c.webcam)
            Store("UseWebcam", *c.webcam);

        CCollectApp app;
        // Presetting the opposite switch and 77 makes every case prove the load overwrote both
        // members.
        app.Settings().SetShowThumbnails(!c.expectThumbnails);
        app.Settings().SetUseWebcam(77u);
        CShell(app).LoadViewSettings();
        EXPECT_EQ(app.Settings().GetShowThumbnails(), c.expectThumbnails);
        EXPECT_EQ(app.Settings().GetUseWebcam(), c.expectWebcam);

        CShell(app).SaveViewSettings();
        EXPECT_EQ(Stored("ShowThumbnails"), QString::fromLatin1(c.savedThumbnails));
        EXPECT_EQ(Stored("UseWebcam"), QString::fromLatin1(c.savedWebcam));
    }
}

// With no key at all, thumbnails are switched on, the preset webcam value 0 survives, and loading
// creates no key.
TEST_F(StartupSettings, FirstRunShowsThumbnailsAndKeepsTheWebcamSwitch)
{
    CCollectApp app;
    app.Settings().SetShowThumbnails(false);
    app.Settings().SetUseWebcam(0u);
    CShell(app).LoadViewSettings();
    EXPECT_TRUE(app.Settings().GetShowThumbnails());
    EXPECT_EQ(app.Settings().GetUseWebcam(), 0u);
    // Loading the view settings on a first run writes nothing, so the key still does not exist.
    EXPECT_FALSE(Settings::KeyExists());
}

// The factor is read from the leading number of the text; zero or no number gives 1.0, while a
// negative value is kept as read.
TEST_F(StartupSettings, CurrencyFactorReadsTheLeadingNumberAndNeverZero)
{
    MakeKeyExist();
    const struct
    {
        const char* stored;
        double expected;
    } cases[] = {
        {"0.75", 0.75}, {"       1.000", 1.0}, {"  2.500", 2.5}, {"1.5 per unit", 1.5},
        {"0", 1.0},     {"0.000", 1.0},        {"letters", 1.0}, {"", 1.0},
        {"-0.5", -0.5}, {".25", 0.25},         {"3e2", 300.0},   {"1,25", 1.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        Store("CurrencyConversion", QString::fromLatin1(c.stored));
        CCollectApp app;
        // Presetting 9.0 shows every case replaced the factor rather than leaving it alone.
        app.Settings().SetCurrencyConversion(9.0);
        CShell(app).LoadCurrencyConversion();
        EXPECT_DOUBLE_EQ(app.Settings().GetCurrencyConversion(), c.expected);
    }
}

// Without any key the factor in memory (2.0) is kept; once the key exists but holds no value, the
// factor becomes 1.0.
TEST_F(StartupSettings, CurrencyFactorMissingKeepsTheFactorInMemory)
{
    CCollectApp firstRun;
    firstRun.Settings().SetCurrencyConversion(2.0);
    CShell(firstRun).LoadCurrencyConversion();
    EXPECT_DOUBLE_EQ(firstRun.Settings().GetCurrencyConversion(), 2.0);

    MakeKeyExist();
    CCollectApp noValue;
    CShell(noValue).LoadCurrencyConversion();
    EXPECT_DOUBLE_EQ(noValue.Settings().GetCurrencyConversion(), 1.0);
}

TEST_F(StartupSettings, CurrencyFactorIsSavedRightAlignedWithThreeDecimals)
{
    // Twelve characters, right-aligned, rounded to three decimals: 1234.5678 becomes "
    // 1234.568", four blanks and eight characters.
    const struct
    {
        double factor;
        const char* text;
    } cases[] = {
        {1.0, "       1.000"},
        {0.75, "       0.750"},
        {1234.5678, "    1234.568"},
        {-2.0, "      -2.000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        CCollectApp app;
        app.Settings().SetCurrencyConversion(c.factor);
        app.Settings().SaveCurrencyConversion();
        EXPECT_EQ(Stored("CurrencyConversion"), QString::fromLatin1(c.text));

        // And the blanks survive the round trip.
        CCollectApp next;
        CShell(next).LoadCurrencyConversion();
        // The tolerance of 0.0005 covers the rounding to three decimals, and leading blanks must
        // not stop the read.
        EXPECT_NEAR(next.Settings().GetCurrencyConversion(), c.factor, 0.0005);
    }
}

// The counter becomes the stored value plus one; a missing or unreadable value counts as 0, giving
// 1, and the new value is written back.
TEST_F(StartupSettings, StartCounterCountsFromTheStoredValue)
{
    const struct
    {
        std::optional<QString> stored;
        quint32 expected;
    } cases[] = {
        {QStringLiteral("4"), 5u}, {std::nullopt, 1u},           {QStringLiteral("garbage"), 1u},
        {QStringLiteral("0"), 1u}, {QStringLiteral("99"), 100u},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored.value_or("-").toStdString());
        Settings::DeleteEntry(QString(), QStringLiteral("CompactDatabase"));
        MakeKeyExist();
        if (c.stored)
            Store("CompactDatabase", *c.stored);
        CCollectApp app;
        CShell(app).IncrementStartCounter();
        EXPECT_EQ(app.Settings().GetStartCounter(), c.expected);
        EXPECT_EQ(Stored("CompactDatabase"), QString::number(c.expected));
    }
}

// The key is made once, before the loop; an unreadable or missing interval loads as 0.
TEST_F(StartupSettings, BackupIntervalLoadsZeroWhenUnreadable)
{
    MakeKeyExist();
    const struct
    {
        std::optional<QString> stored;
        quint32 expected;
    } cases[] = {
        {QStringLiteral("5"), 5u},
        {QStringLiteral("0"), 0u},
        {QStringLiteral("weekly"), 0u},
        {std::nullopt, 0u},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored.value_or("-").toStdString());
        Settings::DeleteEntry(QString(), QStringLiteral("BackupInterval"));
        if (c.stored)
            Store("BackupInterval", *c.stored);
        CCollectApp app;
        CShell(app).LoadBackupInterval();
        EXPECT_EQ(app.Settings().GetBackupInterval(), c.expected);
    }
}

// Setting a new interval stores it and writes "0" for the stored start counter, but leaves the
// counter in memory at 8.
TEST_F(StartupSettings, NewBackupIntervalResetsTheStoredCounterOnly)
{
    MakeKeyExist();
    Store("CompactDatabase", QStringLiteral("7"));
    CCollectApp app;
    CShell(app).IncrementStartCounter();
    ASSERT_EQ(app.Settings().GetStartCounter(), 8u);

    app.Settings().SetBackupInterval(3u);
    EXPECT_EQ(app.Settings().GetBackupInterval(), 3u);
    EXPECT_EQ(Stored("BackupInterval"), QStringLiteral("3"));
    EXPECT_EQ(Stored("CompactDatabase"), QStringLiteral("0"));
    // The counter in memory keeps its value until the next start.
    EXPECT_EQ(app.Settings().GetStartCounter(), 8u);

    // The next start counts up from the stored "0", giving 1.
    CCollectApp next;
    CShell(next).IncrementStartCounter();
    EXPECT_EQ(next.Settings().GetStartCounter(), 1u);
}

TEST_F(StartupSettings, FolderChooserChangesTheFolderOnlyWhenConfirmed)
{
    ScopedScriptedPrompts prompts;
    const QString start = home().home() + QStringLiteral("/Start");
    const QString chosen = home().home() + QStringLiteral("/Picked");
    // The first folder question is answered with the chosen path and the second is cancelled, in
    // that order.
    prompts.AnswerFolder(chosen).Cancel(PromptKind::Folder);

    // The folder argument is in-out: it is changed only when the chooser returns true, and it also
    // gives the dialog its initial folder.
    QString folder = start;
    EXPECT_TRUE(CShell::BrowseForFolder(folder, QStringLiteral("Pick")));
    EXPECT_EQ(folder, chosen);

    folder = start;
    EXPECT_FALSE(CShell::BrowseForFolder(folder, QStringLiteral("Pick")));
    EXPECT_EQ(folder, start);

    ASSERT_EQ(prompts.Questions().size(), 2);
    EXPECT_EQ(prompts.Questions()[0].kind, PromptKind::Folder);
    EXPECT_EQ(prompts.Questions()[0].initialDir, start);
    // Satisfied confirms that both scripted answers were used up.
    EXPECT_TRUE(prompts.Satisfied());
}

} // namespace
