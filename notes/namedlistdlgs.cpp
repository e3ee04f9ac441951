#include "notes/namedlistdlgs.h"

#include "collection/model/coincollobject.h"
#include "data/guarded.h"
#include "notes/dialogtexts.h"
#include "notes/limitedtextedit.h"
#include "platform/ui/prompt.h"
#include "res/strings.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

CNamedListDlg::CNamedListDlg(const Form& form, int captionId, CNamedListSet* pSet, QWidget* parent)
    : QDialog(parent), m_form(form), m_nCaptionId(captionId), m_pSet(pSet)
{
    Build();
    OnInitDialog();
}

CNamedListDlg::CNamedListDlg(const Form& form, int captionId, CCoinCollObject* pNode, QWidget* parent)
    : QDialog(parent), m_form(form), m_nCaptionId(captionId), m_pNode(pNode)
{
    Build();
    OnInitDialog();
}

CNamedListDlg::~CNamedListDlg()
{
    if (m_bStarted && m_pSet && m_pSet->IsOpen() && m_pSet->GetEditMode() != dbEditNone)
        RunReported(DaoReport::Quiet, [this] { m_pSet->CancelUpdate(); });
}

void CNamedListDlg::Build()
{
    setWindowIcon(QApplication::windowIcon());
    m_pName = new QLineEdit(this);
    m_pName->setObjectName(QStringLiteral("name"));
    m_pName->setMinimumWidth(m_pName->fontMetrics().averageCharWidth() * 40);
    m_pComments = new CLimitedTextEdit(this);
    m_pComments->setObjectName(QStringLiteral("comments"));
    m_pComments->setFixedHeight(m_pComments->fontMetrics().lineSpacing() * 5 + 12);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Name:"), m_pName);
    form->addRow(QStringLiteral("Comments:"), m_pComments);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_pOk = buttons->button(QDialogButtonBox::Ok);
    m_pOk->setText(QStringLiteral("OK"));
    connect(buttons, &QDialogButtonBox::accepted, this, [this] { OnOK(); });
    connect(buttons, &QDialogButtonBox::rejected, this, [this] { reject(); });
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
}

bool CNamedListDlg::StartRecord()
{
    return ReportFailures(DaoReport::Own, false, [&] {
        if (!m_pSet) {
            m_pOwnSet = m_form.createSet(theApp().GetDatabase());
            m_pSet = m_pOwnSet.get();
            if (m_pNode && !m_pSet->FindByID(m_pNode->GetID()))
                return false;
            if (!m_pSet->IsOpen())
                m_pSet->Open();
        } else if (!m_pSet->LocateRecord(m_pSet->GetID())) {
            return false;
        }
        if (IsAdding())
            m_pSet->AddNew();
        else
            m_pSet->Edit();
        return true;
    });
}

bool CNamedListDlg::OnInitDialog()
{
    setWindowTitle(LoadString(m_nCaptionId));
    m_bStarted = StartRecord();
    if (!m_bStarted) {
        m_bRecordMissing = true;
        AfxMessageBox(QString::fromLatin1(dialogtexts::kRecordGone), MB_OK | MB_ICONEXCLAMATION);
        m_pName->setEnabled(false);
        m_pComments->setEnabled(false);
        m_pOk->setEnabled(false);
        return false;
    }
    DoDataExchange(false);
    return true;
}

bool CNamedListDlg::DoDataExchange(bool bSave)
{
    if (!m_pSet)
        return false;
    if (!bSave) {
        m_pName->setText(m_pSet->m_strName);
        m_pComments->SetText(m_pSet->m_strDescription);
        return true;
    }
    const QString name = m_pName->text();
    const QString description = m_pComments->Text();
    const auto refuse = [](QWidget* box, int limit) {
        AfxMessageBox(QStringLiteral("Enter no more than %1 characters.").arg(limit),
                      MB_OK | MB_ICONEXCLAMATION);
        box->setFocus();
        return false;
    };
    if (name.size() > CNamedListSet::kMaxName)
        return refuse(m_pName, CNamedListSet::kMaxName);
    if (description.size() > CNamedListSet::kMaxDescription)
        return refuse(m_pComments, CNamedListSet::kMaxDescription);
    m_pSet->m_strName = name;
    m_pSet->m_strDescription = description;
    return true;
}

void CNamedListDlg::OnOK()
{
    if (!m_bStarted || m_bRecordMissing)
        return;
    if (!DoDataExchange(true))
        return;
    const bool written = ReportFailures(DaoReport::Own, false, [&] {
        m_pSet->Update();
        m_pSet->SetBookmark(m_pSet->GetLastModifiedBookmark());
        return true;
    });
    if (!written)
        return;
    m_bStarted = false;
    QDialog::accept();
}

void CNamedListDlg::reject()
{
    if (m_bStarted && m_pSet && m_pSet->IsOpen() && m_pSet->GetEditMode() != dbEditNone)
        RunReported(DaoReport::Own, [this] { m_pSet->CancelUpdate(); });
    m_bStarted = false;
    QDialog::reject();
}

// ----------------------------------------------------------------- the two

const CNamedListDlg::Form& CLocationDlg::LocationForm()
{
    static const Form form{182, 183, [](CDaoDatabase* pDatabase) {
                               return std::unique_ptr<CNamedListSet>(
                                   std::make_unique<CLocationsSet>(pDatabase));
                           }};
    return form;
}

CLocationDlg::CLocationDlg(int captionId, CLocationsSet* pSet, QWidget* parent)
    : CNamedListDlg(LocationForm(), captionId, pSet, parent)
{
}

CLocationDlg::CLocationDlg(int captionId, CCoinCollObject* pNode, QWidget* parent)
    : CNamedListDlg(LocationForm(), captionId, pNode, parent)
{
}

const CNamedListDlg::Form& CSetDlg::SetForm()
{
    static const Form form{179, 180, [](CDaoDatabase* pDatabase) {
                               return std::unique_ptr<CNamedListSet>(std::make_unique<CSetsSet>(pDatabase));
                           }};
    return form;
}

CSetDlg::CSetDlg(int captionId, CSetsSet* pSet, QWidget* parent)
    : CNamedListDlg(SetForm(), captionId, pSet, parent)
{
}

CSetDlg::CSetDlg(int captionId, CCoinCollObject* pNode, QWidget* parent)
    : CNamedListDlg(SetForm(), captionId, pNode, parent)
{
}
