// Backup Database and Compact Database from the main window's menu: while
// the copy is made the window keeps painting under the wait cursor or wait
// window, refuses the user's keys, clicks and the window system's close
// request (nothing of them runs afterwards either), and the archive or the
// compacted file comes out as before. The copy is held inside its
// statement until the user has tried the other commands, so each check
// lands while the work runs, not by timing.
#include "collection/lists/mdlistview.h"
#include "data/file/collectionfile.h"
#include "data/session/folders.h"
#include "res/commands.h"
#include "tests/app/appcommands_fixture.h"
#include "tests/app/backup/backup_fixture.h"
#include "tests/support/holdinside.h"

#include <QCloseEvent>
#include <QCursor>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QToolBar>
#include <QWindow>
#include <QtTest/qtestspontaneevent.h>

namespace {

using namespace frametest;

// Counts the paint events a widget gets.
class PaintCounter : public QObject
{
public:
    explicit PaintCounter(QWidget* widget) : m_widget(widget) { widget->installEventFilter(this); }
    ~PaintCounter() override
    {
        if (m_widget)
            m_widget->removeEventFilter(this);
    }
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }

private:
    QPointer<QWidget> m_widget;
};

// What the window showed while the copy was under way.
struct Seen
{
    bool turned = false;
    bool waitCursor = false;
    bool waitWindow = false;
    bool windowEnabled = false;
    int paints = 0;
};

class LongCommands : public CommandsTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(CommandsTest::SetUp());
        m_previousBackups = theApp().Settings().GetBackupDirectory();
        m_previousImages = theApp().Settings().GetImagesDirectory();
        m_backups = QDir(home().home()).filePath(QStringLiteral("Backups"));
        m_images = QDir(home().home()).filePath(QStringLiteral("NoteImages"));
        ASSERT_TRUE(QDir().mkpath(m_backups));
        theApp().Settings().UseBackupDirectory(m_backups);
        theApp().Settings().UseImagesDirectory(m_images);
        for (auto it = kPictures.begin(); it != kPictures.end(); ++it)
            ASSERT_TRUE(backuptest::WriteFile(QDir(m_images).filePath(it.key()), it.value()));
        // A note selected in the listed collection: its eBay search is a
        // command the user can give by key and by the toolbar.
        ASSERT_NO_FATAL_FAILURE(ListCollection(kMine));
        frame->GetActiveListView()->SelectRow(0);
        Pump(50);
        m_notes =
            testsupport::IntColumn(*Db(), QStringLiteral("SELECT [ID] FROM [My Collection] ORDER BY [ID]"));
        ASSERT_FALSE(m_notes.isEmpty());
        opened.clear();
    }
    void TearDown() override
    {
        theApp().Settings().UseBackupDirectory(m_previousBackups);
        theApp().Settings().UseImagesDirectory(m_previousImages);
        CommandsTest::TearDown();
    }

    QWidget* EbayButton()
    {
        QWidget* button = frame->GetToolBar()->widgetForAction(frame->FindAction(cmd::ID_EBAY_CURRENT));
        EXPECT_NE(button, nullptr);
        return button;
    }

    // The other commands a user tries: the eBay search by its key and by
    // its toolbar button, File/Exit by its key, and closing the window.
    void TryOtherCommands()
    {
        QTest::keyClick(frame.get(), Qt::Key_Y, Qt::ControlModifier);
        if (QWidget* button = EbayButton())
            QTest::mouseClick(button, Qt::LeftButton);
        QTest::keyClick(frame.get(), Qt::Key_X, Qt::ControlModifier);
        QCloseEvent close;
        QSpontaneKeyEvent::setSpontaneous(&close);
        QCoreApplication::sendEvent(frame->windowHandle(), &close);
    }

    // Runs the command from the menu with its copy held inside VACUUM INTO
    // until the user has tried the other commands and the list was painted.
    Seen RunHeld(int id)
    {
        testsupport::HoldInsideStatement hold("VACUUM INTO", false);
        Seen seen;
        QWidget* viewport = frame->GetActiveListView()->viewport();
        PaintCounter painted(viewport);
        int turns = 0;
        QTimer user;
        user.setInterval(5);
        QObject::connect(&user, &QTimer::timeout, [&] {
            if (!hold.Inside())
                return;
            if (!seen.turned) {
                seen.turned = true;
                const QCursor* cursor = QGuiApplication::overrideCursor();
                seen.waitCursor = cursor && cursor->shape() == Qt::WaitCursor;
                for (QWidget* w : QApplication::topLevelWidgets())
                    seen.waitWindow |= w->objectName() == QLatin1String("CompactDlg") && w->isVisible();
                seen.windowEnabled = frame->isEnabled();
                painted.paints = 0;
                viewport->update();
                TryOtherCommands();
                return;
            }
            // The repaint asked for above comes within a few turns.
            if (painted.paints == 0 && ++turns < 200)
                return;
            seen.paints = painted.paints;
            user.stop();
            hold.Release(false);
        });
        user.start();
        Trigger(id);
        user.stop();
        // Refused input is dropped, not run once the work is over.
        Pump(50);
        return seen;
    }

    static QList<qint32> NotesOf(const QString& path)
    {
        CDaoDatabase db;
        try {
            db.Open(path, false, true,
                    QStringLiteral(";PWD=") + QString::fromLatin1(kDefaultDatabasePassword));
        } catch (CDaoException* e) {
            e->Delete();
            ADD_FAILURE() << "cannot open " << qPrintable(path);
            return {};
        }
        return testsupport::IntColumn(db, QStringLiteral("SELECT [ID] FROM [My Collection] ORDER BY [ID]"));
    }

    const QMap<QString, QByteArray> kPictures = {
        {QStringLiteral("BankNote1(1).jpg"), QByteArray(5000, 'f')},
        {QStringLiteral("BankNote2(2).jpg"), QByteArray("back of 2")},
    };
    QString m_backups;
    QString m_images;
    QString m_previousBackups;
    QString m_previousImages;
    QList<qint32> m_notes;
};

TEST_F(LongCommands, BackupDatabaseKeepsTheWindowPaintingAndTakesNoOtherCommand)
{
    const QString archive = QDir(home().home()).filePath(QStringLiteral("chosen.zip"));
    m_prompts.AnswerSaveFile(archive);
    const Seen seen = RunHeld(cmd::ID_FILE_BACKUP);

    EXPECT_TRUE(seen.turned) << "the window's events waited for the backup";
    EXPECT_TRUE(seen.waitCursor);
    EXPECT_FALSE(seen.waitWindow);
    EXPECT_TRUE(seen.windowEnabled) << "the backup shows the wait cursor, not a greyed window";
    EXPECT_GT(seen.paints, 0) << "the list was not painted while the backup ran";
    EXPECT_TRUE(opened.isEmpty()) << "a command ran during or after the backup";
    EXPECT_TRUE(frame->isVisible()) << "the window closed under the backup";
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);

    // The archive as before: every picture and the compacted copy, whose
    // notes are the open file's; nothing else left behind.
    const QMap<QString, QByteArray> entries = backuptest::ReadWithLibzip(archive);
    QStringList expected = kPictures.keys();
    expected << QStringLiteral("QUILLDB.MDB");
    expected.sort();
    EXPECT_EQ(entries.keys(), expected);
    for (auto it = kPictures.begin(); it != kPictures.end(); ++it)
        EXPECT_EQ(entries.value(it.key()), it.value()) << qPrintable(it.key());
    const QString copy = QDir(home().home()).filePath(QStringLiteral("check/QUILLDB.MDB"));
    ASSERT_TRUE(backuptest::WriteFile(copy, entries.value(QStringLiteral("QUILLDB.MDB"))));
    EXPECT_EQ(NotesOf(copy), m_notes);
    const QStringList leftovers =
        backuptest::Leftovers({home().home(), GetProductFolder(QStringLiteral("Backup")), m_backups});
    EXPECT_TRUE(leftovers.isEmpty()) << leftovers.join(u'|').toStdString();
    ASSERT_NE(Db(), nullptr);
    EXPECT_TRUE(Db()->IsOpen());

    // Once the backup is over the same click runs its command.
    QTest::mouseClick(EbayButton(), Qt::LeftButton);
    EXPECT_EQ(opened.size(), 1);
}

TEST_F(LongCommands, CompactDatabaseKeepsTheWindowPaintingAndTakesNoOtherCommand)
{
    const int rows = frame->GetActiveListView()->GetItemCount();
    ASSERT_GT(rows, 0);
    const Seen seen = RunHeld(cmd::ID_COMPACT_DATABASE);

    EXPECT_TRUE(seen.turned) << "the window's events waited for the compaction";
    EXPECT_TRUE(seen.waitWindow);
    EXPECT_FALSE(seen.windowEnabled) << "the wait window disables the main window";
    EXPECT_GT(seen.paints, 0) << "the list was not painted while the compaction ran";
    EXPECT_TRUE(opened.isEmpty()) << "a command ran during or after the compaction";
    EXPECT_TRUE(frame->isVisible()) << "the window closed under the compaction";
    EXPECT_TRUE(frame->isEnabled());

    // The copy as before, the live file open again and listed again.
    EXPECT_EQ(NotesOf(QDir(m_backups).filePath(QStringLiteral("QUILLDB.MDB"))), m_notes);
    EXPECT_TRUE(backuptest::Leftovers({m_backups}).isEmpty());
    ASSERT_NE(Db(), nullptr);
    EXPECT_TRUE(Db()->IsOpen());
    EXPECT_FALSE(theApp().File().IsCompacting());
    EXPECT_EQ(frame->GetActiveListView()->GetItemCount(), rows);

    QTest::mouseClick(EbayButton(), Qt::LeftButton);
    EXPECT_EQ(opened.size(), 1);
}

TEST_F(LongCommands, AMessageThatComesUpDuringTheBackupTakesItsAnswer)
{
    const QString archive = QDir(home().home()).filePath(QStringLiteral("chosen.zip"));
    m_prompts.AnswerSaveFile(archive);
    testsupport::HoldInsideStatement hold("VACUUM INTO", false);
    int answer = 0;
    QTimer user;
    user.setInterval(5);
    QObject::connect(&user, &QTimer::timeout, [&] {
        if (!hold.Inside())
            return;
        user.stop();
        // A modal message a timer brings up while the window refuses input:
        // the user's click on its button is taken. Should it not be, the box
        // is closed by the program after a while and the test fails.
        QMessageBox box(QMessageBox::Information, QStringLiteral("Marrowdale"), QStringLiteral("A message"),
                        QMessageBox::Ok, frame.get());
        QTimer::singleShot(50, &box, [&] { QTest::mouseClick(box.button(QMessageBox::Ok), Qt::LeftButton); });
        QTimer::singleShot(5000, &box, [&] { box.done(-1); });
        answer = box.exec();
        hold.Release(false);
    });
    user.start();
    Trigger(cmd::ID_FILE_BACKUP);
    user.stop();

    EXPECT_EQ(answer, int(QMessageBox::Ok));
    EXPECT_EQ(backuptest::ReadWithLibzip(archive).size(), kPictures.size() + 1);
}

} // namespace
