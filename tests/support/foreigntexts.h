// What a message of this program must not name: a platform, engine, library
// or file it does not have (the Windows database engine, DLLs, Windows
// capture and graphics libraries, another report engine's calls and files).
#pragma once

#include <QRegularExpression>
#include <QString>

namespace testsupport {

// The foreign name the text holds; empty when it names none.
inline QString ForeignPlatformIn(const QString& text)
{
    static const QRegularExpression foreign(
        QStringLiteral("Microsoft (Jet|Access|Windows)|\\bJet (database|engine)|\\bDLL\\b|dynamic-link|Win32|"
                       "Windows (3|NT|XP|9[58])|DirectShow|\\bDDE\\b|GdiPlus|SampleGrabber|LlDefineLayout|"
                       "\\.llx\\b|\\bLuL\\b|\\.lng\\b|\\.EXE\\b"));
    const QRegularExpressionMatch m = foreign.match(text);
    return m.hasMatch() ? m.captured(0) : QString();
}

} // namespace testsupport
