/*
 * Sets up a test fixture that fills a collection database with collections, types, varieties,
 * notes, notebook items, attachments and a price table, then loads the catalog. A fake attachments
 * pane is handed out through Hooks. Each fake joins a static live list, lists attachment ids for a
 * parent and type, inserts rows named by a shared static description, and deletes its selected
 * row. Helper methods paint note images, save them under the pictures folder, turn them into
 * packed DIB bytes, and reopen the session file. Reopen applies the same column model factory and
 * thumbnail setting that SetUp applies.
 */
#include "tests/catalog/catalog_fixture.h"

#include "collection/model/collectionmodels.h"
#include "support/collectionfile_access.h"
#include "support/testsession.h"

#include <QBuffer>
#include <QLabel>
#include <QPainter>

namespace catalogtest {

// ---------------------------------------------------------------- fake pane

FakeAttachmentsPane::FakeAttachmentsPane(QWidget* parent)
    : m_pWidget(new QLabel(QStringLiteral("attachments"), parent))
{
    // Each pane joins the static list, so tests can reach panes built through the Hooks factory
    // without holding a pointer themselves.
    Live().append(this);
}

FakeAttachmentsPane::~FakeAttachmentsPane()
{
    // removeAll drops every copy of this pointer, so Live never keeps a pane that has been
    // destroyed.
    Live().removeAll(this);
}

QString& FakeAttachmentsPane::NextDescription()
{
    // A function-local static shared by all panes. It lasts across tests until SetUp clears it.
    static QString next;
    return next;
}

QList<FakeAttachmentsPane*>& FakeAttachmentsPane::Live()
{
    static QList<FakeAttachmentsPane*> live;
    return live;
}

// Resets rows to the matching attachment ids, sorted by description, and clears the selection. It
// always returns true. For example, parent 1000 with type 9 yields [2] from the seeded data.
bool FakeAttachmentsPane::Fill(qint32 parent, qint32 type)
{
    parentId = parent;
    attachmentType = type;
    rows = testsupport::IntColumn(
        *theSession().File().GetDatabase(),
        QStringLiteral("SELECT [ItemID] FROM [Attachments] WHERE [ParentItemID] = %1 AND "
                       "[AttachmentType] = %2 ORDER BY [Description]")
            .arg(parent)
            .arg(type));
    selected = -1;
    return true;
}

// Uses parentId and attachmentType from the last Fill, so Fill must run first. The new id is
// appended to the end of rows, not placed in description order.
qint32 FakeAttachmentsPane::AddNew()
{
    const QString description = NextDescription();
    // With no description set, which is the state after SetUp, nothing is inserted and -1 is
    // returned.
    if (description.isEmpty())
        return -1;
    CDaoRecordset set(theSession().File().GetDatabase());
    set.Open(dbOpenDynaset, QStringLiteral("SELECT * FROM [Attachments]"));
    set.AddNew();
    set.SetFieldValue(QStringLiteral("Description"), COleVariant(description));
    set.SetFieldValue(QStringLiteral("Path"), COleVariant(QStringLiteral("/tmp/") + description));
    set.SetFieldValue(QStringLiteral("ParentItemID"), COleVariant(parentId));
    set.SetFieldValue(QStringLiteral("AttachmentType"), COleVariant(attachmentType));
    set.Update();
    // Moving to the last-modified bookmark puts the recordset on the row just added, so the next
    // line reads that row's generated ItemID.
    set.SetBookmark(set.GetLastModifiedBookmark());
    const qint32 id = set.GetFieldValue(QStringLiteral("ItemID")).toQVariant().toInt();
    set.Close();
    rows.append(id);
    return id;
}

bool FakeAttachmentsPane::DeleteSelected()
{
    // Without a selection, the database and rows are left unchanged.
    if (!HasSelection())
        return false;
    testsupport::ExecOrAddFailure(
        *theSession().File().GetDatabase(),
        QStringLiteral("DELETE * FROM [Attachments] WHERE [ItemID] = %1").arg(rows.at(selected)));
    // Removing the entry and clearing the selection keeps rows in step with the table, with
    // nothing selected afterwards.
    rows.removeAt(selected);
    selected = -1;
    return true;
}

// ---------------------------------------------------------------- fixture

void CatalogDb::SetUp()
{
    ASSERT_NO_FATAL_FAILURE(AppDatabaseTest::SetUp());
    // Any prompt that a test did not script fails the test.
    testsupport::FailOnUnscripted(prompts);
    CCollectionModels::Of(theSession().Context()).SetColumnModelFactory(&columns);
    theSession().Settings().SetShowThumbnails(false);
    CCollectionModels::Of(theSession().Context()).Columns()->ResetToDefaults();
    // Seeds collections 1 to 3 and three types. Type 100 has five varieties and type 101 has two.
    // There are three notes: a quantity of 2 for variety 1000 and 1 for variety 1100 in collection
    // 3, plus 1 for variety 1001 in collection 2. Attachment type 0 hangs off note ids, 9 off
    // variety ids and 10 off a type id. Text values hold doubled quotes, markup, asterisks,
    // slashes, dots and non-ASCII letters. MDVal~1 is created and registered as the Prices value
    // table.
    const char* rows[] = {
        "INSERT INTO [Collections] ([CollectionID], [Name], [Type]) VALUES (1, 'Deleted Items', 666)",
        "INSERT INTO [Collections] ([CollectionID], [Name], [Type]) VALUES (2, 'Want List', 7777)",
        "INSERT INTO [Collections] ([CollectionID], [Name], [Type]) VALUES (3, 'My Collection', 0)",
        "INSERT INTO [Types] ([TypeID], [Country], [Denomination], [Description], [YearsPrinted], "
        "[TypeWeight], "
        "[DenomWeight], [SortColumn], [GradesToShow], [eBayID], [Keywords]) VALUES (100, 'Côte d''Ivoire', "
        "'500 Francs', 'Bank Note', '1980-1990', 1, 500, -1, '', '3412', 'ivory \"coast\" 500')",
        "INSERT INTO [Types] ([TypeID], [Country], [Denomination], [Description], [YearsPrinted], "
        "[TypeWeight], "
        "[DenomWeight], [SortColumn]) VALUES (101, 'United States', '1 Dollar d''<b>Argent</b>', 'Silver "
        "Certificate <i>O''Hara</i>', "
        "'1928', 1, "
        "1, -1)",
        "INSERT INTO [Types] ([TypeID], [Country], [Denomination], [Description], [TypeWeight], "
        "[DenomWeight], "
        "[SortColumn]) VALUES (102, 'United States', '5 Dollars l''<b>Or</b>', 'Federal Reserve Note "
        "<i>Farmers''</i>', 2, 5, -1)",
        "INSERT INTO [Varieties] ([VarietyID], [TypeID], [FRNum], [Series], [Variety], [Seal], [UseGraphic]) "
        "VALUES (1000, 100, '1234*', '1934*', 'Star', '', '')",
        "INSERT INTO [Varieties] ([VarietyID], [TypeID], [FRNum], [Series], [Variety], [Seal]) VALUES (1001, "
        "100, "
        "'A/B', '1935', 'Slash', 'Blue')",
        "INSERT INTO [Varieties] ([VarietyID], [TypeID], [FRNum], [Series], [Variety]) VALUES (1002, 100, "
        "'..', "
        "'1936', 'Dots')",
        "INSERT INTO [Varieties] ([VarietyID], [TypeID], [FRNum], [PickNum], [Series], [Variety]) VALUES "
        "(1003, "
        "100, '', 'O''Neil', '1937', 'Apostrophe')",
        "INSERT INTO [Varieties] ([VarietyID], [TypeID], [Series], [Variety]) VALUES (1004, 100, '1938', "
        "'Plain')",
        "INSERT INTO [Varieties] ([VarietyID], [TypeID], [FRNum], [Series]) VALUES (1100, 101, '1900', "
        "'1928')",
        "INSERT INTO [Varieties] ([VarietyID], [TypeID], [FRNum], [Series]) VALUES (1101, 101, '1901', "
        "'1928A')",
        // notes: two of the star variety (one in the want list), one of a dollar
        "INSERT INTO [My Collection] ([ID], [TypeID], [VarietyID], [CollectionId], [Quantity]) VALUES (1, "
        "100, "
        "1000, 3, 2)",
        "INSERT INTO [My Collection] ([ID], [TypeID], [VarietyID], [CollectionId], [Quantity]) VALUES (2, "
        "100, "
        "1001, 2, 1)",
        "INSERT INTO [My Collection] ([ID], [TypeID], [VarietyID], [CollectionId], [Quantity]) VALUES (3, "
        "101, "
        "1100, 3, 1)",
        "INSERT INTO [NotebookItems] ([ItemID], [ParentItemID], [Description]) VALUES (1, 1, 'bought')",
        "INSERT INTO [NotebookItems] ([ItemID], [ParentItemID], [Description]) VALUES (2, 3, 'bought too')",
        "INSERT INTO [Attachments] ([ItemID], [Description], [ParentItemID], [AttachmentType]) VALUES (1, "
        "'note scan', 1, 0)",
        "INSERT INTO [Attachments] ([ItemID], [Description], [ParentItemID], [AttachmentType]) VALUES (2, "
        "'star certificate', 1000, 9)",
        "INSERT INTO [Attachments] ([ItemID], [Description], [ParentItemID], [AttachmentType]) VALUES (3, "
        "'dollar certificate', 1100, 9)",
        "INSERT INTO [Attachments] ([ItemID], [Description], [ParentItemID], [AttachmentType]) VALUES (4, "
        "'type history', 100, 10)",
        "INSERT INTO [Attachments] ([ItemID], [Description], [ParentItemID], [AttachmentType]) VALUES (5, "
        "'dollar note scan', 3, 0)",
        "INSERT INTO [ValueTables] ([TableID], [Name], [TableName]) VALUES (1, 'Prices', 'MDVal~1')",
        "CREATE TABLE [MDVal~1] ([TypeID] LONG, [VarietyID] LONG, [VF] CURRENCY)",
        "INSERT INTO [MDVal~1] ([TypeID], [VarietyID], [VF]) VALUES (100, 1000, 5)",
        "INSERT INTO [MDVal~1] ([TypeID], [VarietyID], [VF]) VALUES (100, 1001, 6)",
        "INSERT INTO [MDVal~1] ([TypeID], [VarietyID], [VF]) VALUES (101, 1100, 7)",
    };
    // A failed statement stops SetUp here, before any session state is set.
    ASSERT_NO_FATAL_FAILURE(ExecAll(rows));
    theSession().File().SetTrashCanID(kTrash);
    theSession().File().SetWantListId(kWantList);
    // Runs after the inserts and the trash and want list ids, the same order Reopen follows after
    // opening.
    theSession().File().LoadIDSeeds();
    CCollectionMgr* pMgr = CCollectionMgr::CreateFor(theSession().Context());
    ASSERT_NE(pMgr, nullptr);
    pMgr->LoadCatalog();
    // Clears the shared description, so AddNew returns -1 until a test sets a name.
    FakeAttachmentsPane::NextDescription().clear();
}

CatalogHooks CatalogDb::Hooks()
{
    CatalogHooks hooks;
    // Every call builds a new fake and hands ownership to the caller. Destroying it removes the
    // fake from Live.
    hooks.attachmentsPane = [](QWidget* parent) {
        return std::unique_ptr<IAttachmentsPane>(new FakeAttachmentsPane(parent));
    };
    return hooks;
}

void CatalogDb::TearDown()
{
    AppDatabaseTest::TearDown();
    // Checked after the base teardown, so any scripted answers that were never consumed fail the
    // test.
    EXPECT_EQ(prompts.PendingAnswers(), 0) << "scripted answers left unused";
}

qint32 CatalogDb::Scalar(const QString& sql)
{
    const QList<qint32> values = Column(sql);
    // Returns -1 when the query gives no rows, and only the first value when it gives several.
    return values.isEmpty() ? -1 : values.first();
}

QString CatalogDb::PicturesFolder()
{
    return theSession().Settings().GetCatalogImagesFolder();
}

// Paints a parchment background, a 4 px border inset by 6 px, and a lighter filled circle of
// radius height/3 at the centre. For 120 by 60, the border spans x 6 to 113 and the circle has
// radius 20 at (60, 30).
QImage CatalogDb::NotePicture(int width, int height, QColor ink)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor(236, 230, 208));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(ink, 4));
    p.drawRect(image.rect().adjusted(6, 6, -6, -6));
    p.setBrush(ink.lighter(160));
    p.drawEllipse(QPoint(width / 2, height / 2), height / 3, height / 3);
    return image;
}

QString CatalogDb::MakePicture(const QString& relativePath, QColor color)
{
    const QString path = QDir(PicturesFolder()).filePath(relativePath);
    // relativePath may name subfolders, so the whole parent path is created before saving.
    QDir().mkpath(QFileInfo(path).absolutePath());
    const QString suffix = QFileInfo(path).suffix().toLower();
    // Only a bmp suffix, in any case, is written as BMP. Every other suffix gets JPEG data, so
    // "a/b.png" would hold a JPEG.
    NotePicture(120, 60, color).save(path, suffix == QLatin1String("bmp") ? "BMP" : "JPG");
    return path;
}

QByteArray CatalogDb::PackedDib(const QImage& picture)
{
    QByteArray file;
    QBuffer buffer(&file);
    buffer.open(QIODevice::WriteOnly);
    // Converting to RGB888 first makes the BMP 24-bit.
    picture.convertToFormat(QImage::Format_RGB888).save(&buffer, "BMP");
    // A packed DIB is a BMP file without its 14-byte file header.
    return file.mid(14);
}

void CatalogDb::Reopen()
{
    // Replaces the session, then opens m_path again. The column factory and thumbnail setting are
    // set again below because SetUp applied them to the old session.
    ResetTheSession();
    ASSERT_TRUE(CCollectionFileTestAccess::OpenDatabase(theSession().File(), m_path));
    // As the program's open does once the file is open.
    ASSERT_TRUE(theSession().File().LoadIDSeeds());
    CCollectionModels::Of(theSession().Context()).SetColumnModelFactory(&columns);
    theSession().Settings().SetShowThumbnails(false);
}

} // namespace catalogtest
