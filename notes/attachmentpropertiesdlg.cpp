/*
 * Edits one attachment record in a dialog. Either a set handed in is edited in place, or the
 * dialog opens its own CAttachmentsSet and adds a new note-type record under m_nParentId. exec
 * runs OnInitDialog once; it fills the fields and starts the Edit or AddNew, and m_bStarted
 * records whether that worked. OK copies the fields back into the record and accepts. Cancelling,
 * or destroying an unaccepted dialog that owns its set, cancels the pending update.
 */
#include "notes/attachmentpropertiesdlg.h"

#include "data/context/appcontext.h"
#include "data/records/attachmentsset.h"
#include "data/session/guarded.h"
#include "notes/limitedtextedit.h"
#include "platform/ui/buttontexts.h"
#include "platform/ui/dialoghelp.h"
#include "platform/ui/prompt.h"
#include "platform/ui/titlewidth.h"
#include "res/strings.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

CAttachmentPropertiesDlg::CAttachmentPropertiesDlg(CAppContext& context, QWidget* parent)
    : QDialog(parent), m_context(context)
{
    setWindowIcon(QApplication::windowIcon());
    m_pDescription = new QLineEdit(this);
    m_pDescription->setObjectName(QStringLiteral("description"));
    m_pPath = new QLineEdit(this);
    m_pPath->setObjectName(QStringLiteral("path"));
    // Wide enough for about 48 average characters of a path or URL.
    m_pPath->setMinimumWidth(m_pPath->fontMetrics().averageCharWidth() * 48);
    m_pBrowse = new QPushButton(QStringLiteral("..."), this);
    m_pBrowse->setAutoDefault(false);
    m_pBrowse->setAccessibleName(QStringLiteral("Choose the file"));
    m_pComments = new CLimitedTextEdit(this);
    m_pComments->setObjectName(QStringLiteral("comments"));
    // Four text lines high, plus 12 pixels for the frame.
    m_pComments->setFixedHeight(m_pComments->fontMetrics().lineSpacing() * 4 + 12);

    auto* pathRow = new QHBoxLayout;
    pathRow->addWidget(m_pPath, 1);
    pathRow->addWidget(m_pBrowse);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("De&scription:"), m_pDescription);
    auto* pathLabel = new QLabel(QStringLiteral("Filename or URL:"), this);
    pathLabel->setBuddy(m_pPath);
    form->addRow(pathLabel, pathRow);
    form->addRow(QStringLiteral("Co&mments:"), m_pComments);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    UsePlainStandardButtonTexts(*buttons);
    m_pOk = buttons->button(QDialogButtonBox::Ok);
    m_pOk->setText(QStringLiteral("OK"));
    // Accepting goes through OnOK rather than straight to accept, so the record's fields are
    // written before the dialog closes.
    connect(buttons, &QDialogButtonBox::accepted, this, [this] { OnOK(); });
    connect(buttons, &QDialogButtonBox::rejected, this, [this] { reject(); });
    AddHelp(this, buttons, HelpContext::AttachmentProperties);
    connect(m_pBrowse, &QPushButton::clicked, this, [this] { OnBrowse(); });
    // OK is re-evaluated on every edit of any of the three fields.
    for (QLineEdit* edit : {m_pDescription, m_pPath})
        connect(edit, &QLineEdit::textChanged, this, [this] { UpdateOk(); });
    connect(m_pComments, &QPlainTextEdit::textChanged, this, [this] { UpdateOk(); });

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
}

// Only the dialog's own set is cancelled here, and only when the dialog was not accepted. The
// report is quiet because this runs during destruction; reject has already cleared m_bStarted, so
// an update it cancelled is not cancelled twice.
CAttachmentPropertiesDlg::~CAttachmentPropertiesDlg()
{
    if (m_bStarted && m_pSet && m_pSet->IsOpen() && m_pSet->GetEditMode() != dbEditNone && m_pOwnSet &&
        result() != QDialog::Accepted)
        RunReported(DaoReport::Quiet, [this] { m_pSet->CancelUpdate(); });
}

// m_bInitialized is set first so exec never runs this again. m_bStarted is false when Edit, Open
// or AddNew fails, which keeps OK disabled and makes OnOK do nothing.
bool CAttachmentPropertiesDlg::OnInitDialog()
{
    m_bInitialized = true;
    setWindowTitle(LoadString(m_nCaptionId));
    KeepTitleWhole(this);
    if (m_pSet) {
        m_pDescription->setText(m_pSet->m_Description);
        m_pPath->setText(m_pSet->m_Path);
        m_pComments->SetText(m_pSet->m_Notes);
        m_bStarted = RunReported(DaoReport::Own, [this] { m_pSet->Edit(); });
    } else {
        m_pOwnSet = std::make_unique<CAttachmentsSet>(m_context.Database());
        m_pSet = m_pOwnSet.get();
        m_bStarted = RunReported(DaoReport::Own, [this] {
            m_pSet->Open();
            m_pSet->AddNew();
            m_pSet->m_ParentItemID = m_nParentId;
            m_pSet->m_AttachmentType = CAttachmentsSet::kNoteType;
        });
    }
    UpdateOk();
    return m_bStarted;
}

int CAttachmentPropertiesDlg::exec()
{
    if (!m_bInitialized)
        OnInitDialog();
    return QDialog::exec();
}

void CAttachmentPropertiesDlg::UpdateOk()
{
    // For example, a path with an empty description leaves OK disabled. Comments are never
    // required.
    m_pOk->setEnabled(m_bStarted && !m_pPath->text().isEmpty() && !m_pDescription->text().isEmpty());
}

void CAttachmentPropertiesDlg::OnBrowse()
{
    FileDialogRequest request;
    request.fileName = QStringLiteral("*.*");
    request.filter = QStringLiteral("All Files (*.*)|*.*||");
    request.help = HelpContext::AttachmentProperties;
    const FileDialogResult chosen = Prompts().GetOpenFileName(request);
    // A cancelled dialog or an empty path leaves both fields unchanged.
    if (!chosen.accepted || chosen.path.isEmpty())
        return;
    m_pPath->setText(QDir::toNativeSeparators(chosen.path));
    // The description is filled in only when empty; e.g. choosing a file named plan.pdf sets it to
    // plan.pdf.
    if (m_pDescription->text().isEmpty())
        m_pDescription->setText(QFileInfo(chosen.path).fileName());
}

void CAttachmentPropertiesDlg::OnOK()
{
    if (!m_bStarted || !m_pSet)
        return;
    m_pSet->m_Description = m_pDescription->text();
    m_pSet->m_Path = m_pPath->text();
    m_pSet->m_Notes = m_pComments->Text();
    // The parent id is written on edits too, so an existing record also takes m_nParentId. No
    // update is written here.
    m_pSet->m_ParentItemID = m_nParentId;
    QDialog::accept();
}

void CAttachmentPropertiesDlg::reject()
{
    // The pending edit or new record is cancelled, and m_bStarted is cleared so the destructor
    // does not cancel again.
    if (m_bStarted && m_pSet && m_pSet->IsOpen() && m_pSet->GetEditMode() != dbEditNone)
        RunReported(DaoReport::Own, [this] { m_pSet->CancelUpdate(); });
    m_bStarted = false;
    QDialog::reject();
}
