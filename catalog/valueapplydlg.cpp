/*
 * Builds the Apply Values dialog in code: a combo of the values manager's tables, a check list of
 * collections and two option boxes. The constructor lays out the widgets and ties the OK button's
 * state to the combo before OnInitDialog fills anything, so filling the combo already drives the
 * button. accept gathers the checked collections, the chosen table and the options into members.
 * After exec, Run reads those members and passes them to CValuesMgr::ApplyValuesToCollections.
 */
#include "catalog/valueapplydlg.h"

#include "catalog/valuesmgr.h"
#include "collection/model/collection.h"
#include "collection/model/collectionmgr.h"
#include "collection/model/collectionmodels.h"
#include "platform/ui/buttontexts.h"
#include "platform/ui/dialoghelp.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

CApplyValuesDlg::CApplyValuesDlg(CValuesMgr& values, CCoinCollObject* pTable, QWidget* parent)
    : QDialog(parent), m_values(values)
{
    // The node's label is kept and matched later against the combo's item texts.
    if (pTable)
        m_strPreset = pTable->GetLabel();
    setWindowTitle(QStringLiteral("Apply Values"));
    auto* layout = new QVBoxLayout(this);
    auto* tablesLabel = new QLabel(QStringLiteral("Apply values from:"), this);
    layout->addWidget(tablesLabel);
    m_pTables = new QComboBox(this);
    m_pTables->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    tablesLabel->setBuddy(m_pTables);
    layout->addWidget(m_pTables);
    auto* collectionsLabel = new QLabel(QStringLiteral("to the following collection(s):"), this);
    layout->addWidget(collectionsLabel);
    m_pCollections = new QListWidget(this);
    collectionsLabel->setBuddy(m_pCollections);
    // A list is named by its own name only, never by its label.
    m_pCollections->setAccessibleName(QStringLiteral("Collections to apply the values to"));
    layout->addWidget(m_pCollections);
    m_pSetZero = new QCheckBox(QStringLiteral("&Set unfound values to 0.00"), this);
    m_pOverwrite = new QCheckBox(QStringLiteral("Overwrite &User specified values"), this);
    layout->addWidget(m_pSetZero);
    layout->addWidget(m_pOverwrite);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    UsePlainStandardButtonTexts(*buttons);
    m_pOk = buttons->button(QDialogButtonBox::Ok);
    AddHelp(this, buttons, HelpContext::ApplyValues);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &CApplyValuesDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CApplyValuesDlg::reject);
    // OK is enabled only while a table is chosen; an empty combo reports index -1.
    connect(m_pTables, &QComboBox::currentIndexChanged, this,
            [this](int index) { m_pOk->setEnabled(index >= 0); });
    OnInitDialog();
}

void CApplyValuesDlg::OnInitDialog()
{
    if (CCollectionMgr* pMgr = CCollectionModels::Of(m_values.Context()).Manager())
        pMgr->FillCollectionCheckList(m_pCollections);
    m_values.FillComboBox(*m_pTables, true);
    if (!m_strPreset.isEmpty()) {
        // The match is exact and case-sensitive. With no match, the selection FillComboBox made
        // stays.
        const int index = m_pTables->findText(m_strPreset, Qt::MatchExactly | Qt::MatchCaseSensitive);
        if (index >= 0)
            m_pTables->setCurrentIndex(index);
    }
    // Set explicitly as well, since the signal does not fire when the selection never changes.
    m_pOk->setEnabled(m_pTables->currentIndex() >= 0);
    setWindowIcon(QIcon::fromTheme(QStringLiteral("accessories-calculator")));
}

void CApplyValuesDlg::accept()
{
    m_Collections.clear();
    for (int i = 0; i < m_pCollections->count(); ++i) {
        QListWidgetItem* pItem = m_pCollections->item(i);
        // Each item's UserRole holds a collection pointer. With nothing checked the list is empty
        // and the dialog still closes.
        if (pItem->checkState() == Qt::Checked)
            m_Collections.append(static_cast<CCollection*>(pItem->data(Qt::UserRole).value<void*>()));
    }
    m_pTable = CValuesMgr::GetComboTable(*m_pTables);
    // Without a table this returns without closing, so the dialog stays open.
    if (!m_pTable)
        return;
    m_bSetZero = m_pSetZero->isChecked();
    m_bOverwrite = m_pOverwrite->isChecked();
    QDialog::accept();
}

bool CApplyValuesDlg::Run(CValuesMgr& values, CCoinCollObject* pTable, QWidget* parent)
{
    // The dialog lives on the stack, and its members are read after exec, before it is destroyed.
    CApplyValuesDlg dlg(values, pTable, parent);
    if (dlg.exec() != QDialog::Accepted)
        return false;
    return values.ApplyValuesToCollections(dlg.GetTable(), dlg.GetCollections(), dlg.m_bSetZero,
                                           dlg.m_bOverwrite);
}
