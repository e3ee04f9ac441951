// Every dialog with help: its Help button and F1 open the guide's page of
// the dialog at its section, and that page and section are in the guide the
// build puts beside the program.
#include "app/helpguide.h"
#include "catalog/addtypedlg.h"
#include "catalog/valueapplydlg.h"
#include "collection/columns/headermgr.h"
#include "collection/lists/movecoinsdlg.h"
#include "collection/model/collectionmodels.h"
#include "data/weblinks.h"
#include "notes/coinformsheet.h"
#include "notes/querybuilderdlg.h"
#include "platform/ui/dialoghelp.h"
#include "reports/ovprintdlg.h"
#include "test_mainframe_fixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QTest>
#include <functional>

namespace frametest {
namespace {

struct HelpCase
{
    const char* name;
    HelpContext context;
    const char* page;
    const char* anchor;
    std::function<std::unique_ptr<QDialog>()> make;
};

std::unique_ptr<QDialog> NoteSheet(bool bEdit)
{
    auto sheet = std::make_unique<CCoinFormSheet>(nullptr, bEdit, QStringLiteral("Note"), nullptr);
    const bool opened = bEdit ? sheet->OpenNoteForEdit(1) : sheet->CreateItemSet(QString(), true) != nullptr;
    if (!opened || !sheet->Create())
        return nullptr;
    return sheet;
}

const HelpCase kCases[] = {
    {"note sheet, adding", HelpContext::NoteSheetAdd, "note-sheet.html", "adding",
     [] { return NoteSheet(false); }},
    {"note sheet, editing", HelpContext::NoteSheetEdit, "note-sheet.html", "editing",
     [] { return NoteSheet(true); }},
    {"query builder", HelpContext::QueryBuilder, "queries.html", "query-builder",
     [] { return std::make_unique<CQueryDlg>(); }},
    {"list print dialog", HelpContext::ListPrint, "printing.html", "print-dialog",
     [] {
         return std::make_unique<COVPrintDlg>(false, false, COVPrintDlg::kNotesAvailable,
                                              COVPrintDlg::kNotesPrint, 0u);
     }},
    {"types and varieties manager", HelpContext::TypesManager, "catalog.html", "types-manager",
     [] { return std::make_unique<CAddTypeDlg>(theApp().Context()); }},
    {"apply values", HelpContext::ApplyValues, "values.html", "apply-values",
     [] { return std::make_unique<CApplyValuesDlg>(nullptr); }},
    {"move or copy notes", HelpContext::MoveCopyNotes, "collections.html", "move-copy",
     [] { return std::make_unique<CMoveCoinsDlg>(theApp().Context()); }},
};

class DialogHelpTest : public FrameTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(FrameTest::SetUp());
        static CHeaderMgrFactory columnModels;
        if (!CCollectionModels::Of(theApp().Context()).Columns())
            CCollectionModels::Of(theApp().Context()).SetColumnModelFactory(&columnModels);
        CCollectionModels::Of(theApp().Context()).Columns()->ResetToDefaults();
        theApp().SetShowThumbnails(false);
        theApp().LoadIDSeeds();
        helpguide::InstallDialogHelp();
        ASSERT_FALSE(helpguide::GuideFolder().isEmpty()) << "the build puts the guide beside the program";
    }
    void TearDown() override
    {
        SetHelpOpener({});
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        FrameTest::TearDown();
    }

    QList<QUrl> opened;
    weblinks::ScopedUrlOpener opener{[this](const QUrl& url) {
        opened.append(url);
        return true;
    }};
};

QPushButton* HelpButton(const QDialog& dialog)
{
    for (QPushButton* button : dialog.findChildren<QPushButton*>()) {
        if (button->isVisible() && button->text().remove(u'&') == QStringLiteral("Help"))
            return button;
    }
    return nullptr;
}

QString ReadPage(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

bool HasSection(const QString& html, const QString& anchor)
{
    return html.contains(QStringLiteral("id=\"%1\"").arg(anchor));
}

} // namespace

TEST_F(DialogHelpTest, HelpButtonAndF1OpenTheDialogsSectionOfTheGuide)
{
    const QDir guide(helpguide::GuideFolder());
    for (const HelpCase& c : kCases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<QDialog> dialog = c.make();
        ASSERT_NE(dialog, nullptr);
        dialog->show();
        dialog->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));

        opened.clear();
        QPushButton* help = HelpButton(*dialog);
        ASSERT_NE(help, nullptr);
        help->click();
        QWidget* focus = dialog->focusWidget() ? dialog->focusWidget() : dialog.get();
        QTest::keyClick(focus, Qt::Key_F1);
        ASSERT_EQ(opened.size(), 2) << "one page for the button, one for F1";
        for (const QUrl& url : opened) {
            ASSERT_TRUE(url.isLocalFile());
            const QFileInfo file(url.toLocalFile());
            EXPECT_EQ(file.fileName(), QString::fromLatin1(c.page));
            EXPECT_EQ(url.fragment(), QString::fromLatin1(c.anchor));
            EXPECT_EQ(QDir::cleanPath(file.absolutePath()), QDir::cleanPath(guide.absolutePath()));
            EXPECT_TRUE(file.isFile());
            EXPECT_TRUE(HasSection(ReadPage(file.absoluteFilePath()), QString::fromLatin1(c.anchor)));
        }
        dialog->hide();
    }
}

TEST_F(DialogHelpTest, EveryContextHasASectionOfTheGuideAndADialogAbove)
{
    const QDir guide(helpguide::GuideFolder());
    QSet<quint32> covered;
    for (const HelpCase& c : kCases)
        covered.insert(quint32(c.context));
    for (const HelpContext* it = HelpContextsBegin(); it != HelpContextsEnd(); ++it) {
        const QString page = helpguide::ContextPage(*it);
        SCOPED_TRACE(page.toStdString());
        EXPECT_TRUE(covered.contains(quint32(*it))) << "a context without a dialog in the table";
        ASSERT_TRUE(page.contains(u'#')) << "each context opens a section of its page";
        const QString path = guide.filePath(page.section(u'#', 0, 0));
        EXPECT_TRUE(QFileInfo(path).isFile());
        EXPECT_TRUE(HasSection(ReadPage(path), page.section(u'#', 1)));
    }
}

TEST_F(DialogHelpTest, EveryGuidePageIsInTheContentsAndItsPicturesAreInstalled)
{
    const QDir guide(helpguide::GuideFolder());
    const QString contents = ReadPage(guide.filePath(QStringLiteral("index.html")));
    ASSERT_FALSE(contents.isEmpty());
    static const QRegularExpression source(QStringLiteral("<img [^>]*src=\"([^\"]+)\""));
    int pictures = 0;
    for (const QString& name : guide.entryList({QStringLiteral("*.html")})) {
        SCOPED_TRACE(name.toStdString());
        if (name != QStringLiteral("index.html")) {
            EXPECT_TRUE(contents.contains(QStringLiteral("href=\"%1\"").arg(name)));
        }
        const QString html = ReadPage(guide.filePath(name));
        for (auto it = source.globalMatch(html); it.hasNext(); ++pictures) {
            const QString picture = it.next().captured(1);
            EXPECT_TRUE(QFileInfo(guide.filePath(picture)).isFile()) << picture.toStdString();
        }
    }
    EXPECT_GT(pictures, 0) << "the guide shows the program's windows";
}

} // namespace frametest
