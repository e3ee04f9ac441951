/*
 * Runs the add-or-edit round trip for one reference record, with the boxes and data exchange
 * coming from Boxes and DoDataExchange. OnInitDialog starts the record. With no set given, it
 * makes and opens its own, opened on the node's id when a node is given; with a set, it relocates
 * that set's current record. It then puts the set into AddNew or Edit. OK writes the boxes back,
 * updates and moves to the written record, while Cancel and the destructor cancel any pending add
 * or edit. m_bStarted marks that such a pending change exists.
 */
#include "notes/referencedlg.h"

#include "collection/model/coincollobject.h"
#include "data/context/appcontext.h"
#include "data/session/guarded.h"
#include "notes/dialogtexts.h"
#include "platform/ui/buttontexts.h"
#include "platform/ui/dialoghelp.h"
#include "platform/ui/prompt.h"
#include "platform/ui/titlewidth.h"
#include "res/strings.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QPushButton>

CReferenceDlg::CReferenceDlg(CAppContext& context, int captionId, ReferenceTable table, CReferenceSet* pSet,
                             CCoinCollObject* pNode, QWidget* parent)
    : QDialog(parent), m_context(context), m_nCaptionId(captionId),
      m_nEditCaptionId(Describe(table).editCaptionId), m_table(table), m_pSet(pSet), m_pNode(pNode)
{
    AddHelpKey(this, HelpContext::ReferenceRecord);
    setWindowIcon(QApplication::windowIcon());
}

CReferenceDlg::~CReferenceDlg()
{
    // A pending add or edit of a set the dialog leaves behind is dropped.
    if (m_bStarted && m_pSet && m_pSet->IsOpen() && m_pSet->GetEditMode() != dbEditNone)
        RunReported(DaoReport::Quiet, [this] { m_pSet->CancelUpdate(); });
}

QDialogButtonBox* CReferenceDlg::MakeButtons()
{
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    UsePlainStandardButtonTexts(*buttons);
    m_pOk = buttons->button(QDialogButtonBox::Ok);
    // OK goes through OnOK rather than straight to accept, so the record is written before the
    // dialog closes.
    connect(buttons, &QDialogButtonBox::accepted, this, [this] { OnOK(); });
    connect(buttons, &QDialogButtonBox::rejected, this, [this] { reject(); });
    return buttons;
}

bool CReferenceDlg::StartRecord()
{
    return ReportFailures(DaoReport::Own, false, [&] {
        if (!m_pSet) {
            // m_pOwnSet keeps the made set alive for the dialog's life; from here on m_pSet is
            // used exactly as a given set would be.
            m_pOwnSet = MakeReferenceSet(m_context, m_context.Database(), m_table);
            m_pSet = m_pOwnSet.get();
            // Failing to open on the node's id counts as the record being gone.
            if (m_pNode && !m_pSet->OpenOnKey(m_pNode->GetID()))
                return false;
            if (!m_pSet->IsOpen())
                m_pSet->Open();
        } else if (!m_pSet->LocateRecord(m_pSet->GetID())) {
            // The record the list showed went meanwhile.
            return false;
        }
        if (IsAdding())
            m_pSet->AddNew();
        else
            m_pSet->Edit();
        return true;
    });
}

bool CReferenceDlg::OnInitDialog()
{
    setWindowTitle(LoadString(m_nCaptionId));
    KeepTitleWhole(this);
    // When the start fails, the dialog still opens but with every box and OK disabled, so the user
    // can only close it; m_bRecordMissing keeps OnOK from writing.
    m_bStarted = StartRecord();
    if (!m_bStarted) {
        m_bRecordMissing = true;
        AfxMessageBox(QString::fromLatin1(dialogtexts::kRecordGone), MB_OK | MB_ICONEXCLAMATION);
        for (QWidget* box : Boxes())
            box->setEnabled(false);
        if (m_pOk)
            m_pOk->setEnabled(false);
        UpdateButtons();
        return false;
    }
    // The boxes are loaded from the record only after it is in its add or edit.
    DoDataExchange(false);
    UpdateButtons();
    return true;
}

void CReferenceDlg::OnOK()
{
    if (!m_bStarted || m_bRecordMissing)
        return;
    // Enter reaches here too: a greyed OK (no name yet) writes nothing.
    if (m_pOk && !m_pOk->isEnabled())
        return;
    if (!DoDataExchange(true))
        return;
    const bool written = ReportFailures(DaoReport::Own, false, [&] {
        m_pSet->Update();
        // Moving to the last-modified bookmark leaves the set on the record just written, which
        // for an add is the new one.
        m_pSet->SetBookmark(m_pSet->GetLastModifiedBookmark());
        return true;
    });
    if (!written) {
        // The record stays in its add or edit, so OK can be tried again.
        return;
    }
    // Cleared before closing so the destructor does not cancel the update just made.
    m_bStarted = false;
    QDialog::accept();
}

void CReferenceDlg::reject()
{
    // Cancels only a pending add or edit, then clears m_bStarted so the destructor does not cancel
    // again.
    if (m_bStarted && m_pSet && m_pSet->IsOpen() && m_pSet->GetEditMode() != dbEditNone)
        RunReported(DaoReport::Own, [this] { m_pSet->CancelUpdate(); });
    m_bStarted = false;
    QDialog::reject();
}
