// What the collection file asks of the application object as its host:
// the password prompt when the file refuses the stored password, and the
// wait window of a compaction or repair.
#include "app/collectapp.h"
#include "app/compactdlg.h"
#include "platform/core/settings.h"
#include "platform/ui/scriptedprompts.h"
#include "res/strings.h"
#include "support/testdb.h"
#include "tests/app/appsession.h"

#include <QByteArray>
#include <QFile>
#include <QMainWindow>
#include <gtest/gtest.h>

namespace {

// Every password prompt must show exactly this text. Both PasswordPrompts and the case loop
// compare against it.
const QString kPromptText = QStringLiteral(
    "The Marrowdale data file (QUILLDB.MDB) has been password protected.  Enter the Password below.");

// Returns the whole file, or an empty array when the file cannot be opened. With a missing
// settings file, the later contains check still passes.
QByteArray FileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class HostPassword : public apptest::PromptedAppTest
{
protected:
    // The file in the default data folder, where the app looks first.
    QString MakeFile(bool starterRows = true,
                     const QString& password = QString::fromLatin1(kDefaultDatabasePassword))
    {
        // Defaults to starter rows and the default password, so a plain MakeFile() gives a file
        // that opens without prompting.
        return testsupport::MakeTestDatabase(home().dataDir(), starterRows, password);
    }

    // Counts only the Text questions in the fixture's prompts. Each one must be masked and carry
    // the password caption and text; messages are ignored.
    int PasswordPrompts() const
    {
        int n = 0;
        for (const ScriptedPrompts::Question& q : m_prompts.Questions()) {
            if (q.kind == PromptKind::Text) {
                EXPECT_TRUE(q.masked);
                EXPECT_EQ(q.caption, QStringLiteral("Enter Password"));
                EXPECT_EQ(q.text, kPromptText);
                ++n;
            }
        }
        return n;
    }
};

TEST_F(HostPassword, PasswordPrompts)
{
    // The apostrophe in the password checks that it is passed through as it stands.
    const QString password = QStringLiteral("Tr1cky'pw");
    struct Case
    {
        const char* what;
        QStringList typed; // answers in order; "<cancel>" cancels
        bool opens;
        bool refusalShown;
    };
    const QString cancel = QStringLiteral("<cancel>");
    // The third-prompt case shows that three tries are allowed. After three wrong answers, one
    // refusal message follows. A cancel ends the loop at once.
    const Case cases[] = {
        {"right on the first prompt", {password}, true, false},
        {"right on the third prompt", {QStringLiteral("a"), QStringLiteral("b"), password}, true, false},
        {"three wrong ones", {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}, false, true},
        {"cancelled on the first prompt", {cancel}, false, false},
        {"cancelled on the second prompt", {QStringLiteral("a"), cancel}, false, false},
    };
    // One file serves every case. It has no starter rows and uses the test password.
    MakeFile(false, password);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets fresh scripted prompts, and FailOnUnscripted turns any question without a
        // scripted answer into a failure.
        ScopedScriptedPrompts prompts;
        testsupport::FailOnUnscripted(prompts);
        for (const QString& t : c.typed) {
            if (t == cancel)
                prompts.Cancel(PromptKind::Text);
            else
                prompts.AnswerText(t);
        }
        // The refusal is scripted after the typed answers because it follows the third wrong try.
        if (c.refusalShown)
            prompts.AnswerMessage(IDOK, QStringLiteral("Not a valid password."));
        // A new app for each case means no password typed in an earlier case carries over.
        CCollectApp app;

        EXPECT_EQ(app.File().OpenDatabase(true), c.opens);
        // Satisfied confirms that every scripted answer was used.
        EXPECT_TRUE(prompts.Satisfied());
        int textPrompts = 0;
        int messages = 0;
        for (const ScriptedPrompts::Question& q : prompts.Questions()) {
            if (q.kind == PromptKind::Text) {
                ++textPrompts;
                EXPECT_TRUE(q.masked);
                EXPECT_EQ(q.caption, QStringLiteral("Enter Password"));
                EXPECT_EQ(q.text, kPromptText);
            } else {
                ++messages;
            }
        }
        // One prompt is counted per scripted answer. For example, "right on the third prompt"
        // gives 3 and "cancelled on the second prompt" gives 2.
        EXPECT_EQ(textPrompts, c.typed.size());
        EXPECT_EQ(messages, c.refusalShown ? 1 : 0); // a cancel shows no DAO message
        // The database exists and is open exactly when the case expects it to open.
        EXPECT_EQ(app.File().GetDatabase() && app.File().GetDatabase()->IsOpen(), c.opens);
        if (c.opens) {
            EXPECT_EQ(app.File().GetTypedPassword(), password);
            EXPECT_EQ(app.File().GetPasswordInEffect(), password);
        }
    }
    // Nothing typed is written anywhere.
    Settings::Sync();
    EXPECT_FALSE(FileBytes(home().settingsFile()).contains(password.toUtf8()));
}

TEST_F(HostPassword, ReopenUsesThePasswordTypedEarlier)
{
    const QString password = QStringLiteral("typed-once");
    MakeFile(false, password);
    m_prompts.AnswerText(password);
    ASSERT_TRUE(App().File().OpenDatabase(true));
    // Closing with false keeps the database object but leaves it closed.
    App().File().CloseDatabase(false);
    ASSERT_NE(App().File().GetDatabase(), nullptr);
    EXPECT_FALSE(App().File().GetDatabase()->IsOpen());

    // Reopening with false asks no question; it uses the password already typed.
    EXPECT_TRUE(App().File().OpenDatabase(false));
    EXPECT_TRUE(IsOpen());
    EXPECT_EQ(PasswordPrompts(), 1); // only the first open asked
}

// ---- the wait window

TEST(CompactWaitWindow, DisablesItsOwnerUntilDestroyedAndCannotBeClosed)
{
    // Both caption ids are tried. The title must equal the loaded string for each and must not be
    // empty.
    for (const int caption : {123, 5031}) {
        SCOPED_TRACE(caption);
        QMainWindow main;
        main.resize(400, 300);
        main.show();
        // Create with no argument takes the shown main window as its owner and disables it.
        CCompactDlg wait(caption);
        ASSERT_TRUE(wait.Create());
        EXPECT_EQ(wait.GetOwner(), &main);
        EXPECT_FALSE(main.isEnabled());
        EXPECT_TRUE(wait.isVisible());
        EXPECT_TRUE(wait.isEnabled());
        EXPECT_EQ(wait.windowTitle(), LoadString(caption));
        EXPECT_FALSE(wait.windowTitle().isEmpty());
        EXPECT_EQ(wait.GetText(), QStringLiteral("Compacting the Marrowdale Database..."));

        // Neither the close box nor Esc takes it down.
        wait.close();
        wait.reject();
        EXPECT_TRUE(wait.isVisible());

        // DestroyWindow re-enables the owner and hides the wait window.
        wait.DestroyWindow();
        EXPECT_TRUE(main.isEnabled());
        EXPECT_FALSE(wait.isVisible());
    }
}

TEST(CompactWaitWindow, AnOwnerThatWasDisabledStaysDisabled)
{
    QMainWindow main;
    main.show();
    main.setEnabled(false);
    {
        CCompactDlg wait(123);
        // The owner was already disabled, so DisabledOwner reports false and destroying the window
        // at scope end leaves main disabled.
        ASSERT_TRUE(wait.Create(&main));
        EXPECT_FALSE(wait.DisabledOwner());
    }
    EXPECT_FALSE(main.isEnabled());
}

} // namespace
