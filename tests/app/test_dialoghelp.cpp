// Every dialog with help: its Help button and F1 open the guide's page of
// the dialog at its section, and that page and section are in the guide the
// build puts beside the program.
#include "app/helpguide.h"
#include "catalog/addtypedlg.h"
#include "catalog/valueapplydlg.h"
#include "catalog/valuesmgr.h"
#include "collection/columns/headermgr.h"
#include "collection/lists/movecoinsdlg.h"
#include "collection/model/collectionmodels.h"
#include "data/weblinks.h"
#include "notes/attachmentpropertiesdlg.h"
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
#include <QStandardPaths>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <functional>
#include <iterator>
#include <memory>
#include <utility>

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

// The Apply Values dialog over value tables of its own, which live as long
// as it does.
struct OwnValueTables
{
    std::unique_ptr<CValuesMgr> tables = std::make_unique<CValuesMgr>(theApp().Context());
};

class ApplyValuesOnOwnTables : private OwnValueTables, public CApplyValuesDlg
{
public:
    ApplyValuesOnOwnTables() : CApplyValuesDlg(*tables, nullptr) {}
};

std::unique_ptr<QDialog> NoteSheet(bool bEdit)
{
    auto sheet =
        std::make_unique<CCoinFormSheet>(theApp().Context(), nullptr, bEdit, QStringLiteral("Note"), nullptr);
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
     [] { return std::make_unique<CQueryDlg>(theApp().Context()); }},
    {"list print dialog", HelpContext::ListPrint, "printing.html", "print-dialog",
     [] {
         return std::make_unique<COVPrintDlg>(theApp().Context(), false, false, COVPrintDlg::kNotesAvailable,
                                              COVPrintDlg::kNotesPrint, 0u);
     }},
    {"types and varieties manager", HelpContext::TypesManager, "catalog.html", "types-manager",
     [] { return std::make_unique<CAddTypeDlg>(theApp().Context()); }},
    {"apply values", HelpContext::ApplyValues, "values.html", "apply-values",
     [] { return std::make_unique<ApplyValuesOnOwnTables>(); }},
    {"move or copy notes", HelpContext::MoveCopyNotes, "collections.html", "move-copy",
     [] { return std::make_unique<CMoveCoinsDlg>(theApp().Context()); }},
    {"an attachment", HelpContext::AttachmentProperties, "note-sheet.html", "attachment",
     [] {
         auto dialog = std::make_unique<CAttachmentPropertiesDlg>(theApp().Context(), nullptr);
         dialog->SetCaptionID(2);
         dialog->OnInitDialog();
         return dialog;
     }},
};

// The note sheet's pages in their order, each with its section.
const std::pair<HelpContext, const char*> kNoteSheetPages[] = {
    {HelpContext::NoteSheetGeneral, "general"},
    {HelpContext::NoteSheetAdditionalInfo, "additional-info"},
    {HelpContext::NoteSheetPicture, "picture"},
    {HelpContext::NoteSheetNotebook, "notebook"},
    {HelpContext::NoteSheetAttachments, "attachments"},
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

// The page and section a help address leads to. A section travels in a
// small page of the program's cache that moves the browser on to it: a
// desktop opener that drops an address's #fragment cannot lose it.
QUrl Destination(const QUrl& opened)
{
    EXPECT_TRUE(opened.isLocalFile());
    EXPECT_TRUE(opened.fragment().isEmpty()) << "a fragment is lost by xdg-open";
    const QString path = opened.toLocalFile();
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    if (!path.startsWith(cache))
        return opened;
    static const QRegularExpression refresh(
        QStringLiteral("<meta http-equiv=\"refresh\" content=\"0; url=([^\"]+)\">"));
    const QRegularExpressionMatch m = refresh.match(ReadPage(path));
    EXPECT_TRUE(m.hasMatch()) << path.toStdString();
    QString target = m.captured(1);
    target.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    const QUrl url(target, QUrl::StrictMode);
    // The page also moves on by script and offers the link.
    EXPECT_TRUE(ReadPage(path).contains(QStringLiteral("location.replace(\"%1\")").arg(target)));
    return url;
}

void ExpectSection(const QUrl& opened, const QDir& guide, const QString& page, const QString& anchor)
{
    const QUrl url = Destination(opened);
    ASSERT_TRUE(url.isLocalFile()) << url.toString().toStdString();
    const QFileInfo file(url.toLocalFile());
    EXPECT_EQ(file.fileName(), page);
    EXPECT_EQ(url.fragment(), anchor);
    EXPECT_EQ(QDir::cleanPath(file.absolutePath()), QDir::cleanPath(guide.absolutePath()));
    EXPECT_TRUE(file.isFile());
    EXPECT_TRUE(HasSection(ReadPage(file.absoluteFilePath()), anchor));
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
        QTest::mouseClick(help, Qt::LeftButton);
        // F1 on the dialog's own buttons, outside any page.
        help->setFocus();
        QTest::keyClick(help, Qt::Key_F1);
        ASSERT_EQ(opened.size(), 2) << "one page for the button, one for F1";
        for (const QUrl& url : opened)
            ExpectSection(url, guide, QString::fromLatin1(c.page), QString::fromLatin1(c.anchor));
        dialog->hide();
    }
}

// F1 inside a page of the note sheet opens that page's section of the guide.
TEST_F(DialogHelpTest, F1OnAPageOfTheNoteSheetOpensThatPagesSection)
{
    const QDir guide(helpguide::GuideFolder());
    for (const bool edit : {false, true}) {
        SCOPED_TRACE(edit ? "editing" : "adding");
        std::unique_ptr<QDialog> dialog = NoteSheet(edit);
        ASSERT_NE(dialog, nullptr);
        auto* sheet = static_cast<CCoinFormSheet*>(dialog.get());
        sheet->show();
        sheet->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(sheet));
        QTabBar* tabs = sheet->GetTabWidget()->tabBar();
        ASSERT_EQ(tabs->count(), int(std::size(kNoteSheetPages)));
        for (int index = 0; index < tabs->count(); ++index) {
            const QString anchor = QString::fromLatin1(kNoteSheetPages[index].second);
            SCOPED_TRACE(anchor.toStdString());
            QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(index).center());
            ASSERT_EQ(sheet->GetActiveIndex(), index);
            QWidget* page = sheet->GetTabWidget()->widget(index);
            QWidget* control = nullptr;
            for (QWidget* child : page->findChildren<QWidget*>()) {
                if (child->isVisible() && child->focusPolicy() != Qt::NoFocus && child->isEnabled()) {
                    control = child;
                    break;
                }
            }
            ASSERT_NE(control, nullptr);
            control->setFocus();
            ASSERT_TRUE(page->isAncestorOf(QApplication::focusWidget()));
            opened.clear();
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_F1);
            ASSERT_EQ(opened.size(), 1);
            ExpectSection(opened.first(), guide, QStringLiteral("note-sheet.html"), anchor);
        }
        // The sheet's Help button keeps opening adding or editing.
        opened.clear();
        QTest::mouseClick(HelpButton(*sheet), Qt::LeftButton);
        ASSERT_EQ(opened.size(), 1);
        ExpectSection(opened.first(), guide, QStringLiteral("note-sheet.html"),
                      edit ? QStringLiteral("editing") : QStringLiteral("adding"));
        sheet->hide();
    }
}

TEST_F(DialogHelpTest, EveryContextHasASectionOfTheGuideAndADialogAbove)
{
    const QDir guide(helpguide::GuideFolder());
    QSet<quint32> covered;
    for (const HelpCase& c : kCases)
        covered.insert(quint32(c.context));
    for (const auto& [context, anchor] : kNoteSheetPages)
        covered.insert(quint32(context));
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
