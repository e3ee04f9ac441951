/*
 * Builds the Move or Copy Notes dialog: a sorted list of collections filled by the collection
 * manager, a Copy box, and OK, Cancel and Help buttons. OK is enabled only while the list has a
 * selected item. OnOK copies the chosen item's stored pointer and the Copy box's state into the
 * public result fields, then accepts. With nothing selected it returns and the dialog stays open,
 * so those fields are set only on an accepted dialog.
 */
#include "collection/lists/movecoinsdlg.h"

#include "collection/model/collection.h"
#include "collection/model/collectionmgr.h"
#include "collection/model/collectionmodels.h"
#include "data/context/appcontext.h"
#include "platform/ui/buttontexts.h"
#include "platform/ui/dialoghelp.h"
#include "platform/ui/icons.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

CMoveCoinsDlg::CMoveCoinsDlg(CAppContext& context, QWidget* parent) : QDialog(parent), m_context(context)
{
    setObjectName(QStringLiteral("MoveCoinsDlg"));
    setWindowTitle(QStringLiteral("Move or Copy Notes"));
    setWindowIcon(ThemeIcon("edit-move"));
    auto* layout = new QVBoxLayout(this);
    auto* label = new QLabel(QStringLiteral("&Move Selected Notes To:"), this);
    layout->addWidget(label);
    m_pList = new QListWidget(this);
    // Sorting moves items as they are added, so the target is read from each item's Qt::UserRole
    // data rather than from its row.
    m_pList->setSortingEnabled(true);
    label->setBuddy(m_pList);
    // A list is named by its own name only, never by its label.
    m_pList->setAccessibleName(QStringLiteral("Move Selected Notes To"));
    layout->addWidget(m_pList, 1);
    m_pCopy = new QCheckBox(QStringLiteral("&Copy"), this);
    layout->addWidget(m_pCopy);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    UsePlainStandardButtonTexts(*buttons);
    m_pOk = buttons->button(QDialogButtonBox::Ok);
    AddHelp(this, buttons, HelpContext::MoveCopyNotes);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, [this] { OnOK(); });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // OK follows the selection, not the current row: the list gets a
    // current row as soon as it takes the focus, before anyone chose.
    m_pOk->setDefault(true);
    connect(m_pList, &QListWidget::itemSelectionChanged, this,
            [this] { m_pOk->setEnabled(!m_pList->selectedItems().isEmpty()); });
    // This runs after the selection connection above, so its setEnabled(false) and clear() leave
    // OK disabled until the user picks an item.
    OnInitDialog();
}

CMoveCoinsDlg::~CMoveCoinsDlg() = default;

bool CMoveCoinsDlg::OnInitDialog()
{
    m_pOk->setEnabled(false);
    m_pList->clear();
    if (CCollectionMgr* pMgr = CCollectionModels::Of(m_context).Manager())
        pMgr->FillCollectionListBox(m_pList, false);
    return true;
}

void CMoveCoinsDlg::OnOK()
{
    // Nothing chosen: the dialog stays open, whatever road asked.
    const QList<QListWidgetItem*> chosen = m_pList->selectedItems();
    if (chosen.isEmpty())
        return;
    // The collection pointer is read back from the item's Qt::UserRole data as a void*; when
    // several items are selected, only the first is used.
    m_pTargetCollection = static_cast<CCollection*>(chosen.first()->data(Qt::UserRole).value<void*>());
    m_bCopy = m_pCopy->isChecked();
    QDialog::accept();
}
