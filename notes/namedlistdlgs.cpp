/*
 * Builds the name-and-comments dialog shared by locations and sets on top of CReferenceDlg, which
 * supplies the record set, the OK button and the started and missing-record states. Both
 * constructors build the boxes and then run OnInitDialog at once; the location and set dialogs
 * only choose the reference table. DoDataExchange moves data between the boxes and the
 * CNamedListSet fields and checks lengths before writing anything.
 */
#include "notes/namedlistdlgs.h"

#include "notes/limitedtextedit.h"
#include "platform/ui/prompt.h"
#include "res/stringids.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

// Opens on a given record set; the constructor below passes a tree node to the base instead.
CNamedListDlg::CNamedListDlg(CAppContext& context, ReferenceTable table, int captionId, CNamedListSet* pSet,
                             QWidget* parent)
    : CReferenceDlg(context, captionId, table, pSet, nullptr, parent)
{
    Build();
    OnInitDialog();
}

CNamedListDlg::CNamedListDlg(CAppContext& context, ReferenceTable table, int captionId,
                             CCoinCollObject* pNode, QWidget* parent)
    : CReferenceDlg(context, captionId, table, nullptr, pNode, parent)
{
    Build();
    OnInitDialog();
}

void CNamedListDlg::Build()
{
    m_pName = new QLineEdit(this);
    m_pName->setObjectName(QStringLiteral("name"));
    // The name box is about 40 average characters wide; the comments box is five lines high plus
    // 12 pixels.
    m_pName->setMinimumWidth(m_pName->fontMetrics().averageCharWidth() * 40);
    m_pComments = new CLimitedTextEdit(this);
    m_pComments->setObjectName(QStringLiteral("comments"));
    m_pComments->setFixedHeight(m_pComments->fontMetrics().lineSpacing() * 5 + 12);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Name:"), m_pName);
    form->addRow(QStringLiteral("Comments:"), m_pComments);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(MakeButtons());
    connect(m_pName, &QLineEdit::textChanged, this, [this] { UpdateButtons(); });
}

void CNamedListDlg::UpdateButtons()
{
    if (QPushButton* pOk = GetOkButton())
        pOk->setEnabled(IsStarted() && !IsRecordMissing() && !m_pName->text().trimmed().isEmpty());
}

QList<QWidget*> CNamedListDlg::Boxes() const
{
    return {m_pName, m_pComments};
}

bool CNamedListDlg::DoDataExchange(bool bSave)
{
    CNamedListSet* pSet = GetRecordSet();
    if (!pSet)
        return false;
    if (!bSave) {
        m_pName->setText(pSet->m_strName);
        m_pComments->SetText(pSet->m_strDescription);
        return true;
    }
    const QString name = m_pName->text();
    const QString description = m_pComments->Text();
    // refuse shows the limit, moves focus to the box and returns false; both checks come before
    // any write, so a long comment leaves the name unwritten too.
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
    pSet->m_strName = name;
    pSet->m_strDescription = description;
    return true;
}

// ----------------------------------------------------------------- the two

CLocationDlg::CLocationDlg(CAppContext& context, int captionId, CLocationsSet* pSet, QWidget* parent)
    : CNamedListDlg(context, ReferenceTable::Locations, captionId, pSet, parent)
{
}

CLocationDlg::CLocationDlg(CAppContext& context, int captionId, CCoinCollObject* pNode, QWidget* parent)
    : CNamedListDlg(context, ReferenceTable::Locations, captionId, pNode, parent)
{
}

CSetDlg::CSetDlg(CAppContext& context, int captionId, CSetsSet* pSet, QWidget* parent)
    : CNamedListDlg(context, ReferenceTable::Sets, captionId, pSet, parent)
{
}

CSetDlg::CSetDlg(CAppContext& context, int captionId, CCoinCollObject* pNode, QWidget* parent)
    : CNamedListDlg(context, ReferenceTable::Sets, captionId, pNode, parent)
{
}
