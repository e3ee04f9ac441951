// A prompt service for tests: answers come from a script queued beforehand,
// every question is recorded, and a question the script did not expect fails
// loudly instead of waiting for a user.
#pragma once

#include "platform/ui/prompt.h"

#include <QList>
#include <QStringList>
#include <functional>
#include <stdexcept>

// Thrown (by default) when the program asks something the script did not
// provide for.
class UnexpectedPrompt : public std::logic_error
{
public:
    using std::logic_error::logic_error;
};

class ScriptedPrompts : public IPromptService
{
public:
    struct Question
    {
        PromptKind kind = PromptKind::Message;
        QString text;                    // message text, or the label of a text input
        QString details;                 // a message box's details
        QString caption;                 // message caption, or the dialog title
        unsigned flags = 0;              // message boxes
        FileDialogRequest file;          // file dialogs
        QString initialDir;              // folder choice
        bool masked = false;             // text input
        std::optional<HelpContext> help; // folder choice and text input
    };

    using FailureHandler = std::function<void(const QString& message)>;

    ScriptedPrompts();

    // Queue the next answer. A message answer must be a result its box can
    // give; with expectedText, the message must contain that text.
    ScriptedPrompts& AnswerMessage(int result, const QString& expectedText = QString());
    ScriptedPrompts& AnswerOpenFile(const QString& path, int filterIndex = 1);
    ScriptedPrompts& AnswerSaveFile(const QString& path, int filterIndex = 1);
    ScriptedPrompts& AnswerFolder(const QString& path);
    ScriptedPrompts& AnswerText(const QString& text);
    // The user cancels the next question, which must be of this kind
    // (a message box answers IDCANCEL, which it must offer).
    ScriptedPrompts& Cancel(PromptKind kind);

    const QList<Question>& Questions() const { return m_questions; }
    const QStringList& Failures() const { return m_failures; }
    qsizetype PendingAnswers() const { return m_answers.size(); }
    // Every answer used and nothing unexpected asked.
    bool Satisfied() const { return m_answers.isEmpty() && m_failures.isEmpty(); }

    // Replaces the default reaction to a script failure (throwing
    // UnexpectedPrompt), e.g. with a test framework's failure report. When
    // the handler returns, the question gets the most cautious answer:
    // Cancel, else No, else the only button; dialogs are cancelled.
    void SetFailureHandler(FailureHandler handler);

    int MessageBox(const QString& text, const QString& caption, unsigned flags) override;
    int DetailedMessageBox(const QString& text, const QString& details, const QString& caption,
                           unsigned flags) override;
    FileDialogResult GetOpenFileName(const FileDialogRequest& request) override;
    FileDialogResult GetSaveFileName(const FileDialogRequest& request) override;
    std::optional<QString> ChooseFolder(const QString& title, const QString& initialDir,
                                        std::optional<HelpContext> help = std::nullopt) override;
    std::optional<QString> GetText(const QString& title, const QString& label, bool masked,
                                   std::optional<HelpContext> help = std::nullopt) override;

private:
    struct Answer
    {
        PromptKind kind = PromptKind::Message;
        bool cancelled = false;
        int result = 0;
        QString value;
        int filterIndex = 1;
        QString expectedText;
    };

    // The next answer when it is of the asked kind; otherwise the failure is
    // reported and nothing is returned.
    std::optional<Answer> Take(PromptKind kind, const QString& what);
    void Fail(const QString& message);
    FileDialogResult FileAnswer(PromptKind kind, const FileDialogRequest& request);

    QList<Answer> m_answers;
    QList<Question> m_questions;
    QStringList m_failures;
    FailureHandler m_onFailure;
};

// A scripted service installed for the lifetime of the object.
class ScopedScriptedPrompts : public ScriptedPrompts
{
public:
    ScopedScriptedPrompts() : m_install(*this) {}

private:
    ScopedPromptService m_install;
};

// A readable name of a question kind, for failure messages.
QString PromptKindName(PromptKind kind);
