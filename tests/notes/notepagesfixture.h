// The later pages of the note sheet on their own: each in a property sheet
// of the test's, over a notes record of the reference-list file (edit mode:
// note 1 opened and in Edit; add mode: a new record), with a host that
// records the rows the pages report.
#pragma once

#include "data/records/collectionitemsset.h"
#include "data/session/folders.h"
#include "notes/notesheetpages.h"
#include "platform/ui/propertysheet.h"
#include "tests/data/referencefixture.h"

#include <QApplication>
#include <QDir>
#include <QLocale>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>
#include <memory>

namespace notepagestest {

class FakeSheetHost : public ICoinSheetHost
{
public:
    CAppContext& Context() const override { return theSession().Context(); }
    bool IsEditMode() const override { return editMode; }
    CCollectionItemsSet* GetItemSet() const override { return pSet; }
    void AddNewNotebookItemId(qint32 id) override { notebookIds.append(id); }
    void AddNewAttachmentId(qint32 id) override { attachmentIds.append(id); }

    bool editMode = false;
    CCollectionItemsSet* pSet = nullptr;
    QList<qint32> notebookIds;
    QList<qint32> attachmentIds;
};

class NotePagesDb : public reftest::ReferenceDb
{
protected:
    void SetUp() override
    {
        m_previousLocale = QLocale();
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        ASSERT_NO_FATAL_FAILURE(ReferenceDb::SetUp());
    }
    void TearDown() override
    {
        sheet.reset();
        set.reset();
        ReferenceDb::TearDown();
        QLocale::setDefault(m_previousLocale);
    }

    // Note id opened and in Edit (edit mode), or a new record (add mode).
    void OpenNote(bool editMode, qint32 id = 1)
    {
        set = std::make_unique<CCollectionItemsSet>(theSession().Context(), Db());
        host.editMode = editMode;
        host.pSet = set.get();
        if (editMode) {
            ASSERT_TRUE(set->OpenByID(id));
            ASSERT_FALSE(set->IsEOF());
            set->Edit();
        } else {
            set->Open(dbOpenDynaset, set->GetSelectSQL());
            set->AddNew();
            set->m_Want = false;
            set->m_Sell = false;
        }
    }

    // The page alone in a sheet of its own, shown (so created and active).
    template <class Page> Page* ShowPage(std::function<void(Page&)> beforeShow = {})
    {
        sheet = std::make_unique<COVPropertySheet>(QStringLiteral("Note"), nullptr, 0, !host.editMode);
        auto* page = new Page(host);
        page->SetItemSet(set.get());
        if (beforeShow)
            beforeShow(*page);
        sheet->AddPage(page);
        sheet->show();
        QApplication::processEvents();
        return page;
    }

    // Runs action once the next modal dialog is up (it must be a T).
    template <class T> static void OnNextDialog(std::function<void(T&)> action, bool* pSeen)
    {
        QTimer::singleShot(0, [action, pSeen] {
            auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            *pSeen = true;
            action(*dialog);
        });
    }

    // Where the notes' picture files go (the images folder's default).
    static QString ImagesPath() { return GetProductFolder(QStringLiteral("NoteImages")); }

    FakeSheetHost host;
    std::unique_ptr<CCollectionItemsSet> set;
    std::unique_ptr<COVPropertySheet> sheet;

private:
    QLocale m_previousLocale;
};

} // namespace notepagestest
