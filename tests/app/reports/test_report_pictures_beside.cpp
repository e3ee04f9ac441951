// The pictures of a report's rows read beside the window: the notes' own
// pictures, their varieties', the dealers', the catalogue and value rows'
// and those a card's page shows are found in the picture folders as they
// stood when the loop started. The worker reads none of the window's
// settings, even when the user points the folders elsewhere while it runs.
#include "data/context/appcontext.h"
#include "data/pictures/notepicturename.h"
#include "data/records/contactsets.h"
#include "data/session/appsettings.h"
#include "display/notepage.h"
#include "gathering_fixture.h"
#include "report_fixture.h"
#include "reports/drivers/reportfields.h"
#include "reports/drivers/reportreader.h"
#include "switchfolders.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <functional>

using namespace reports;
using namespace reporttest;

namespace {

class PicturesBeside : public ReportGathering
{
protected:
    // Each case gets a "b" folder for the start and an "a" folder for the later switch, each with
    // images and catalog subfolders.
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(ReportGathering::SetUp());
        m_before = QDir(home().home()).filePath(QStringLiteral("b"));
        m_after = QDir(home().home()).filePath(QStringLiteral("a"));
        for (const QString& folder : {m_before, m_after}) {
            ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/images")));
            ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/catalog")));
        }
        // The window's picture folders are saved here so TearDown can restore them after the cases
        // have pointed them elsewhere.
        CAppSettings& settings = m_host.Context().Settings();
        m_images = settings.GetImagesDirectory();
        m_catalog = CAppSettingsTestAccess::CatalogImagesDir(settings);
    }
    // The folders are restored before the base teardown runs.
    void TearDown() override
    {
        CAppSettings& settings = m_host.Context().Settings();
        CAppSettingsTestAccess::SetImagesDir(settings, m_images);
        CAppSettingsTestAccess::SetCatalogImagesDir(settings, m_catalog);
        ReportGathering::TearDown();
    }

    // A project of one line a row, the whole width of the page.
    QString SaveLine(const QString& table, const QString& formula)
    {
        rpt::CReportProject project = Project(table, {formula});
        // The single cell is widened to 180000, so a long path stays on one line and PrintedPaths
        // can read it.
        project.container.tables[0].dataLines[0].cells[0].width = 180000;
        return Save(project);
    }
    // A file card of the formula, a card a row.
    QString SaveCard(const QString& formula)
    {
        rpt::CReportProject card;
        card.kind = rpt::ProjectKind::Card;
        rpt::ReportObject text;
        text.type = rpt::ReportObject::Type::Text;
        text.frame = QRect(10000, 20000, 190000, 6000);
        rpt::Paragraph para;
        para.contents = formula;
        text.paragraphs = {para};
        card.objects = {text};
        // Each call writes the same card.crd, replacing the previous case's card.
        const QString path = QDir(m_host.folder).filePath(QStringLiteral("card.crd"));
        QString error;
        EXPECT_TRUE(card.Save(path, &error)) << error.toStdString();
        return path;
    }

    using Print = std::function<LoopEnd(CReportDrivers&, rpt::CReportJob&, KeyedRows&)>;

    // Prints project (of type) to the output through print, the window's
    // folders in m_before as it starts and pointed at m_after once the
    // first rows are being read.
    void PrintWhileSwitching(CReportDrivers& drivers, const QString& project, int type, const Print& print)
    {
        // The folders point at m_before before the job starts; SwitchWhileReading later moves them
        // to m_after during the read.
        CAppSettings& settings = m_host.Context().Settings();
        PointPictureFolders(settings, m_before);
        // Removing the old output means a run that writes nothing cannot pass on the previous
        // case's file.
        QFile::remove(m_host.output);
        rpt::CReportJob job;
        rtest::StartJob(job, project, type, QLatin1String(rpt::kTargetPdf), m_host.output);
        ASSERT_FALSE(HasFatalFailure());
        KeyedRows rows(Db());
        // Aborted is the starting value, so if print never returns a value the Done check fails.
        LoopEnd end = LoopEnd::Aborted;
        {
            // The switch is tied to this scope. Switched() is checked inside it, before the object
            // is destroyed at the closing brace.
            const SwitchWhileReading switching(settings, m_after);
            end = print(drivers, job, rows);
            EXPECT_TRUE(switching.Switched()) << "the folders were not switched while the rows were read";
        }
        EXPECT_EQ(end, LoopEnd::Done);
        // Output is finished and the job closed only after the loop, whatever the loop returned.
        EXPECT_EQ(job.EndPrinting(0), rpt::kJobOk);
        job.CloseJob();
    }

    QString m_before;
    QString m_after;
    QString m_images;
    QString m_catalog;
};

// The paths of the lines "Row <name> at <path>" printed.
QStringList PrintedPaths(const QString& pdf)
{
    QStringList paths;
    // Only the run of non-space characters after "at" is captured as the path.
    static const QRegularExpression line(QStringLiteral("Row \\S+ at (\\S+)"));
    // The match runs over the whole extracted text, so rows on every page are counted.
    for (auto it = line.globalMatch(rtest::PdfText(pdf)); it.hasNext();)
        paths << it.next().captured(1);
    return paths;
}

TEST_F(PicturesBeside, TheRowsPicturePathsComeFromTheFoldersTakenAtTheStart)
{
    // Positions 0 and 1 are selected, and their ids are given as kNoteA and kNoteB; each row
    // defines both the note's fields and its variety's.
    const Print selected = [this](CReportDrivers& d, rpt::CReportJob& job, KeyedRows& rows) {
        rows.selected = {0, 1};
        rows.ids = {kNoteA, kNoteB};
        CAppContext& context = m_host.Context();
        return d.PrintSelectedRows(job, rows, true, [&](IReportDefiner& out, CDisplayRecord& set) {
            DefineNoteRow(out, set);
            DefineVarietyRow(out, set, m_host.catalog, context);
        });
    };
    const Print cards = [](CReportDrivers& d, rpt::CReportJob& job, KeyedRows& rows) {
        rows.selected = {0, 1};
        rows.ids = {kNoteA, kNoteB};
        return d.PrintSelectedCards(job, rows);
    };
    const Print folderNotes = [](CReportDrivers& d, rpt::CReportJob& job, KeyedRows&) {
        return d.PrintNodeNotes(job, nullptr);
    };
    // PrintTables answers with a job code. Only a user abort that also closed the job counts as
    // Aborted; any other answer, including an abort with the job still open, counts as Done.
    const Print tables = [](CReportDrivers& d, rpt::CReportJob& job, KeyedRows&) {
        const int answer = d.PrintTables(job, nullptr);
        return answer == rpt::kJobUserAbort && !job.IsOpen() ? LoopEnd::Aborted : LoopEnd::Done;
    };
    // View By > Dealers, its set keyed by dealer: the rows read by those keys.
    const Print viewByDealers = [this](CReportDrivers& d, rpt::CReportJob& job, KeyedRows&) {
        // The dealers set is opened here on the fixture's database, keyed by dealer and ordered by
        // name, and only its first row is selected.
        SetRows<CDealersSet> dealers(Db());
        dealers.set.Open(
            dbOpenDynaset,
            QStringLiteral("SELECT * FROM [Dealers] WHERE [Dealers].[DealerId] > 0 ORDER BY [DealerName]"),
            0);
        dealers.selected = {0};
        const CCatalogReportTables catalog;
        return d.PrintSelectedRows(job, dealers, true, [&catalog](IReportDefiner& out, CDisplayRecord& set) {
            DefineTableRow(out, set, catalog);
        });
    };
    // Each formula prints "Row <id> at <path>", the line form PrintedPaths reads back.
    const QString serial = QStringLiteral("'Row ' + CStr$(BankNote.ID) + ' at ' + ");
    // The fixture's notes outside the trash can: its two and the 45 more.
    const int notes = 47;
    const struct
    {
        const char* name;
        QString table;
        QString formula;
        Print print;
        int rows;
        // Only the selected cards case is saved as a card and printed as kTypeCard; every other
        // case is a list.
        bool card = false;
    } kCases[] = {
        {"selected notes: their own picture", QStringLiteral("BankNote"),
         serial + QStringLiteral("BankNote.PathImage1"), selected, 2},
        {"selected notes: their variety's picture", QStringLiteral("BankNote"),
         serial + QStringLiteral("BankNote.PathVarietyImageFront"), selected, 2},
        {"selected notes: the catalogue fields of their variety", QStringLiteral("BankNote"),
         serial + QStringLiteral("Database.PathImageBack"), selected, 2},
        {"selected cards", QStringLiteral("BankNote"), serial + QStringLiteral("BankNote.PathImage2"), cards,
         2, true},
        {"a folder's notes", QStringLiteral("BankNote"), serial + QStringLiteral("BankNote.PathImage3"),
         folderNotes, notes},
        {"a table's notes", QStringLiteral("BankNote"),
         serial + QStringLiteral("BankNote.PathVarietyImageBack"), tables, notes},
        {"a table's dealers", QStringLiteral("Dealer"),
         QStringLiteral("'Row ' + Dealer.City + ' at ' + Dealer.Image1"), tables, 1},
        {"a View By list's dealers", QStringLiteral("Dealer"),
         QStringLiteral("'Row ' + Dealer.City + ' at ' + Dealer.Image1"), viewByDealers, 1},
        {"a catalogue folder", QStringLiteral("Database"),
         QStringLiteral("'Row ' + Database.FriedbergNumber + ' at ' + Database.PathImageFront"),
         [](CReportDrivers& d, rpt::CReportJob& job, KeyedRows&) {
             return d.PrintNodeVarieties(job, nullptr);
         },
         3},
        {"a value folder", QStringLiteral("Values"),
         QStringLiteral("'Row ' + Values.FriedbergNumber + ' at ' + Values.PathImageFront"),
         // The fixture's value rows of varieties 11 and 12.
         [](CReportDrivers& d, rpt::CReportJob& job, KeyedRows&) { return d.PrintNodeValues(job, nullptr); },
         2},
    };
    // One set of drivers serves every case in turn.
    CReportDrivers drivers(m_host);
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        PrintWhileSwitching(drivers, c.card ? SaveCard(c.formula) : SaveLine(c.table, c.formula),
                            c.card ? rpt::kTypeCard : rpt::kTypeList, c.print);
        ASSERT_FALSE(HasFatalFailure());
        const QStringList paths = PrintedPaths(m_host.output);
        // The count shows that every row printed a line, not only that the printed ones are right.
        EXPECT_EQ(paths.size(), c.rows);
        for (const QString& path : paths)
            EXPECT_TRUE(path.startsWith(m_before + u'/')) << path.toStdString();
    }
    // No prompt may appear across all the cases.
    EXPECT_TRUE(testsupport::MessageTexts(m_prompts).isEmpty())
        << testsupport::MessageTexts(m_prompts).join(u'|').toStdString();
}

// A card's page (BankNote.ItemDetail) shows the pictures the note's set
// loaded: from the folders taken at the start, for the first card of a
// reading too. The notes' pictures lie only where the window points later.
TEST_F(PicturesBeside, ACardsPageShowsThePicturesOfTheFoldersTakenAtTheStart)
{
    // The two fixture notes plus ids 100 to 144, 47 notes in all, the same set a folder's cards
    // covers.
    QList<qint32> notes = {kNoteA, kNoteB};
    for (qint32 id = 100; id < 145; ++id)
        notes << id;
    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    for (const qint32 id : notes)
        ASSERT_TRUE(picture.save(notepicture::PathIn(m_after + QStringLiteral("/images"), id, 1), "JPG"));
    const struct
    {
        const char* name;
        Print print;
        QList<qint32> pages;
    } kCases[] = {
        {"selected cards",
         [](CReportDrivers& d, rpt::CReportJob& job, KeyedRows& rows) {
             rows.selected = {0, 1};
             rows.ids = {kNoteA, kNoteB};
             return d.PrintSelectedCards(job, rows);
         },
         {kNoteA, kNoteB}},
        {"a folder's cards",
         [](CReportDrivers& d, rpt::CReportJob& job, KeyedRows&) { return d.PrintNodeCards(job, nullptr); },
         notes},
    };
    // The m_before images folder holds no note pictures, so a page built from the start folders
    // must fall back to this catalogue file.
    const QString placeholder = m_before + QStringLiteral("/catalog/ImageNotAvailable.jpg");
    CReportDrivers drivers(m_host);
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        // Old pages are deleted first, so each case checks only pages its own run wrote.
        for (const qint32 id : notes)
            QFile::remove(notepage::PageFolder() + notepage::PageFileName(id));
        PrintWhileSwitching(drivers, SaveCard(QStringLiteral("'Card ' + BankNote.ItemDetail")),
                            rpt::kTypeCard, c.print);
        ASSERT_FALSE(HasFatalFailure());
        // Only the notes the case printed are checked: two for the selected cards, all 47 for the
        // folder.
        for (const qint32 id : c.pages) {
            QFile file(notepage::PageFolder() + notepage::PageFileName(id));
            ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << id;
            const QString page = QString::fromUtf8(file.readAll());
            EXPECT_TRUE(page.contains(placeholder)) << id;
            // A page showing "Image 1" would mean it was built from m_after's pictures.
            EXPECT_FALSE(page.contains(QStringLiteral("Image 1"))) << id;
        }
    }
}

} // namespace
