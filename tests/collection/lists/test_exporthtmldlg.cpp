// The HTML export's dialog opens on the exports folder, not on a pattern
// that names no file, and Export with no file named asks for one.
#include "collection/lists/exporthtmldlg.h"
#include "collection/model/coincollobject.h"
#include "platform/ui/scriptedprompts.h"
#include "test_listview_fixture.h"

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
        CExportHTMLDlg dlg(theApp().Context(), CCoinCollObject::kKindCollection,
                           QDir(folder).filePath(QStringLiteral("*.html;*.htm")));
        EXPECT_EQ(dlg.GetPathEdit()->text().toStdString(), (folder + u'/').toStdString());
    }
    enum Save { kNotAsked, kChosen, kCancelled };
    const QString chosen = QDir(folder).filePath(QStringLiteral("chosen.html"));
    const struct
    {
        const char* label;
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
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        ScopedScriptedPrompts prompts;
        prompts.SetFailureHandler([](const QString& message) { ADD_FAILURE() << qPrintable(message); });
        if (c.save == kChosen)
            prompts.AnswerSaveFile(chosen);
        else if (c.save == kCancelled)
            prompts.Cancel(PromptKind::SaveFile);
        CExportHTMLDlg dlg(theApp().Context(), CCoinCollObject::kKindCollection, QString());
        dlg.GetPathEdit()->setText(c.typed);
        dlg.accept();
        EXPECT_EQ(dlg.result() == QDialog::Accepted, c.accepted);
        EXPECT_TRUE(prompts.Satisfied());
        EXPECT_EQ(prompts.Questions().size(), c.save == kNotAsked ? 0 : 1);
        if (c.accepted) {
            EXPECT_EQ(dlg.GetPathName().toStdString(), c.path.toStdString());
        }
        if (c.save != kNotAsked && !prompts.Questions().isEmpty()) {
            const FileDialogRequest& asked = prompts.Questions().first().file;
            EXPECT_EQ(QDir(asked.initialDir).absolutePath().toStdString(),
                      QDir(folder).absolutePath().toStdString());
            EXPECT_TRUE(asked.filter.contains(QStringLiteral("*.htm;*.html")));
        }
    }
}

} // namespace
