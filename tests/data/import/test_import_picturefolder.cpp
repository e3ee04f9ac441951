// The folder an import takes the other installation's pictures from: the
// folders proposed for a file (the installation's layout, "NoteImages"
// beside the file), the check that the chosen folder holds a picture of the
// other file's notes, what the command does with its answer, and the notes
// the summary counts without a picture.
#include "data/file/collectionfile.h"
#include "data/import/importsource.h"
#include "data/import/picturefolderprobe.h"
#include "data/session/folders.h"
#include "data/work/keyslices.h"
#include "import_fixture.h"
#include "platform/ui/progressdlg.h"
#include "platform/ui/scriptedprompts.h"

#include <QApplication>
#include <QFileInfo>
#include <QPushButton>
#include <QTimer>

using namespace importtest;

namespace {

class PictureFolderTest : public ImportTest
{
protected:
    void SetUp() override
    {
        ImportTest::SetUp();
        if (HasFatalFailure())
            return;
        // Database failures reach the user as message boxes, as in the program.
        m_previousReporter =
            SetDaoErrorReporter([](const QString& text, unsigned type) { return AfxMessageBox(text, type); });
        testsupport::FailOnUnscripted(m_prompts);
    }
    void TearDown() override
    {
        SetDaoErrorReporter(m_previousReporter);
        EXPECT_EQ(m_prompts.PendingAnswers(), 0);
        ImportTest::TearDown();
    }
    QString Home(const QString& relative) { return home().home() + u'/' + relative; }
    // An empty file at relative, its folders made.
    QString Touch(const QString& relative)
    {
        const QString path = Home(relative);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly)) << qPrintable(path);
        return path;
    }
    std::unique_ptr<import::ImportSource> Source()
    {
        return std::make_unique<import::ImportSource>(m_otherPath,
                                                      QString::fromLatin1(kDefaultDatabasePassword));
    }

    ScopedScriptedPrompts m_prompts;
    DaoErrorReporter m_previousReporter;
};

TEST_F(PictureFolderTest, TheInstallationsLayoutAndTheFolderBesideTheFileAreProposed)
{
    struct Case
    {
        const char* file;
        QStringList folders; // made before
        QStringList proposed;
        const char* fallback; // DefaultPictureFolder
    };
    const Case cases[] = {
        // Another installation: the pictures beside its data folder.
        {"A/Marrowdale/Data/QUILLDB.MDB",
         {"A/Marrowdale/NoteImages"},
         {"A/Marrowdale/NoteImages/"},
         "A/Marrowdale/NoteImages/"},
        // A file kept with its pictures beside it.
        {"B/Copy/QUILLDB.MDB", {"B/Copy/NoteImages"}, {"B/Copy/NoteImages/"}, "B/Copy/NoteImages/"},
        // Both: the layout's first.
        {"C/Marrowdale/Data/QUILLDB.MDB",
         {"C/Marrowdale/NoteImages", "C/Marrowdale/Data/NoteImages"},
         {"C/Marrowdale/NoteImages/", "C/Marrowdale/Data/NoteImages/"},
         "C/Marrowdale/NoteImages/"},
        // A data folder written in capitals by a system that ignores case.
        {"D/Marrowdale/DATA/QUILLDB.MDB",
         {"D/Marrowdale/NoteImages"},
         {"D/Marrowdale/NoteImages/"},
         "D/Marrowdale/NoteImages/"},
        // Neither exists: nothing is proposed; the import looks beside the file.
        {"E/Marrowdale/Data/QUILLDB.MDB", {"E/Marrowdale/Reports"}, {}, "E/Marrowdale/Data/NoteImages/"},
        // A folder not named as the layout names the data folder.
        {"F/Marrowdale/Old/QUILLDB.MDB", {"F/Marrowdale/NoteImages"}, {}, "F/Marrowdale/Old/NoteImages/"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const QString file = Touch(QString::fromLatin1(c.file));
        for (const QString& folder : c.folders)
            ASSERT_TRUE(QDir().mkpath(Home(folder)));
        QStringList expected;
        for (const QString& folder : c.proposed)
            expected << Home(folder);
        EXPECT_EQ(import::ProposedPictureFolders(file).join(u'|').toStdString(),
                  expected.join(u'|').toStdString());
        EXPECT_EQ(import::DefaultPictureFolder(file).toStdString(),
                  Home(QString::fromLatin1(c.fallback)).toStdString());
    }
}

// A file reached through a symbolic link belongs to the installation of the
// file the link points to: its pictures come first, the link's folder after.
TEST_F(PictureFolderTest, ALinkedFileProposesThePicturesOfItsTargetsInstallation)
{
    struct Case
    {
        const char* target;
        const char* link;
        QStringList folders; // made before
        QStringList proposed;
        const char* fallback;
    };
    const Case cases[] = {
        {"G/Marrowdale/Data/QUILLDB.MDB",
         "G/Links/QUILLDB.MDB",
         {"G/Marrowdale/NoteImages"},
         {"G/Marrowdale/NoteImages/"},
         "G/Marrowdale/NoteImages/"},
        // Pictures beside the link too: the target's installation's first.
        {"H/Marrowdale/Data/QUILLDB.MDB",
         "H/Links/QUILLDB.MDB",
         {"H/Marrowdale/NoteImages", "H/Links/NoteImages"},
         {"H/Marrowdale/NoteImages/", "H/Links/NoteImages/"},
         "H/Marrowdale/NoteImages/"},
        // A link to a link: the last target's.
        {"I/Marrowdale/Data/QUILLDB.MDB",
         "I/Links/Second.MDB",
         {"I/Marrowdale/NoteImages"},
         {"I/Marrowdale/NoteImages/"},
         "I/Marrowdale/NoteImages/"},
        // A link in an installation's data folder to a copy elsewhere.
        {"J/Copy/QUILLDB.MDB",
         "J/Marrowdale/Data/QUILLDB.MDB",
         {"J/Marrowdale/NoteImages"},
         {"J/Marrowdale/NoteImages/"},
         "J/Marrowdale/NoteImages/"},
        // Nothing made: the import looks beside the target.
        {"K/Marrowdale/Data/QUILLDB.MDB", "K/Links/QUILLDB.MDB", {}, {}, "K/Marrowdale/Data/NoteImages/"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.link);
        const QString target = Touch(QString::fromLatin1(c.target));
        const QString link = Home(QString::fromLatin1(c.link));
        ASSERT_TRUE(QDir().mkpath(QFileInfo(link).absolutePath()));
        if (QString::fromLatin1(c.link).endsWith(QLatin1String("Second.MDB"))) {
            const QString first = Home(QStringLiteral("I/Links/First.MDB"));
            ASSERT_TRUE(QFile::link(target, first));
            ASSERT_TRUE(QFile::link(first, link));
        } else {
            ASSERT_TRUE(QFile::link(target, link));
        }
        for (const QString& folder : c.folders)
            ASSERT_TRUE(QDir().mkpath(Home(folder)));
        QStringList expected;
        for (const QString& folder : c.proposed)
            expected << Home(folder);
        EXPECT_EQ(import::ProposedPictureFolders(link).join(u'|').toStdString(),
                  expected.join(u'|').toStdString());
        EXPECT_EQ(import::DefaultPictureFolder(link).toStdString(),
                  Home(QString::fromLatin1(c.fallback)).toStdString());
    }
}

TEST_F(PictureFolderTest, ThisInstallationsFoldersFollowTheSameLayout)
{
    EXPECT_EQ(InstallationFolder(QStringLiteral("/x/Marrowdale"), InstallationPart::Data),
              QStringLiteral("/x/Marrowdale/Data/"));
    EXPECT_EQ(InstallationFolder(QStringLiteral("/x/Marrowdale/"), InstallationPart::Pictures),
              QStringLiteral("/x/Marrowdale/NoteImages/"));
    EXPECT_EQ(InstallationOfDataFolder(QStringLiteral("/x/Marrowdale/Data/")),
              QStringLiteral("/x/Marrowdale"));
    EXPECT_EQ(InstallationOfDataFolder(QStringLiteral("/x/Marrowdale/Database")), QString());
    EXPECT_EQ(InstallationFolder(GetProductFolderPath(), InstallationPart::Pictures),
              GetDocumentsFolder() + QStringLiteral("/Marrowdale/NoteImages/"));
}

TEST_F(PictureFolderTest, TheProbeAnswersWhetherTheFolderHoldsAPictureOfTheNotes)
{
    // The other file's notes are 10 to 13.
    struct Case
    {
        const char* name;
        QStringList files;
        import::PictureFolderAnswer answer;
    };
    const Case cases[] = {
        {"one picture of note 12",
         {"BankNote12(2).jpg", "notes.txt"},
         import::PictureFolderAnswer::SomeFound},
        {"pictures of other notes and names the import does not read",
         {"BankNote99(1).jpg", "BankNote012(1).jpg", "BankNote10(5).jpg", "banknote10(1).jpg",
          "BankNote10(1).jpg.bak", "QUILLDB.MDB"},
         import::PictureFolderAnswer::NoneFound},
        {"nothing", {}, import::PictureFolderAnswer::NoneFound},
    };
    const std::unique_ptr<import::ImportSource> source = Source();
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString folder = Home(QStringLiteral("probe%1").arg(++n));
        ASSERT_TRUE(QDir().mkpath(folder));
        for (const QString& file : c.files)
            Touch(QStringLiteral("probe%1/").arg(n) + file);
        EXPECT_EQ(import::ProbePictureFolder(*source, folder), c.answer);
    }
    // A sub-folder named as a picture is no picture.
    const QString folder = Home(QStringLiteral("probeDir"));
    ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/BankNote11(1).jpg")));
    EXPECT_EQ(import::ProbePictureFolder(*source, folder), import::PictureFolderAnswer::NoneFound);
}

// A big folder is looked at with its progress told every so many entries,
// and the look stops when the step answers Cancel.
TEST_F(PictureFolderTest, TheProbeTellsItsProgressAndStopsOnCancel)
{
    const QString folder = Home(QStringLiteral("big"));
    ASSERT_TRUE(QDir().mkpath(folder));
    for (int i = 0; i < 4500; ++i)
        Touch(QStringLiteral("big/BankNote%1(1).jpg").arg(1000 + i));
    const std::unique_ptr<import::ImportSource> source = Source();

    QList<qint64> told;
    EXPECT_EQ(import::ProbePictureFolder(*source, folder,
                                         [&](qint64 looked) {
                                             told << looked;
                                             return true;
                                         }),
              import::PictureFolderAnswer::NoneFound);
    EXPECT_EQ(told, (QList<qint64>{2000, 4000}));

    told.clear();
    EXPECT_EQ(import::ProbePictureFolder(*source, folder,
                                         [&](qint64 looked) {
                                             told << looked;
                                             return false;
                                         }),
              import::PictureFolderAnswer::Cancelled);
    EXPECT_EQ(told, QList<qint64>{2000});
    EXPECT_EQ(import::StepAfterProbe(import::PictureFolderAnswer::Cancelled, IDNO),
              import::PictureFolderStep::Stop);

    // A picture of note 12 among them is still found.
    Touch(QStringLiteral("big/BankNote12(3).jpg"));
    EXPECT_EQ(import::ProbePictureFolder(*source, folder, [](qint64) { return true; }),
              import::PictureFolderAnswer::SomeFound);
}

TEST_F(PictureFolderTest, NotesWithoutPictureFilesNameNone)
{
    // Only the notes of an older layout's table are left: their pictures
    // are in their rows.
    AddToOther({QStringLiteral("DELETE * FROM [My Collection]")});
    const QString folder = Home(QStringLiteral("empty"));
    ASSERT_TRUE(QDir().mkpath(folder));
    EXPECT_EQ(import::ProbePictureFolder(*Source(), folder), import::PictureFolderAnswer::NoPicturesNamed);
}

TEST_F(PictureFolderTest, OnlyNonePicturesFoundLeadsToTheQuestion)
{
    using A = import::PictureFolderAnswer;
    using S = import::PictureFolderStep;
    struct Case
    {
        A answer;
        int reply;
        S step;
    };
    const Case cases[] = {
        {A::SomeFound, IDYES, S::Import},       {A::SomeFound, IDCANCEL, S::Import},
        {A::NoPicturesNamed, IDYES, S::Import}, {A::NoneFound, IDYES, S::ChooseAgain},
        {A::NoneFound, IDNO, S::Import},        {A::NoneFound, IDCANCEL, S::Stop},
    };
    for (const Case& c : cases)
        EXPECT_EQ(import::StepAfterProbe(c.answer, c.reply), c.step) << int(c.answer) << ' ' << c.reply;
}

TEST_F(PictureFolderTest, TheCommandsProbeAsksAboutAFolderWithoutThePictures)
{
    const QString wrong = Home(QStringLiteral("wrong"));
    ASSERT_TRUE(QDir().mkpath(wrong));
    const QString right = Home(QStringLiteral("right"));
    WritePicture(right + QStringLiteral("/BankNote11(1).jpg"), Qt::red);

    import::PictureFolderProbe probe(theSession().File(), m_otherPath);
    m_prompts.AnswerMessage(IDYES, QStringLiteral("None of the pictures of the notes in"));
    EXPECT_EQ(probe.Check(wrong), import::PictureFolderStep::ChooseAgain);
    m_prompts.AnswerMessage(IDCANCEL, QStringLiteral("None of the pictures of the notes in"));
    EXPECT_EQ(probe.Check(wrong), import::PictureFolderStep::Stop);
    // No question for a folder that holds one.
    EXPECT_EQ(probe.Check(right), import::PictureFolderStep::Import);
    EXPECT_EQ(m_prompts.Questions().size(), 2);
    // Nothing was imported meanwhile.
    EXPECT_EQ(Count(QStringLiteral("My Collection")), 1);

    // A file that cannot be read is reported and stops the command.
    const QString notDb = m_otherDir + QStringLiteral("/not.MDB");
    {
        QFile f(notDb);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("no database here, only text long enough to be read as a header of some kind at all");
    }
    m_prompts.AnswerMessage(IDOK);
    EXPECT_EQ(import::PictureFolderProbe(theSession().File(), notDb).Check(wrong),
              import::PictureFolderStep::Stop);
}

// Cancel in the progress window of the look at a big folder stops the look:
// the command stops, with no question about the folder, and nothing is
// imported.
TEST_F(PictureFolderTest, CancelInTheProgressWindowStopsTheLookAtABigFolder)
{
    const QString right = Home(QStringLiteral("right"));
    WritePicture(right + QStringLiteral("/BankNote11(1).jpg"), Qt::red);
    const QString big = Home(QStringLiteral("big"));
    ASSERT_TRUE(QDir().mkpath(big));
    for (int i = 0; i < 3 * import::kProbeStepEntries; ++i)
        Touch(QStringLiteral("big/BankNote%1(1).jpg").arg(1000 + i));
    import::PictureFolderProbe probe(theSession().File(), m_otherPath);
    // The other file is read first, without a Cancel.
    ASSERT_EQ(probe.Check(right), import::PictureFolderStep::Import);

    // The window of the look comes up at once; Cancel is pressed as it shows.
    SlicePacing atOnce = DefaultSlicePacing();
    atOnce.showAfterMs = 0;
    const ScopedSlicePacing pacing(atOnce);
    int pressed = 0;
    QTimer press;
    press.setInterval(0);
    QObject::connect(&press, &QTimer::timeout, [&] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* dlg = qobject_cast<CProgressDlg*>(w);
            if (dlg && dlg->isVisible() && !dlg->m_bCancelled &&
                dlg->windowTitle() == QDir::toNativeSeparators(big)) {
                dlg->GetCancelButton()->click();
                ++pressed;
            }
        }
    });
    press.start();
    EXPECT_EQ(probe.Check(big), import::PictureFolderStep::Stop);
    press.stop();
    EXPECT_EQ(pressed, 1);
    EXPECT_TRUE(m_prompts.Questions().isEmpty()) << "a question followed the Cancel";
    EXPECT_EQ(Count(QStringLiteral("My Collection")), 1);
}

TEST_F(PictureFolderTest, TheImportTakesTheFileAsTheLookAtItsPicturesReadIt)
{
    const QString right = Home(QStringLiteral("right"));
    WritePicture(right + QStringLiteral("/BankNote11(1).jpg"), Qt::red);
    import::PictureFolderProbe probe(theSession().File(), m_otherPath);
    ASSERT_EQ(probe.Check(right), import::PictureFolderStep::Import);
    // A note the other file gets after it was read is not read again.
    AddToOther(
        {QStringLiteral("INSERT INTO [My Collection] (ID, Quantity, CollectionId) VALUES (14, 1, 1)")});
    m_prompts.AnswerMessage(IDOK, QStringLiteral("Notes imported: 5\n"));
    EXPECT_TRUE(theSession().File().ImportFromFile(m_otherPath, right, probe.Source()));
    EXPECT_EQ(Count(QStringLiteral("My Collection")), 6);
}

TEST_F(PictureFolderTest, TheSummaryCountsTheNotesWithoutAPictureInTheFolder)
{
    // Of the notes 10 to 13, only 10 has a picture in the folder.
    m_options.pictureSourceFolder = Home(QStringLiteral("pics"));
    WritePicture(m_options.pictureSourceFolder + QStringLiteral("/BankNote10(1).jpg"), Qt::blue);
    const import::ImportSummary summary = Import();
    EXPECT_EQ(summary.picturesCopied, 1);
    EXPECT_EQ(summary.notesWithoutPictures, 3);
    EXPECT_TRUE(summary.Text().contains(QStringLiteral(
        "Pictures copied: 1\nNotes without a picture in the folder chosen for the pictures: 3\n")))
        << qPrintable(summary.Text());

    // A folder that is not there: none of the four notes has one.
    m_options.pictureSourceFolder = Home(QStringLiteral("missing"));
    EXPECT_EQ(Import().notesWithoutPictures, 4);
}

} // namespace
