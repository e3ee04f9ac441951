/*
 * Tests how message, file, folder and text prompts are shaped from their requests, and how the
 * message functions reach whichever prompt service is installed. The MB_ flag helpers give the
 * buttons, results, default and icon of each box type. The Build* functions return Qt dialogs that
 * are inspected without being shown; only AnswersTheResultOfTheClickedButton runs a real modal
 * box, and it needs a click queued before the call that blocks. ScopedScriptedPrompts installs a
 * scripted service for one scope: it answers with the queued results in order and records each
 * question, so text, caption, flags and details can be checked after the call.
 */
#include "platform/ui/guiprompts.h"
#include "platform/ui/prompt.h"
#include "platform/ui/scriptedprompts.h"
#include "res/stringids.h"
#include "res/strings.h"

#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <gtest/gtest.h>
#include <vector>

namespace {

// One box type: its flags, the results of its buttons in order, and the default button and icon a
// built QMessageBox must have.
struct FlagCase
{
    const char* name;
    unsigned flags;
    std::vector<int> results; // in button order
    QMessageBox::StandardButton defaultButton;
    QMessageBox::Icon icon;
};

// With no icon flag, OK-type boxes show a warning and yes/no boxes a question. A default-button
// flag naming a button the type lacks falls back to the first button, as the MB_OK | MB_DEFBUTTON2
// row shows.
const FlagCase kFlagCases[] = {
    {"ok", MB_OK, {IDOK}, QMessageBox::Ok, QMessageBox::Warning},
    {"ok cancel, stop", MB_OKCANCEL | MB_ICONSTOP, {IDOK, IDCANCEL}, QMessageBox::Ok, QMessageBox::Critical},
    {"abort retry ignore",
     MB_ABORTRETRYIGNORE | MB_ICONWARNING,
     {IDABORT, IDRETRY, IDIGNORE},
     QMessageBox::Abort,
     QMessageBox::Warning},
    {"yes no cancel", MB_YESNOCANCEL, {IDYES, IDNO, IDCANCEL}, QMessageBox::Yes, QMessageBox::Question},
    {"yes no, second default",
     MB_YESNO | MB_DEFBUTTON2,
     {IDYES, IDNO},
     QMessageBox::No,
     QMessageBox::Question},
    {"yes no, error icon", MB_YESNO | MB_ICONERROR, {IDYES, IDNO}, QMessageBox::Yes, QMessageBox::Critical},
    {"yes no cancel, third default",
     MB_YESNOCANCEL | MB_DEFBUTTON3,
     {IDYES, IDNO, IDCANCEL},
     QMessageBox::Cancel,
     QMessageBox::Question},
    {"retry cancel, information",
     MB_RETRYCANCEL | MB_ICONINFORMATION,
     {IDRETRY, IDCANCEL},
     QMessageBox::Retry,
     QMessageBox::Information},
    {"ok, second default that does not exist",
     MB_OK | MB_DEFBUTTON2,
     {IDOK},
     QMessageBox::Ok,
     QMessageBox::Warning},
    {"exclamation", MB_OK | MB_ICONEXCLAMATION, {IDOK}, QMessageBox::Ok, QMessageBox::Warning},
    {"question", MB_OKCANCEL | MB_ICONQUESTION, {IDOK, IDCANCEL}, QMessageBox::Ok, QMessageBox::Question},
};

TEST(PromptFlags, GiveTheButtonsOfTheirType)
{
    for (const FlagCase& c : kFlagCases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(PromptButtonCount(c.flags), static_cast<int>(c.results.size()));
        for (int i = 0; i < PromptButtonCount(c.flags); ++i)
            EXPECT_EQ(PromptButtonResult(c.flags, i), c.results[static_cast<size_t>(i)]);
        // An index one past the last button gives 0, not a result.
        EXPECT_EQ(PromptButtonResult(c.flags, PromptButtonCount(c.flags)), 0);
        // Each id from IDOK to IDNO must be allowed exactly when the box type offers a button for
        // it, so a caller cannot answer with a button the box never showed.
        for (int result = IDOK; result <= IDNO; ++result) {
            const bool offered = std::find(c.results.begin(), c.results.end(), result) != c.results.end();
            EXPECT_EQ(PromptAllowsResult(c.flags, result), offered) << result;
        }
    }
}

TEST(GuiMessageBox, IsBuiltWithTheButtonsDefaultIconAndCaptionOfTheFlags)
{
    for (const FlagCase& c : kFlagCases) {
        SCOPED_TRACE(c.name);
        const auto box = BuildMessageBox(QStringLiteral("Continue?"), QString(), c.flags);
        std::vector<int> shown;
        for (QAbstractButton* b : box->buttons())
            shown.push_back(ResultOfButton(box->standardButton(b)));
        // Compared as sorted lists, so the order in which the box lists its buttons does not
        // matter, only which buttons are present.
        std::vector<int> sortedShown = shown, sortedExpected = c.results;
        std::sort(sortedShown.begin(), sortedShown.end());
        std::sort(sortedExpected.begin(), sortedExpected.end());
        EXPECT_EQ(sortedShown, sortedExpected);
        ASSERT_NE(box->defaultButton(), nullptr);
        EXPECT_EQ(box->standardButton(box->defaultButton()), c.defaultButton);
        EXPECT_EQ(box->icon(), c.icon);
        // An empty caption falls back to the program's name.
        EXPECT_EQ(box->windowTitle(), QStringLiteral("Marrowdale"));
        EXPECT_EQ(box->text(), QStringLiteral("Continue?"));
    }
}

TEST(GuiMessageBox, ShowsTextPlainAndTheCaptionGiven)
{
    const auto box = BuildMessageBox(QStringLiteral("<b>Dealer & Sons</b>"), QStringLiteral("Error!"),
                                     MB_OK | MB_ICONERROR);
    // Plain text keeps the angle brackets and the ampersand as they were written, instead of
    // turning them into bold text or dropping them.
    EXPECT_EQ(box->textFormat(), Qt::PlainText) << "data in a message must not be read as markup";
    EXPECT_EQ(box->text(), QStringLiteral("<b>Dealer & Sons</b>"));
    EXPECT_EQ(box->windowTitle(), QStringLiteral("Error!"));
}

TEST(GuiMessageBox, KeepsDetailsInItsScrolledPartOnlyWhenGiven)
{
    const QString names = QStringLiteral("Ann\nBob\nCy");
    // The fifth argument holds the details; a box built without it has none.
    const auto box = BuildMessageBox(QStringLiteral("Ann\n... and 2 more"), QString(), MB_OK, nullptr, names);
    EXPECT_EQ(box->text(), QStringLiteral("Ann\n... and 2 more"));
    EXPECT_EQ(box->detailedText(), names);
    EXPECT_TRUE(BuildMessageBox(QStringLiteral("Ann"), QString(), MB_OK)->detailedText().isEmpty());
}

// A box of one item a line shows 20 lines at most, then how many more; the
// details hold every line as it came.
TEST(MessageFunctions, ABoxOfLinesShowsTwentyAndKeepsEveryLineInItsDetails)
{
    struct Case
    {
        int lines;
        // The box's text holds 20 lines plus one summary line once there are more than 20. With
        // 1000 lines: 20 shown, then "... and 980 more".
        int textLines;    // lines of the box's text
        QString lastLine; // of the box's text
        bool details;
    };
    const Case cases[] = {
        {1, 1, QStringLiteral("record 1 refused"), false},
        {20, 20, QStringLiteral("record 20 refused"), false},
        {21, 21, QStringLiteral("... and 1 more (Show Details lists them all)."), true},
        {1000, 21, QStringLiteral("... and 980 more (Show Details lists them all)."), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines);
        QStringList lines;
        for (int i = 1; i <= c.lines; ++i)
            lines.append(QStringLiteral("record %1 refused").arg(i));
        ScopedScriptedPrompts prompts;
        prompts.AnswerMessage(IDOK);
        EXPECT_EQ(AfxMessageBoxOfLines(lines, MB_OK), IDOK);
        // One call must ask exactly one question, whatever the number of lines.
        ASSERT_EQ(prompts.Questions().size(), 1);
        const ScriptedPrompts::Question& q = prompts.Questions().constFirst();
        const QStringList shown = q.text.split(u'\n');
        EXPECT_EQ(shown.size(), c.textLines);
        EXPECT_EQ(shown.constFirst(), QStringLiteral("record 1 refused"));
        EXPECT_EQ(shown.constLast(), c.lastLine);
        // Once there are more than 20, the twentieth record is the last one shown, at index 19,
        // just before the summary.
        if (c.lines > 20) {
            EXPECT_EQ(shown.at(19), QStringLiteral("record 20 refused"));
        }
        // Details hold every line joined by newlines, but only when some were cut from the text;
        // 20 lines or fewer give none.
        EXPECT_EQ(q.details, c.details ? lines.join(u'\n') : QString());
        EXPECT_EQ(q.caption, QStringLiteral("Marrowdale"));
        EXPECT_TRUE(prompts.Satisfied());
    }
}

TEST(GuiMessageBox, ButtonsMapToResultsBothWays)
{
    struct Pair
    {
        QMessageBox::StandardButton button;
        int result;
    };
    // Save stands for any button with no matching result; it maps to 0.
    const Pair pairs[] = {{QMessageBox::Ok, IDOK},         {QMessageBox::Cancel, IDCANCEL},
                          {QMessageBox::Abort, IDABORT},   {QMessageBox::Retry, IDRETRY},
                          {QMessageBox::Ignore, IDIGNORE}, {QMessageBox::Yes, IDYES},
                          {QMessageBox::No, IDNO},         {QMessageBox::Save, 0}};
    for (const Pair& p : pairs)
        EXPECT_EQ(ResultOfButton(p.button), p.result) << p.result;
}

// Clicks a button of the message box once it is shown.
void ClickWhenShown(QMessageBox::StandardButton which)
{
    // The zero timer fires only once the event loop runs again, which is inside the box's modal
    // loop. So this must be queued before the blocking call, not after it.
    QTimer::singleShot(0, [which] {
        // The active modal widget is tried first, then any visible top-level message box.
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                if (auto* b = qobject_cast<QMessageBox*>(w); b && b->isVisible())
                    box = b;
            }
        }
        if (!box) {
            ADD_FAILURE() << "no message box shown";
            return;
        }
        // If the box lacks the requested button it is rejected, so the test fails on the result
        // instead of hanging.
        if (QAbstractButton* b = box->button(which))
            b->click();
        else
            box->reject();
    });
}

TEST(GuiMessageBox, AnswersTheResultOfTheClickedButton)
{
    struct Case
    {
        unsigned flags;
        QMessageBox::StandardButton click;
        int expected;
    };
    const Case cases[] = {
        {MB_YESNO, QMessageBox::No, IDNO},
        {MB_YESNOCANCEL, QMessageBox::Cancel, IDCANCEL},
        {MB_OKCANCEL, QMessageBox::Ok, IDOK},
        {MB_RETRYCANCEL, QMessageBox::Retry, IDRETRY},
        {MB_ABORTRETRYIGNORE, QMessageBox::Ignore, IDIGNORE},
    };
    // This is the real GUI service, so each box below is shown and waits for the queued click.
    GuiPromptService gui;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        ClickWhenShown(c.click);
        EXPECT_EQ(gui.MessageBox(QStringLiteral("Question"), QStringLiteral("Marrowdale"), c.flags),
                  c.expected);
    }
}

TEST(FileFilters, ConvertFromTheProgramsForm)
{
    struct Case
    {
        const char* filter;
        QStringList expected;
    };
    // Fields alternate description and pattern. The pattern replaces any parenthesis in the
    // description, for example "Odd (says *.txt)|*.csv" gives "Odd (*.csv)". Semicolons become
    // spaces and the trailing "||" is optional. A description with an empty pattern is dropped,
    // and an empty description leaves only the parenthesis.
    const Case cases[] = {
        {"Access Files (*.mdb)|*.mdb|Marrowdale TND Files (*.tnd)|*.tnd||",
         {"Access Files (*.mdb)", "Marrowdale TND Files (*.tnd)"}},
        {"Access Files (*.mdb)|*.mdb||", {"Access Files (*.mdb)"}},
        {"Pictures|*.jpg;*.jpeg; *.bmp|All Files (*.*)|*.*||",
         {"Pictures (*.jpg *.jpeg *.bmp)", "All Files (*.*)"}},
        {"Zip Files (*.zip)|*.zip", {"Zip Files (*.zip)"}},
        {"Odd (says *.txt)|*.csv||", {"Odd (*.csv)"}},
        {"|*.xml||", {"(*.xml)"}},
        {"No pattern||", {}},
        {"", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.filter);
        EXPECT_EQ(ConvertFileFilter(QString::fromUtf8(c.filter)), c.expected);
    }
}

TEST(GuiFileDialogs, AreBuiltFromTheRequest)
{
    FileDialogRequest request;
    request.title = QStringLiteral("Import Marrowdale File");
    request.filter = QStringLiteral("Access Files (*.mdb)|*.mdb|Marrowdale TND Files (*.tnd)|*.tnd||");
    // filterIndex counts from 1, so 2 selects the second filter, the TND one.
    request.filterIndex = 2;
    request.defaultExt = QStringLiteral(".mdb");

    const auto open = BuildFileDialog(request, false);
    EXPECT_EQ(open->windowTitle(), request.title);
    EXPECT_EQ(open->acceptMode(), QFileDialog::AcceptOpen);
    EXPECT_EQ(open->fileMode(), QFileDialog::ExistingFile);
    EXPECT_EQ(open->nameFilters(), (QStringList{"Access Files (*.mdb)", "Marrowdale TND Files (*.tnd)"}));
    EXPECT_EQ(open->selectedNameFilter(), QStringLiteral("Marrowdale TND Files (*.tnd)"));
    // The leading dot of defaultExt is dropped.
    EXPECT_EQ(open->defaultSuffix(), QStringLiteral("mdb"));

    request.overwritePrompt = false;
    // Any index past the last filter selects the first one.
    request.filterIndex = 9; // out of range: the first filter
    const auto save = BuildFileDialog(request, true);
    EXPECT_EQ(save->acceptMode(), QFileDialog::AcceptSave);
    // With overwritePrompt off, the save dialog is told not to confirm overwriting.
    EXPECT_TRUE(save->testOption(QFileDialog::DontConfirmOverwrite));
    EXPECT_EQ(save->selectedNameFilter(), QStringLiteral("Access Files (*.mdb)"));

    request.overwritePrompt = true;
    EXPECT_FALSE(BuildFileDialog(request, true)->testOption(QFileDialog::DontConfirmOverwrite));

    // An empty start folder still gives a folder-only dialog.
    const auto folder = BuildFolderDialog(QStringLiteral("Choose Data Directory"), QString());
    EXPECT_EQ(folder->fileMode(), QFileDialog::Directory);
    EXPECT_TRUE(folder->testOption(QFileDialog::ShowDirsOnly));
    EXPECT_EQ(folder->windowTitle(), QStringLiteral("Choose Data Directory"));
}

TEST(GuiTextInput, MasksPasswords)
{
    const auto masked = BuildTextInput(QStringLiteral("Enter Password"), QStringLiteral("Password:"), true);
    EXPECT_EQ(masked->textEchoMode(), QLineEdit::Password);
    EXPECT_EQ(masked->labelText(), QStringLiteral("Password:"));
    EXPECT_EQ(masked->windowTitle(), QStringLiteral("Enter Password"));
    EXPECT_EQ(BuildTextInput(QString(), QStringLiteral("Name:"), false)->textEchoMode(), QLineEdit::Normal);
}

// The message functions hand the prompt service the text of a string id or
// a format, the program's caption unless another is given, and the flags;
// the service's answer is theirs.
TEST(MessageFunctions, AskThePromptServiceWithTextCaptionAndFlags)
{
    ScopedScriptedPrompts prompts;
    // The answers are used in the order the three calls below ask.
    prompts.AnswerMessage(IDNO).AnswerMessage(IDOK).AnswerMessage(IDRETRY);

    QString text769;
    // The formatted string replaces %1 with the path, so neither the placeholder nor the bare id
    // reaches the service.
    AfxFormatString1(text769, str::kDatabaseMissing, QStringLiteral("/x/QUILLDB.MDB"));
    EXPECT_TRUE(text769.contains(QStringLiteral("/x/QUILLDB.MDB"))) << qPrintable(text769);
    EXPECT_FALSE(text769.contains(QStringLiteral("%1")));
    EXPECT_EQ(AfxMessageBox(text769, MB_YESNO), IDNO);
    // The string-id form with no flags asks with MB_OK, as q[1] shows.
    EXPECT_EQ(AfxMessageBox(str::kCollectionExists), IDOK);
    EXPECT_EQ(
        MessageBox(QStringLiteral("Camera failed"), QStringLiteral("Error!"), MB_RETRYCANCEL | MB_ICONERROR),
        IDRETRY);

    // All three queued answers must have been used.
    EXPECT_TRUE(prompts.Satisfied());
    const auto& q = prompts.Questions();
    ASSERT_EQ(q.size(), 3);
    EXPECT_EQ(q[0].kind, PromptKind::Message);
    EXPECT_EQ(q[0].text, text769);
    EXPECT_EQ(q[0].flags, MB_YESNO);
    EXPECT_EQ(q[0].caption, QStringLiteral("Marrowdale"));
    EXPECT_EQ(q[1].text, QStringLiteral("A Collection with this name already exists."));
    EXPECT_EQ(q[1].flags, MB_OK);
    EXPECT_EQ(q[1].caption, QStringLiteral("Marrowdale"));
    EXPECT_EQ(q[2].text, QStringLiteral("Camera failed"));
    EXPECT_EQ(q[2].caption, QStringLiteral("Error!"));
    EXPECT_EQ(q[2].flags, MB_RETRYCANCEL | MB_ICONERROR);
}

TEST(PromptService, InstallersNestAndRestore)
{
    // Outside any scope, Prompts() gives the GUI service.
    IPromptService* const gui = &Prompts();
    EXPECT_NE(dynamic_cast<GuiPromptService*>(gui), nullptr);
    {
        ScriptedPrompts outer;
        // Installs the plain ScriptedPrompts for this scope only; ScopedScriptedPrompts below does
        // the same for its own instance.
        ScopedPromptService installOuter(outer);
        EXPECT_EQ(&Prompts(), &outer);
        {
            ScopedScriptedPrompts inner;
            EXPECT_EQ(&Prompts(), &inner);
        }
        // Leaving the inner scope puts back the outer service, not the GUI one.
        EXPECT_EQ(&Prompts(), &outer);
        // Installing null returns the service it replaces, and Prompts() then falls back to the
        // GUI service until that service is installed again.
        IPromptService* previous = SetPromptService(nullptr);
        EXPECT_EQ(previous, &outer);
        EXPECT_EQ(&Prompts(), gui);
        SetPromptService(previous);
    }
    EXPECT_EQ(&Prompts(), gui);
}

} // namespace
