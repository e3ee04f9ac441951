// The main window with the shell's commands over the small file of the frame
// tests, and what a user does there: clicks on the collections tree and on
// the list's rows, a command whose dialog is answered, Move/Copy Notes.
#pragma once

#include "app/detailsview.h"
#include "appcommands_fixture.h"
#include "collection/lists/mdlistview.h"
#include "collection/lists/movecoinsdlg.h"
#include "collection/trees/collfoldertree.h"
#include "collection/trees/qtreecontrol.h"
#include "data/file/collectionfile.h"
#include "data/records/collectionitemsset.h"
#include "images/dibview.h"
#include "res/stringids.h"
#include "res/strings.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <functional>

namespace frametest {

class ChangedPanes : public CommandsTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(CommandsTest::SetUp());
        pictures = QDir(home().home()).filePath(QStringLiteral("Pictures"));
        ASSERT_TRUE(QDir().mkpath(pictures));
        ASSERT_TRUE(theApp().Settings().SetImagesDirectory(pictures));
    }

    CCollFolderTree* Tree() const { return frame->GetCollectionTree(); }

    // The root item of a collection in the collections tree; 0 when none.
    ITreeControl::Handle CollectionItem(const QString& name) const
    {
        for (ITreeControl::Handle h = Tree()->GetRootItem(); h; h = Tree()->GetNextSiblingItem(h)) {
            if (Tree()->GetItemText(h) == name)
                return h;
        }
        return 0;
    }

    // The user clicks an item of the collections tree.
    void ClickTreeItem(ITreeControl::Handle item)
    {
        ASSERT_NE(item, 0u);
        Tree()->EnsureVisible(item);
        QTest::mouseClick(Tree()->viewport(), Qt::LeftButton, {},
                          Tree()->visualItemRect(CTreeCtrlEx::ItemOf(item)).center());
    }

    // The user opens a collection's branch by its expander.
    void Expand(ITreeControl::Handle item) { CTreeCtrlEx::ItemOf(item)->setExpanded(true); }

    // The texts of the tree's items under item, depth first, indented by level.
    QStringList Branch(ITreeControl::Handle item, int level = 0) const
    {
        QStringList texts;
        for (ITreeControl::Handle c = Tree()->GetChildItem(item); c; c = Tree()->GetNextSiblingItem(c)) {
            texts << QString(level * 2, QLatin1Char(' ')) + Tree()->GetItemText(c);
            texts << Branch(c, level + 1);
        }
        return texts;
    }

    // The user clicks a row of the list; Ctrl adds it to the selection.
    void ClickRow(int row, Qt::KeyboardModifiers keys = {})
    {
        CMDListView* pList = frame->GetActiveListView();
        ASSERT_NE(pList, nullptr);
        ASSERT_LT(row, pList->GetItemCount());
        QTest::mouseClick(pList->viewport(), Qt::LeftButton, keys,
                          pList->visualRect(pList->model()->index(row, 1)).center());
    }

    // The text a cell of the list shows, by its column's title.
    QString CellText(int row, const QString& title) const
    {
        const QAbstractItemModel* model = frame->GetActiveListView()->model();
        for (int column = 0; column < model->columnCount(); ++column) {
            if (model->headerData(column, Qt::Horizontal).toString() == title)
                return model->data(model->index(row, column)).toString();
        }
        ADD_FAILURE() << "no column " << qPrintable(title);
        return {};
    }

    // Gives a note a picture in its first slot and an attachment.
    void GivePictureAndAttachment(qint32 noteId)
    {
        CCollectionItemsSet note(theApp().Context(), theApp().File().GetDatabase());
        ASSERT_TRUE(note.OpenByID(noteId));
        const QString path = note.GetImagePath(1);
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
        QImage solid(40, 20, QImage::Format_RGB32);
        solid.fill(qRgb(10, 120, 200));
        ASSERT_TRUE(solid.save(path, "JPG"));
        Exec(QStringLiteral("INSERT INTO [Attachments] ([ParentItemID], [AttachmentType], [Description], "
                            "[Path]) VALUES (%1, 0, 'receipt', '/scans/receipt-%1.pdf')")
                 .arg(noteId));
    }

    // The main window's command, with the modal window it opens answered by
    // answer (which closes it) before the command returns.
    void RunWithDialog(int id, std::function<void(QWidget*)> answer)
    {
        bool seen = false;
        QTimer::singleShot(0, [&seen, answer = std::move(answer)] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal) {
                ADD_FAILURE() << "no dialog";
                return;
            }
            seen = true;
            answer(modal);
        });
        frame->UpdateCommandUI();
        ASSERT_TRUE(frame->OnCommand(id));
        QCoreApplication::processEvents();
        ASSERT_TRUE(seen);
    }

    // The list's row whose Type column shows type; -1 when none.
    int RowOfType(const QString& type) const
    {
        for (int r = 0; r < frame->GetActiveListView()->GetItemCount(); ++r) {
            if (CellText(r, LoadString(str::kTitleType)) == type)
                return r;
        }
        return -1;
    }

    // Move/Copy Notes on the selected notes, to the collection named, copied
    // or moved as the user ticks the box.
    void MoveCopyTo(const QString& collection, bool copy)
    {
        ASSERT_NO_FATAL_FAILURE(RunWithDialog(cmd::ID_MOVE_COPY, [collection, copy](QWidget* modal) {
            auto* dialog = dynamic_cast<CMoveCoinsDlg*>(modal);
            const QList<QListWidgetItem*> target =
                dialog ? dialog->GetCollectionList()->findItems(collection, Qt::MatchExactly)
                       : QList<QListWidgetItem*>();
            if (target.isEmpty()) {
                ADD_FAILURE() << "no Move/Copy dialog with " << qPrintable(collection);
                modal->close();
                return;
            }
            dialog->GetCollectionList()->setCurrentItem(target.first());
            dialog->GetCopyBox()->setChecked(copy);
            dialog->GetOkButton()->click();
        }));
    }

    qint32 Count(const QString& sql)
    {
        return testsupport::QueryLong(*theApp().File().GetDatabase(), sql).value_or(-1);
    }

    CDetailsView* Details() const { return frame->GetDetailsView(); }
    CDibView* Pictures() const { return frame->GetPictureView(); }

    QString pictures;
};

} // namespace frametest
