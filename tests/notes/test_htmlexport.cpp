// Export to HTML file: the page of a notes list as golden strings, the file
// read back by a browser, and the ZIP archive read back with libzip and with
// unzip, names in UTF-8 and a shared picture packed once.
#include "collection/columns/columninfo.h"
#include "collection/columns/headermgr.h"
#include "collection/lists/coinlistview.h"
#include "collection/lists/exporthtmldlg.h"
#include "collection/lists/htmlexport.h"
#include "collection/lists/listheader.h"
#include "collection/lists/listhtmlexport.h"
#include "collection/model/collectionmodels.h"
#include "collection/model/notesquery.h"
#include "data/pictures/notepicturename.h"
#include "data/records/collectionitemsset.h"
#include "platform/zip/ckzip.h"
#include "platform/zip/ckzipentry.h"
#include "tests/collection/model/testdocument.h"
#include "tests/data/appsettings_access.h"
#include "tests/display/watchedpage.h"
#include "tests/notes/findfixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QUrl>
#include <atomic>
#include <zip.h>

namespace {

using findtest::FindDb;

// Fixture with a document holding one coin list view, the base fixture's country as the current
// object and node, and a temporary folder that receives each written file.
class HtmlExport : public FindDb
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(FindDb::SetUp());
        doc = std::make_unique<TestDocument>();
        view = std::make_unique<CCoinListView>(theSession().Context());
        // The view is added before the current object is set, so the view is in place when the
        // document's object is set.
        doc->AddView(view.get());
        doc->SetCurrentObject(country.get());
        CCollectionModels::Of(theSession().Context()).SetCurrentNode(country.get());
        // A temporary folder that could not be made would leave every written path invalid, so
        // set-up stops here.
        ASSERT_TRUE(out.isValid());
    }
    void TearDown() override
    {
        // The view goes before the document it was added to, and the current node is cleared
        // before the base fixture that owns country is torn down.
        view.reset();
        doc.reset();
        CCollectionModels::Of(theSession().Context()).SetCurrentNode(nullptr);
        FindDb::TearDown();
    }

    // The notes of collection 1 in [ID] order: 1, 2, 3, 10, 11.
    void ShowNotes()
    {
        // Two sets are opened on the same SQL, one for display and one for the selection. The view
        // takes ownership of both through release.
        auto display = std::make_unique<CCollectionItemsSet>(theSession().Context(), Db());
        NotesQuery query(*display);
        query.AddCondition(QStringLiteral("[My Collection].[CollectionId] = 1"))
            .SetOrderBy(QStringLiteral("[My Collection].[ID]"));
        auto sel = std::make_unique<CCollectionItemsSet>(theSession().Context(), Db());
        display->Open(dbOpenDynaset, query.ToSql());
        sel->Open(dbOpenDynaset, query.ToSql());
        // The count is read with the set on its last record, and the set is then put back on its
        // first before the view gets it.
        display->MoveLast();
        const int count = display->GetRecordCount();
        display->MoveFirst();
        view->SetRecordSets(display.release(), sel.release(), query);
        view->SetItemCount(count);
        CListHeaders(*CCollectionModels::Of(theSession().Context()).Columns())
            .BuildNotesHeader(view->GetListModel(), CCoinCollObject::kKindCollection, true, false);
    }

    // The columns of the notes list with those titles, in that order.
    static QList<CColumnInfo*> Columns(const QStringList& titles)
    {
        // Walks the titles in the given order and scans every column for each one. The result
        // follows the titles, not the column array. A title with no column adds nothing, and a
        // title shared by several columns adds each of them. For example, Country and Grade give
        // two columns, as checked in the first test.
        QList<CColumnInfo*> chosen;
        const CColumnArray* all = CCollectionModels::Of(theSession().Context())
                                      .Columns()
                                      ->GetColumnArray(CCoinCollObject::kKindCollection);
        for (const QString& title : titles) {
            for (CColumnInfo* column : *all) {
                if (column->GetTitle() == title)
                    chosen << column;
            }
        }
        return chosen;
    }

    // Two columns and two pictures. picturesFirst and zip both follow the flag, so a plain page
    // has no picture column.
    htmlexport::Options Options(bool zip) const
    {
        htmlexport::Options options;
        options.columns = Columns({QStringLiteral("Country"), QStringLiteral("Grade")});
        options.picturesFirst = zip;
        options.pictures = 2;
        options.zip = zip;
        return options;
    }

    static QString ReadUtf8(const QString& path)
    {
        QFile file(path);
        // A file that cannot be opened is a non-fatal failure and yields an empty string, so the
        // checks that follow fail instead of crashing.
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        return QString::fromUtf8(file.readAll());
    }

    QTemporaryDir out;
    std::unique_ptr<TestDocument> doc;
    std::unique_ptr<CCoinListView> view;
};

TEST_F(HtmlExport, PageHoldsTheChosenColumnsEscaped)
{
    // Note 1's grade holds markup and an ampersand, so the page must escape the cell's text.
    Exec(QStringLiteral(
        "UPDATE [My Collection] SET [Grade] = '<script>alert(1)</script> & co' WHERE [ID] = 1"));
    ASSERT_NO_FATAL_FAILURE(ShowNotes());
    // The page name holds a non-ASCII letter and an apostrophe. The title in the page comes from
    // the current object's name.
    const QString path = QDir(out.path()).filePath(QStringLiteral("Côte d'Ivoire.htm"));
    QString written;
    ASSERT_EQ(Options(false).columns.size(), 2);
    ASSERT_TRUE(htmlexport::WriteList(*view, path, Options(false), &written));
    EXPECT_EQ(written, path);
    const QString page = ReadUtf8(path);
    // Pieces of the page in order: a UTF-8 head, the table, a header cell, a data cell, the
    // escaped grade and the close. Every line ends in CR LF.
    const QString expected[] = {
        QStringLiteral("<!DOCTYPE html>\r\n<html>\r\n<head>\r\n<meta charset=\"utf-8\">\r\n"
                       "<title>Côte d'Ivoire</title>\r\n"),
        QStringLiteral("<table cellpadding=\"2\" cellspacing=\"0\" border=\"2\" bordercolor=\"#FFFFFF\" "
                       "width=\"100%\">\r\n<tr>\r\n"),
        QStringLiteral(
            "<th align=\"center\" bgcolor=\"#00007F\"><strong><font style=\"font-family: "
            "&quot;Times New Roman&quot;\" size=\"4\" color=\"#FFFFFF\">Country</font></strong></th>\r\n"),
        QStringLiteral(
            "<td bgcolor=\"#E3F0FF\"><font style=\"font-family: &quot;Times New Roman&quot;\" size=\"3\" "
            "color=\"#000000\">Côte d'Ivoire</font></td>\r\n"),
        QStringLiteral(">&lt;script&gt;alert(1)&lt;/script&gt; &amp; co</font>"),
        QStringLiteral("</table>\r\n</body>\r\n</html>\r\n"),
    };
    for (const QString& piece : expected)
        EXPECT_TRUE(page.contains(piece)) << piece.toStdString();
    // One row for each of the five notes from ShowNotes.
    EXPECT_EQ(page.count(QStringLiteral("<tr height=\"50\"")), 5);
    EXPECT_FALSE(page.contains(QStringLiteral("<script")));
    // With picturesFirst off there is no picture header, even though pictures is 2.
    EXPECT_FALSE(page.contains(QStringLiteral("Images")));
    // The list's position is put back.
    EXPECT_EQ(view->GetCrntRecord(), -1);

    // The folder's name is text as well.
    CCountry marked(QStringLiteral("<i>Ivory</i> & \"Co\""), mine.get());
    // A country whose name holds markup and quotes becomes current just for this page, and country
    // is put back before the page is read.
    doc->SetCurrentObject(&marked);
    const QString markedPath = QDir(out.path()).filePath(QStringLiteral("marked.htm"));
    ASSERT_TRUE(htmlexport::WriteList(*view, markedPath, Options(false), &written));
    doc->SetCurrentObject(country.get());
    const QString markedPage = ReadUtf8(markedPath);
    // The title is escaped as well: < and > become &lt; and &gt;, & becomes &amp;, and " becomes
    // &quot;.
    EXPECT_TRUE(
        markedPage.contains(QStringLiteral("<title>&lt;i&gt;Ivory&lt;/i&gt; &amp; &quot;Co&quot;</title>")))
        << markedPage.toStdString();
    EXPECT_FALSE(markedPage.contains(QStringLiteral("<i>")));
}

TEST_F(HtmlExport, ZipHoldsThePageAndEachPictureOnce)
{
    ASSERT_NO_FATAL_FAILURE(ShowNotes());
    // Note 10 has two pictures; the others share the fallback picture.
    const QString images = QDir(out.path()).filePath(QStringLiteral("images"));
    ASSERT_TRUE(QDir().mkpath(images));
    ITestSession& app = theSession();
    // The catalog path ends in a slash because the fallback picture's path is that folder with the
    // file name joined directly to it.
    CAppSettingsTestAccess::SetImagesDir(app.Settings(), images);
    const QString catalog = QDir(out.path()).filePath(QStringLiteral("catalog")) + u'/';
    ASSERT_TRUE(QDir().mkpath(catalog));
    CAppSettingsTestAccess::SetCatalogImagesDir(app.Settings(), catalog);
    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(Qt::red);
    // Pictures 1 and 2 of note 10 are saved as JPG under the names notepicture::PathIn gives.
    ASSERT_TRUE(picture.save(notepicture::PathIn(app.Settings().GetImagesDirectory(), 10, 1), "JPG"));
    ASSERT_TRUE(picture.save(notepicture::PathIn(app.Settings().GetImagesDirectory(), 10, 2), "JPG"));
    const QString fallback = app.Settings().GetImageNotAvailablePath();
    // The fallback file must exist before it can be packed.
    ASSERT_TRUE(picture.save(fallback, "JPG")) << fallback.toStdString();

    const struct
    {
        const char* zipName;
        const char* archive;
    } cases[] = {{"", "Côte d'Ivoire.zip"}, {"Pack é", "Pack é.zip"}, {"done.zip", "done.zip"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.archive);
        htmlexport::Options options = Options(true);
        options.zipName = QString::fromUtf8(c.zipName);
        const QString path = QDir(out.path()).filePath(QStringLiteral("Côte d'Ivoire.htm"));
        QString written;
        ASSERT_TRUE(htmlexport::WriteList(*view, path, options, &written));
        const QString zipPath = QDir(out.path()).filePath(QString::fromUtf8(c.archive));
        EXPECT_EQ(written, zipPath);
        // In ZIP mode the page goes only into the archive, so nothing is left beside it.
        EXPECT_FALSE(QFileInfo::exists(path)) << "the page goes into the archive";

        // libzip: UTF-8 names, the page and three pictures, each once.
        int error = 0;
        // encodeName turns the path into the local 8-bit form that libzip's C API takes.
        zip_t* archive = zip_open(QFile::encodeName(zipPath).constData(), ZIP_RDONLY, &error);
        ASSERT_NE(archive, nullptr);
        QStringList names;
        for (zip_int64_t i = 0; i < zip_get_num_entries(archive, 0); ++i)
            names << QString::fromUtf8(zip_get_name(archive, zip_uint64_t(i), ZIP_FL_ENC_RAW));
        zip_close(archive);
        names.sort();
        QStringList expected = {QStringLiteral("BankNote10(1).jpg"), QStringLiteral("BankNote10(2).jpg"),
                                QFileInfo(fallback).fileName(), QStringLiteral("Côte d'Ivoire.htm")};
        expected.sort();
        EXPECT_EQ(names, expected);

        // unzip reads it back, the page intact.
        QTemporaryDir unpacked;
        QProcess unzip;
        // Runs the unzip tool quietly into a fresh folder. If it cannot start, waitForFinished
        // returns false and the case stops.
        unzip.start(QStringLiteral("unzip"),
                    {QStringLiteral("-q"), zipPath, QStringLiteral("-d"), unpacked.path()});
        ASSERT_TRUE(unzip.waitForFinished(30000));
        EXPECT_EQ(unzip.exitCode(), 0) << unzip.readAllStandardError().toStdString();
        const QString page = ReadUtf8(QDir(unpacked.path()).filePath(QStringLiteral("Côte d'Ivoire.htm")));
        EXPECT_TRUE(page.contains(QStringLiteral("<a href=\"BankNote10(1).jpg\">"))) << page.toStdString();
        // With picturesFirst on, the first header cell is the 100-wide picture column.
        EXPECT_TRUE(page.contains(QStringLiteral("<th width=\"100\" align=\"center\" bgcolor=\"#00007F\">")));
        EXPECT_FALSE(page.contains(images)) << "links name the files only";
    }
}

TEST_F(HtmlExport, ZipFailureKeepsThePage)
{
    ASSERT_NO_FATAL_FAILURE(ShowNotes());
    htmlexport::Options options = Options(true);
    // The ZIP name is an absolute path in a folder that does not exist, so the archive cannot be
    // made.
    options.zipName = QDir(out.path()).filePath(QStringLiteral("no such folder/x.zip"));
    const QString path = QDir(out.path()).filePath(QStringLiteral("page.htm"));
    // IDOK is queued as the answer to the one message the failure shows.
    m_prompts.AnswerMessage(IDOK);
    EXPECT_FALSE(htmlexport::WriteList(*view, path, options));
    EXPECT_TRUE(QFileInfo::exists(path));
    ASSERT_EQ(Messages().size(), 1);
    // The message text must end with CR LF.
    EXPECT_TRUE(Messages().first().endsWith(QStringLiteral("\r\n")));
}

// ZipPathFor cases: an empty name gives the page's base name beside it. A bare name gets .zip, and
// an existing extension is kept in any case. An absolute path is used as it stands, and a relative
// path with a folder goes under the page's folder.
TEST(HtmlExportNames, ArchiveLiesBesideThePage)
{
    const struct
    {
        const char* typed;
        const char* path;
    } cases[] = {
        {"", "/x/Côte d'Ivoire.zip"}, {"a", "/x/a.zip"},    {"a.zip", "/x/a.zip"},
        {"a.ZIP", "/x/a.ZIP"},        {"/y/b", "/y/b.zip"}, {"sub/c", "/x/sub/c.zip"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(htmlexport::ZipPathFor(QStringLiteral("/x/Côte d'Ivoire.htm"), QString::fromUtf8(c.typed)),
                  QString::fromUtf8(c.path));
    // The colour is written as #RRGGBB in upper-case hex. A blue of 127 gives 7F.
    EXPECT_EQ(htmlexport::ColorToHtml(QColor(0, 0, 127)), QStringLiteral("#00007F"));
    EXPECT_EQ(htmlexport::AlignmentName(2), QStringLiteral("center"));
    // Alignment 2 gives center, and alignment 3 has no name and gives an empty string.
    EXPECT_EQ(htmlexport::AlignmentName(3), QString());
}

TEST_F(HtmlExport, BrowserShowsTheTableWithoutScript)
{
    const QString chromium = QStandardPaths::findExecutable(QStringLiteral("chromium"));
    // The test runs only where chromium is on the PATH.
    if (chromium.isEmpty())
        GTEST_SKIP() << "chromium is not installed: the page is not read back by a browser";
    Exec(QStringLiteral("UPDATE [My Collection] SET [Grade] = '<script>alert(1)</script>' WHERE [ID] = 1"));
    ASSERT_NO_FATAL_FAILURE(ShowNotes());
    const QString path = QDir(out.path()).filePath(QStringLiteral("Côte d'Ivoire.htm"));
    ASSERT_TRUE(htmlexport::WriteList(*view, path, Options(false)));
    QTemporaryDir profile;
    QProcess browser;
    // Headless with its own profile folder, so the run neither reads nor changes any other
    // profile. --dump-dom prints the loaded page's DOM to standard output.
    browser.start(chromium,
                  {QStringLiteral("--headless"), QStringLiteral("--no-sandbox"),
                   QStringLiteral("--disable-gpu"), QStringLiteral("--user-data-dir=") + profile.path(),
                   QStringLiteral("--dump-dom"), QUrl::fromLocalFile(path).toString()});
    // An installed browser that cannot show the page is a failure, not a skip.
    ASSERT_TRUE(browser.waitForStarted(10000)) << "chromium did not start";
    // Two minutes for the browser to load the page and exit.
    ASSERT_TRUE(browser.waitForFinished(120000));
    const QString dom = QString::fromUtf8(browser.readAllStandardOutput());
    ASSERT_FALSE(dom.isEmpty()) << browser.readAllStandardError().toStdString();
    EXPECT_TRUE(dom.contains(QStringLiteral("<title>Côte d'Ivoire</title>"))) << dom.toStdString();
    EXPECT_TRUE(dom.contains(QStringLiteral(">Country</font>")));
    EXPECT_TRUE(dom.contains(QStringLiteral(">Côte d'Ivoire</font>")));
    // The grade reaches the DOM as escaped text, and no script element is made from it.
    EXPECT_TRUE(dom.contains(QStringLiteral("&lt;script&gt;alert(1)&lt;/script&gt;")));
    EXPECT_FALSE(dom.contains(QStringLiteral("<script")));
}

} // namespace

namespace {

TEST_F(HtmlExport, DialogRemembersItsOptionsForTheRun)
{
    {
        // The first dialog starts from its defaults: show in browser and pictures first ticked,
        // one picture, and more than five fields listed.
        CExportHTMLDlg dlg(theSession().Context(), CCoinCollObject::kKindCollection,
                           QDir(out.path()).filePath(QStringLiteral("a")));
        EXPECT_TRUE(dlg.GetShowInBrowser()->isChecked());
        EXPECT_TRUE(dlg.GetShowFirst()->isChecked());
        EXPECT_EQ(dlg.GetImagesCombo()->currentText(), QStringLiteral("1"));
        EXPECT_GT(dlg.GetFieldList()->count(), 5);
        // Typing a ZIP name ticks the box, clearing it clears the box.
        dlg.GetZipEdit()->setText(QStringLiteral("pack"));
        EXPECT_TRUE(dlg.GetZipCheck()->isChecked());
        dlg.GetZipEdit()->clear();
        EXPECT_FALSE(dlg.GetZipCheck()->isChecked());
        dlg.GetZipEdit()->setText(QStringLiteral("pack"));
        dlg.GetShowInBrowser()->setChecked(false);
        // Index 2 of the picture combo stands for 3 pictures, as the options read back below show.
        dlg.GetImagesCombo()->setCurrentIndex(2);
        dlg.GetFieldList()->item(0)->setCheckState(Qt::Unchecked);
        dlg.accept();
        EXPECT_EQ(dlg.result(), QDialog::Accepted);
        // Accepting adds the .htm extension to the typed path a.
        EXPECT_EQ(dlg.GetPathName(), QDir(out.path()).filePath(QStringLiteral("a.htm")));
        const htmlexport::Options& options = dlg.GetOptions();
        EXPECT_TRUE(options.zip);
        EXPECT_EQ(options.zipName, QStringLiteral("pack"));
        EXPECT_EQ(options.pictures, 3);
        // One field unchecked leaves one column fewer than the list holds.
        EXPECT_EQ(options.columns.size(), dlg.GetFieldList()->count() - 1);
    }
    // A second dialog in the same run, made after the first is gone, starts from the first one's
    // choices: no browser and 3 pictures.
    CExportHTMLDlg dlg(theSession().Context(), CCoinCollObject::kKindCollection, QString());
    EXPECT_FALSE(dlg.GetShowInBrowser()->isChecked());
    EXPECT_EQ(dlg.GetImagesCombo()->currentText(), QStringLiteral("3"));
    // No file name: the dialog stays open.
    dlg.accept();
    EXPECT_NE(dlg.result(), QDialog::Accepted);
}

} // namespace

namespace {

// The rows of the page in the list's order, each with its cells, and the
// turns the export took: how far it was at each.
TEST_F(HtmlExport, ThePageHoldsEveryRowOfTheListInItsOrderAndTurnsOnTheWay)
{
    // Each note's grade becomes "grade N" with its own ID, so rows can be told apart.
    for (const int id : {1, 2, 3, 10, 11})
        Exec(QStringLiteral("UPDATE [My Collection] SET [Grade] = 'grade %1' WHERE [ID] = %1").arg(id));
    ASSERT_NO_FATAL_FAILURE(ShowNotes());
    const QString path = QDir(out.path()).filePath(QStringLiteral("rows.htm"));
    htmlexport::Options options = Options(false);
    // A single Grade column gives one cell per row, so the five rows can be written out whole
    // below.
    options.columns = Columns({QStringLiteral("Grade")});
    QList<QPair<int, int>> turns;
    // The turn hook receives rows done and row count. Returning true lets the export go on.
    options.turn = [&](int done, int count) {
        turns.append({done, count});
        return true;
    };
    ASSERT_TRUE(htmlexport::WriteList(*view, path, options));
    const QString page = ReadUtf8(path);
    const QString cell = QStringLiteral("<tr height=\"50\" bgcolor=\"#FFFFFF\"><td bgcolor=\"#E3F0FF\"><font "
                                        "style=\"font-family: &quot;Times New Roman&quot;\" size=\"3\" "
                                        "color=\"#000000\">grade %1</font></td>\r\n</tr>\r\n");
    const QString rows = cell.arg(1) + cell.arg(2) + cell.arg(3) + cell.arg(10) + cell.arg(11);
    // The five rows follow the header row's close and a blank line, in ID order, and end the
    // table.
    EXPECT_TRUE(page.contains(QStringLiteral("</tr>\r\n\r\n") + rows + QStringLiteral("</table>\r\n</body>")))
        << page.toStdString();
    ASSERT_GE(turns.size(), 2);
    // The first turn comes before any row (0 of 5), and the last after all of them (5 of 5).
    EXPECT_EQ(turns.first(), qMakePair(0, 5));
    EXPECT_EQ(turns.last(), qMakePair(5, 5));
}

using testsupport::WatchedPage;

// The rows are read beside the window: each row's strip is made on a set of
// the list's class on a connection of its own, off the window's thread, in
// the list's order.
TEST_F(HtmlExport, TheRowsAreReadOnAConnectionAndThreadOfTheirOwn)
{
    ASSERT_NO_FATAL_FAILURE(ShowNotes());
    const QString path = QDir(out.path()).filePath(QStringLiteral("beside.htm"));
    htmlexport::Options options = Options(false);
    options.picturesFirst = true;
    QList<qint32> ids;
    std::atomic<int> onWindow{0};
    // Counts each call made on the window's database Db() or on the application's thread. Both the
    // page maker and every row it is given must avoid both, so the count stays 0.
    const auto beside = [&](CDisplayRecord& record) {
        if (record.OwnOrContextDatabase() == Db() || QThread::currentThread() == qApp->thread())
            ++onWindow;
    };
    // The export makes its pages through this hook. Each WatchedPage calls back once per row,
    // which records the row's ID in the order the rows are written.
    options.makePage = [&](CDisplayRecord& record, const PageLook& look) -> std::unique_ptr<CRecordPage> {
        beside(record);
        return std::make_unique<WatchedPage>(record, look, [&](CDisplayRecord& row) {
            ids.append(row.GetID());
            beside(row);
        });
    };
    ASSERT_TRUE(htmlexport::WriteList(*view, path, options));
    EXPECT_EQ(ids, (QList<qint32>{1, 2, 3, 10, 11}));
    // onWindow is atomic because it is raised off the window's thread.
    EXPECT_EQ(onWindow, 0);
}

// The picture strips written beside the window name the picture folders
// as they stood when the export started: the worker reads none of the
// window's settings, even when they change while it runs.
TEST_F(HtmlExport, ThePictureStripsBesideTheWindowUseTheFoldersTakenAtTheStart)
{
    ASSERT_NO_FATAL_FAILURE(ShowNotes());
    ITestSession& app = theSession();
    const QString before = QDir(out.path()).filePath(QStringLiteral("before"));
    const QString after = QDir(out.path()).filePath(QStringLiteral("after"));
    // Both folder sets get images and catalog folders, so only the paths can tell which set the
    // page used.
    for (const QString& folder : {before, after}) {
        ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/images")));
        ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/catalog")));
    }
    CAppSettingsTestAccess::SetImagesDir(app.Settings(), before + QStringLiteral("/images"));
    CAppSettingsTestAccess::SetCatalogImagesDir(app.Settings(), before + QStringLiteral("/catalog/"));
    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    // Note 10 has pictures 1 and 3 only, so a strip of 4 must skip 2 and 4.
    const QString first = notepicture::PathIn(before + QStringLiteral("/images"), 10, 1);
    const QString third = notepicture::PathIn(before + QStringLiteral("/images"), 10, 3);
    ASSERT_TRUE(picture.save(first, "JPG"));
    ASSERT_TRUE(picture.save(third, "JPG"));
    // The same files where the folders point later.
    ASSERT_TRUE(picture.save(notepicture::PathIn(after + QStringLiteral("/images"), 10, 1), "JPG"));
    ASSERT_TRUE(picture.save(notepicture::PathIn(after + QStringLiteral("/images"), 10, 3), "JPG"));

    const QString path = QDir(out.path()).filePath(QStringLiteral("strips.htm"));
    htmlexport::Options options = Options(false);
    options.picturesFirst = true;
    options.pictures = 4;
    bool moved = false;
    // The hook moves the folders at the first turn and then does nothing more, so any path read
    // after that would name after.
    options.turn = [&](int, int) {
        // The user points the folders elsewhere once the export started.
        if (!moved) {
            CAppSettingsTestAccess::SetImagesDir(app.Settings(), after + QStringLiteral("/images"));
            CAppSettingsTestAccess::SetCatalogImagesDir(app.Settings(), after + QStringLiteral("/catalog/"));
            moved = true;
        }
        return true;
    };
    ASSERT_TRUE(htmlexport::WriteList(*view, path, options));
    const QString page = ReadUtf8(path);
    // The expected anchor and image for one picture, with its alt text. The fallback has an empty
    // alt.
    const auto link = [](const QString& target, const QString& alt) {
        return QStringLiteral("<a href=\"%1\"><img border=\"0\" src=\"%1\" TARGET=\"_new\" alt=\"%2\" "
                              "width=\"50\"></a>")
            .arg(target, alt);
    };
    const QString strip = QStringLiteral("<td>") + link(first, QStringLiteral("Image 1")) +
                          link(third, QStringLiteral("Image 3")) + QStringLiteral("</td>");
    const QString fallback = QStringLiteral("<td>") +
                             link(before + QStringLiteral("/catalog/ImageNotAvailable.jpg"), QString()) +
                             QStringLiteral("</td>");
    // Note 10 has one strip with pictures 1 and 3 from before. The other four notes have the
    // fallback from before's catalog, and after appears nowhere.
    EXPECT_EQ(page.count(strip), 1) << page.toStdString();
    EXPECT_EQ(page.count(fallback), 4) << page.toStdString();
    EXPECT_FALSE(page.contains(after)) << page.toStdString();
}

// A Cancel at the first turn or at the last, before the page is complete:
// no file where there was none, the old page where there was one, and no
// new file left beside it.
TEST_F(HtmlExport, ACancelLeavesNoFileAndTheTargetAsItWas)
{
    ASSERT_NO_FATAL_FAILURE(ShowNotes());
    const struct
    {
        const char* name;
        bool hadTarget;
        // 0 cancels before any row, and 5 cancels after all five rows but before the page is
        // finished.
        int cancelAtDone; // the turn that answers Cancel: how many rows were done
    } cases[] = {
        {"new-first.htm", false, 0},
        {"new-last.htm", false, 5},
        {"old-first.htm", true, 0},
        {"old-last.htm", true, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir folder;
        const QString path = QDir(folder.path()).filePath(QLatin1String(c.name));
        if (c.hadTarget) {
            QFile old(path);
            ASSERT_TRUE(old.open(QIODevice::WriteOnly));
            old.write("the page written before");
        }
        htmlexport::Options options = Options(false);
        int turns = 0;
        options.turn = [&](int done, int) {
            ++turns;
            // Returning false at the chosen turn asks the export to stop.
            return done != c.cancelAtDone;
        };
        bool cancelled = false;
        EXPECT_FALSE(htmlexport::WriteList(*view, path, options, nullptr, &cancelled));
        EXPECT_TRUE(cancelled);
        EXPECT_GE(turns, 1);
        // Hidden files are listed too, so a leftover temporary file would show.
        const QStringList left = QDir(folder.path()).entryList(QDir::Files | QDir::Hidden);
        if (c.hadTarget) {
            // Where a page existed, it is the only file left and its bytes are unchanged.
            EXPECT_EQ(left, QStringList{QLatin1String(c.name)});
            QFile old(path);
            ASSERT_TRUE(old.open(QIODevice::ReadOnly));
            EXPECT_EQ(old.readAll(), QByteArray("the page written before"));
        } else {
            EXPECT_TRUE(left.isEmpty()) << left.join(QLatin1Char(' ')).toStdString();
        }
        // The list's position is put back.
        EXPECT_EQ(view->GetCrntRecord(), -1);
    }
}

// The rows of a page whole, as a user of a grouping locale gets them: money
// grouped with the locale's separators and symbol (a zero shows nothing), a
// date, and each row's own picture strip after a row with pictures.
TEST_F(HtmlExport, TheRowsShowMoneyInTheLocalesNotationDatesAndEachRowsOwnPictures)
{
    // Holds the default locale from when it was made, and sets it back as the test leaves, even
    // through a failed assertion's early return.
    struct DefaultLocale
    {
        QLocale previous;
        ~DefaultLocale() { QLocale::setDefault(previous); }
    } restore;
    // The German locale groups thousands with a dot and writes decimals after a comma.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // Note 2 gets a negative amount, note 3 zero and note 10 a large one. Note 11 keeps its amount
    // from the fixture's data.
    Exec(QStringLiteral("UPDATE [My Collection] SET [Amount Paid] = -1234.5 WHERE [ID] = 2"));
    Exec(QStringLiteral("UPDATE [My Collection] SET [Amount Paid] = 0 WHERE [ID] = 3"));
    Exec(QStringLiteral("UPDATE [My Collection] SET [Amount Paid] = 1234567.5 WHERE [ID] = 10"));
    ASSERT_NO_FATAL_FAILURE(ShowNotes());
    ITestSession& app = theSession();
    const QString images = QDir(out.path()).filePath(QStringLiteral("images"));
    const QString catalog = QDir(out.path()).filePath(QStringLiteral("catalog")) + u'/';
    ASSERT_TRUE(QDir().mkpath(images));
    ASSERT_TRUE(QDir().mkpath(catalog));
    CAppSettingsTestAccess::SetImagesDir(app.Settings(), images);
    CAppSettingsTestAccess::SetCatalogImagesDir(app.Settings(), catalog);
    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(Qt::green);
    // Note 10 has pictures 2 and 4, saved under the same names the strips link to.
    ASSERT_TRUE(picture.save(images + QStringLiteral("/BankNote10(2).jpg"), "JPG"));
    ASSERT_TRUE(picture.save(images + QStringLiteral("/BankNote10(4).jpg"), "JPG"));

    const QString path = QDir(out.path()).filePath(QStringLiteral("money.htm"));
    htmlexport::Options options = Options(false);
    options.columns =
        Columns({QStringLiteral("Grade"), QStringLiteral("Amount Paid"), QStringLiteral("Date Purchased")});
    ASSERT_EQ(options.columns.size(), 3);
    options.picturesFirst = true;
    options.pictures = 4;
    ASSERT_TRUE(htmlexport::WriteList(*view, path, options));
    const QString page = ReadUtf8(path);

    const auto link = [](const QString& target, const QString& alt) {
        return QStringLiteral("<a href=\"%1\"><img border=\"0\" src=\"%1\" TARGET=\"_new\" alt=\"%2\" "
                              "width=\"50\"></a>")
            .arg(target, alt);
    };
    const QString fallback = link(catalog + QStringLiteral("ImageNotAvailable.jpg"), QString());
    const QString own = link(images + QStringLiteral("/BankNote10(2).jpg"), QStringLiteral("Image 2")) +
                        link(images + QStringLiteral("/BankNote10(4).jpg"), QStringLiteral("Image 4"));
    // Builds one expected row: the picture strip first, then one cell per column with CR LF after
    // each cell and after the row.
    const auto row = [](const QString& strip, const QStringList& cells) {
        QString html =
            QStringLiteral("<tr height=\"50\" bgcolor=\"#FFFFFF\"><td>") + strip + QStringLiteral("</td>");
        for (const QString& cell : cells)
            html += QStringLiteral("<td bgcolor=\"#E3F0FF\"><font style=\"font-family: &quot;Times New "
                                   "Roman&quot;\" size=\"3\" color=\"#000000\">") +
                    cell + QStringLiteral("</font></td>\r\n");
        return html + QStringLiteral("</tr>\r\n");
    };
    // The rows in ID order. -1234.5 shows as -€1.234,50, 1234567.5 as €1.234.567,50, and the zero
    // of note 3 as an empty cell. Note 10 gets its own strip, and every other note gets the
    // fallback.
    const QString rows = row(fallback, {QString(), QString(), QString()}) +
                         row(fallback, {QString(), QStringLiteral("-\u20ac1.234,50"), QString()}) +
                         row(fallback, {QString(), QString(), QString()}) +
                         row(own, {QStringLiteral("VF"), QStringLiteral("\u20ac1.234.567,50"),
                                   QStringLiteral("Mar 15 2021")}) +
                         row(fallback, {QStringLiteral("EF"), QStringLiteral("\u20ac150,00"), QString()});
    EXPECT_TRUE(page.contains(QStringLiteral("</tr>\r\n\r\n") + rows + QStringLiteral("</table>\r\n</body>")))
        << page.toStdString();
}

} // namespace
