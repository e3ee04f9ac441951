/*
 * The catalogue Find dialog. BuildFindForm lays out the shared form around a CYearsListCtrl.
 * OnFind turns the typed text and the checked fields into a bound condition and loads the matching
 * varieties before it returns. Go to record stores the chosen row and its variety for the caller,
 * then closes the dialog. The field choice is kept in findquery::CatalogSearchFields, a list that
 * outlives the dialog, so the next opening starts with the same choice.
 */
#include "notes/findcatalogdlg.h"

#include "catalog/varietiesset.h"
#include "catalog/yearslistctrl.h"
#include "data/context/appcontext.h"
#include "notes/finddlg.h"
#include "notes/findquery.h"
#include "platform/ui/dialoghelp.h"
#include "platform/ui/waitcursor.h"
#include "res/stringids.h"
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

CSearchDlgData::CSearchDlgData(CAppContext& context, CCoinCollObject* pNode, QWidget* parent)
    : QDialog(parent), m_context(context), m_pNode(pNode)
{
    AddHelpKey(this, HelpContext::FindCatalogue);
    setWindowTitle(pNode ? LoadString(str::kSearchForText)
                         : QStringLiteral("Search for Text in Value Database"));
    // The lambda runs inside BuildFindForm, so m_pResults is set before the lines below use it.
    // The list is made after the count label, so that label can take it as its buddy.
    m_form = BuildFindForm(this, QStringLiteral("Fin&d"), QStringLiteral("&Find What:"), [this] {
        m_pResults = new CYearsListCtrl(m_context, this);
        m_pResults->SetSearchList(true);
        m_pResults->SetEditLabels(false);
        return m_pResults;
    });

    if (m_context.ShowThumbnails())
        m_pResults->CreateImageList();
    m_pResults->SetupColumns(kVarietiesKind);
    // An empty remembered list means the last search used all fields, since OnFind leaves it empty
    // then, so All is checked. Otherwise Search in is checked, and FillSearchFieldList ticks the
    // remembered columns among the catalogue fields only.
    const QStringList& remembered = findquery::CatalogSearchFields();
    (remembered.isEmpty() ? m_form.all : m_form.chosen)->setChecked(true);
    FillSearchFieldList(m_form.fields, true, remembered);
    UpdateButtons();
    RestoreDialogPlacement(this, QString::fromLatin1(kPlacementSection));

    connect(m_form.search, &QPushButton::clicked, this, &CSearchDlgData::OnFind);
    connect(m_form.go, &QPushButton::clicked, this, &CSearchDlgData::OnGotoRecord);
    connect(m_form.print, &QPushButton::clicked, this, &CSearchDlgData::OnPrint);
    connect(m_form.close, &QPushButton::clicked, this, &CSearchDlgData::OnCloseButton);
    connect(m_pResults, &QAbstractItemView::doubleClicked, this, [this] { OnGotoRecord(); });
    // A field the user picks chooses the fields; the current row the list
    // takes with the focus (tabbing through) does not.
    connect(m_form.fields, &QListWidget::itemSelectionChanged, this, [this] {
        if (!m_form.fields->selectedItems().isEmpty())
            m_form.chosen->setChecked(true);
    });
    connect(m_form.fields, &QListWidget::itemChanged, this, [this] { m_form.chosen->setChecked(true); });
}

CSearchDlgData::~CSearchDlgData() = default;

QString CSearchDlgData::GetCountText() const
{
    return m_form.count->text();
}

std::unique_ptr<CVarietiesSet> CSearchDlgData::TakeChosenVariety()
{
    return std::move(m_pChosenVariety);
}

void CSearchDlgData::UpdateButtons()
{
    const bool bRows = m_pResults->GetItemCount() > 0;
    m_form.go->setEnabled(bRows);
    m_form.print->setEnabled(bRows);
}

void CSearchDlgData::OnFind()
{
    CWaitCursor wait;
    m_strLastWhere.clear();
    const QString text = m_form.edit->text();
    QStringList& remembered = findquery::CatalogSearchFields();
    // The list is cleared on each search and refilled only from checked boxes. When All is checked
    // it stays empty, so the next opening starts on All.
    remembered.clear();
    QStringList columns;
    if (m_form.all->isChecked()) {
        columns = findquery::AllCatalogColumns();
    } else {
        for (int i = 0; i < m_form.fields->count(); ++i) {
            if (m_form.fields->item(i)->checkState() == Qt::Checked)
                remembered << m_form.fields->item(i)->data(Qt::UserRole).toString();
        }
        columns = remembered;
    }
    BoundCondition where;
    // With empty text, or when CatalogWhere gives no condition, the list is emptied instead of
    // loaded.
    if (!text.isEmpty())
        where = findquery::CatalogWhere(m_pNode, columns, text);
    m_strLastWhere = where.text;
    if (m_strLastWhere.isEmpty())
        m_pResults->GetListModel()->SetItemCount(0);
    else
        m_pResults->LoadWhere(where.text, where.values);
    const int count = m_pResults->GetItemCount();
    // The first match is selected and takes the focus, so Go to record can act on it without a
    // click.
    if (count > 0) {
        m_pResults->SelectRow(0);
        m_pResults->setFocus(Qt::OtherFocusReason);
    }
    QString label;
    // Example: 3 matches give kItemsFound formatted with "3"; no match gives it with "0".
    AfxFormatString1(label, str::kItemsFound, QString::number(count));
    m_form.count->setText(label);
    UpdateButtons();
}

void CSearchDlgData::OnGotoRecord()
{
    // The caller reads these through GetChosenRow and TakeChosenVariety after the dialog has
    // closed as Rejected.
    m_nChosenRow = m_pResults->GetFirstSelectedRow();
    m_pChosenVariety = m_pResults->GetSelectedVariety();
    done(QDialog::Rejected);
}

void CSearchDlgData::OnPrint()
{
    PrintFindResults(m_context, this, m_form.edit->text(), m_pResults->GetListModel(),
                     m_pResults->horizontalHeader());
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
