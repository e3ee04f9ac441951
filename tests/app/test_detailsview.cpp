// The details view: the page of the record a hint names, cleared by hint 2,
// written again by hint 8 from the record's id (never from a set the list may
// have deleted), and the program's own links, followed through a recording
// opener so nothing is ever launched.
#include "app/collectapp.h"
#include "app/collectdoc.h"
#include "app/detailsview.h"
#include "collection/columns/headermgr.h"
#include "collection/lists/coinlistview.h"
#include "collection/lists/mdlistview.h"
#include "data/file/collectionfile.h"
#include "data/records/attachmentsset.h"
#include "data/records/collectionitemsset.h"
#include "data/records/contactsets.h"
#include "display/notepage.h"
#include "display/recordhtml.h"
#include "platform/ui/scriptedprompts.h"
#include "res/commands.h"
#include "tests/collection/model/test_folders_fixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>
#include <memory>

using namespace foldertest;

namespace {

// Keeps only the last HTML handed to ShowHtml, so a page can be compared as a string with no
// widget involved; each call replaces the page before it.
class PageRecorder : public IHtmlView
{
public:
    void ShowHtml(const QString& html) override { page = html; }
    QString page;
};

// The page a note writes, from a set of its own.
QString PageOf(qint32 noteId)
{
    // Opens a set of its own by id, so the expected page never depends on the view's set; it uses
    // a default PageLook, so comparisons with the view only hold while the view's look is the
    // default one.
    CCollectionItemsSet set(theApp().Context(), theApp().File().GetDatabase());
    // EXPECT rather than ASSERT, since a fatal assertion cannot be used in a function that returns
    // a value; a failed open marks the test failed but a page is still returned.
    EXPECT_TRUE(set.OpenByID(noteId));
    PageRecorder recorder;
    CNotePage(set, PageLook()).GetHtmlPage(&recorder);
    return recorder.page;
}

// The href of the first link in the view's document, as the page wrote it.
QString FirstAnchor(const QTextDocument& document)
{
    // Walks every block and every fragment in document order and returns the first anchor whose
    // href is non-empty, so an anchor without a target is skipped; an empty string means the
    // document has no link.
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            if (format.isAnchor() && !format.anchorHref().isEmpty())
                return format.anchorHref();
        }
    }
    return {};
}

class DetailsViewTest : public FolderUiTest
{
protected:
    void SetUp() override
    {
        FolderUiTest::SetUp();
        // Stops if the base fixture failed, so the opener and the connection are not set up over a
        // broken fixture.
        if (HasFatalFailure())
            return;
        // The opener is replaced by one that only records each URL and reports success, so
        // following a link never launches anything; it is set through a static, which is why
        // TearDown puts back the default.
        CDetailsView::SetUrlOpener([this](const QUrl& url) {
            opened << url;
            return true;
        });
        // Every note id the view asks to go to is recorded here, for the note-link test to
        // compare.
        QObject::connect(&view, &CDetailsView::noteLinkActivated, [this](qint32 id) { notes << id; });
    }
    void TearDown() override
    {
        // An empty function restores the view's own opener; without it the recording lambda, which
        // captures this fixture, would outlive the test.
        CDetailsView::SetUrlOpener({});
        FolderUiTest::TearDown();
    }

    // Hint 1 with a set of its own on the note; the set is gone afterwards,
    // as when the list replaces its sets.
    void ShowNote(qint32 noteId, CDetailsView* pTarget = nullptr)
    {
        // The set is owned here and destroyed when ShowNote returns, so the view must not keep
        // using the pointer the hint carried; callers wrap ShowNote in ASSERT_NO_FATAL_FAILURE
        // because the ASSERT below only leaves this function.
        auto pSet = std::make_unique<CCollectionItemsSet>(theApp().Context(), Db());
        ASSERT_TRUE(pSet->OpenByID(noteId));
        (pTarget ? *pTarget : view)
            .OnUpdate(nullptr, kHintShowRecord, CHintObject(static_cast<CDaoRecordset*>(pSet.get())));
    }

    CDetailsView view;
    QList<QUrl> opened;
    QList<qint32> notes;
};

} // namespace

// ------------------------------------------------------------------ hints

TEST_F(DetailsViewTest, HintOneShowsTheNotesPage)
{
    ASSERT_NO_FATAL_FAILURE(ShowNote(1));
    const QString expected = PageOf(1);
    // Guards the comparison below: two empty pages would otherwise compare equal.
    ASSERT_FALSE(expected.isEmpty());
    EXPECT_EQ(view.GetPageText(), expected);
    EXPECT_TRUE(view.HasRecord());
    EXPECT_EQ(view.GetShownId(), 1);
    // Checks the rendered plain text as well as the HTML source, so the page was really laid out
    // in the view.
    EXPECT_TRUE(view.toPlainText().contains(QStringLiteral("Collector's Pick")));

    ASSERT_NO_FATAL_FAILURE(ShowNote(3));
    EXPECT_EQ(view.GetPageText(), PageOf(3));
    EXPECT_EQ(view.GetShownId(), 3);
}

// The view makes its pages with its maker, in its own look.
TEST_F(DetailsViewTest, PagesAreMadeByTheViewsMakerInTheViewsLook)
{
    // Writes a fixed paragraph whatever the record, so a page from the maker is told apart from a
    // page the view made itself.
    class FixedPage : public CRecordPage
    {
    public:
        using CRecordPage::CRecordPage;
        void GetHtmlPage(IHtmlView* pView) override { pView->ShowHtml(QStringLiteral("<p>made</p>")); }
    };
    PageLook look;
    // A face name found nowhere else, so its presence in the page proves the view's own look was
    // used.
    look.valueFont.lfFaceName = QStringLiteral("ProbeFace");
    view.SetPageLook(look);
    ASSERT_NO_FATAL_FAILURE(ShowNote(1));
    // The face appears HTML-escaped inside a quoted font-family.
    EXPECT_TRUE(view.GetPageText().contains(QStringLiteral("font-family: &quot;ProbeFace&quot;")));
    // PageOf uses the default look, so the face must be missing there; this shows the face came
    // from the view's look and not from the note.
    EXPECT_FALSE(PageOf(1).contains(QStringLiteral("ProbeFace")));

    QStringList faces;
    // The maker records the look it is handed, so the test can check that the view passes its own
    // look through.
    view.SetRecordPageMaker(
        [&](CDisplayRecord& record, const PageLook& given) -> std::unique_ptr<CRecordPage> {
            faces << given.valueFont.lfFaceName;
            return std::make_unique<FixedPage>(record, given);
        });
    ASSERT_NO_FATAL_FAILURE(ShowNote(3));
    EXPECT_EQ(view.GetPageText(), QStringLiteral("<p>made</p>"));
    // Exactly one call, for the one note shown since the maker was set.
    EXPECT_EQ(faces, QStringList{QStringLiteral("ProbeFace")});

    // An empty maker restores the view's own.
    view.SetRecordPageMaker({});
    // Back to the default look, so the view's page can again equal PageOf.
    view.SetPageLook(PageLook());
    ASSERT_NO_FATAL_FAILURE(ShowNote(3));
    EXPECT_EQ(view.GetPageText(), PageOf(3));
}

TEST_F(DetailsViewTest, ATreeNodeOrNothingKeepsTheShownRecord)
{
    ASSERT_NO_FATAL_FAILURE(ShowNote(1));
    const QString page = view.GetPageText();
    // A tree node is not a recordset, and the next hint carries nothing at all; neither may
    // replace or clear the page.
    CCountry node(QStringLiteral("Canada"));
    view.OnUpdate(nullptr, kHintShowRecord, CHintObject(static_cast<CObject*>(&node)));
    view.OnUpdate(nullptr, kHintShowRecord, CHintObject());
    EXPECT_EQ(view.GetPageText(), page);
    EXPECT_EQ(view.GetShownId(), 1);
}

TEST_F(DetailsViewTest, HintTwoClearsAndOtherHintsChangeNothing)
{
    ASSERT_NO_FATAL_FAILURE(ShowNote(1));
    const QString page = view.GetPageText();
    // ID_DELETE is a command id rather than a hint, sent with a command object as its payload; it,
    // like the three hints, must leave the page as it was.
    CCmdUI cmdUI(cmd::ID_DELETE);
    for (int hint :
         {int(kHintValuesApplied), int(kHintTrashEmptied), int(kHintTypeChanged), cmd::ID_DELETE}) {
        view.OnUpdate(nullptr, hint, hint == cmd::ID_DELETE ? CHintObject(&cmdUI) : CHintObject());
        EXPECT_EQ(view.GetPageText(), page) << hint;
    }
    // Only the clear hint empties the page, the laid-out text and the record.
    view.OnUpdate(nullptr, kHintClear, CHintObject());
    EXPECT_TRUE(view.GetPageText().isEmpty());
    EXPECT_TRUE(view.toPlainText().isEmpty());
    EXPECT_FALSE(view.HasRecord());

    // Nothing shown: hint 8 writes nothing.
    view.OnUpdate(nullptr, kHintRedrawDetails, CHintObject());
    // With nothing shown, the redraw hint has no id to read the page from, so the page stays
    // empty.
    EXPECT_TRUE(view.GetPageText().isEmpty());
}

TEST_F(DetailsViewTest, HintEightRewritesTheShownNoteAfterItsSetIsGone)
{
    ASSERT_NO_FATAL_FAILURE(ShowNote(1));
    // The doubled quote is SQL escaping; the page must show a single quote, checked two lines
    // down.
    Exec(QStringLiteral("UPDATE [My Collection] SET [Status] = 'Re-graded; O''K' WHERE [ID] = 1"));
    // The set ShowNote used is gone, so the view can only rewrite the page by reading the note
    // again from its id.
    view.OnUpdate(nullptr, kHintRedrawDetails, CHintObject());
    EXPECT_EQ(view.GetPageText(), PageOf(1));
    EXPECT_TRUE(view.toPlainText().contains(QStringLiteral("Re-graded; O'K")));

    // The note was deleted meanwhile: the page stays as it was.
    const QString page = view.GetPageText();
    Exec(QStringLiteral("DELETE * FROM [My Collection] WHERE [ID] = 1"));
    view.OnUpdate(nullptr, kHintRedrawDetails, CHintObject());
    // A redraw of a deleted note keeps the old page rather than clearing it.
    EXPECT_EQ(view.GetPageText(), page);
}

// A note gone before its page is written: no page of it, nor of the note
// shown before, stays.
TEST_F(DetailsViewTest, ANoteGoneBeforeTheTurnEndsLeavesNoPage)
{
    const struct
    {
        const char* name;
        int hint;
    } cases[] = {{"shown, then gone in the same turn", kHintShowRecord},
                 {"the notes changed", kHintNotesChanged}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(ShowNote(1));
        ASSERT_FALSE(view.GetPageText().isEmpty());
        // First case: note 2 is shown, its set destroyed, and the note deleted before the turn's
        // events run; second case: note 1 is deleted and the notes-changed hint is sent.
        if (c.hint == kHintShowRecord) {
            ASSERT_NO_FATAL_FAILURE(ShowNote(2));
            Exec(QStringLiteral("DELETE * FROM [My Collection] WHERE [ID] = 2"));
        } else {
            Exec(QStringLiteral("DELETE * FROM [My Collection] WHERE [ID] = 1"));
            view.OnUpdate(nullptr, c.hint, CHintObject());
        }
        // Lets the turn's pending work run; only then is the page written, and the note is found
        // gone.
        QCoreApplication::processEvents();
        EXPECT_FALSE(view.HasRecord());
        EXPECT_TRUE(view.GetPageText().isEmpty());
        // Neither the gone note's page nor note 1's earlier page may remain.
        EXPECT_TRUE(view.toPlainText().isEmpty());
    }
}

// A dealer is not the note of the same number: when the dealer shown next
// is gone before its page is written, the note's page does not stay.
TEST_F(DetailsViewTest, ARecordOfAnotherKindWithTheSameIdIsAnotherPage)
{
    ASSERT_NO_FATAL_FAILURE(ShowNote(1));
    const QString notePage = view.GetPageText();
    ASSERT_FALSE(notePage.isEmpty());
    // A dealer with the same id as the note shown, so the id alone cannot tell the two records
    // apart.
    Exec(QStringLiteral("INSERT INTO [Dealers] ([DealerId], [DealerName]) VALUES (1, 'Joe''s Notes')"));

    // Shown while it stands: the dealer's page, not the note's.
    std::unique_ptr<CDealersSet> pDealer = CDealersSet::OpenRecord(theApp().Context(), 1);
    ASSERT_NE(pDealer, nullptr);
    view.OnUpdate(nullptr, kHintShowRecord, CHintObject(static_cast<CDaoRecordset*>(pDealer.get())));
    pDealer.reset();
    // The shown id stays 1 for the dealer, yet the page changed: the kind of record counts as well
    // as its id.
    EXPECT_EQ(view.GetShownId(), 1);
    EXPECT_TRUE(view.toPlainText().contains(QStringLiteral("Joe's Notes")));
    EXPECT_NE(view.GetPageText(), notePage);

    // The note again, then the dealer, gone within the same turn.
    ASSERT_NO_FATAL_FAILURE(ShowNote(1));
    ASSERT_EQ(view.GetPageText(), notePage);
    pDealer = CDealersSet::OpenRecord(theApp().Context(), 1);
    ASSERT_NE(pDealer, nullptr);
    view.OnUpdate(nullptr, kHintShowRecord, CHintObject(static_cast<CDaoRecordset*>(pDealer.get())));
    pDealer.reset();
    // The dealer is deleted before the turn's events run, so its page is never written.
    Exec(QStringLiteral("DELETE * FROM [Dealers] WHERE [DealerId] = 1"));
    QCoreApplication::processEvents();
    EXPECT_FALSE(view.HasRecord());
    EXPECT_TRUE(view.GetPageText().isEmpty());
    // The note shown before the dealer must not come back either.
    EXPECT_FALSE(view.toPlainText().contains(QStringLiteral("Collector's Pick")));
}

TEST_F(DetailsViewTest, SelectingAFolderShowsItsFirstNoteAndReleasingClears)
{
    CCollectDoc doc;
    CCoinListView list(theApp().Context());
    doc.AddView(&list);
    doc.AddView(&view);
    // The document is told which view is its details view, besides having it among its views.
    doc.SetDetailsView(&view);
    list.OnInitialUpdate();

    CCountry* pCanada = Country(mine, QStringLiteral("Canada"));
    ASSERT_NE(pCanada, nullptr);
    // Showing a folder puts its first note on the page; with the fixture's data that is note 4.
    ASSERT_TRUE(doc.ShowCollectionObject(pCanada, true));
    EXPECT_EQ(view.GetShownId(), 4);
    EXPECT_EQ(view.GetPageText(), PageOf(4));

    // The data side's road to the view.
    theApp().Run().GetViews()->ShowHtml(QStringLiteral("<p>odd</p>"));
    // HTML sent through the application's views from the data side lands in this view unchanged.
    EXPECT_EQ(view.GetPageText(), QStringLiteral("<p>odd</p>"));

    // Releasing the document's recordsets clears the view as well.
    doc.ReleaseRecordsets();
    EXPECT_FALSE(view.HasRecord());
    EXPECT_TRUE(view.GetPageText().isEmpty());
}

// ------------------------------------------------------------------ links

TEST_F(DetailsViewTest, AttachmentLinksOpenTheDecodedPath)
{
    // Paths with blanks, a percent sign, an apostrophe, non-ASCII letters, an ampersand, double
    // quotes and a hash, each of which a URL could read as an escape, a query or a fragment.
    const QString paths[] = {
        QStringLiteral("/home/u/My Docs/100% d'Ivoire.pdf"),
        QStringLiteral("/home/u/Æsop & \"Sons\"/notes #1.txt"),
        QStringLiteral("/srv/plain.jpg"),
    };
    for (const QString& path : paths) {
        SCOPED_TRACE(qPrintable(path));
        opened.clear();
        // The link as a page writes it, read back from the shown document.
        view.ShowHtml(QStringLiteral("<a href=\"corvadinelink:") + recordhtml::LinkTarget(path) +
                      QStringLiteral("\">file</a>"));
        // The href is read back as the document parsed it, so both the HTML escaping and the link
        // encoding must survive the round trip.
        const QString href = FirstAnchor(*view.document());
        ASSERT_TRUE(href.startsWith(QLatin1String("corvadinelink:"))) << qPrintable(href);
        // Emitting the signal stands for a click on the link.
        emit view.anchorClicked(QUrl(href));
        ASSERT_EQ(opened.size(), 1);
        EXPECT_EQ(opened[0], QUrl::fromLocalFile(path));
        // Both the URL and the local path it gives back must equal the original path.
        EXPECT_EQ(opened[0].toLocalFile(), path);
    }

    // Older pages wrote blanks as %20 only.
    opened.clear();
    EXPECT_TRUE(view.OnBeforeNavigate(QUrl(QStringLiteral("corvadinelink:/a%20b/c%20d.pdf"))));
    ASSERT_EQ(opened.size(), 1);
    // A %20 in the link is decoded to a blank in the opened path.
    EXPECT_EQ(opened[0].toLocalFile(), QStringLiteral("/a b/c d.pdf"));
}

TEST_F(DetailsViewTest, ExecutableAttachmentsAreNeverRun)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The script has no extension, so it can only be caught by the file itself, with the owner
    // execute bit set below.
    const QString script = dir.filePath(QStringLiteral("tool"));
    {
        QFile file(script);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("#!/bin/sh\necho hi\n");
    }
    QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    const QString paths[] = {
        QStringLiteral("/mnt/c/Program Files/Setup.exe"),
        QStringLiteral("/mnt/c/RUN.EXE"),
        QStringLiteral("/home/u/install.sh"),
        QStringLiteral("/home/u/start.desktop"),
        script,
    };
    for (const QString& path : paths) {
        SCOPED_TRACE(qPrintable(path));
        // Exe names in either case, a shell script and a desktop entry are taken for executable,
        // as is the script without an extension.
        EXPECT_TRUE(CDetailsView::IsExecutableFile(path));
        // Each path gets one scripted message, answered OK, whose text must carry the path in
        // native separators; the link is then still not opened.
        prompts->AnswerMessage(IDOK, QDir::toNativeSeparators(path));
        EXPECT_TRUE(
            view.OnBeforeNavigate(QUrl(QStringLiteral("corvadinelink:") + recordhtml::LinkTarget(path))));
        EXPECT_TRUE(opened.isEmpty());
    }
    // Every scripted answer was used, which is one message for each of the five paths.
    EXPECT_TRUE(prompts->Satisfied());
    EXPECT_FALSE(CDetailsView::IsExecutableFile(QStringLiteral("/home/u/notes.pdf")));
    // A directory is not taken for executable, whatever its permissions.
    EXPECT_FALSE(CDetailsView::IsExecutableFile(dir.path()));
}

TEST_F(DetailsViewTest, NoteLinksGoToTheNoteUnlessTheNumberIsZero)
{
    // Leading digits are read, so 7x goes to note 7; zero, an empty number and a number with no
    // digits go nowhere.
    const struct
    {
        const char* href;
        QList<qint32> expected;
    } cases[] = {
        {"notestatuslink:42", {42}}, {"notestatuslink:7x", {7}}, {"notestatuslink:0", {}},
        {"notestatuslink:", {}},     {"notestatuslink:abc", {}},
    };
    for (const auto& c : cases) {
        notes.clear();
        emit view.anchorClicked(QUrl(QString::fromLatin1(c.href)));
        EXPECT_EQ(notes, c.expected) << c.href;
        // The view returns true for each of these links, whether it went to a note or not.
        EXPECT_TRUE(view.OnBeforeNavigate(QUrl(QString::fromLatin1(c.href)))) << c.href;
    }
    // Note links never reach the opener.
    EXPECT_TRUE(opened.isEmpty());
}

TEST_F(DetailsViewTest, BuildDetailsOpensTheWrittenPageOfTheShownNote)
{
    // Nothing shown: nothing to write.
    EXPECT_TRUE(view.OnBeforeNavigate(QUrl(QStringLiteral("builddetails:"))));
    // With no note shown there is no page to write, so nothing is opened.
    EXPECT_TRUE(opened.isEmpty());

    ASSERT_NO_FATAL_FAILURE(ShowNote(1));
    EXPECT_TRUE(view.OnBeforeNavigate(QUrl(QStringLiteral("builddetails:anything"))));
    ASSERT_EQ(opened.size(), 1);
    const QString file = opened[0].toLocalFile();
    // The written file is named after the note's id; whatever followed the scheme was ignored.
    EXPECT_TRUE(file.endsWith(QStringLiteral("Coin_1.htm"))) << qPrintable(file);
    QFile written(file);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(written.readAll());
    // The note's own page, as a set of its own writes it.
    CCollectionItemsSet set(theApp().Context(), Db());
    ASSERT_TRUE(set.OpenByID(1));
    QString expected;
    // A set of its own writes the same file path and the same text, so the view wrote the note's
    // own page and not a page in its own look.
    EXPECT_EQ(CNotePage(set, PageLook()).WriteHtmlFile(expected), file);
    EXPECT_EQ(text, expected);
    // Only the start of the text is printed on failure, to keep the message short.
    EXPECT_TRUE(text.contains(QStringLiteral("Bank Note"))) << qPrintable(text.left(400));
}

TEST_F(DetailsViewTest, OtherAddressesGoToTheDesktopOnlyWhenTheyAreWebOrMail)
{
    const struct
    {
        const char* address;
        bool opens;
    } cases[] = {
        {"https://example.com/notes?id=1", true}, {"http://example.com/", true},
        {"mailto:dealer@example.com", true},      {"file:///bin/sh", false},
        {"javascript:alert(1)", false},           {"about:blank", false},
    };
    for (const auto& c : cases) {
        opened.clear();
        const QUrl url(QString::fromLatin1(c.address));
        // The view returns false for every one of these addresses; only http, https and mailto
        // reach the opener, while file, javascript and about do not.
        EXPECT_FALSE(view.OnBeforeNavigate(url)) << c.address;
        EXPECT_EQ(opened.size(), c.opens ? 1 : 0) << c.address;
        // Skips reading the first URL when the size check above has already failed.
        if (c.opens && !opened.isEmpty()) {
            EXPECT_EQ(opened[0], url);
        }
    }
}

TEST_F(DetailsViewTest, StatusTextOfHoveredAddresses)
{
    const struct
    {
        const char* address;
        const char* text;
    } cases[] = {
        {"about:blank", ""},
        {"res://x/about:blank#top", ""},
        {"corvadinelink:/home/u/My%20Docs/100%25%20d%27Ivoire.pdf", "/home/u/My Docs/100% d'Ivoire.pdf"},
        {"https://example.com/", "https://example.com/"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CDetailsView::StatusTextFor(QString::fromLatin1(c.address)), QString::fromUtf8(c.text))
            << c.address;

    QString shown = QStringLiteral("unchanged");
    QObject::connect(&view, &CDetailsView::statusTextChanged, [&](const QString& text) { shown = text; });
    // Hovering a link sends its status text, and an empty URL clears it.
    emit view.highlighted(QUrl(QStringLiteral("corvadinelink:/a%20b.pdf")));
    EXPECT_EQ(shown, QStringLiteral("/a b.pdf"));
    emit view.highlighted(QUrl());
    EXPECT_EQ(shown, QString());
}

TEST_F(DetailsViewTest, ContextMenuGreysItsItemsWithoutARecord)
{
    // A view made without an attachment dialog cannot add one.
    auto enabledItems = [this] {
        // The menu is deleted after each reading, so every call builds it afresh from the view's
        // current state.
        std::unique_ptr<QMenu> menu(view.CreateContextMenu());
        QStringList enabled;
        QStringList items;
        // Separators are skipped; the items must be the same five in every state, and only whether
        // they are enabled changes.
        for (QAction* action : menu->actions()) {
            if (action->isSeparator())
                continue;
            items << action->text();
            if (action->isEnabled())
                enabled << action->text();
        }
        // Adding an attachment is offered, greyed while it cannot run.
        EXPECT_EQ(items, (QStringList{QStringLiteral("Add an Attachment..."),
                                      QStringLiteral("Copy to Clipboard"), QStringLiteral("Select All"),
                                      QStringLiteral("&Print"), QStringLiteral("Print Preview")}));
        return enabled;
    };
    // With nothing shown, every item is greyed.
    EXPECT_TRUE(enabledItems().isEmpty());

    ASSERT_NO_FATAL_FAILURE(ShowNote(1));
    // A note is shown, but nothing is selected yet, so copying is still greyed.
    EXPECT_EQ(enabledItems(), (QStringList{QStringLiteral("Select All"), QStringLiteral("&Print"),
                                           QStringLiteral("Print Preview")}));
    view.OnEditSelectAll();
    EXPECT_FALSE(view.GetSelectedText().isEmpty());
    EXPECT_EQ(enabledItems(), (QStringList{QStringLiteral("Copy to Clipboard"), QStringLiteral("Select All"),
                                           QStringLiteral("&Print"), QStringLiteral("Print Preview")}));
}

TEST_F(DetailsViewTest, AddAnAttachmentJoinsTheShownNoteAndShowsOnItsPage)
{
    int asked = 0;
    bool answer = false;
    // Counts each time the dialog is asked, and returns no set for a cancel; the set it returns
    // carries a description and a path of its own.
    CDetailsView withDialog([&](QWidget*) -> std::unique_ptr<CAttachmentsSet> {
        ++asked;
        if (!answer)
            return nullptr;
        auto pChosen = std::make_unique<CAttachmentsSet>(theApp().File().GetDatabase());
        pChosen->m_Description = QStringLiteral("Ann's receipt");
        pChosen->m_Path = QStringLiteral("/receipts/ann.pdf");
        // Whatever the dialog left there, the shown note decides.
        pChosen->m_ParentItemID = 77;
        pChosen->m_AttachmentType = 5;
        return pChosen;
    });
    const QString count = QStringLiteral("SELECT COUNT(*) FROM [Attachments] WHERE [ParentItemID] = 2 AND "
                                         "[AttachmentType] = 0 AND [Description] = 'Ann''s receipt'");

    // With no note shown, the dialog is never asked.
    EXPECT_FALSE(withDialog.OnAddAttachment()) << "nothing is shown";
    EXPECT_EQ(asked, 0);

    ASSERT_NO_FATAL_FAILURE(ShowNote(2, &withDialog));
    {
        std::unique_ptr<QMenu> menu(withDialog.CreateContextMenu());
        ASSERT_FALSE(menu->actions().isEmpty());
        EXPECT_EQ(menu->actions().first()->text(), QStringLiteral("Add an Attachment..."));
        // A view with a dialog and a note shown offers adding an attachment, first in the menu,
        // enabled.
        EXPECT_TRUE(menu->actions().first()->isEnabled());
    }
    // Cancel adds nothing.
    EXPECT_FALSE(withDialog.OnAddAttachment());
    EXPECT_EQ(asked, 1);
    // A failed query gives -1, so it cannot pass as a count of zero.
    EXPECT_EQ(testsupport::QueryLong(*Db(), count).value_or(-1), 0);

    EXPECT_FALSE(withDialog.GetPageText().contains(QStringLiteral("Ann's receipt")));

    answer = true;
    // The second call is answered, adding one attachment to note 2 and writing the page again.
    EXPECT_TRUE(withDialog.OnAddAttachment());
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(testsupport::QueryLong(*Db(), count).value_or(-1), 1);
    EXPECT_TRUE(withDialog.GetPageText().contains(QStringLiteral("Ann's receipt")))
        << "the page is written again with the new attachment";
}
