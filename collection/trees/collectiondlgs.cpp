/*
 * Runs the collection-name dialog. The constructor builds the name and description edits with OK
 * and Cancel, then OnInitDialog loads the node's values into the edits and sets OK's state. Typing
 * enables OK only for a name that is not blank. OK and accept() both run DoDataExchange(true),
 * which refuses blank and duplicate names and, with a node, writes the row. Only a successful
 * exchange closes the dialog.
 */
#include "collection/trees/collectiondlgs.h"

#include "collection/model/collection.h"
#include "platform/ui/buttontexts.h"
#include "platform/ui/dialoghelp.h"
#include "platform/ui/prompt.h"
#include "platform/ui/titlewidth.h"
#include "res/stringids.h"
#include "res/strings.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

CCollectionnameDlg::CCollectionnameDlg(int captionId, CCollection* pNode, QWidget* parent)
    : QDialog(parent), m_nCaptionId(captionId), m_pNode(pNode)
{
    m_pNameEdit = new QLineEdit(this);
    m_pNameEdit->setObjectName(QStringLiteral("name"));
    m_pNameEdit->setMaxLength(kMaxName);
    m_pDescriptionEdit = new QLineEdit(this);
    m_pDescriptionEdit->setObjectName(QStringLiteral("description"));
    m_pDescriptionEdit->setMaxLength(kMaxDescription);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("&Name:"), m_pNameEdit);
    form->addRow(QStringLiteral("&Description:"), m_pDescriptionEdit);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    UsePlainStandardButtonTexts(*buttons);
    m_pOkButton = buttons->button(QDialogButtonBox::Ok);
    connect(buttons, &QDialogButtonBox::accepted, this, [this] { OnOK(); });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);

    connect(m_pNameEdit, &QLineEdit::textChanged, this, [this] { OnNameChanged(); });
    // The help topic follows the caption: the properties caption gets the properties topic, and
    // any other caption gets the new-collection topic.
    AddHelpKey(this, captionId == str::kCollectionProperties ? HelpContext::CollectionProperties
                                                             : HelpContext::NewCollection);
    OnInitDialog();
}

CCollectionnameDlg::~CCollectionnameDlg() = default;

bool CCollectionnameDlg::OnInitDialog()
{
    setWindowTitle(LoadString(m_nCaptionId));
    KeepTitleWhole(this);
    setWindowIcon(QApplication::windowIcon());
    // Loading the controls first lets OnNameChanged below judge the node's existing name rather
    // than an empty edit.
    DoDataExchange(false);
    // A new collection needs a name before it can be made.
    if (!m_pNode)
        m_pOkButton->setEnabled(false);
    else
        OnNameChanged();
    return true;
}

void CCollectionnameDlg::OnNameChanged()
{
    // A name of blanks would show as an empty folder.
    m_pOkButton->setEnabled(!m_pNameEdit->text().trimmed().isEmpty());
}

bool CCollectionnameDlg::DoDataExchange(bool bSave)
{
    // Without a node the members keep what the last save put there (empty and type 0 at first), so
    // running OnInitDialog again shows those values.
    if (!bSave) {
        if (m_pNode) {
            m_strName = m_pNode->GetLabel();
            m_strDescription = m_pNode->GetDescription();
            m_nType = m_pNode->GetType();
        }
        m_pNameEdit->setText(m_strName.left(kMaxName));
        m_pDescriptionEdit->setText(m_strDescription.left(kMaxDescription));
        return true;
    }
    const QString name = m_pNameEdit->text().left(kMaxName);
    // This repeats OnNameChanged's test because accept() can be called even while OK is disabled.
    if (name.trimmed().isEmpty())
        return false;
    // With a node, the node judges the name against the other collections; without one, an unset
    // m_nameInUse means no check, and the name passes.
    const bool inUse = m_pNode ? m_pNode->IsNameUsedByOther(name) : m_nameInUse && m_nameInUse(name);
    if (inUse) {
        // Two folders of one name could not be told apart.
        AfxMessageBox(str::kCollectionExists, MB_OK);
        m_pNameEdit->setFocus();
        m_pNameEdit->selectAll();
        return false;
    }
    // Only the test trims: the name is kept as typed, so leading or trailing blanks are stored.
    m_strName = name;
    m_strDescription = m_pDescriptionEdit->text().left(kMaxDescription);
    if (m_pNode)
        return m_pNode->UpdateRow(m_strName, m_strDescription, m_nType);
    return true;
}

void CCollectionnameDlg::OnOK()
{
    // A refused name or a failed row write leaves the dialog open with what was typed.
    if (!DoDataExchange(true))
        return;
    QDialog::accept();
}
