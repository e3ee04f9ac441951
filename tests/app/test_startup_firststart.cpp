// A first start on an empty home with the program's own dialogs: every
// question start-up asks is shown with the splash window out of its way, Yes
// to the missing-file question starts on a copy of the starter collection
// that comes with the program, and No leaves the disk as it was.
#include "app/collectapp.h"
#include "app/installedfiles.h"
#include "app/mainframe.h"
#include "app/splash.h"
#include "platform/dao/daodatabase.h"
#include "platform/dao/daoexception.h"
#include "platform/ui/prompt.h"
#include "shell_fixture.h"
#include "support/fixtures.h"
#include "support/testdb.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace {

bool AnySplashShown()
{
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (qobject_cast<CSplashWnd*>(w) && w->isVisible())
            return true;
    }
    return false;
}

// A count read from a collection file with SQLite itself; -1 on failure.
int RawCount(const QString& path, const char* sql)
{
    int count = -1;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr) ==
        SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
            count = sqlite3_column_int(st, 0);
        sqlite3_finalize(st);
    }
    sqlite3_close_v2(db);
    return count;
}

// What was on screen when a dialog of start-up came up.
struct SeenDialog
{
    QString text;
    bool visibleWindow = false;
    bool splashShown = true;
    bool masked = false;
};

// Every folder and file under root, by its path below root: a folder with
// "/" after it, a file with its size and the hash of its bytes.
QStringList TreeOf(const QString& root)
{
    QStringList entries;
    const QDir base(root);
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        const QString path = base.relativeFilePath(info.filePath());
        if (info.isDir() && !info.isSymLink()) {
            entries << path + u'/';
            continue;
        }
        QFile file(info.filePath());
        const QByteArray bytes = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("unreadable");
        entries << QStringLiteral("%1 %2 %3")
                       .arg(path)
                       .arg(info.size())
                       .arg(QString::fromLatin1(
                           QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex()));
    }
    entries.sort();
    return entries;
}

// Answers each modal dialog once it is up, as a person would: the message
// boxes with Yes (else OK), or with No where told, the password prompt with
// a typed password.
class DialogAnswerer
{
public:
    explicit DialogAnswerer(QString password = QString(),
                            QMessageBox::StandardButton answer = QMessageBox::Yes)
        : m_password(std::move(password)), m_answer(answer)
    {
        m_poll.setInterval(10);
        QObject::connect(&m_poll, &QTimer::timeout, [this] { Answer(); });
        m_poll.start();
    }
    const QList<SeenDialog>& Seen() const { return m_seen; }

private:
    void Answer()
    {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal)
            return;
        SeenDialog seen;
        seen.visibleWindow = modal->isWindow() && modal->isVisible();
        seen.splashShown = AnySplashShown();
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            seen.text = box->text();
            m_seen.append(seen);
            QAbstractButton* button = box->button(m_answer);
            if (!button)
                button = box->button(QMessageBox::Ok);
            ASSERT_NE(button, nullptr);
            button->click();
        } else if (auto* input = qobject_cast<QInputDialog*>(modal)) {
            seen.text = input->labelText();
            seen.masked = input->textEchoMode() == QLineEdit::Password;
            m_seen.append(seen);
            input->setTextValue(m_password);
            input->accept();
        } else if (auto* dialog = qobject_cast<QDialog*>(modal)) {
            seen.text = dialog->windowTitle();
            m_seen.append(seen);
            dialog->reject();
        }
    }

    QString m_password;
    QMessageBox::StandardButton m_answer;
    QTimer m_poll;
    QList<SeenDialog> m_seen;
};

class FirstStart : public testsupport::TempHome, public ShellOfTheTest
{
protected:
    void SetUp() override
    {
        TempHome::SetUp();
        ResetAppAndShell();
        // Database errors reach the user as message boxes, as in the program.
        m_previousReporter =
            SetDaoErrorReporter([](const QString& text, unsigned type) { return AfxMessageBox(text, type); });
        theApp().SetAutoBackup(&m_noBackup);
    }
    void TearDown() override
    {
        theApp().SetAutoBackup(nullptr);
        ResetAppAndShell();
        SetDaoErrorReporter(m_previousReporter);
        TempHome::TearDown();
    }

    QString LocalFile() const
    {
        return QDir(const_cast<FirstStart*>(this)->home().dataDir()).filePath(QStringLiteral("QUILLDB.MDB"));
    }

    class NoBackup : public CCollectApp::IAutoBackup
    {
    public:
        void BackupToZip(bool, bool) override {}
    };
    NoBackup m_noBackup;
    DaoErrorReporter m_previousReporter;
};

TEST_F(FirstStart, YesToTheMissingFileStartsOnACopyOfTheStarterWithTheQuestionInView)
{
    // The starter the build places beside the program, as an install does.
    const QString starter = installedfiles::StarterCollection();
    ASSERT_FALSE(starter.isEmpty()) << "the starter_db target has not been built";
    const int starterTypes = RawCount(starter, "SELECT COUNT(*) FROM Types");
    ASSERT_GT(starterTypes, 0);
    ASSERT_FALSE(QFileInfo::exists(LocalFile()));

    DialogAnswerer answerer;
    ASSERT_TRUE(Shell().InitInstance());

    // One question, in view, with the splash window out of its way; no
    // second message after Yes.
    ASSERT_EQ(answerer.Seen().size(), 1);
    const SeenDialog& question = answerer.Seen().first();
    EXPECT_TRUE(question.text.startsWith(QStringLiteral("Cannot find the the Marrowdale database file")))
        << question.text.toStdString();
    EXPECT_TRUE(question.visibleWindow);
    EXPECT_FALSE(question.splashShown);

    // The data folder holds a copy of the starter, and the window is on it.
    ASSERT_TRUE(QFileInfo(LocalFile()).isFile());
    ASSERT_NE(theApp().File().GetDatabase(), nullptr);
    EXPECT_EQ(QFileInfo(theApp().File().GetDatabase()->GetName()).canonicalFilePath(),
              QFileInfo(LocalFile()).canonicalFilePath());
    EXPECT_EQ(testsupport::QueryLong(*theApp().File().GetDatabase(),
                                     QStringLiteral("SELECT COUNT(*) FROM [Types]")),
              starterTypes);
    ASSERT_NE(Shell().GetMainWnd(), nullptr);
    EXPECT_TRUE(Shell().GetMainWnd()->isVisible());
    EXPECT_FALSE(AnySplashShown());
    Shell().ExitInstance();

    // The next start finds the file and asks nothing.
    ResetAppAndShell();
    theApp().SetAutoBackup(&m_noBackup);
    DialogAnswerer second;
    ASSERT_TRUE(Shell().InitInstance());
    EXPECT_TRUE(second.Seen().isEmpty());
    Shell().ExitInstance();
}

// No to the missing-file question ends the start and changes nothing under
// the home: no folder, report project, settings or lock file is left.
TEST_F(FirstStart, NoToTheMissingFileLeavesTheHomeAsItWas)
{
    ASSERT_FALSE(installedfiles::StarterCollection().isEmpty()) << "the starter_db target has not been built";
    const QString root = home().home();
    const QStringList before = TreeOf(root);
    ASSERT_TRUE(before.contains(QStringLiteral("Documents/")));
    ASSERT_FALSE(before.contains(QStringLiteral("Documents/Marrowdale/")));

    DialogAnswerer answerer(QString(), QMessageBox::No);
    EXPECT_FALSE(Shell().InitInstance());
    Shell().ExitInstance();

    ASSERT_EQ(answerer.Seen().size(), 1);
    EXPECT_TRUE(answerer.Seen().first().text.startsWith(
        QStringLiteral("Cannot find the the Marrowdale database file")))
        << answerer.Seen().first().text.toStdString();
    EXPECT_TRUE(answerer.Seen().first().visibleWindow);
    EXPECT_EQ(Shell().GetMainWnd(), nullptr);
    const QStringList after = TreeOf(root);
    QStringList added;
    QStringList gone;
    for (const QString& entry : after) {
        if (!before.contains(entry))
            added << entry;
    }
    for (const QString& entry : before) {
        if (!after.contains(entry))
            gone << entry;
    }
    EXPECT_TRUE(added.isEmpty()) << "made or changed: " << added.join(u'\n').toStdString();
    EXPECT_TRUE(gone.isEmpty()) << "removed or changed: " << gone.join(u'\n').toStdString();
}

TEST_F(FirstStart, ThePasswordPromptShowsWithTheSplashAside)
{
    const QString password = QStringLiteral("another secret");
    ASSERT_FALSE(testsupport::MakeTestDatabase(home().dataDir(), true, password).isEmpty());

    DialogAnswerer answerer(password);
    ASSERT_TRUE(Shell().InitInstance());

    ASSERT_EQ(answerer.Seen().size(), 1);
    EXPECT_TRUE(answerer.Seen().first().masked);
    EXPECT_TRUE(answerer.Seen().first().visibleWindow);
    EXPECT_FALSE(answerer.Seen().first().splashShown);
    ASSERT_NE(Shell().GetMainWnd(), nullptr);
    EXPECT_TRUE(Shell().GetMainWnd()->isVisible());
    Shell().ExitInstance();
}

} // namespace
