#include "notes/findcatalogdlg.h"

#include "catalog/varietiesset.h"
#include "catalog/yearslistctrl.h"
#include "data/collectapp.h"
#include "notes/finddlg.h"
#include "notes/findquery.h"
#include "platform/ui/waitcursor.h"
#include "reports/listctrlprint.h"
#include "res/strings.h"

#include <QButtonGroup>
#include <QDate>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

constexpr const char* kPlacementSection = "SearchDlgData";
constexpr int kVarietiesKind = 2;

QFrame* EtchedLine(QWidget* parent)
{
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

} // namespace

CSearchDlgData::CSearchDlgData(CCoinCollObject* pNode, QWidget* parent) : QDialog(parent), m_pNode(pNode)
{
    setWindowTitle(pNode ? LoadString(128) : QStringLiteral("Search for Text in Value Database"));
    setWindowIcon(QIcon::fromTheme(QStringLiteral("edit-find")));
    setSizeGripEnabled(true);
    setMinimumSize(500, 400);

    m_pEdit = new QLineEdit(this);
    m_pEdit->setPlaceholderText(QStringLiteral("Enter Search Text"));
    m_pFind = new QPushButton(QStringLiteral("Fin&d"), this);
    m_pFind->setDefault(true);
    m_pFind->setEnabled(false);
    auto* findWhat = new QLabel(QStringLiteral("&Find What:"), this);
    findWhat->setBuddy(m_pEdit);
    auto* top = new QHBoxLayout;
    top->addWidget(findWhat);
    top->addWidget(m_pEdit, 1);
    top->addWidget(m_pFind);

    m_pAll = new QRadioButton(QStringLiteral("&Search all Text Fields"), this);
    m_pChosen = new QRadioButton(QStringLiteral("Searc&h in:"), this);
    auto* radios = new QButtonGroup(this);
    radios->addButton(m_pAll);
    radios->addButton(m_pChosen);
    m_pFields = new QListWidget(this);
    m_pFields->setFlow(QListView::TopToBottom);
    m_pFields->setWrapping(true);
    m_pFields->setResizeMode(QListView::Adjust);
    m_pFields->setMaximumHeight(130);

    m_pCount = new QLabel(QStringLiteral("&Items Found:"), this);
    m_pResults = new CYearsListCtrl(this);
    m_pResults->SetSearchList(true);
    m_pResults->SetEditLabels(false);
    m_pGoto = new QPushButton(QStringLiteral("&Go to record"), this);
    m_pPrint = new QPushButton(QStringLiteral("&Print..."), this);
    auto* close = new QPushButton(QStringLiteral("Close"), this);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_pGoto);
    buttons->addWidget(m_pPrint);
    buttons->addStretch(1);
    buttons->addWidget(close);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(EtchedLine(this));
    layout->addWidget(m_pAll);
    layout->addWidget(m_pChosen);
    layout->addWidget(m_pFields);
    layout->addWidget(EtchedLine(this));
    layout->addWidget(m_pCount);
    layout->addWidget(m_pResults, 1);
    layout->addLayout(buttons);
    resize(640, 520);

    if (theApp().GetShowThumbnails())
        m_pResults->CreateImageList();
    m_pResults->SetupColumns(kVarietiesKind);
    const QStringList& remembered = findquery::CatalogSearchFields();
    (remembered.isEmpty() ? m_pAll : m_pChosen)->setChecked(true);
    FillSearchFieldList(m_pFields, true, remembered);
    UpdateButtons();
    RestoreDialogPlacement(this, QString::fromLatin1(kPlacementSection));

    connect(m_pEdit, &QLineEdit::textChanged, this,
            [this](const QString& text) { m_pFind->setEnabled(!text.isEmpty()); });
    connect(m_pFind, &QPushButton::clicked, this, &CSearchDlgData::OnFind);
    connect(m_pGoto, &QPushButton::clicked, this, &CSearchDlgData::OnGotoRecord);
    connect(m_pPrint, &QPushButton::clicked, this, &CSearchDlgData::OnPrint);
    connect(close, &QPushButton::clicked, this, &CSearchDlgData::OnCloseButton);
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
    CWaitCursor wait;
    CListCtrlPrint job;
    job.m_strHeader = windowTitle() + QStringLiteral(" - \"") + m_pEdit->text() + u'"';
    job.m_strFooter = QLocale::c().toString(QDate::currentDate(), QStringLiteral("dddd, MMMM dd, yyyy"));
    job.m_strPageFormat = QStringLiteral("Page %d of %d");
    job.SetListCtrl(m_pResults->GetListModel(), m_pResults->horizontalHeader());
    job.Print();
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
