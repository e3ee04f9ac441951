// The user guide: short HTML pages written with the program and installed
// beside it (share/marrowdale/guide). Help Topics, F1, Shift+F1, the guide
// commands of the Help menu and the dialogs' help open the page of their
// topic in the desktop's browser.
#pragma once

#include "platform/ui/dialoghelp.h"

#include <QString>

namespace helpguide {

enum class Topic {
    Contents,
    GettingStarted,
    MainWindow,
    Files,
    Backup,
    InternetBackup,
    Preferences,
    Columns,
    ReportDesigner,
    About,
};

// The page's file name inside the guide folder ("index.html" ...).
QString PageName(Topic topic);
// The folder the guide is installed in: share/marrowdale/guide beside the
// program's folder, else where the build installs it; empty when neither
// holds the guide.
QString GuideFolder();
// The page's full path; empty when the guide is missing.
QString PagePath(Topic topic);
// Opens the page; without the guide the user is told where it was looked
// for. A page's section is opened through a small page written to the
// program's cache folder that moves the browser on to page#section, since
// the desktop's opener may drop the section of a file address. False when
// nothing was opened.
bool OpenTopic(Topic topic);

// The guide's page of a dialog's help context, with the section's anchor
// when the dialog has one ("note-sheet.html#adding").
QString ContextPage(HelpContext context);
// Opens the context's page as OpenTopic opens a topic's.
bool OpenContext(HelpContext context);
// The dialogs' Help buttons and F1 open their pages from now on.
void InstallDialogHelp();

} // namespace helpguide
