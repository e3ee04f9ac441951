// View in Browser of real notes: the pages written beside the window, from
// rows read on a connection of their own, are the very bytes the window's
// own walk writes (set names, notebook amounts in the money settings,
// attachments, the catalogue picture from the chosen folder); their reads
// never reach the window's connection; a failure beside the window is told
// once and opens nothing. On either road each page takes the place of an
// older one only whole and the run leaves nothing else behind; a page that
// cannot be written is told once, opens nothing and leaves the older page.
#include "data/context/appcontext.h"
#include "data/file/collectionfile.h"
#include "data/records/collectionitemsset.h"
#include "data/session/appsettings.h"
#include "data/session/stagingregister.h"
#include "data/values/formatting.h"
#include "display/notepage.h"
#include "display/recordpage.h"
#include "display/recordselection.h"
#include "display/weblinks.h"
#include "platform/dao/daoconnection.h"
#include "platform/dao/daodatabase.h"
#include "platform/ui/scriptedprompts.h"
#include "support/everystatementtrace.h"
#include "support/filesizelimit.h"
#include "support/fixtures.h"
#include "support/statementtrace.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QMap>
#include <QRegularExpression>
#include <QUrl>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

namespace {

class NotesSelection : public IRecordSelection
{
public:
    CDisplayRecord* GetSelectionRecordSet() override { return set; }
    QList<int> GetSelectedRowsInOrder() override { return rows; }
    void SetSelectionRedraw(bool bRedraw) override { redraws.append(bRedraw); }
    CCollectionFile* SelectionFile() override { return file; }

    CDisplayRecord* set = nullptr;
    CCollectionFile* file = nullptr;
    QList<int> rows;
    QList<bool> redraws;
};

class BrowserPages : public testsupport::AppDatabaseTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(AppDatabaseTest::SetUp());
        m_locale = QLocale();
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        testsupport::FailOnUnscripted(m_prompts);
        m_previousReporter =
            SetDaoErrorReporter([](const QString& text, unsigned type) { return AfxMessageBox(text, type); });
        const char* rows[] = {
            "INSERT INTO [Collections] ([CollectionID], [Name], [Type]) VALUES (1, 'My Collection', 0)",
            "INSERT INTO [Types] ([TypeID], [Country], [Denomination], [Description]) "
            "VALUES (1, 'Ireland', '$1', 'Silver Certificate')",
            "INSERT INTO [Types] ([TypeID], [Country], [Denomination], [Description]) "
            "VALUES (2, 'Canada', '$2', 'Dominion Note')",
            "INSERT INTO [Varieties] ([VarietyID], [TypeID], [Series]) VALUES (10, 1, '1934')",
            "INSERT INTO [Varieties] ([VarietyID], [TypeID], [Series]) VALUES (20, 2, '1923')",
            "INSERT INTO [Sets] ([NameId], [Name], [Description]) VALUES (1, 'Star Notes', '')",
            "INSERT INTO [Sets] ([NameId], [Name], [Description]) VALUES (2, 'Replacement <R>', '')",
            "INSERT INTO [Sets] ([NameId], [Name], [Description]) VALUES (3, 'Mules', '')",
            "INSERT INTO [My Collection] ([ID], [TypeID], [VarietyID], [CollectionId], [Quantity], [SetId], "
            "[SetId2], [SetId3], [Amount Paid], [Sold For], [Profit], [Current Value], [Comments]) "
            "VALUES (1, 1, 10, 1, 2, 1, 2, 3, 12.5, 30, 17.5, 40, 'From the estate')",
            "INSERT INTO [My Collection] ([ID], [TypeID], [VarietyID], [CollectionId], [Quantity], [SetId], "
            "[Current Value]) VALUES (2, 2, 20, 1, 1, 1, 8.25)",
            "INSERT INTO [My Collection] ([ID], [TypeID], [VarietyID], [CollectionId], [Quantity]) "
            "VALUES (3, 1, 10, 1, 1)",
            "INSERT INTO [NotebookItems] (ParentItemID, Description, Type, Cost) "
            "VALUES (1, 'Graded', 'Service', 10)",
            "INSERT INTO [NotebookItems] (ParentItemID, Description, Type, Cost) "
            "VALUES (3, 'Holder', 'Supply', 4)",
            "INSERT INTO [Attachments] ([Description], [ParentItemID], [Path], [AttachmentType], [Notes]) "
            "VALUES ('Receipt', 1, '/tmp/receipt 1.pdf', 0, 'paid')",
            "INSERT INTO [Attachments] ([Description], [ParentItemID], [Path], [AttachmentType], [Notes]) "
            "VALUES ('Auction lot', 1, 'https://lots.example/7?a=1&b=2', 0, '')",
            "INSERT INTO [Attachments] ([Description], [ParentItemID], [Path], [AttachmentType], [Notes]) "
            "VALUES ('Scan', 2, '/tmp/scan.png', 0, '')",
        };
        ASSERT_NO_FATAL_FAILURE(ExecAll(rows));
        // Amounts of the notebook are converted; the catalogue pictures live
        // in a folder of the user's choice, with one for the first type.
        CAppSettings& settings = theSession().Context().Settings();
        settings.SetCurrencyConversion(2.5);
        m_catalogue = home().home() + QStringLiteral("/catpics/");
        ASSERT_TRUE(QDir().mkpath(m_catalogue + QStringLiteral("Ireland")));
        QFile picture(m_catalogue + QStringLiteral("Ireland/1.jpg"));
        ASSERT_TRUE(picture.open(QIODevice::WriteOnly));
        picture.write("jpeg");
        picture.close();
        settings.UseCatalogImagesDirectory(m_catalogue);

        m_set = std::make_unique<CCollectionItemsSet>(theSession().Context(), Db());
        m_set->Open(dbOpenDynaset,
                    m_set->GetSelectSQL() + QStringLiteral(" ORDER BY [My Collection].[ID] DESC"));
        // The list shows notes 3, 2, 1; all three are selected.
        m_selection.set = m_set.get();
        m_selection.rows = {0, 1, 2};
    }
    void TearDown() override
    {
        if (m_set && m_set->IsOpen())
            m_set->Close();
        m_set.reset();
        SetDaoErrorReporter(m_previousReporter);
        EXPECT_EQ(m_prompts.PendingAnswers(), 0);
        QLocale::setDefault(m_locale);
        AppDatabaseTest::TearDown();
    }

    // View in Browser of the selection: the pages opened, in order, with
    // their bytes; the page folder is emptied afterwards.
    QList<std::pair<QString, QByteArray>> View()
    {
        m_opened.clear();
        ViewSelectionInBrowser(m_selection, MakeRecordPage);
        QList<std::pair<QString, QByteArray>> pages;
        for (const QUrl& url : std::as_const(m_opened)) {
            QFile file(url.toLocalFile());
            EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << url.toLocalFile().toStdString();
            pages.append({QFileInfo(file).fileName(), file.readAll()});
        }
        QDir(notepage::PageFolder()).removeRecursively();
        return pages;
    }

    ScopedScriptedPrompts m_prompts;
    DaoErrorReporter m_previousReporter;
    QLocale m_locale;
    QString m_catalogue;
    std::unique_ptr<CCollectionItemsSet> m_set;
    NotesSelection m_selection;
    QList<QUrl> m_opened;
    weblinks::ScopedUrlOpener m_opener{[this](const QUrl& url) {
        m_opened.append(url);
        return true;
    }};
};

TEST_F(BrowserPages, ThePagesWrittenBesideTheWindowAreTheWindowsOwnByteForByte)
{
    // The window's walk: the list's own set moved row by row.
    m_selection.file = nullptr;
    const QList<std::pair<QString, QByteArray>> onWindow = View();

    // Beside the window: the rows read on a connection of their own, while
    // the window's connection is watched.
    m_selection.file = &theSession().File();
    QList<std::pair<QString, QByteArray>> beside;
    QStringList windowStatements;
    {
        testsupport::StatementTrace trace(Db()->connection()->handle());
        beside = View();
        windowStatements = trace.Statements();
    }

    const QStringList names{QStringLiteral("Coin_3.htm"), QStringLiteral("Coin_2.htm"),
                            QStringLiteral("Coin_1.htm")};
    ASSERT_EQ(beside.size(), 3);
    ASSERT_EQ(onWindow.size(), 3);
    for (qsizetype i = 0; i < 3; ++i) {
        SCOPED_TRACE(names[i].toStdString());
        EXPECT_EQ(beside[i].first, names[i]);
        EXPECT_EQ(onWindow[i].first, names[i]);
        EXPECT_EQ(beside[i].second.toStdString(), onWindow[i].second.toStdString());
    }
    // What the pages had to take from elsewhere is there.
    const QByteArray& first = beside[2].second;
    for (const char* part : {"Star Notes", "Replacement &lt;R&gt;", "Mules", "Receipt", "Auction lot",
                             "Graded", "$25.00", "From the estate", "$12.50", "$30.00", "$40.00"})
        EXPECT_TRUE(first.contains(part)) << part;
    EXPECT_TRUE(first.contains((m_catalogue + QStringLiteral("Ireland/1.jpg")).toUtf8()));
    EXPECT_TRUE(beside[1].second.contains((m_catalogue + QStringLiteral("ImageNotAvailable.jpg")).toUtf8()));
    EXPECT_TRUE(beside[0].second.contains("$10.00")) << "the holder's cost, converted";

    // None of the pages' reads ran on the window's connection.
    for (const QString& sql : std::as_const(windowStatements)) {
        for (const char* table : {"Sets", "NotebookItems", "Attachments", "My Collection"})
            EXPECT_FALSE(sql.contains(QLatin1String(table))) << sql.toStdString();
    }
    EXPECT_TRUE(m_selection.redraws.last());
}

TEST_F(BrowserPages, AFailureBesideTheWindowIsToldOnceAndOpensNothing)
{
    // Every page reads its notebook, and the table is gone.
    Exec(QStringLiteral("DROP TABLE [NotebookItems]"));
    m_selection.file = &theSession().File();
    m_prompts.AnswerMessage(IDOK);
    EXPECT_TRUE(View().isEmpty());
    EXPECT_EQ(testsupport::MessageTexts(m_prompts).size(), 1);
    EXPECT_TRUE(m_selection.redraws.last());
}

// The bytes of a few pages, pinned: a note with sets, prices, notes and a
// notebook, one with a single attachment, and one with attachments that tie
// on their description (in any case), another kind of attachment that the
// page leaves out, and notebook rows with missing dates and costs. Either
// road writes these bytes. The folder of the test's own catalogue pictures
// and the desktop theme's caption colour are put as names first.
class BrowserPageBytes : public BrowserPages
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(BrowserPages::SetUp());
        const char* rows[] = {
            "INSERT INTO [My Collection] ([ID], [TypeID], [VarietyID], [CollectionId], [Quantity], "
            "[Date Purchased], [Dealer], [Comments], [Serial Number], [Grade]) VALUES (4, 2, 20, 1, 3, "
            "#03/01/2024#, 'Smith & \"Sons\"', 'Line one\r\nLine <two>', 'A123 & B', 'VF')",
            "INSERT INTO [Attachments] ([Description], [ParentItemID], [Path], [AttachmentType], [Notes]) "
            "VALUES ('Scan', 4, '/tmp/b side.png', 0, 'back')",
            "INSERT INTO [Attachments] ([Description], [ParentItemID], [Path], [AttachmentType], [Notes]) "
            "VALUES ('Ärger', 4, '/tmp/ärger.pdf', 0, 'q\"uote')",
            "INSERT INTO [Attachments] ([Description], [ParentItemID], [Path], [AttachmentType], [Notes]) "
            "VALUES ('scan', 4, '/tmp/a side.png', 0, '')",
            "INSERT INTO [Attachments] ([Description], [ParentItemID], [Path], [AttachmentType], [Notes]) "
            "VALUES ('Scan', 4, '/tmp/c side.png', 0, '')",
            "INSERT INTO [Attachments] ([Description], [ParentItemID], [Path], [AttachmentType], [Notes]) "
            "VALUES ('<b>Lot</b>', 4, 'https://lots.example/9?x=1&y=%41', 0, 'a & b')",
            "INSERT INTO [Attachments] ([Description], [ParentItemID], [Path], [AttachmentType], [Notes]) "
            "VALUES ('Another kind', 4, '/tmp/kind.txt', 1, '')",
            "INSERT INTO [NotebookItems] (ParentItemID, ItemDate, Description, Type, Cost) "
            "VALUES (4, #02/03/2021#, 'Cleaned & pressed', 'Service', 7.25)",
            "INSERT INTO [NotebookItems] (ParentItemID, Description, Type) VALUES (4, 'No date, no cost', "
            "'')",
            "INSERT INTO [NotebookItems] (ParentItemID, ItemDate, Description, Type, Cost) "
            "VALUES (4, #12/31/1999#, '<i>Sleeve</i>', 'Supply', 0)",
        };
        ASSERT_NO_FATAL_FAILURE(ExecAll(rows));
        m_set->Close();
        m_set->Open(dbOpenDynaset,
                    m_set->GetSelectSQL() + QStringLiteral(" ORDER BY [My Collection].[ID] DESC"));
        // The list shows notes 4, 3, 2, 1; notes 4, 2 and 1 are selected.
        m_selection.rows = {0, 2, 3};
    }

    // The SHA-256 of each page opened, by its file name.
    QMap<QString, QByteArray> Hashes()
    {
        const QString caption = HtmlColor(PageLook().captionBack);
        QMap<QString, QByteArray> hashes;
        for (auto [name, bytes] : View()) {
            bytes.replace(m_catalogue.toUtf8(), "CATALOGUE/");
            bytes.replace(caption.toUtf8(), "#CAPTION");
            hashes.insert(name, QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
            m_pages.insert(name, bytes);
        }
        return hashes;
    }

    QMap<QString, QByteArray> m_pages;
};

TEST_F(BrowserPageBytes, EitherRoadWritesThePinnedBytes)
{
    const QMap<QString, QByteArray> expected{
        {QStringLiteral("Coin_4.htm"), "d00efc25a17abe1dec0c5be8c8e77637f23d489e09379fd0a0f95d0276b76d7e"},
        {QStringLiteral("Coin_2.htm"), "e09e1c0b8aea65238f46557252ced1d30165dc3838e0653e2a67eb71a7513d91"},
        {QStringLiteral("Coin_1.htm"), "6d640d6ff75066133b16e542dd63da6c4268fdec0b37fb7394362faf53689388"},
    };
    for (const bool beside : {false, true}) {
        SCOPED_TRACE(beside ? "beside the window" : "on the window");
        m_selection.file = beside ? &theSession().File() : nullptr;
        const QMap<QString, QByteArray> hashes = Hashes();
        EXPECT_EQ(hashes.keys(), expected.keys());
        for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
            EXPECT_EQ(hashes.value(it.key()).toStdString(), it.value().toStdString())
                << it.key().toStdString() << ":\n"
                << m_pages.value(it.key()).toStdString();
        }
    }
}

// Under a locale that groups with "." and writes "," before the cents,
// either road writes the same pages, every amount and day in that locale.
TEST_F(BrowserPageBytes, UnderAGermanLocaleEitherRoadWritesTheLocalesAmountsAndDays)
{
    Exec(QStringLiteral("UPDATE [My Collection] SET [Amount Paid] = 1234.5, [Current Value] = 98765.4321 "
                        "WHERE [ID] = 4"));
    m_set->Close();
    m_set->Open(dbOpenDynaset, m_set->GetSelectSQL() + QStringLiteral(" ORDER BY [My Collection].[ID] DESC"));
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    m_selection.file = nullptr;
    const QList<std::pair<QString, QByteArray>> onWindow = View();
    m_selection.file = &theSession().File();
    const QList<std::pair<QString, QByteArray>> beside = View();
    ASSERT_EQ(onWindow.size(), 3);
    ASSERT_EQ(beside.size(), 3);
    for (qsizetype i = 0; i < 3; ++i) {
        SCOPED_TRACE(beside[i].first.toStdString());
        EXPECT_EQ(beside[i].first, onWindow[i].first);
        EXPECT_EQ(beside[i].second.toStdString(), onWindow[i].second.toStdString());
    }
    const struct
    {
        qsizetype page;
        const char* text;
    } cases[] = {
        {0, ">01.03.2024<"},      // purchased
        {0, ">\u20AC1.234,50<"},  // cost
        {0, ">\u20AC98.765,43<"}, // current value
        {0, ">03.02.2021<"},      // notebook
        {0, ">31.12.1999<"},      //
        {0, ">\u20AC18,13<"},     // 7.25 converted by 2.5
        {0, ">\u20AC0,00<"},      //
        {2, ">\u20AC12,50<"},     // cost
        {2, ">\u20AC30,00<"},     // sold for
        {2, ">\u20AC17,50<"},     // profit
        {2, ">\u20AC40,00<"},     // current value
        {2, ">\u20AC25,00<"},     // notebook, converted
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(beside[c.page].second.contains(c.text))
            << beside[c.page].first.toStdString() << " " << c.text << ":\n"
            << beside[c.page].second.toStdString();
    }
}

TEST_F(BrowserPages, BesideTheWindowEachChunkOfNotesReadsItsAttachmentsAndNotebookOnceAndEachSetNameOnce)
{
    // 1,000 notes more before notes 3, 2 and 1 in the list: these three
    // come in a second chunk of notes. The first and the last note of the
    // first chunk have an attachment and a notebook item of their own.
    Exec(QStringLiteral(
        "INSERT INTO [My Collection] ([ID], [TypeID], [VarietyID], [CollectionId], [Quantity]) "
        "VALUES (100, 2, 20, 1, 1)"));
    for (int n = 1; n < 1000; n *= 2) {
        Exec(
            QStringLiteral("INSERT INTO [My Collection] ([ID], [TypeID], [VarietyID], [CollectionId], "
                           "[Quantity]) SELECT [ID] + %1, 2, 20, 1, 1 FROM [My Collection] WHERE [ID] >= 100")
                .arg(n));
    }
    Exec(QStringLiteral("DELETE FROM [My Collection] WHERE [ID] >= 1100"));
    // Every one of them in the set note 1 names third.
    Exec(QStringLiteral("UPDATE [My Collection] SET [SetId] = 3 WHERE [ID] >= 100"));
    for (const int id : {100, 1099}) {
        Exec(QStringLiteral("INSERT INTO [Attachments] ([Description], [ParentItemID], [Path], "
                            "[AttachmentType], [Notes]) VALUES ('Own %1', %1, '/tmp/%1.pdf', 0, '')")
                 .arg(id));
        Exec(QStringLiteral("INSERT INTO [NotebookItems] (ParentItemID, Description, Type, Cost) "
                            "VALUES (%1, 'Item %1', 'Service', 1)")
                 .arg(id));
    }
    m_set->Close();
    m_set->Open(dbOpenDynaset, m_set->GetSelectSQL() + QStringLiteral(" ORDER BY [My Collection].[ID] DESC"));
    m_selection.rows.clear();
    for (int row = 0; row < 1003; ++row)
        m_selection.rows.append(row);

    m_selection.file = nullptr;
    const QList<std::pair<QString, QByteArray>> onWindow = View();
    m_selection.file = &theSession().File();
    QList<std::pair<QString, QByteArray>> beside;
    QStringList statements;
    {
        testsupport::EveryStatementTrace trace;
        beside = View();
        statements = trace.Statements();
    }

    // Each page as the window's own walk writes it, the notes of either
    // chunk with their own rows.
    ASSERT_EQ(onWindow.size(), 1003);
    ASSERT_EQ(beside.size(), 1003);
    for (qsizetype i = 0; i < beside.size(); ++i) {
        ASSERT_EQ(beside[i].first, onWindow[i].first);
        ASSERT_EQ(beside[i].second.toStdString(), onWindow[i].second.toStdString()) << i;
    }
    const auto page = [&](qsizetype i) { return beside[i].second; };
    EXPECT_TRUE(page(0).contains("Own 1099") && page(0).contains("Item 1099"));
    EXPECT_TRUE(page(999).contains("Own 100") && page(999).contains("Item 100"));
    EXPECT_TRUE(page(1002).contains("Receipt") && page(1002).contains("Graded")) << "note 1";
    EXPECT_FALSE(page(1).contains("Own ")) << "a note without rows of its own";
    // One reading of each table for each chunk.
    const auto reads = [&](const char* table) {
        const QRegularExpression read(QStringLiteral("^SELECT .* FROM \"%1\" ").arg(QLatin1String(table)));
        return statements.filter(read).size();
    };
    EXPECT_EQ(reads("NotebookItems"), 2);
    EXPECT_EQ(reads("Attachments"), 2);
    // Each set's name once: sets 1, 2 and 3, and the key of a note in no
    // set (which names none).
    EXPECT_EQ(reads("Sets"), 4);
    EXPECT_TRUE(page(0).contains("Mules")) << "the name of set 3";
}

// The roads a selection's pages are written on: the list's own set moved on
// the window's thread, or the rows read beside it.
struct PageRoad
{
    const char* name;
    bool beside;
};

class BrowserPageFiles : public BrowserPages, public ::testing::WithParamInterface<PageRoad>
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(BrowserPages::SetUp());
        m_selection.file = GetParam().beside ? &theSession().File() : nullptr;
        m_folder = QDir(notepage::PageFolder());
        ASSERT_TRUE(m_folder.mkpath(QStringLiteral(".")));
        // An older page of note 3 and a file of the user's in the folder.
        ASSERT_TRUE(Put(QStringLiteral("Coin_3.htm"), "older page"));
        ASSERT_TRUE(Put(QStringLiteral("notes.txt"), "mine"));
    }

    bool Put(const QString& name, const QByteArray& bytes)
    {
        QFile file(m_folder.filePath(name));
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
    }
    QByteArray Read(const QString& name) const
    {
        QFile file(m_folder.filePath(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
    }
    // Everything in the page folder, hidden entries included.
    QStringList Entries() const
    {
        return m_folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                  QDir::Name);
    }
    // The notes the register holds of work folders made elsewhere.
    QStringList PlaceNotes() const
    {
        return QDir(StagingRegisterFolder())
            .entryList({QStringLiteral("place-*")}, QDir::Files | QDir::Hidden | QDir::System);
    }

    QDir m_folder;
};

TEST_P(BrowserPageFiles, EachPageTakesItsPlaceWholeAndTheRunLeavesNothingElse)
{
    ViewSelectionInBrowser(m_selection, MakeRecordPage);

    const QString folder = m_folder.absolutePath() + QLatin1Char('/');
    ASSERT_EQ(m_opened.size(), 3);
    EXPECT_EQ(m_opened[0].toLocalFile(), folder + QStringLiteral("Coin_3.htm"));
    EXPECT_EQ(m_opened[1].toLocalFile(), folder + QStringLiteral("Coin_2.htm"));
    EXPECT_EQ(m_opened[2].toLocalFile(), folder + QStringLiteral("Coin_1.htm"));
    // The older page is replaced by the whole new one.
    const QByteArray third = Read(QStringLiteral("Coin_3.htm"));
    EXPECT_TRUE(third.startsWith(notepage::kPageFileStart)) << third.toStdString();
    EXPECT_TRUE(third.endsWith("</BODY></HTML>")) << third.toStdString();
    EXPECT_TRUE(Read(QStringLiteral("Coin_1.htm")).contains("From the estate"));
    // The pages and the user's file, nothing else: no work folder, no new
    // file left beside a page, no note of the run in the register.
    EXPECT_EQ(Entries(), (QStringList{QStringLiteral("Coin_1.htm"), QStringLiteral("Coin_2.htm"),
                                      QStringLiteral("Coin_3.htm"), QStringLiteral("notes.txt")}));
    EXPECT_EQ(Read(QStringLiteral("notes.txt")), QByteArray("mine"));
    EXPECT_EQ(PlaceNotes(), QStringList());
    EXPECT_TRUE(m_selection.redraws.last());
}

TEST_P(BrowserPageFiles, APageThatCannotBeWrittenIsToldOnceAndOpensNothing)
{
    // Every page is larger than the files this process may now write, as
    // on a full disk; the work folder's small record still fits.
    std::optional<testsupport::FileSizeLimit> limit;
    limit.emplace(1024);
    ASSERT_TRUE(limit->IsSet());
    m_prompts.AnswerMessage(IDOK);
    ViewSelectionInBrowser(m_selection, MakeRecordPage);
    limit.reset();

    EXPECT_TRUE(m_opened.isEmpty());
    const QStringList messages = testsupport::MessageTexts(m_prompts);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains(QStringLiteral("Coin_3.htm could not be written")))
        << messages[0].toStdString();
    EXPECT_TRUE(messages[0].contains(QStringLiteral("File too large"))) << messages[0].toStdString();
    // The older page stays as it was, and the run leaves nothing behind.
    EXPECT_EQ(Read(QStringLiteral("Coin_3.htm")), QByteArray("older page"));
    EXPECT_EQ(Entries(), (QStringList{QStringLiteral("Coin_3.htm"), QStringLiteral("notes.txt")}));
    EXPECT_EQ(PlaceNotes(), QStringList());
    EXPECT_TRUE(m_selection.redraws.last());
}

INSTANTIATE_TEST_SUITE_P(Roads, BrowserPageFiles,
                         ::testing::Values(PageRoad{"window", false}, PageRoad{"beside", true}),
                         [](const ::testing::TestParamInfo<PageRoad>& info) { return info.param.name; });

} // namespace
