#include "notes/findcatalogdlg.h"

#include "catalog/varietiesset.h"
#include "catalog/yearslistctrl.h"
#include "data/collectapp.h"
#include "notes/finddlg.h"
#include "notes/findquery.h"
#include "platform/ui/waitcursor.h"
#include "res/strings.h"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

namespace {

constexpr const char* kPlacementSection = "SearchDlgData";
constexpr int kVarietiesKind = 2;

} // namespace

CSearchDlgData::CSearchDlgData(CCoinCollObject* pNode, QWidget* parent) : QDialog(parent), m_pNode(pNode)
{
    setWindowTitle(pNode ? LoadString(128) : QStringLiteral("Search for Text in Value Database"));
    const FindForm form = BuildFindForm(this, QStringLiteral("Fin&d"), QStringLiteral("&Find What:"), [this] {
        m_pResults = new CYearsListCtrl(this);
        m_pResults->SetSearchList(true);
        m_pResults->SetEditLabels(false);
        return m_pResults;
    });
    m_pEdit = form.edit;
    m_pFind = form.search;
    m_pAll = form.all;
    m_pChosen = form.chosen;
    m_pFields = form.fields;
    m_pCount = form.count;
    m_pGoto = form.go;
    m_pPrint = form.print;

    if (theApp().GetShowThumbnails())
        m_pResults->CreateImageList();
    m_pResults->SetupColumns(kVarietiesKind);
    const QStringList& remembered = findquery::CatalogSearchFields();
    (remembered.isEmpty() ? m_pAll : m_pChosen)->setChecked(true);
    FillSearchFieldList(m_pFields, true, remembered);
    UpdateButtons();
    RestoreDialogPlacement(this, QString::fromLatin1(kPlacementSection));

    connect(m_pFind, &QPushButton::clicked, this, &CSearchDlgData::OnFind);
    connect(m_pGoto, &QPushButton::clicked, this, &CSearchDlgData::OnGotoRecord);
    connect(m_pPrint, &QPushButton::clicked, this, &CSearchDlgData::OnPrint);
    connect(form.close, &QPushButton::clicked, this, &CSearchDlgData::OnCloseButton);
    connect(m_pResults, &QAbstractItemView::doubleClicked, this, [this] { OnGotoRecord(); });
    connect(m_pFields, &QListWidget::currentRowChanged, this, [this] { m_pChosen->setChecked(true); });
    connect(m_pFields, &QListWidget::itemChanged, this, [this] { m_pChosen->setChecked(true); });
}

CSearchDlgData::~CSearchDlgData() = default;

QString CSearchDlgData::GetCountText() const
{
    return m_pCount->text();
}

std::unique_ptr<CVarietiesSet> CSearchDlgData::TakeChosenVariety()
{
    return std::move(m_pChosenVariety);
}

void CSearchDlgData::UpdateButtons()
{
    const bool bRows = m_pResults->GetItemCount() > 0;
    m_pGoto->setEnabled(bRows);
    m_pPrint->setEnabled(bRows);
}

void CSearchDlgData::OnFind()
{
    CWaitCursor wait;
    m_strLastWhere.clear();
    const QString text = m_pEdit->text();
    QStringList& remembered = findquery::CatalogSearchFields();
    remembered.clear();
    QStringList columns;
    if (m_pAll->isChecked()) {
        columns = findquery::AllCatalogColumns();
    } else {
        for (int i = 0; i < m_pFields->count(); ++i) {
            if (m_pFields->item(i)->checkState() == Qt::Checked)
                remembered << m_pFields->item(i)->data(Qt::UserRole).toString();
        }
        columns = remembered;
    }
    if (!text.isEmpty())
        m_strLastWhere = findquery::CatalogWhere(m_pNode, columns, text);
    if (m_strLastWhere.isEmpty())
        m_pResults->GetListModel()->SetItemCount(0);
    else
        m_pResults->LoadWhere(m_strLastWhere);
    const int count = m_pResults->GetItemCount();
    if (count > 0) {
        m_pResults->SelectRow(0);
        m_pResults->setFocus(Qt::OtherFocusReason);
    }
    QString label;
    AfxFormatString1(label, 188, QString::number(count));
    m_pCount->setText(label);
    UpdateButtons();
}

void CSearchDlgData::OnGotoRecord()
{
    m_nChosenRow = m_pResults->GetFirstSelectedRow();
    m_pChosenVariety = m_pResults->GetSelectedVariety();
    done(QDialog::Rejected);
}

void CSearchDlgData::OnPrint()
{
    PrintFindResults(this, m_pEdit->text(), m_pResults->GetListModel(), m_pResults->horizontalHeader());
}

void CSearchDlgData::OnCloseButton()
{
    SaveDialogPlacement(this, QString::fromLatin1(kPlacementSection));
    done(QDialog::Rejected);
}

void CSearchDlgData::reject()
{
    OnCloseButton();
}
