// Clone, Add an Attachment and Add an Image over a scattered selection,
// through the list's commands: exactly the rows and files stated here come,
// a stop leaves every note and file as it was, and a failure is reported
// with nothing changed.
#include "collection/model/notebatchwork.h"
#include "data/records/attachmentsset.h"
#include "data/session/appsettings.h"
#include "data/session/folders.h"
#include "data/session/view.h"
#include "platform/ui/scriptedprompts.h"
#include "test_listview_fixture.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QSet>
#include <QTemporaryDir>

namespace listtest {
namespace {

// Rows of the Bulk list in id order: row r shows note kBulkFirst + r.
const QList<int> kScattered = {2, 57, 58, 210, 299};

class SelectionJobs : public ListFixture
{
protected:
    // The files a test offers as chosen: its own, as the tests of several
    // processes may run at once.
    QTemporaryDir chosenFolder;

    void SetUp() override
    {
        hooks.commands.chooseAttachment = [this](QWidget*) {
            ++asked;
            auto chosen = std::make_unique<CAttachmentsSet>(nullptr);
            chosen->m_Description = QStringLiteral("Receipt");
            chosen->m_Path = QStringLiteral("/docs/receipt.pdf");
            chosen->m_Notes = QStringLiteral("paid cash");
            // The chosen record's own key and kind are not what the rows get.
            chosen->m_ItemID = 7;
            chosen->m_AttachmentType = 5;
            return chosen;
        };
        ListFixture::SetUp();
        if (HasFatalFailure())
            return;
        BuildHeader();
        pictures = PicturesFolderOrDefault(theSession().Settings().GetImagesDirectory());
        ASSERT_FALSE(pictures.isEmpty());
        ASSERT_TRUE(QDir().mkpath(pictures));
        before = Files();
    }
    void TearDown() override
    {
        // The files this test made, and those the commands made.
        for (const QString& name : Files() - before)
            QFile::remove(QDir(pictures).filePath(name));
        ListFixture::TearDown();
    }

    QSet<QString> Files() const
    {
        const QStringList names = QDir(pictures).entryList(QDir::Files | QDir::System);
        return QSet<QString>(names.begin(), names.end());
    }
    QString Picture(qint32 note, int slot) const
    {
        return QDir(pictures).filePath(QStringLiteral("BankNote%1(%2).jpg").arg(note).arg(slot));
    }
    void Write(const QString& path, const QByteArray& bytes)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }
    QByteArray Read(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(none)");
    }
    void ShowScattered()
    {
        ShowCollection(kBulkCollection);
        view->DeselectAll();
        for (int row : kScattered)
            view->SelectRow(row);
        ASSERT_EQ(view->GetSelectedCount(), kScattered.size());
    }
    qint32 Count(const QString& sql) { return Scalar(sql); }
    bool Hinted(int hint) const
    {
        for (const auto& h : recorder.hints) {
            if (h.first == hint)
                return true;
        }
        return false;
    }
    // What every test compares: the rows of the three tables and the files.
    struct Snapshot
    {
        qint32 notes = 0;
        qint32 items = 0;
        qint32 attachments = 0;
        QSet<QString> files;
        bool operator==(const Snapshot& o) const
        {
            return notes == o.notes && items == o.items && attachments == o.attachments && files == o.files;
        }
    };
    Snapshot Take()
    {
        return {Count(QStringLiteral("SELECT Count(*) FROM [My Collection]")),
                Count(QStringLiteral("SELECT Count(*) FROM [NotebookItems]")),
                Count(QStringLiteral("SELECT Count(*) FROM [Attachments]")), Files()};
    }

    QString pictures;
    QSet<QString> before;
    int asked = 0;
};

// Notes 102 and 157 have children (157: two notebook items, a note
// attachment and a variety's attachment under the same number), 158 two
// pictures: each selected note gets one clone in its collection with its own
// values, 157's clone its two items and its note attachment only, 158's
// clone the two pictures, and no other row or file comes.
TEST_F(SelectionJobs, CloneCopiesEachSelectedNoteWithItsChildrenAndPictures)
{
    const char* const rows[] = {
        "INSERT INTO [NotebookItems] ([ParentItemID], [Description], [Type], [Cost]) VALUES (157, 'bought', "
        "'Purchase', 12)",
        "INSERT INTO [NotebookItems] ([ParentItemID], [Description], [Type]) VALUES (157, 'graded', "
        "'Grading')",
        "INSERT INTO [NotebookItems] ([ParentItemID], [Description]) VALUES (101, 'not selected')",
        "INSERT INTO [Attachments] ([ParentItemID], [Description], [Path], [AttachmentType], [Notes]) "
        "VALUES (157, 'receipt', '/docs/r.pdf', 0, 'paid')",
        "INSERT INTO [Attachments] ([ParentItemID], [Description], [Path], [AttachmentType]) "
        "VALUES (157, 'of a variety', '/docs/v.pdf', 9)",
    };
    for (const char* sql : rows)
        ASSERT_NO_FATAL_FAILURE(Exec(QString::fromUtf8(sql)));
    ASSERT_NO_FATAL_FAILURE(Write(Picture(158, 1), "front"));
    ASSERT_NO_FATAL_FAILURE(Write(Picture(158, 2), "back"));
    const qint32 lastBefore = Scalar(QStringLiteral("SELECT Max([ID]) FROM [My Collection]"));
    const Snapshot was = Take();
    ASSERT_NO_FATAL_FAILURE(ShowScattered());

    ASSERT_TRUE(view->SelectionCommands().CanClone());
    view->SelectionCommands().Clone();

    // Clones take the next keys in the order of the notes' ids.
    const QList<qint32> expectedClones = {lastBefore + 1, lastBefore + 2, lastBefore + 3, lastBefore + 4,
                                          lastBefore + 5};
    EXPECT_EQ(
        Column(
            QStringLiteral("SELECT [ID] FROM [My Collection] WHERE [ID] > %1 ORDER BY [ID]").arg(lastBefore)),
        expectedClones);
    const QList<qint32> sources = {102, 157, 158, 310, 399};
    for (int k = 0; k < sources.size(); ++k) {
        const qint32 id = sources.at(k);
        SCOPED_TRACE(id);
        EXPECT_EQ(
            Count(QStringLiteral("SELECT Count(*) FROM [My Collection] WHERE [ID] = %1 AND [Comments] = "
                                 "'note-%2' AND [Quantity] = %3 AND [Grade] = 'G%4' AND [CollectionId] = 3 "
                                 "AND [TypeID] = 1 AND [VarietyID] = 10")
                      .arg(lastBefore + 1 + k)
                      .arg(id)
                      .arg(BulkQuantity(id))
                      .arg(id % 7)),
            1);
    }
    const qint32 clone157 = lastBefore + 2;
    const qint32 clone158 = lastBefore + 3;
    EXPECT_EQ(
        Column(QStringLiteral("SELECT [ParentItemID] FROM [NotebookItems] WHERE [ParentItemID] > %1 AND "
                              "[Description] IN ('bought', 'graded') AND [Cost] IS NOT NULL")
                   .arg(lastBefore)),
        QList<qint32>{clone157});
    EXPECT_EQ(
        Count(QStringLiteral("SELECT Count(*) FROM [NotebookItems] WHERE [ParentItemID] = %1").arg(clone157)),
        2);
    EXPECT_EQ(
        Column(QStringLiteral("SELECT [ParentItemID] FROM [Attachments] WHERE [Description] = 'receipt' AND "
                              "[Path] = '/docs/r.pdf' AND [Notes] = 'paid' AND [AttachmentType] = 0 "
                              "ORDER BY 1")),
        (QList<qint32>{157, clone157}));
    const Snapshot now = Take();
    EXPECT_EQ(now.notes, was.notes + 5);
    EXPECT_EQ(now.items, was.items + 2);
    EXPECT_EQ(now.attachments, was.attachments + 1);
    EXPECT_EQ(now.files - was.files, (QSet<QString>{QStringLiteral("BankNote%1(1).jpg").arg(clone158),
                                                    QStringLiteral("BankNote%1(2).jpg").arg(clone158)}));
    EXPECT_EQ(Read(Picture(clone158, 1)), QByteArray("front"));
    EXPECT_EQ(Read(Picture(clone158, 2)), QByteArray("back"));
    // The list shows the clones, the notes cloned still selected; the tree
    // hears of the collection's notes.
    EXPECT_EQ(view->GetItemCount(), kBulkCount + 5);
    EXPECT_EQ(view->GetSelectedCount(), kScattered.size());
    EXPECT_TRUE(Hinted(kHintNotesChanged));
}

// The attachment chosen goes to each selected note once, with its
// description, path and notes and the notes' kind; no other note gets one.
TEST_F(SelectionJobs, AnAttachmentGoesToEachSelectedNoteOnce)
{
    ASSERT_NO_FATAL_FAILURE(Exec(
        QStringLiteral("INSERT INTO [Attachments] ([ParentItemID], [Description], [Path], [AttachmentType]) "
                       "VALUES (157, 'older', '/docs/o.pdf', 0)")));
    const Snapshot was = Take();
    ASSERT_NO_FATAL_FAILURE(ShowScattered());

    view->SelectionCommands().AddAttachment();

    EXPECT_EQ(asked, 1);
    EXPECT_EQ(
        Column(QStringLiteral("SELECT [ParentItemID] FROM [Attachments] WHERE [Description] = 'Receipt' "
                              "AND [Path] = '/docs/receipt.pdf' AND [Notes] = 'paid cash' AND "
                              "[AttachmentType] = 0 ORDER BY 1")),
        (QList<qint32>{102, 157, 158, 310, 399}));
    EXPECT_EQ(Count(QStringLiteral("SELECT Count(*) FROM [Attachments] WHERE [ItemID] = 7")), 0);
    const Snapshot now = Take();
    EXPECT_EQ(now.attachments, was.attachments + 5);
    EXPECT_EQ(now.notes, was.notes);
    EXPECT_TRUE(Hinted(kHintRedrawDetails));
}

// A note's attachment goes to the notes there (an id no note has is passed
// over); another kind's, for the records of another list, to every id.
TEST_F(SelectionJobs, ANotesAttachmentGoesToNotesThereAnotherKindToEveryId)
{
    const struct
    {
        qint32 kind;
        QList<qint32> parents;
    } cases[] = {{CAttachmentsSet::kNoteType, {102}}, {9, {102, 99999}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        notebatchwork::Job job;
        job.change = notebatchwork::Change::Attach;
        job.ids = {99999, 102};
        job.attachment.description = QStringLiteral("kind %1").arg(c.kind);
        job.attachment.type = c.kind;
        const notebatchwork::Outcome outcome =
            notebatchwork::RunSteps(*Db(), job, [](qint32) { return true; });
        EXPECT_EQ(outcome.done, c.parents.size());
        EXPECT_EQ(
            Column(QStringLiteral("SELECT [ParentItemID] FROM [Attachments] WHERE [Description] = 'kind %1' "
                                  "AND [AttachmentType] = %1 ORDER BY 1")
                       .arg(c.kind)),
            c.parents);
    }
}

// The picture chosen goes, as its file's own bytes, into the first free slot
// of each selected note: 102 has none (slot 1), 157 has slot 1 (slot 2),
// 158 all four (none), 310 slots 1 and 3 (slot 2), 399 none (slot 1). The
// pictures there stay as they were, and no other file comes.
TEST_F(SelectionJobs, APictureGoesIntoEachSelectedNotesFirstFreeSlot)
{
    const QString chosen = QDir(chosenFolder.path()).filePath(QStringLiteral("selection-job-picture.jpg"));
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    ASSERT_TRUE(image.save(chosen, "JPEG"));
    const QByteArray chosenBytes = Read(chosen);
    ASSERT_NO_FATAL_FAILURE(Write(Picture(157, 1), "157 front"));
    for (int slot = 1; slot <= 4; ++slot)
        ASSERT_NO_FATAL_FAILURE(Write(Picture(158, slot), "158 " + QByteArray::number(slot)));
    ASSERT_NO_FATAL_FAILURE(Write(Picture(310, 1), "310 front"));
    ASSERT_NO_FATAL_FAILURE(Write(Picture(310, 3), "310 third"));
    const Snapshot was = Take();
    ASSERT_NO_FATAL_FAILURE(ShowScattered());

    ScopedScriptedPrompts prompts;
    prompts.AnswerOpenFile(chosen);
    view->SelectionCommands().AddImage();
    EXPECT_TRUE(prompts.Satisfied());

    const Snapshot now = Take();
    EXPECT_EQ(now.files - was.files,
              (QSet<QString>{QStringLiteral("BankNote102(1).jpg"), QStringLiteral("BankNote157(2).jpg"),
                             QStringLiteral("BankNote310(2).jpg"), QStringLiteral("BankNote399(1).jpg")}));
    EXPECT_EQ(was.files - now.files, QSet<QString>());
    for (const QString& path : {Picture(102, 1), Picture(157, 2), Picture(310, 2), Picture(399, 1)})
        EXPECT_EQ(Read(path), chosenBytes) << qPrintable(path);
    EXPECT_EQ(Read(Picture(157, 1)), QByteArray("157 front"));
    EXPECT_EQ(Read(Picture(158, 4)), QByteArray("158 4"));
    EXPECT_EQ(Read(Picture(310, 3)), QByteArray("310 third"));
    EXPECT_EQ(now.notes, was.notes);
    EXPECT_TRUE(Hinted(kHintRedrawDetails));
    QFile::remove(chosen);
}

// The job itself reads the chosen file and makes the picture, beside the
// window: a PNG comes out as the JPEG a note picture's name asks for, the
// same bytes in every note; a file that holds no picture gives no note one.
TEST_F(SelectionJobs, TheJobMakesThePictureFromTheChosenFile)
{
    const QString chosen = QDir(chosenFolder.path()).filePath(QStringLiteral("selection-job-made.png"));
    QImage image(16, 8, QImage::Format_RGB32);
    image.fill(Qt::yellow);
    ASSERT_TRUE(image.save(chosen, "PNG"));
    const QString junk = QDir(chosenFolder.path()).filePath(QStringLiteral("selection-job-junk.jpg"));
    ASSERT_NO_FATAL_FAILURE(Write(junk, "no picture here"));
    const Snapshot was = Take();
    notebatchwork::Job job;
    job.change = notebatchwork::Change::AddPicture;
    job.ids = {102, 399};
    job.picturesFolder = pictures;
    job.pictureFrom = junk;
    EXPECT_EQ(notebatchwork::RunSteps(*Db(), job, [](qint32) { return true; }).done, 0);
    EXPECT_EQ(Take().files, was.files);

    job.pictureFrom = chosen;
    EXPECT_EQ(notebatchwork::RunSteps(*Db(), job, [](qint32) { return true; }).done, 2);
    const QByteArray made = Read(Picture(102, 1));
    EXPECT_TRUE(made.startsWith("\xFF\xD8\xFF")) << made.left(8).toHex().toStdString();
    EXPECT_EQ(Read(Picture(399, 1)), made);
    QImage back;
    ASSERT_TRUE(back.loadFromData(made, "JPEG"));
    EXPECT_EQ(back.size(), QSize(16, 8));
    QFile::remove(chosen);
    QFile::remove(junk);
}

// With thumbnails shown, a selected row drawn before the picture came shows
// the new picture when drawn again; a row left out keeps the thumbnail it had.
TEST_F(SelectionJobs, TheThumbnailsOfTheNotesThatGotThePictureAreMadeAgain)
{
    const QString chosen = QDir(chosenFolder.path()).filePath(QStringLiteral("selection-job-thumb.png"));
    QImage image(60, 30, QImage::Format_RGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(chosen, "PNG"));
    theSession().Settings().SetShowThumbnails(true);
    BuildHeader();
    ASSERT_NO_FATAL_FAILURE(ShowScattered());
    ASSERT_TRUE(view->HasThumbnails());
    const int picked = kScattered.first();
    const int left = picked + 1;
    const QColor pickedBefore = view->GetCellImage(picked).pixelColor(CMDListView::kThumbnailWidth / 2,
                                                                      CMDListView::kThumbnailHeight / 2);
    const QImage leftBefore = view->GetCellImage(left);
    ASSERT_LT(pickedBefore.red(), 200) << pickedBefore.name().toStdString();
    // The row left out gets a picture of its own behind the list's back:
    // its thumbnail is not made again.
    ASSERT_NO_FATAL_FAILURE(Write(Picture(kBulkFirst + left, 1), Read(chosen)));

    ScopedScriptedPrompts prompts;
    prompts.AnswerOpenFile(chosen);
    view->SelectionCommands().AddImage();
    EXPECT_TRUE(prompts.Satisfied());
    ASSERT_TRUE(QFile::exists(Picture(kBulkFirst + picked, 1)));

    const QColor pickedAfter = view->GetCellImage(picked).pixelColor(CMDListView::kThumbnailWidth / 2,
                                                                     CMDListView::kThumbnailHeight / 2);
    EXPECT_GT(pickedAfter.red(), 200) << pickedAfter.name().toStdString();
    EXPECT_LT(pickedAfter.green(), 80) << pickedAfter.name().toStdString();
    EXPECT_EQ(view->GetCellImage(left), leftBefore);
    theSession().Settings().SetShowThumbnails(false);
    QFile::remove(chosen);
}

// A stop after the last chunk, of each job: the rows and files are as they
// were, also the picture files a clone or a picture made.
TEST_F(SelectionJobs, AStopLeavesEveryNoteAndFileAsItWas)
{
    ASSERT_NO_FATAL_FAILURE(Exec(QStringLiteral(
        "INSERT INTO [NotebookItems] ([ParentItemID], [Description]) VALUES (157, 'bought')")));
    ASSERT_NO_FATAL_FAILURE(
        Exec(QStringLiteral("INSERT INTO [Attachments] ([ParentItemID], [Description], [AttachmentType]) "
                            "VALUES (157, 'receipt', 0)")));
    ASSERT_NO_FATAL_FAILURE(Write(Picture(158, 1), "front"));
    const Snapshot was = Take();
    QList<qint32> ids;
    for (int row : kScattered)
        ids.append(kBulkFirst + row);
    const struct
    {
        const char* what;
        notebatchwork::Change change;
    } cases[] = {{"clone", notebatchwork::Change::Clone},
                 {"attachment", notebatchwork::Change::Attach},
                 {"picture", notebatchwork::Change::AddPicture}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        notebatchwork::Job job;
        job.change = c.change;
        job.ids = ids;
        job.picturesFolder = pictures;
        job.attachment.description = QStringLiteral("new");
        job.picture = "picture";
        int steps = 0;
        EXPECT_THROW(notebatchwork::RunSteps(*Db(), job,
                                             [&](qint32) {
                                                 ++steps;
                                                 return false;
                                             }),
                     notebatchwork::Stopped);
        EXPECT_EQ(steps, 1);
        EXPECT_TRUE(Take() == was);
        EXPECT_EQ(Take().files, was.files);
    }
}

// A failure part-way: a picture file that cannot be made (a link to nowhere
// stands in note 310's free slot) after 102's and 157's were written, and a
// notebook item the file refuses after the clones' rows and pictures were
// made. Each is reported; no row and no file the job made is left, and the
// link stays.
TEST_F(SelectionJobs, AFailureIsReportedAndLeavesEveryNoteAndFileAsItWas)
{
    const QString chosen = QDir(chosenFolder.path()).filePath(QStringLiteral("selection-job-failing.jpg"));
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::blue);
    ASSERT_TRUE(image.save(chosen, "JPEG"));
    ASSERT_TRUE(QFile::link(QDir(pictures).filePath(QStringLiteral("nowhere/none.jpg")), Picture(310, 1)));
    ASSERT_NO_FATAL_FAILURE(Write(Picture(157, 1), "front"));
    ASSERT_NO_FATAL_FAILURE(Exec(QStringLiteral(
        "INSERT INTO [NotebookItems] ([ParentItemID], [Description]) VALUES (310, 'only once')")));
    ASSERT_NO_FATAL_FAILURE(
        Exec(QStringLiteral("CREATE UNIQUE INDEX [OnceOnly] ON [NotebookItems] ([Description])")));
    const Snapshot was = Take();
    ASSERT_NO_FATAL_FAILURE(ShowScattered());

    {
        SCOPED_TRACE("picture");
        ScopedScriptedPrompts prompts;
        prompts.AnswerOpenFile(chosen);
        prompts.AnswerMessage(IDOK, QStringLiteral("BankNote310(1).jpg"));
        view->SelectionCommands().AddImage();
        EXPECT_TRUE(prompts.Satisfied());
        EXPECT_TRUE(Take() == was);
    }
    {
        SCOPED_TRACE("clone");
        QStringList reported;
        const DaoErrorReporter previous = SetDaoErrorReporter([&](const QString& text, unsigned) {
            reported << text;
            return IDOK;
        });
        view->SelectionCommands().Clone();
        SetDaoErrorReporter(previous);
        ASSERT_EQ(reported.size(), 1);
        EXPECT_TRUE(reported.first().contains(QStringLiteral("duplicate values")))
            << qPrintable(reported.first());
        EXPECT_TRUE(Take() == was);
        EXPECT_EQ(view->GetItemCount(), kBulkCount);
        EXPECT_EQ(view->GetSelectedCount(), kScattered.size());
    }
    QFile::remove(chosen);
}

} // namespace
} // namespace listtest
