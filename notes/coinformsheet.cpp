/*
 * Runs the note sheet. The constructor adds the General page, then the later pages from
 * CreateNoteSheetPages. The sheet owns one notes record set: CreateItemSet (add) or
 * OpenNoteForEdit (edit) opens it and starts a record, and NotifyRecordChanged then hands it to
 * every page. Create must come after one of those, because it refuses a sheet with no pending
 * record. Ids of notebook items and attachments added before a new note is saved are kept so the
 * save can reparent them or Cancel can delete them. OK saves the pages, then lets the General page
 * write the notes; done closes the sheet once and deletes it later.
 */
#include "notes/coinformsheet.h"

#include "collection/model/catalognodes.h"
#include "data/context/appcontext.h"
#include "data/records/collectionitemsset.h"
#include "data/session/guarded.h"
#include "data/statements/childrowstatements.h"
#include "data/statements/notestatements.h"
#include "notes/coin1page.h"
#include "notes/coin2page.h"
#include "platform/core/settings.h"
#include "platform/dao/daodatabase.h"
#include "platform/dao/daorecordset.h"
#include "platform/ui/dialoghelp.h"
#include "platform/ui/prompt.h"
#include "res/stringids.h"
#include "res/strings.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <iterator>

using childrowstatements::ChildTable;

NoteSheetFolder NoteSheetFolder::From(const CCoinCollObject* pNode)
{
    // A null node keeps the defaults, kind kNone and id -1, so CreateItemSet fills nothing from a
    // folder.
    NoteSheetFolder folder;
    if (!pNode)
        return folder;
    folder.id = pNode->GetID();
    folder.caption = pNode->GetCaption();
    folder.keyText = pNode->GetKeyText();
    folder.country = pNode->GetCountry();
    folder.denomination = pNode->GetDenomination();
    // The kind picks the field of a new note that CreateItemSet fills; a node of none of the three
    // classes becomes kOther, which fills nothing.
    if (dynamic_cast<const CCountry*>(pNode))
        folder.kind = kCountry;
    else if (dynamic_cast<const CDenomination*>(pNode))
        folder.kind = kDenomination;
    else if (dynamic_cast<const CType*>(pNode))
        folder.kind = kType;
    else
        folder.kind = kOther;
    return folder;
}

CCoinFormSheet::CCoinFormSheet(CAppContext& context, const CCoinCollObject* pNode, bool bEdit,
                               const QString& caption, QWidget* parent, int startPage)
    : COVPropertySheet(caption, parent, startPage, !bEdit), m_context(context), m_bEdit(bEdit),
      m_folder(NoteSheetFolder::From(pNode)), m_pOpeningNode(pNode)
{
    setObjectName(QStringLiteral("NoteSheet"));
    setModal(false);
    setSizeGripEnabled(true);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    ShowHelpButton();
    m_pGeneral = new CCoin1Page(m_context, this);
    AddPage(m_pGeneral);
    m_laterPages = CreateNoteSheetPages(*this);
    for (const NoteSheetPage& page : m_laterPages)
        AddPage(page.pPage);
}

CCoinFormSheet::~CCoinFormSheet()
{
    // The pages may still ask the sheet while they go: they go while it is
    // whole, and before its record set.
    for (const NoteSheetPage& page : m_laterPages) {
        // Each later page is told nullptr before it is deleted, so it drops its pointer to the
        // set; the General page goes after them.
        if (page.pNotePage)
            page.pNotePage->SetItemSet(nullptr);
        delete page.pPage;
    }
    m_laterPages.clear();
    delete m_pGeneral;
    m_pGeneral = nullptr;
    // A pending AddNew or Edit is cancelled before the close, so a note never saved is not
    // written; failures stay quiet while the sheet goes.
    if (m_pSet && m_pSet->IsOpen())
        RunReported(DaoReport::Quiet, [this] {
            if (m_pSet->GetEditMode() != dbEditNone)
                m_pSet->CancelUpdate();
            m_pSet->Close();
        });
}

// ------------------------------------------------------------ the record

CCollectionItemsSet* CCoinFormSheet::CreateItemSet(const QString& barCode, bool bStartNew)
{
    // The set is made once and reused for every note of an add sheet; later calls only start
    // another record.
    if (!m_pSet)
        m_pSet = std::make_unique<CCollectionItemsSet>(m_context, m_context.Database());
    m_strBarCode = barCode;
    // A reported database error makes this false, and the caller gets nullptr.
    const bool opened = ReportFailures(DaoReport::Own, false, [&] {
        if (!m_pSet->IsOpen()) {
            // The set lists only the notes it adds: those come after every
            // note there is now.
            const qint64 after = notestatements::LastNoteId(*m_pSet->m_pDatabase);
            m_pSet->OpenWithValues(dbOpenDynaset, m_pSet->GetSelectSQL() + notestatements::AfterIdWhere(),
                                   {after});
        }
        if (bStartNew) {
            m_pSet->AddNew();
            m_pSet->m_Want = false;
            m_pSet->m_Sell = false;
            // A longer scan keeps what the field holds, as its edit would.
            if (!barCode.isEmpty())
                m_pSet->m_BarCode = barCode.left(CCoin2Page::kBarCodeLength);
            // A folder of the catalogue fills its part of the note.
            switch (m_folder.kind) {
            case NoteSheetFolder::kCountry:
                m_pSet->m_Country = m_folder.keyText;
                break;
            case NoteSheetFolder::kDenomination:
                m_pSet->m_Denomination = m_folder.keyText;
                break;
            // A type folder gives both the text and [TypeID]; country and denomination folders
            // give their text only.
            case NoteSheetFolder::kType:
                m_pSet->m_Type = m_folder.keyText;
                m_pSet->m_TypeID = m_folder.id;
                break;
            default:
                break;
            }
        }
        return true;
    });
    if (!opened)
        return nullptr;
    // The pages hear of the set only once it is open and the new record has started.
    NotifyRecordChanged();
    return m_pSet.get();
}

bool CCoinFormSheet::OpenNoteForEdit(qint32 noteId)
{
    // Each call replaces any earlier set, and the note is read afresh by its [ID].
    m_pSet = std::make_unique<CCollectionItemsSet>(m_context, m_context.Database());
    if (!m_pSet->OpenByID(noteId))
        return false;
    const bool started = ReportFailures(DaoReport::Own, false, [&] {
        // No row means the id matches no note; after the message the set is closed quietly below.
        if (m_pSet->IsEOF()) {
            AfxMessageBox(QStringLiteral("The note cannot be found. It may have been deleted."),
                          MB_OK | MB_ICONEXCLAMATION);
            return false;
        }
        // Edit leaves the set in an edit mode, which Create requires before it shows anything.
        m_pSet->Edit();
        m_pSet->ReloadImages();
        return true;
    });
    if (!started) {
        RunReported(DaoReport::Quiet, [&] { m_pSet->Close(); });
        return false;
    }
    NotifyRecordChanged();
    return true;
}

void CCoinFormSheet::NotifyRecordChanged()
{
    CCollectionItemsSet* pSet = m_pSet.get();
    m_pGeneral->SetItemSet(pSet);
    for (const NoteSheetPage& page : m_laterPages) {
        if (page.pNotePage)
            page.pNotePage->SetItemSet(pSet);
    }
}

bool CCoinFormSheet::Create()
{
    // Nothing may be shown without an open set holding a pending AddNew or Edit.
    if (!m_pSet || !m_pSet->IsOpen() || m_pSet->GetEditMode() == dbEditNone)
        return false;
    // Only the first successful call applies the folder defaults, size and placement; later calls
    // just return true.
    if (!m_bCreated) {
        m_bCreated = true;
        for (const NoteSheetPage& page : m_laterPages) {
            if (page.pNotePage)
                page.pNotePage->ApplyFolderDefaults(m_pOpeningNode);
        }
        // The node is forgotten here, so no page can reach it after a tree refill deletes it.
        m_pOpeningNode = nullptr;
        // 900 by 640 is the size when no placement was saved; a saved geometry overrides it.
        resize(900, 640);
        RestorePlacement();
        // OK and Apply start disabled until EnableOkApply(true).
        EnableOkApply(false);
    }
    return true;
}

// ------------------------------------------------------------ children of a new note

void CCoinFormSheet::ReparentNotebookItems(qint32 noteId)
{
    // Without a database nothing is reparented; otherwise errors propagate to the save road's
    // transaction.
    if (CDaoDatabase* pDb = m_context.Database())
        childrowstatements::Reparent(*pDb, ChildTable::NotebookItems, noteId, m_newNotebookItems);
}

void CCoinFormSheet::ReparentAttachments(qint32 noteId)
{
    if (CDaoDatabase* pDb = m_context.Database())
        childrowstatements::Reparent(*pDb, ChildTable::Attachments, noteId, m_newAttachments);
}

void CCoinFormSheet::DeleteUnsavedChildren()
{
    // An edited note already exists, so its children are kept.
    if (m_bEdit)
        return;
    // Each list is cleared only when its delete ran without a reported error; the second list is
    // tried even if the first fails.
    if (RunReported(DaoReport::Own, [&] {
            if (CDaoDatabase* pDb = m_context.Database())
                childrowstatements::Delete(*pDb, ChildTable::NotebookItems, m_newNotebookItems);
        }))
        m_newNotebookItems.clear();
    if (RunReported(DaoReport::Own, [&] {
            if (CDaoDatabase* pDb = m_context.Database())
                childrowstatements::Delete(*pDb, ChildTable::Attachments, m_newAttachments);
        }))
        m_newAttachments.clear();
}

void CCoinFormSheet::PrepareNextNote()
{
    m_pGeneral->ClearForNextNote();
    // The Additional Info page hands over to the General page.
    if (GetActiveIndex() == 1)
        SetActivePage(0);
}

void CCoinFormSheet::SetScannedImage(const QImage& image)
{
    // Only an active later page that is a note page gets the picture; with the General page active
    // it is dropped.
    COVPropertyPage* pActive = GetActivePage();
    for (const NoteSheetPage& page : m_laterPages) {
        if (page.pPage == pActive && page.pNotePage) {
            page.pNotePage->SetScannedImage(image);
            return;
        }
    }
}

// ------------------------------------------------------------ buttons

void CCoinFormSheet::EnableOkApply(bool bEnable)
{
    // Apply is enabled only in add mode, whatever bEnable says.
    if (QPushButton* pOk = GetButtonBox()->button(QDialogButtonBox::Ok))
        pOk->setEnabled(bEnable);
    if (QPushButton* pApply = GetButtonBox()->button(QDialogButtonBox::Apply))
        pApply->setEnabled(bEnable && !m_bEdit);
}

bool CCoinFormSheet::IsOkEnabled() const
{
    // A missing button counts as disabled.
    const QPushButton* pOk = GetButtonBox()->button(QDialogButtonBox::Ok);
    return pOk && pOk->isEnabled();
}

bool CCoinFormSheet::IsApplyEnabled() const
{
    const QPushButton* pApply = GetButtonBox()->button(QDialogButtonBox::Apply);
    return pApply && pApply->isEnabled();
}

QString CCoinFormSheet::GetCancelText() const
{
    const QPushButton* pCancel = GetButtonBox()->button(QDialogButtonBox::Cancel);
    return pCancel ? pCancel->text() : QString();
}

void CCoinFormSheet::SetCancelToClose()
{
    if (QPushButton* pCancel = GetButtonBox()->button(QDialogButtonBox::Cancel))
        pCancel->setText(LoadString(str::kClose));
}

// ------------------------------------------------------------ commands

void CCoinFormSheet::DoOK()
{
    // A failed page save or commit leaves the sheet open.
    if (!IsOkEnabled() || !SavePages() || !CommitOK())
        return;
    done(QDialog::Accepted);
}

bool CCoinFormSheet::DoApply()
{
    // In edit mode Apply does nothing; the base DoApply must succeed before the notes are
    // committed.
    if (m_bEdit || !IsApplyEnabled() || !COVPropertySheet::DoApply())
        return false;
    return CommitOK();
}

bool CCoinFormSheet::CommitOK()
{
    return m_pGeneral->SaveNotes();
}

void CCoinFormSheet::DoHelp()
{
    OpenHelp(m_bEdit ? HelpContext::NoteSheetEdit : HelpContext::NoteSheetAdd);
}

void CCoinFormSheet::DoPageHelp(int pageIndex)
{
    // In the order the sheet adds its pages.
    static constexpr HelpContext kPageHelp[] = {
        HelpContext::NoteSheetGeneral,  HelpContext::NoteSheetAdditionalInfo, HelpContext::NoteSheetPicture,
        HelpContext::NoteSheetNotebook, HelpContext::NoteSheetAttachments,
    };
    // An index past the table, for example 5, falls back to the sheet's own help.
    if (pageIndex >= 0 && pageIndex < int(std::size(kPageHelp)))
        OpenHelp(kPageHelp[pageIndex]);
    else
        DoHelp();
}

void CCoinFormSheet::reject()
{
    // Once done has begun, a later reject is ignored, so pages are not cancelled twice.
    if (m_bClosing)
        return;
    // Pages are cancelled last to first, and only those already created.
    for (int i = GetPageCount() - 1; i >= 0; --i) {
        if (COVPropertyPage* page = GetPage(i); page && page->IsCreated())
            page->OnCancel();
    }
    // A pending new note was never saved: what was added for it goes too.
    DeleteUnsavedChildren();
    COVPropertySheet::reject();
}

void CCoinFormSheet::done(int result)
{
    if (m_bClosing)
        return;
    // Set before the base done so a re-entrant reject or done returns at once.
    m_bClosing = true;
    SavePlacement();
    COVPropertySheet::done(result);
    // The shell is told before the deferred delete, so it can forget this sheet's pointer.
    if (m_pShell)
        m_pShell->OnSheetClosed(this);
    deleteLater();
}

void CCoinFormSheet::SavePlacement()
{
    Settings::WriteProfileBinary(QString::fromLatin1(kPlacementSection), QString::fromLatin1(kPlacementValue),
                                 saveGeometry());
}

void CCoinFormSheet::RestorePlacement()
{
    QByteArray placement;
    // With no saved placement the geometry set in Create stays.
    if (Settings::GetProfileBinary(QString::fromLatin1(kPlacementSection),
                                   QString::fromLatin1(kPlacementValue), placement))
        restoreGeometry(placement);
}
