// An import killed in the middle of its transaction leaves the open file's
// journal beside it; the next start opens the file, and that open rolls the
// journal back: none is left, and the file holds what it held before.
#include "data/file/collectionfile.h"
#include "data/import/importpictures.h"
#include "data/pictures/notepicturename.h"
#include "import_fixture.h"
#include "support/killedrun.h"

#include <QFileInfo>

using namespace importtest;

namespace {

// Kills the run at the step of that status.
class KillingProgress : public import::IImportProgress
{
public:
    explicit KillingProgress(QString killAt) : m_killAt(std::move(killAt)) {}
    bool Step(const QString& status) override
    {
        if (status == m_killAt)
            testsupport::KillThisProcess();
        return true;
    }

private:
    QString m_killAt;
};

TEST_F(ImportTest, AKilledImportIsRolledBackWhenTheNextStartOpensTheFile)
{
    // The file as the program's own open keeps it (its counters table made).
    ResetTheSession();
    ASSERT_TRUE(theSession().File().OpenDatabase(false));
    const QStringList before = FileContent(m_path);
    ASSERT_FALSE(before.isEmpty());
    const QString journal = m_path + QStringLiteral("-journal");
    // Once the notes are in, and near the end.
    for (const char* killAt : {"Importing Table 'Types'", "Importing Table 'Attachments'"}) {
        SCOPED_TRACE(killAt);
        ASSERT_FALSE(QFileInfo::exists(journal));
        KillingProgress progress{QLatin1String(killAt)};
        ASSERT_TRUE(testsupport::RunKilledAtHook([&] { Import(&progress); }));
        ASSERT_TRUE(QFileInfo(journal).size() > 0) << "the killed run left its journal";

        // The next start: a new run of the program opens its file.
        ResetTheSession();
        ASSERT_TRUE(theSession().File().OpenDatabase(false));
        ASSERT_EQ(QFileInfo(theSession().File().GetDatabasePath()).canonicalFilePath(),
                  QFileInfo(m_path).canonicalFilePath());
        EXPECT_FALSE(QFileInfo::exists(journal));
        EXPECT_EQ(FileContent(m_path), before);
    }
    // The file takes a whole import afterwards.
    const import::ImportSummary summary = Import();
    EXPECT_EQ(summary.notes + summary.legacyNotes, 5);
}

// An import killed once its notes were in, while it put their pictures in
// place: the next open of that file puts the rest; an open of another
// collection file leaves them for it; and had the notes never come in, the
// open drops the pictures instead of putting them on other notes.
TEST_F(ImportTest, TheOpenOfItsFileFinishesTheKilledImportsPictures)
{
    const QString images = home().home() + QStringLiteral("/images");
    m_options.imagesFolder = images;
    const QString source = m_otherDir + QStringLiteral("/NoteImages/");
    const QByteArray green = WritePicture(source + QStringLiteral("BankNote11(1).jpg"), Qt::green);
    const QByteArray blue = WritePicture(source + QStringLiteral("BankNote11(2).jpg"), Qt::blue);
    const QByteArray red = WritePicture(source + QStringLiteral("BankNote13(1).jpg"), Qt::red);
    const auto open = [&](const QString& folder) {
        ResetTheSession();
        theSession().Settings().UseImagesDirectory(images);
        theSession().Settings().UseDataDirectory(folder);
        return theSession().File().OpenDatabase(false);
    };
    // The file as the program's own open keeps it.
    ASSERT_TRUE(open(home().dataDir()));
    ResetTheSession();
    const QByteArray pristine = FileBytes(m_path);
    const auto stages = [&] {
        return QDir(images).entryList({QStringLiteral(".picture-import-*")}, QDir::Dirs | QDir::Hidden);
    };
    const auto pictures = [&] { return QDir(images).entryList(QDir::Files, QDir::Name); };
    const QString other = testsupport::MakeTestDatabase(home().home() + QStringLiteral("/another"), false);
    ASSERT_FALSE(other.isEmpty());

    for (const bool notesIn : {true, false}) {
        SCOPED_TRACE(notesIn ? "the notes are in" : "the notes never came in");
        ASSERT_TRUE(open(home().dataDir()));
        import::PictureStage::SetPutHookForTests([](int put) {
            if (put == 1)
                testsupport::KillThisProcess();
    });
    ASSERT_TRUE(testsupport::RunKilledAtHook([&] { Import(); }));
    import::PictureStage::SetPutHookForTests({});
    ASSERT_EQ(stages().size(), 1);
    const QStringList putBeforeTheKill = pictures();
    ASSERT_EQ(putBeforeTheKill.size(), 1);

    ASSERT_TRUE(open(QFileInfo(other).absolutePath()));
    EXPECT_EQ(stages().size(), 1) << "another file's open leaves them";
    EXPECT_EQ(pictures(), putBeforeTheKill);

    if (!notesIn) {
        ResetTheSession();
        QFile file(m_path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(file.write(pristine), pristine.size());
        file.close();
        ASSERT_TRUE(QFile::remove(images + u'/' + putBeforeTheKill[0]));
    }
    ASSERT_TRUE(open(home().dataDir()));
    EXPECT_EQ(stages(), QStringList());
    if (notesIn) {
        EXPECT_EQ(FileBytes(notepicture::PathIn(images, NewId(11), 1)), green);
        EXPECT_EQ(FileBytes(notepicture::PathIn(images, NewId(11), 2)), blue);
        EXPECT_EQ(FileBytes(notepicture::PathIn(images, NewId(13), 1)), red);
        EXPECT_EQ(pictures().size(), 3);
    } else {
        EXPECT_EQ(pictures(), QStringList());
        EXPECT_EQ(Count(QStringLiteral("My Collection")), 1);
    }
    // The next round starts from the file as it was.
    ResetTheSession();
    QFile file(m_path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(pristine), pristine.size());
    file.close();
    ASSERT_TRUE(QDir(images).removeRecursively());
}
} // namespace

} // namespace
