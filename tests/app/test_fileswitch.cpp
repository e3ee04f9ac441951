// What the program holds of one collection file goes with it when another
// takes its place: File > Open of a file without a "Deleted Items"
// collection, whose user collection has the id the file before gave its
// Deleted Items, behaves as a start on that file does.
#include "changedpanes_fixture.h"
#include "data/session/runstate.h"
#include "data/statements/services_db.h"
#include "res/commands.h"
#include "support/rawsql.h"

#include <QDir>
#include <QFile>

namespace frametest {
namespace {

class FileSwitch : public ChangedPanes
{
protected:
    // A copy of the open file in folder, of the older layout, whose
    // Deleted Items (kTrash) is a user collection "Coins Box" now, whose
    // Want List has another id, and whose tree kept one type open.
    QString OlderFileWithoutDeletedItems(const QString& folder)
    {
        const QString path = QDir(folder).filePath(QStringLiteral("QUILLDB.MDB"));
        if (!QDir().mkpath(folder) || !QFile::copy(Db()->GetName(), path))
            return QString();
        testsupport::RawExec(path, QStringLiteral("UPDATE [Collections] SET [Type] = 0, [Name] = 'Coins Box' "
                                                  "WHERE [CollectionID] = %1;"
                                                  "DELETE FROM [TypesToExpand];"
                                                  "INSERT INTO [TypesToExpand] ([TypeId], [CollectionId]) "
                                                  "VALUES (4242, 1);"
                                                  "UPDATE [Collections] SET [CollectionID] = 97 "
                                                  "WHERE [Type] = 7777;"
                                                  "UPDATE [My Collection] SET [CollectionId] = 97 "
                                                  "WHERE [CollectionId] = 98;"
                                                  "DROP INDEX [My Collection.By Status];"
                                                  "ALTER TABLE [My Collection] DROP COLUMN [Status];"
                                                  "ALTER TABLE [Types] DROP COLUMN [eBayID];"
                                                  "PRAGMA user_version = 0;")
                                       .arg(kTrash));
        return path;
    }
};

TEST_F(FileSwitch, AFileOpenedInAnothersPlaceKeepsNoSpecialCollectionOfTheFileBefore)
{
    // The file before holds its Deleted Items and an open type of its own.
    ASSERT_EQ(services::TrashCanId(theApp().File(), *Db()), kTrash);
    theApp().Run().GetExpandTypeIds() = {77};
    theApp().Run().GetExpandCollectionIds() = {qint32(kMine)};
    const qint32 inTrash =
        Count(QStringLiteral("SELECT COUNT(*) FROM [My Collection] WHERE [CollectionId] = %1").arg(kTrash));
    ASSERT_GT(inTrash, 0);
    const QString other = OlderFileWithoutDeletedItems(home().home() + QStringLiteral("/Older"));
    ASSERT_FALSE(other.isEmpty());
    ASSERT_FALSE(HasFailure());

    m_prompts.AnswerOpenFile(other);
    Trigger(cmd::ID_FILE_OPEN_MARROWDALE);
    ASSERT_EQ(QFileInfo(Db()->GetName()).canonicalFilePath(), QFileInfo(other).canonicalFilePath());
    EXPECT_EQ(theApp().File().GetTrashCanID(), 0);
    EXPECT_EQ(theApp().File().GetWantListId(), 97);
    EXPECT_EQ(theApp().Run().GetExpandTypeIds(), QList<quint32>{4242});
    EXPECT_EQ(theApp().Run().GetExpandCollectionIds(), QList<quint32>{1});

    // A note deleted is refused, as on a start on this file.
    const auto countOf = [this](qint32 collection) {
        return Count(
            QStringLiteral("SELECT COUNT(*) FROM [My Collection] WHERE [CollectionId] = %1").arg(collection));
    };
    const qint32 mine = countOf(kMine);
    ASSERT_GT(mine, 0);
    ASSERT_NO_FATAL_FAILURE(ClickTreeItem(CollectionItem(QStringLiteral("My Collection"))));
    ASSERT_NO_FATAL_FAILURE(ClickRow(0));
    m_prompts.AnswerMessage(IDOK, QStringLiteral("The 'Deleted Items' collection is missing"));
    EXPECT_FALSE(frame->GetActiveListView()->DeleteSelected(false));
    EXPECT_EQ(countOf(kMine), mine);
    EXPECT_EQ(countOf(kTrash), inTrash);

    // Emptying the trash finds none; the user collection keeps its notes.
    m_prompts.AnswerMessage(IDOK, QStringLiteral("The 'Deleted Items' folder is empty."));
    Trigger(cmd::ID_EMPTY_TRASH);
    EXPECT_EQ(countOf(kTrash), inTrash);
    EXPECT_EQ(testsupport::MessageTexts(m_prompts).size(), 2)
        << qPrintable(testsupport::MessageTexts(m_prompts).join(u'\n'));
}

} // namespace
} // namespace frametest
