/*
 * Checks the settings store against a throw-away INI file. Each test sets up a ScopedSettingsFile,
 * which points Settings at its own file while it lives and restores the previous target when it
 * ends, so no test touches the program's real store. Values are written through Settings and read
 * back both through Settings and, for texts and bytes, straight from the file with QSettings, so a
 * value held only in memory would not pass. Other tests cover defaults for missing or unreadable
 * values, nested and deleted sections, nested redirects, and a write the disk refuses.
 */
#include "platform/core/settings.h"
#include "support/filesizelimit.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <limits>

namespace {

TEST(Settings, TextsRoundTripExactly)
{
    ScopedSettingsFile file;
    // Each text holds something INI syntax gives a meaning to: commas that QSettings reads as a
    // list, ';' and '#', its @ByteArray( prefix, backslashes, line breaks and tabs, quotes,
    // non-ASCII letters, spaces at the ends, and the empty string. Every one must come back
    // unchanged.
    const QString texts[] = {
        QString(),
        QStringLiteral("       1.000"),
        QStringLiteral("a, b, c"),
        QStringLiteral("x;y=z # not a comment"),
        QStringLiteral("@ByteArray(not binary)"),
        QStringLiteral("C:\\Users\\me\\Documents\\Marrowdale\\Data\\"),
        QStringLiteral("line one\nline two\ttab"),
        QStringLiteral("\"quoted\" and 'single'"),
        QStringLiteral("\u00fcn\u00efc\u00f6d\u00e9 \u20ac"),
        QStringLiteral("trailing space "),
    };
    // n numbers the entries Value0, Value1 and so on, so each text has its own entry and a failure
    // is named through SCOPED_TRACE.
    int n = 0;
    for (const QString& text : texts) {
        const QString entry = QStringLiteral("Value%1").arg(n++);
        SCOPED_TRACE(entry.toStdString());
        ASSERT_TRUE(Settings::WriteProfileString(QStringLiteral("Settings"), entry, text));
        EXPECT_EQ(Settings::GetProfileString(QStringLiteral("Settings"), entry, QStringLiteral("default")),
                  text);
        // Through the file itself, not only the in-process cache.
        QSettings raw(file.path(), QSettings::IniFormat);
        // A separate QSettings must decode the file to the same string, so the stored form is the
        // one QSettings itself reads.
        EXPECT_EQ(raw.value(QStringLiteral("Settings/") + entry).toString(), text);
    }
}

TEST(Settings, NumbersAndFlagsRoundTrip)
{
    ScopedSettingsFile file;
    // Zero, -1 and both ends of int are included. The default 12345 differs from every value, so a
    // read that fell back to it would show.
    for (const int v : {0, 1, -1, 5, std::numeric_limits<int>::max(), std::numeric_limits<int>::min()}) {
        SCOPED_TRACE(v);
        // An empty section stores the entry at the top level, apart from any named section, as the
        // section test below shows.
        ASSERT_TRUE(Settings::WriteProfileInt(QString(), QStringLiteral("BackupInterval"), v));
        EXPECT_EQ(Settings::GetProfileInt(QString(), QStringLiteral("BackupInterval"), 12345), v);
    }
    ASSERT_TRUE(Settings::WriteBool(QString(), QStringLiteral("ShowThumbnails"), false));
    EXPECT_FALSE(Settings::GetBool(QString(), QStringLiteral("ShowThumbnails"), true));
    ASSERT_TRUE(Settings::WriteBool(QString(), QStringLiteral("ShowThumbnails"), true));
    EXPECT_TRUE(Settings::GetBool(QString(), QStringLiteral("ShowThumbnails"), false));
    // A flag is kept as the number 1, so it can also be read as an int.
    EXPECT_EQ(Settings::GetProfileInt(QString(), QStringLiteral("ShowThumbnails"), 0), 1) << "stored as 1";
}

TEST(Settings, BinaryValuesRoundTripEveryByte)
{
    ScopedSettingsFile file;
    QByteArray all;
    // All 256 byte values, then 44 zero bytes, then bytes that look like plain text.
    for (int i = 0; i < 256; ++i)
        all.append(static_cast<char>(i));
    for (const QByteArray& data : {all, QByteArray(44, '\0'), QByteArray("WP")}) {
        ASSERT_TRUE(Settings::WriteProfileBinary(QStringLiteral("AddNoteDlg"), QStringLiteral("WP"), data));
        // back starts as "stale", so the check shows the read replaced its contents.
        QByteArray back = "stale";
        ASSERT_TRUE(Settings::GetProfileBinary(QStringLiteral("AddNoteDlg"), QStringLiteral("WP"), back));
        EXPECT_EQ(back, data);
        QSettings raw(file.path(), QSettings::IniFormat);
        // QSettings must read the same bytes as a byte array, so binary is stored in QSettings'
        // own form.
        EXPECT_EQ(raw.value(QStringLiteral("AddNoteDlg/WP")).toByteArray(), data);
    }
}

TEST(Settings, MissingOrUnreadableValuesGiveTheDefault)
{
    ScopedSettingsFile file;
    {
        // The file is written by hand to hold values Settings would not write. The QFile closes at
        // the end of the block, so the file is complete before the first read.
        QFile ini(file.path());
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write("[General]\n"
                  "ShowThumbnails=5\n"
                  "UseWebcam=abc\n"
                  "Big=4294967295\n"
                  "TooBig=4294967296\n"
                  "List=a, b\n"
                  "Flag=true\n"
                  "[Settings]\n"
                  "WindowPos=@ByteArray(\\x1\\x2)\n");
    }
    const QString root;
    EXPECT_EQ(Settings::GetProfileInt(root, QStringLiteral("ShowThumbnails"), 0), 5);
    // Any nonzero number counts as true: 5 reads as true.
    EXPECT_TRUE(Settings::GetBool(root, QStringLiteral("ShowThumbnails"), false));
    // "abc" is no number. The int read gives the default 7, and ReadInt gives no value at all.
    EXPECT_EQ(Settings::GetProfileInt(root, QStringLiteral("UseWebcam"), 7), 7);
    EXPECT_FALSE(Settings::ReadInt(root, QStringLiteral("UseWebcam")).has_value());
    // For a value that is no number, GetBool returns whatever default it is given: true here and
    // false on the next line.
    EXPECT_TRUE(Settings::GetBool(root, QStringLiteral("UseWebcam"), true));
    EXPECT_FALSE(Settings::GetBool(root, QStringLiteral("UseWebcam"), false));
    // 4294967295 is 2^32 - 1, the largest unsigned 32-bit value, and its bits read as the int -1.
    // 4294967296 = 2^32 does not fit in 32 bits, so it gives the default 9.
    EXPECT_EQ(Settings::GetProfileInt(root, QStringLiteral("Big"), 0), -1) << "a DWORD read into an int";
    EXPECT_EQ(Settings::GetProfileInt(root, QStringLiteral("TooBig"), 9), 9);
    // "a, b" comes back as one text, not as the list QSettings would make of it.
    EXPECT_EQ(Settings::GetProfileString(root, QStringLiteral("List")), QStringLiteral("a, b"));
    // The word true is also read as a flag.
    EXPECT_TRUE(Settings::GetBool(root, QStringLiteral("Flag"), false));
    EXPECT_EQ(Settings::GetProfileInt(root, QStringLiteral("Missing"), 42), 42);
    EXPECT_EQ(
        Settings::GetProfileString(QStringLiteral("Nowhere"), QStringLiteral("Missing"), QStringLiteral("d")),
        QStringLiteral("d"));
    // A missing entry in a missing section gives the default through GetProfileString and no value
    // through ReadString.
    EXPECT_FALSE(Settings::ReadString(QStringLiteral("Nowhere"), QStringLiteral("Missing")).has_value());

    // A binary value is not a text, and a text is not binary.
    EXPECT_EQ(Settings::GetProfileString(QStringLiteral("Settings"), QStringLiteral("WindowPos"),
                                         QStringLiteral("d")),
              QStringLiteral("d"));
    QByteArray bytes = "stale";
    // A missing binary entry returns false and empties the buffer instead of leaving "stale" in
    // it.
    EXPECT_FALSE(Settings::GetProfileBinary(root, QStringLiteral("CurrencyConversion"), bytes));
    EXPECT_TRUE(bytes.isEmpty());
    EXPECT_TRUE(Settings::GetProfileBinary(QStringLiteral("Settings"), QStringLiteral("WindowPos"), bytes));
    // The C++ text "\\x1\\x2" puts \x1\x2 in the file, which the @ByteArray form decodes as the
    // bytes 1 and 2.
    EXPECT_EQ(bytes, QByteArray("\x01\x02", 2));
}

TEST(Settings, SectionsKeepTheirValuesApartAndDeleteWithEverythingBelow)
{
    ScopedSettingsFile file;
    ASSERT_TRUE(
        Settings::WriteProfileString(QString(), QStringLiteral("DataDirectory"), QStringLiteral("root")));
    ASSERT_TRUE(Settings::WriteProfileString(QStringLiteral("Settings"), QStringLiteral("DataDirectory"),
                                             QStringLiteral("section")));
    ASSERT_TRUE(Settings::WriteProfileBinary(QStringLiteral("SearchDlg"), QStringLiteral("WP"), "1"));
    // SearchDlgData begins with "SearchDlg", so deleting SearchDlg must match whole section names
    // only.
    ASSERT_TRUE(Settings::WriteProfileBinary(QStringLiteral("SearchDlgData"), QStringLiteral("WP"), "2"));
    // A backslash nests the section, so SearchDlg\Inner sits below SearchDlg and must go with it.
    ASSERT_TRUE(Settings::WriteProfileString(QStringLiteral("SearchDlg\\Inner"), QStringLiteral("X"),
                                             QStringLiteral("3")));
    EXPECT_EQ(Settings::GetProfileString(QString(), QStringLiteral("DataDirectory")), QStringLiteral("root"));
    EXPECT_EQ(Settings::GetProfileString(QStringLiteral("Settings"), QStringLiteral("DataDirectory")),
              QStringLiteral("section"));

    ASSERT_TRUE(Settings::DeleteSection(QStringLiteral("SearchDlg")));
    EXPECT_FALSE(Settings::HasEntry(QStringLiteral("SearchDlg"), QStringLiteral("WP")));
    EXPECT_FALSE(Settings::HasEntry(QStringLiteral("SearchDlg\\Inner"), QStringLiteral("X")));
    EXPECT_TRUE(Settings::HasEntry(QStringLiteral("SearchDlgData"), QStringLiteral("WP")))
        << "a sibling stays";
    EXPECT_TRUE(Settings::HasEntry(QString(), QStringLiteral("DataDirectory")));

    // An empty section would mean the whole top level, so the call is refused and the top-level
    // entry stays.
    EXPECT_FALSE(Settings::DeleteSection(QString())) << "the whole key is never removed this way";
    EXPECT_TRUE(Settings::HasEntry(QString(), QStringLiteral("DataDirectory")));

    // Deleting one entry at the top level leaves the entry of the same name in Settings.
    ASSERT_TRUE(Settings::DeleteEntry(QString(), QStringLiteral("DataDirectory")));
    EXPECT_FALSE(Settings::HasEntry(QString(), QStringLiteral("DataDirectory")));
    EXPECT_TRUE(Settings::HasEntry(QStringLiteral("Settings"), QStringLiteral("DataDirectory")));
}

TEST(Settings, EmptyEntryNamesAreRefused)
{
    ScopedSettingsFile file;
    EXPECT_FALSE(Settings::WriteProfileString(QStringLiteral("Settings"), QString(), QStringLiteral("x")));
    EXPECT_FALSE(Settings::WriteProfileInt(QStringLiteral("Settings"), QString(), 1));
    EXPECT_FALSE(Settings::WriteProfileBinary(QStringLiteral("Settings"), QString(), "x"));
    // None of the refused writes may create the store.
    EXPECT_FALSE(Settings::KeyExists());
}

TEST(Settings, KeyExistsOnlyOnceSomethingIsStored)
{
    ScopedSettingsFile file;
    // A fresh ScopedSettingsFile has no stored values yet. The first value written creates the
    // file.
    EXPECT_FALSE(Settings::KeyExists());
    ASSERT_TRUE(Settings::WriteProfileInt(QString(), QStringLiteral("CompactDatabase"), 0));
    EXPECT_TRUE(Settings::KeyExists());
    EXPECT_TRUE(QFile::exists(file.path()));
}

TEST(Settings, RedirectsNestAndRestoreAndWritesFailVisibly)
{
    // Kept so the end of the test can show that every redirect was undone.
    const QString before = Settings::RedirectedFile();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString outerPath = dir.filePath(QStringLiteral("outer.ini"));
    const QString innerPath = dir.filePath(QStringLiteral("inner.ini"));
    {
        ScopedSettingsFile outer(outerPath);
        EXPECT_EQ(Settings::FileName(), outerPath);
        ASSERT_TRUE(
            Settings::WriteProfileString(QString(), QStringLiteral("Where"), QStringLiteral("outer")));
        {
            ScopedSettingsFile inner(innerPath);
            // The inner file starts empty, so the outer file's "Where" cannot be seen through it.
            EXPECT_EQ(Settings::GetProfileString(QString(), QStringLiteral("Where"), QStringLiteral("none")),
                      QStringLiteral("none"));
            ASSERT_TRUE(
                Settings::WriteProfileString(QString(), QStringLiteral("Where"), QStringLiteral("inner")));
        }
        // When the inner scope ends, the outer file is the target again and its value is intact.
        EXPECT_EQ(Settings::RedirectedFile(), outerPath);
        EXPECT_EQ(Settings::GetProfileString(QString(), QStringLiteral("Where")), QStringLiteral("outer"));

        // A file that cannot be written reports the failure.
        ScopedSettingsFile unwritable(dir.filePath(QStringLiteral("missing-folder/x.ini")));
        // The blocker takes the name of the folder x.ini should be in. The file therefore cannot
        // be made, and the write must return false.
        QFile blocker(dir.filePath(QStringLiteral("missing-folder")));
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly)); // a file where the folder should be
        blocker.close();
        EXPECT_FALSE(
            Settings::WriteProfileString(QString(), QStringLiteral("Where"), QStringLiteral("nowhere")));
    }
    // All three scopes have ended, so the redirect is what it was before the test.
    EXPECT_EQ(Settings::RedirectedFile(), before);
}

// A write the disk cannot take (here a file-size limit below the file's
// size) leaves the settings file as it was and says it failed; QSettings
// alone put the cut file in its place and reported no error.
TEST(Settings, AWriteTheDiskCannotTakeKeepsTheOldFile)
{
    ScopedSettingsFile file;
    // 60 entries of about thirty letters make the file larger than 1000 bytes, over twice the
    // 500-byte limit set below, so rewriting the file cannot fit.
    for (int i = 0; i < 60; ++i)
        ASSERT_TRUE(Settings::WriteProfileString(QStringLiteral("Settings"), QStringLiteral("Value%1").arg(i),
                                                 QStringLiteral("a value of some thirty letters")));
    // Reads the file's bytes straight from disk, or an empty array if the file cannot be opened.
    const auto read = [&] {
        QFile f(file.path());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    const QByteArray before = read();
    ASSERT_GT(before.size(), 1000);

    bool written = true;
    {
        // The limit lasts only for this block, so the reads and the write after it run without it.
        testsupport::FileSizeLimit limit(500);
        ASSERT_TRUE(limit.IsSet());
        written = Settings::WriteProfileString(QStringLiteral("Settings"), QStringLiteral("New"),
                                               QStringLiteral("value"));
    }
    EXPECT_FALSE(written);
    EXPECT_TRUE(read() == before) << "the settings file was replaced";
    // Only the settings file is in its folder, so no half-written file was left beside it.
    EXPECT_EQ(QDir(QFileInfo(file.path()).absolutePath()).entryList(QDir::Files | QDir::Hidden),
              QStringList{QFileInfo(file.path()).fileName()});
    // The values already stored can still be read after the failed write.
    EXPECT_EQ(Settings::GetProfileString(QStringLiteral("Settings"), QStringLiteral("Value59")),
              QStringLiteral("a value of some thirty letters"));

    // With room again the value is written.
    ASSERT_TRUE(Settings::WriteProfileString(QStringLiteral("Settings"), QStringLiteral("New"),
                                             QStringLiteral("value")));
    EXPECT_EQ(Settings::GetProfileString(QStringLiteral("Settings"), QStringLiteral("New")),
              QStringLiteral("value"));
    // A successful write after the failure also keeps the earlier entries.
    EXPECT_EQ(Settings::GetProfileString(QStringLiteral("Settings"), QStringLiteral("Value0")),
              QStringLiteral("a value of some thirty letters"));
}

TEST(Settings, DefaultStoreBelongsToTheProgram)
{
    const QString before = Settings::RedirectedFile();
    // An empty path sends Settings back to its default store. Its name is taken and the earlier
    // redirect restored before the check, so a failed check cannot leave the redirect off.
    Settings::RedirectToFile(QString());
    const QString name = Settings::FileName();
    Settings::RedirectToFile(before);
    EXPECT_TRUE(name.endsWith(QLatin1String("/Orvantis Works/Marrowdale.ini"))) << name.toStdString();
}

} // namespace
