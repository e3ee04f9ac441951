// Export to HTML of a reference list: its rows are read beside the window,
// and their picture files are looked for in the folders taken on the window
// as the export started.
#include "collection/columns/columninfo.h"
#include "collection/columns/headermgr.h"
#include "collection/lists/htmlexport.h"
#include "collection/lists/listhtmlexport.h"
#include "collection/lists/otherlistview.h"
#include "collection/model/collectionmodels.h"
#include "collection/model/referencenodes.h"
#include "data/records/columncodes.h"
#include "platform/ui/scriptedprompts.h"
#include "support/fixtures.h"
#include "tests/collection/model/testdocument.h"
#include "tests/data/appsettings_access.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <zip.h>

namespace {

// Fixture shared by the test below. SetUp leaves exactly three dealers, ids 5, 6 and 7 named D5,
// D6 and D7, and a dealers list view, attached to a test document, that has loaded all three rows.
// Any prompt the scripted prompts report through the failure handler becomes a non-fatal test
// failure.
class ReferenceListHtml : public testsupport::AppDatabaseTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(AppDatabaseTest::SetUp());
        ASSERT_TRUE(m_dir.isValid());
        // Columns come from m_columns for the whole test. TearDown sets the factory back to
        // nullptr before the fixture's members are destroyed.
        CCollectionModels::Of(theSession().Context()).SetColumnModelFactory(&m_columns);
        CCollectionModels::Of(theSession().Context()).Columns()->ResetToDefaults();
        // Emptied first so the list holds only the three rows inserted next, which the count check
        // below relies on.
        ASSERT_NO_FATAL_FAILURE(Exec(QStringLiteral("DELETE FROM [Dealers]")));
        for (const int id : {5, 6, 7})
            ASSERT_NO_FATAL_FAILURE(
                Exec(QStringLiteral("INSERT INTO [Dealers] ([DealerId], [DealerName]) VALUES (%1, 'D%1')")
                         .arg(id)));
        m_doc = std::make_unique<TestDocument>();
        m_doc->SetCurrentObject(&m_allDealers);
        list = std::make_unique<COtherListView>(theSession().Context());
        m_doc->AddView(list.get());
        m_doc->list = list.get();
        list->SetListMode(COtherListView::kModeDealers);
        ASSERT_TRUE(list->ShowRecords(&m_allDealers));
        // Rows load while events are processed, in 20 ms slices, for at most 60 seconds. If
        // loading has not finished by then, the count assertion below fails rather than the test
        // hanging.
        const QDeadlineTimer giveUp(60000);
        while (!list->HasAllRows() && !giveUp.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        ASSERT_EQ(list->GetItemCount(), 3);
        m_prompts.SetFailureHandler([](const QString& message) { ADD_FAILURE() << message.toStdString(); });
    }
    void TearDown() override
    {
        // The view and the document are released before the column factory is cleared and the base
        // fixture tears down.
        list.reset();
        m_doc.reset();
        CCollectionModels::Of(theSession().Context()).SetColumnModelFactory(nullptr);
        AppDatabaseTest::TearDown();
    }

    // Only builds the path of a subfolder of the temporary directory; nothing is created on disk.
    QString Folder(const char* name) const { return QDir(m_dir.path()).filePath(QString::fromUtf8(name)); }

    QTemporaryDir m_dir;
    ScopedScriptedPrompts m_prompts;
    CHeaderMgrFactory m_columns;
    CDealer m_allDealers{-1};
    std::unique_ptr<TestDocument> m_doc;
    std::unique_ptr<COtherListView> list;
};

// The archive's entries by name, with their bytes.
QMap<QString, QByteArray> Entries(const QString& zipPath)
{
    QMap<QString, QByteArray> entries;
    int error = 0;
    // An archive that cannot be opened yields an empty map, so the key comparison in the test
    // fails instead of crashing.
    zip_t* archive = zip_open(QFile::encodeName(zipPath).constData(), ZIP_RDONLY, &error);
    if (!archive)
        return entries;
    for (zip_int64_t i = 0; i < zip_get_num_entries(archive, 0); ++i) {
        zip_stat_t stat;
        zip_stat_index(archive, zip_uint64_t(i), 0, &stat);
        // The buffer is sized from the entry's stat. If the entry cannot be opened, it stays in
        // the map filled with zero bytes.
        QByteArray bytes(qsizetype(stat.size), '\0');
        if (zip_file_t* file = zip_fopen_index(archive, zip_uint64_t(i), 0)) {
            zip_fread(file, bytes.data(), stat.size);
            zip_fclose(file);
        }
        entries.insert(QString::fromUtf8(stat.name), bytes);
    }
    zip_close(archive);
    return entries;
}

TEST_F(ReferenceListHtml, TheRowsPictureFilesComeFromTheFoldersTakenAtTheStart)
{
    CAppSettings& settings = theSession().Settings();
    // Dealer 6's picture in both folders, told apart by its bytes.
    for (const char* folder : {"before", "after"}) {
        ASSERT_TRUE(QDir().mkpath(Folder(folder)));
        QFile picture(QDir(Folder(folder)).filePath(QStringLiteral("Dealer6(1).jpg")));
        ASSERT_TRUE(picture.open(QIODevice::WriteOnly));
        // The file's bytes are the folder's own name, "before" or "after", so the archive shows
        // which folder was read.
        picture.write(folder);
    }
    CAppSettingsTestAccess::SetImagesDir(settings, Folder("before"));

    htmlexport::Options options;
    CColumnInfo* name =
        CCollectionModels::Of(theSession().Context()).Columns()->FindContactColumn(kColumnName);
    ASSERT_NE(name, nullptr);
    options.columns = {name};
    options.picturesFirst = true;
    options.pictures = 1;
    options.zip = true;
    options.zipName = QStringLiteral("dealers");
    bool moved = false;
    // Called as the export turns. The first call moves the images folder to "after"; returning
    // true lets the export go on.
    options.turn = [&](int, int) {
        // The user points the folder elsewhere once the export started.
        if (!moved)
            CAppSettingsTestAccess::SetImagesDir(settings, Folder("after"));
        moved = true;
        return true;
    };
    const QString path = QDir(m_dir.path()).filePath(QStringLiteral("dealers.htm"));
    QString written;
    ASSERT_TRUE(htmlexport::WriteList(*list, path, options, &written));
    // Proves the folder really was moved during the export, so the check on the picture's bytes
    // means something.
    ASSERT_TRUE(moved);
    // With zip set, the reported path is the archive, named from zipName in the same folder as the
    // page.
    EXPECT_EQ(written, QDir(m_dir.path()).filePath(QStringLiteral("dealers.zip")));
    const QMap<QString, QByteArray> entries = Entries(written);
    // QMap keys come sorted, so this demands exactly these two entries: one picture and the page.
    EXPECT_EQ(entries.keys(), (QStringList{QStringLiteral("Dealer6(1).jpg"), QStringLiteral("dealers.htm")}));
    // "before" shows the picture was taken from the folder set when the export started, not from
    // the one set during it.
    EXPECT_EQ(entries.value(QStringLiteral("Dealer6(1).jpg")), QByteArray("before"));
    const QString page = QString::fromUtf8(entries.value(QStringLiteral("dealers.htm")));
    // Each dealer's name must appear as cell text that ends in a closing font tag.
    for (const char* dealer : {"D5", "D6", "D7"})
        EXPECT_TRUE(page.contains(QStringLiteral(">%1</font>").arg(QLatin1String(dealer)))) << dealer;
}

} // namespace
