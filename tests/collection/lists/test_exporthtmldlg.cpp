// The HTML export's dialog opens on the exports folder, not on a pattern
// that names no file, and Export with no file named asks for one.
#include "collection/lists/exporthtmldlg.h"
#include "collection/model/coincollobject.h"
#include "platform/ui/scriptedprompts.h"
#include "test_listview_fixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>

using namespace listtest;

namespace {

TEST_F(ListFixture, HtmlExportDialogOpensOnTheFolderAndAsksForAMissingName)
{
    const QString folder = QDir(home().home()).filePath(QStringLiteral("Exports"));
    ASSERT_TRUE(QDir().mkpath(folder));
    {
        // As the export command opens it.
        CExportHTMLDlg dlg(theSession().Context(), CCoinCollObject::kKindCollection,
                           QDir(folder).filePath(QStringLiteral("*.html;*.htm")));
        EXPECT_EQ(dlg.GetPathEdit()->text().toStdString(), (folder + u'/').toStdString());
    }
    // Which answer the scripted save-file prompt gets: none scripted, the chosen path, or a
    // cancel.
    enum Save { kNotAsked, kChosen, kCancelled };
    const QString chosen = QDir(folder).filePath(QStringLiteral("chosen.html"));
    const struct
    {
        const char* label;
        // Text put into the path edit before Export; path is the name the dialog must report
        // afterwards, checked only when the case is accepted.
        QString typed;
        Save save;
        bool accepted;
        QString path;
    } cases[] = {
        {"a file name", QDir(folder).filePath(QStringLiteral("list")), kNotAsked, true,
         QDir(folder).filePath(QStringLiteral("list.htm"))},
        {"the folder, a name chosen", folder + u'/', kChosen, true, chosen},
        {"the folder without a slash, a name chosen", folder, kChosen, true, chosen},
        {"a pattern, a name chosen", QDir(folder).filePath(QStringLiteral("*.html;*.htm")), kChosen, true,
         chosen},
        {"the folder, the save dialog cancelled", folder + u'/', kCancelled, false, QString()},
        {"nothing typed", QString(), kNotAsked, false, QString()},
    };
    // A bare name gets .htm added (list becomes list.htm) with no prompt; the folder with or
    // without its slash, or a pattern, asks for a name and takes the scripted choice; a cancel or
    // an empty edit leaves the dialog unaccepted.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // A fresh scripted-prompt scope per case, so answers and recorded questions do not carry
        // over from one case to the next.
        ScopedScriptedPrompts prompts;
        // A prompt the script cannot serve is reported through ADD_FAILURE with its message, so
        // the loop still goes on to the next case.
        prompts.SetFailureHandler([](const QString& message) { ADD_FAILURE() << qPrintable(message); });
        if (c.save == kChosen)
            prompts.AnswerSaveFile(chosen);
        else if (c.save == kCancelled)
            prompts.Cancel(PromptKind::SaveFile);
        // Opened with no initial path, so only the text set on the next line decides what Export
        // does.
        CExportHTMLDlg dlg(theSession().Context(), CCoinCollObject::kKindCollection, QString());
        dlg.GetPathEdit()->setText(c.typed);
        dlg.accept();
        EXPECT_EQ(dlg.result() == QDialog::Accepted, c.accepted);
        EXPECT_TRUE(prompts.Satisfied());
        // At most one question is expected, the save-file prompt for a missing name; e.g. nothing
        // typed must refuse without asking at all.
        EXPECT_EQ(prompts.Questions().size(), c.save == kNotAsked ? 0 : 1);
        if (c.accepted) {
            EXPECT_EQ(dlg.GetPathName().toStdString(), c.path.toStdString());
        }
        // The emptiness check keeps first() off an empty list when the count check above has
        // already failed.
        if (c.save != kNotAsked && !prompts.Questions().isEmpty()) {
            const FileDialogRequest& asked = prompts.Questions().first().file;
            // Both sides go through absolutePath so a folder given with or without its trailing
            // slash compares equal.
            EXPECT_EQ(QDir(asked.initialDir).absolutePath().toStdString(),
                      QDir(folder).absolutePath().toStdString());
            // The filter is matched as *.htm;*.html, the reverse of the pattern order passed at
            // construction.
            EXPECT_TRUE(asked.filter.contains(QStringLiteral("*.htm;*.html")));
        }
    }
}

// The choices the dialog shows: pictures per row, show in browser, pictures first.
struct Shown
{
    int pictures;
    bool browser;
    bool first;
    // Defaulted equality lets EXPECT_EQ and ASSERT_EQ compare whole Shown values.
    bool operator==(const Shown&) const = default;
};

// Matches the box text exactly, ampersand mnemonic included; returns null when no box has that
// text.
QCheckBox* CheckBoxTitled(CExportHTMLDlg& dlg, const QString& title)
{
    for (QCheckBox* box : dlg.findChildren<QCheckBox*>()) {
        if (box->text() == title)
            return box;
    }
    return nullptr;
}

Shown ShownBy(CExportHTMLDlg& dlg)
{
    QCheckBox* browser = CheckBoxTitled(dlg, QStringLiteral("S&how in Browser after Export"));
    QCheckBox* first = CheckBoxTitled(dlg, QStringLiteral("Show &First"));
    auto* pictures = dlg.findChild<QComboBox*>();
    // On a missing widget the value-initialized Shown {0, false, false} is returned, which equals
    // neither defaults nor changed, so the caller's comparison fails as well.
    if (!browser || !first || !pictures) {
        ADD_FAILURE() << "the dialog's choices are missing";
        return {};
    }
    // The combo index is zero-based, so index 2 reads as 3 pictures per row, matching changed.
    return {pictures->currentIndex() + 1, browser->isChecked(), first->isChecked()};
}

TEST_F(ListFixture, HtmlExportDialogStartsFromTheChoicesLastExportedInItsRun)
{
    const QString folder = QDir(home().home()).filePath(QStringLiteral("Exports"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const Shown defaults{1, true, true};
    const Shown changed{3, false, false};
    // A second session, made before any dialog, whose remembered choices must stay at the defaults
    // throughout.
    TestSession otherRun;
    {
        CExportHTMLDlg dlg(theSession().Context(), CCoinCollObject::kKindCollection, QString());
        ASSERT_EQ(ShownBy(dlg), defaults);
        CheckBoxTitled(dlg, QStringLiteral("S&how in Browser after Export"))->setChecked(false);
        CheckBoxTitled(dlg, QStringLiteral("Show &First"))->setChecked(false);
        dlg.findChild<QComboBox*>()->setCurrentIndex(2);
        // Cancelled: nothing is kept.
        dlg.reject();
    }
    {
        CExportHTMLDlg dlg(theSession().Context(), CCoinCollObject::kKindCollection, QString());
        // Still the defaults after the cancelled dialog above.
        EXPECT_EQ(ShownBy(dlg), defaults);
        CheckBoxTitled(dlg, QStringLiteral("S&how in Browser after Export"))->setChecked(false);
        CheckBoxTitled(dlg, QStringLiteral("Show &First"))->setChecked(false);
        dlg.findChild<QComboBox*>()->setCurrentIndex(2);
        // A full file name is typed so accept goes through without a save prompt, as the first
        // test's list case shows.
        dlg.GetPathEdit()->setText(QDir(folder).filePath(QStringLiteral("list.htm")));
        dlg.accept();
        ASSERT_EQ(dlg.result(), QDialog::Accepted);
    }
    // Opened after the accepted export in the same session, it starts from the choices that export
    // used.
    CExportHTMLDlg again(theSession().Context(), CCoinCollObject::kKindCollection, QString());
    EXPECT_EQ(ShownBy(again), changed);
    // Another run keeps its own.
    CExportHTMLDlg elsewhere(otherRun.Context(), CCoinCollObject::kKindCollection, QString());
    EXPECT_EQ(ShownBy(elsewhere), defaults);
}

} // namespace
