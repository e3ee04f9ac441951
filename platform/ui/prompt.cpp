/*
 * Maps message-box flags to their buttons and sends every prompt to the service that Prompts
 * answers. ButtonsOf is the one table behind the three button queries. Installed holds the service
 * pointer that SetPromptService and ScopedPromptService replace. The message-box helpers fill in
 * the program's caption, and ConvertFileFilter turns the pipe-separated filter into Qt name
 * filters.
 */
#include "platform/ui/prompt.h"

#include "platform/ui/guiprompts.h"
#include "res/strings.h"

#include <QRegularExpression>
#include <array>

namespace {

struct ButtonSet
{
    int count;
    std::array<int, 3> results;
};

// Only the low type bits choose the set, so icon and default-button bits never change it; an
// unknown type gives the single OK button.
ButtonSet ButtonsOf(unsigned flags)
{
    switch (flags & MB_TYPEMASK) {
    case MB_OKCANCEL:
        return {2, {IDOK, IDCANCEL, 0}};
    case MB_ABORTRETRYIGNORE:
        return {3, {IDABORT, IDRETRY, IDIGNORE}};
    case MB_YESNOCANCEL:
        return {3, {IDYES, IDNO, IDCANCEL}};
    case MB_YESNO:
        return {2, {IDYES, IDNO, 0}};
    case MB_RETRYCANCEL:
        return {2, {IDRETRY, IDCANCEL, 0}};
    default:
        return {1, {IDOK, 0, 0}};
    }
}

// A function-local static, so the pointer is null before any caller reaches it; returning a
// reference lets SetPromptService replace it in place.
IPromptService*& Installed()
{
    static IPromptService* service = nullptr;
    return service;
}

} // namespace

int PromptButtonCount(unsigned flags)
{
    return ButtonsOf(flags).count;
}

int PromptButtonResult(unsigned flags, int index)
{
    const ButtonSet set = ButtonsOf(flags);
    // An index outside 0..count-1 answers 0, which is no ID* result.
    return index >= 0 && index < set.count ? set.results[static_cast<size_t>(index)] : 0;
}

bool PromptAllowsResult(unsigned flags, int result)
{
    const ButtonSet set = ButtonsOf(flags);
    for (int i = 0; i < set.count; ++i) {
        if (set.results[static_cast<size_t>(i)] == result)
            return true;
    }
    return false;
}

IPromptService& Prompts()
{
    static GuiPromptService gui;
    IPromptService* service = Installed();
    return service ? *service : gui;
}

IPromptService* SetPromptService(IPromptService* service)
{
    IPromptService* previous = Installed();
    Installed() = service;
    return previous;
}

ScopedPromptService::ScopedPromptService(IPromptService& service) : m_previous(SetPromptService(&service)) {}

ScopedPromptService::~ScopedPromptService()
{
    SetPromptService(m_previous);
}

int AfxMessageBox(const QString& text, unsigned flags)
{
    return Prompts().MessageBox(text, QString::fromLatin1(kPromptCaption), flags);
}

int AfxMessageBox(int stringId, unsigned flags)
{
    return AfxMessageBox(LoadString(stringId), flags);
}

int AfxMessageBoxOfLines(const QStringList& lines, unsigned flags)
{
    const QString caption = QString::fromLatin1(kPromptCaption);
    // Up to and including kBoxLinesShown lines use a plain box. Example: 25 lines show the first
    // 20 plus "... and 5 more", and all 25 go to the details.
    if (lines.size() <= kBoxLinesShown)
        return Prompts().MessageBox(lines.join(u'\n'), caption, flags);
    QStringList shown = lines.mid(0, kBoxLinesShown);
    shown.append(
        QStringLiteral("... and %1 more (Show Details lists them all).").arg(lines.size() - kBoxLinesShown));
    return Prompts().DetailedMessageBox(shown.join(u'\n'), lines.join(u'\n'), caption, flags);
}

int MessageBox(const QString& text, const QString& caption, unsigned flags)
{
    return Prompts().MessageBox(text, caption.isEmpty() ? QString::fromLatin1(kPromptCaption) : caption,
                                flags);
}

QStringList ConvertFileFilter(const QString& filter)
{
    static const QRegularExpression trailingPatterns(QStringLiteral("\\s*\\([^()]*\\)\\s*$"));
    QStringList parts = filter.split(u'|');
    // Drops the empty fields left by the closing "||". A description with no pattern field after
    // it is skipped by the loop bound.
    while (!parts.isEmpty() && parts.last().isEmpty())
        parts.removeLast();
    QStringList out;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QStringList patterns;
        for (const QString& p : parts.at(i + 1).split(u';', Qt::SkipEmptyParts)) {
            const QString t = p.trimmed();
            if (!t.isEmpty())
                patterns << t;
        }
        // A pair whose pattern field holds only separators or blanks gives no filter at all.
        if (patterns.isEmpty())
            continue;
        // The description usually repeats its patterns in brackets; Qt reads
        // the patterns from the brackets, so they are rebuilt from the
        // pattern field, which is the one the program meant.
        QString description = parts.at(i);
        // Only a bracketed group at the very end is removed: "Access Files (*.mdb)" becomes
        // "Access Files", and the rebuilt "(*.mdb)" is added back.
        description.remove(trailingPatterns);
        description = description.trimmed();
        const QString list = patterns.join(u' ');
        out << (description.isEmpty() ? QStringLiteral("(%1)").arg(list)
                                      : QStringLiteral("%1 (%2)").arg(description, list));
    }
    return out;
}
