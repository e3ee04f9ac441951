/*
 * Replays a test's scripted answers in place of real dialogs. Each prompt is first logged as a
 * Question, then takes the answer at the front of the queue, which must be of the same kind. An
 * empty queue, a kind mismatch or an answer the box cannot give goes to Fail. Fail records the
 * message and calls the failure handler, which by default throws UnexpectedPrompt. When a handler
 * returns instead, the prompt answers as if cancelled, or a message box answers with its most
 * cautious button.
 */
#include "platform/ui/scriptedprompts.h"

QString PromptKindName(PromptKind kind)
{
    switch (kind) {
    case PromptKind::Message:
        return QStringLiteral("message box");
    case PromptKind::OpenFile:
        return QStringLiteral("open-file dialog");
    case PromptKind::SaveFile:
        return QStringLiteral("save-file dialog");
    case PromptKind::Folder:
        return QStringLiteral("folder dialog");
    case PromptKind::Text:
        return QStringLiteral("text input");
    }
    // Reached only for a value outside the enumerators.
    return QStringLiteral("prompt");
}

ScriptedPrompts::ScriptedPrompts()
    : m_onFailure([](const QString& message) { throw UnexpectedPrompt(message.toStdString()); })
{
}

// An empty handler is allowed; Fail then only records the message.
void ScriptedPrompts::SetFailureHandler(FailureHandler handler)
{
    m_onFailure = std::move(handler);
}

ScriptedPrompts& ScriptedPrompts::AnswerMessage(int result, const QString& expectedText)
{
    Answer a;
    a.kind = PromptKind::Message;
    a.result = result;
    a.expectedText = expectedText;
    m_answers.append(a);
    return *this;
}

ScriptedPrompts& ScriptedPrompts::AnswerOpenFile(const QString& path, int filterIndex)
{
    Answer a;
    a.kind = PromptKind::OpenFile;
    a.value = path;
    a.filterIndex = filterIndex;
    m_answers.append(a);
    return *this;
}

ScriptedPrompts& ScriptedPrompts::AnswerSaveFile(const QString& path, int filterIndex)
{
    Answer a;
    a.kind = PromptKind::SaveFile;
    a.value = path;
    a.filterIndex = filterIndex;
    m_answers.append(a);
    return *this;
}

ScriptedPrompts& ScriptedPrompts::AnswerFolder(const QString& path)
{
    Answer a;
    a.kind = PromptKind::Folder;
    a.value = path;
    m_answers.append(a);
    return *this;
}

ScriptedPrompts& ScriptedPrompts::AnswerText(const QString& text)
{
    Answer a;
    a.kind = PromptKind::Text;
    a.value = text;
    m_answers.append(a);
    return *this;
}

ScriptedPrompts& ScriptedPrompts::Cancel(PromptKind kind)
{
    Answer a;
    a.kind = kind;
    a.cancelled = true;
    // IDCANCEL serves message boxes, while the other kinds read the cancelled flag.
    // Cancel(PromptKind::Message) on a box without a Cancel button fails the button check in
    // DetailedMessageBox.
    a.result = IDCANCEL;
    m_answers.append(a);
    return *this;
}

void ScriptedPrompts::Fail(const QString& message)
{
    // The message is recorded before the handler runs, so it is kept even when the handler throws.
    m_failures.append(message);
    if (m_onFailure)
        m_onFailure(message);
}

std::optional<ScriptedPrompts::Answer> ScriptedPrompts::Take(PromptKind kind, const QString& what)
{
    if (m_answers.isEmpty()) {
        Fail(QStringLiteral("unexpected %1: %2").arg(PromptKindName(kind), what));
        return std::nullopt;
    }
    // A mismatched answer is not taken and stays at the front of the queue.
    if (m_answers.constFirst().kind != kind) {
        Fail(QStringLiteral("the script expected a %1 but the program asked a %2: %3")
                 .arg(PromptKindName(m_answers.constFirst().kind), PromptKindName(kind), what));
        return std::nullopt;
    }
    return m_answers.takeFirst();
}

int ScriptedPrompts::MessageBox(const QString& text, const QString& caption, unsigned flags)
{
    // Goes through DetailedMessageBox with empty details, so plain and detailed boxes are logged
    // and checked the same way.
    return DetailedMessageBox(text, QString(), caption, flags);
}

int ScriptedPrompts::DetailedMessageBox(const QString& text, const QString& details, const QString& caption,
                                        unsigned flags)
{
    Question q;
    q.kind = PromptKind::Message;
    q.text = text;
    q.details = details;
    q.caption = caption;
    q.flags = flags;
    // The question is logged before the queue is checked, so a failing prompt still shows in the
    // record.
    m_questions.append(q);

    // Fallback when the script fails: Cancel if the box has it, else No, else its first button.
    // MB_YESNO gives IDNO, and MB_ABORTRETRYIGNORE gives IDABORT.
    int cautious = PromptButtonResult(flags, 0);
    if (PromptAllowsResult(flags, IDCANCEL))
        cautious = IDCANCEL;
    else if (PromptAllowsResult(flags, IDNO))
        cautious = IDNO;

    const auto answer = Take(PromptKind::Message, text);
    if (!answer)
        return cautious;
    // The expected text need only appear somewhere in the message. The answer was already taken
    // from the queue, so a failed check uses it up.
    if (!answer->expectedText.isEmpty() && !text.contains(answer->expectedText)) {
        Fail(QStringLiteral("message box without the expected text \"%1\": %2")
                 .arg(answer->expectedText, text));
        return cautious;
    }
    if (!PromptAllowsResult(flags, answer->result)) {
        // Example: a scripted IDYES for an MB_OKCANCEL box fails here, and the box answers
        // IDCANCEL.
        Fail(QStringLiteral("scripted result %1 is not a button of this message box (flags 0x%2): %3")
                 .arg(answer->result)
                 .arg(flags, 0, 16)
                 .arg(text));
        return cautious;
    }
    return answer->result;
}

FileDialogResult ScriptedPrompts::FileAnswer(PromptKind kind, const FileDialogRequest& request)
{
    Question q;
    q.kind = kind;
    q.caption = request.title;
    q.file = request;
    m_questions.append(q);

    // A dialog without a title is named by its filter in failure messages.
    const auto answer = Take(kind, request.title.isEmpty() ? request.filter : request.title);
    // A cancelled or failed dialog answers the default result: not accepted, empty path, filter
    // index 0.
    if (!answer || answer->cancelled)
        return {};
    return {true, answer->value, answer->filterIndex};
}

FileDialogResult ScriptedPrompts::GetOpenFileName(const FileDialogRequest& request)
{
    return FileAnswer(PromptKind::OpenFile, request);
}

FileDialogResult ScriptedPrompts::GetSaveFileName(const FileDialogRequest& request)
{
    return FileAnswer(PromptKind::SaveFile, request);
}

std::optional<QString> ScriptedPrompts::ChooseFolder(const QString& title, const QString& initialDir,
                                                     std::optional<HelpContext> help)
{
    Question q;
    q.kind = PromptKind::Folder;
    q.help = help;
    q.caption = title;
    q.initialDir = initialDir;
    m_questions.append(q);

    const auto answer = Take(PromptKind::Folder, title);
    if (!answer || answer->cancelled)
        return std::nullopt;
    return answer->value;
}

std::optional<QString> ScriptedPrompts::GetText(const QString& title, const QString& label, bool masked,
                                                std::optional<HelpContext> help)
{
    Question q;
    q.kind = PromptKind::Text;
    q.help = help;
    q.text = label;
    q.caption = title;
    q.masked = masked;
    m_questions.append(q);

    const auto answer = Take(PromptKind::Text, label);
    if (!answer || answer->cancelled)
        return std::nullopt;
    return answer->value;
}
