/*
 * Builds the Create a Query dialog and turns its eight rows of field, operator and value, the
 * checked collections and the all/any/none choice into one saved query. Each change to the name,
 * the match choice, a collection's check or any row calls UpdateButtons. UpdateButtons asks
 * querybuilder whether row 1 is valid and no later row is invalid, and shows the first row's
 * problem text. Choosing a field first refills that row's operators. OnCreate asks
 * querybuilder::Statement for the text and stores it through savedqueries::Create; when that
 * succeeds, it shows the query in the branch given, if any, and closes.
 */
#include "notes/querybuilderdlg.h"

#include "collection/model/collection.h"
#include "collection/model/collectionmgr.h"
#include "collection/model/collectionmodels.h"
#include "data/context/appcontext.h"
#include "data/records/collectionitemsset.h"
#include "data/session/guarded.h"
#include "data/statements/savedqueries.h"
#include "platform/dao/dao.h"
#include "platform/ui/dialoghelp.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QComboBox* SortedCombo(QWidget* parent)
{
    auto* combo = new QComboBox(parent);
    combo->setInsertPolicy(QComboBox::InsertAlphabetically);
    return combo;
}

} // namespace

CQueryDlg::CQueryDlg(CAppContext& context, savedqueries::IQueriesBranch* pBranch, QWidget* parent)
    : QDialog(parent), m_context(context), m_pBranch(pBranch)
{
    setWindowTitle(QStringLiteral("Create a Query"));
    setWindowIcon(QIcon::fromTheme(QStringLiteral("system-search")));

    m_pName = new QLineEdit(this);
    auto* nameLabel = new QLabel(QStringLiteral("Create a Query &named:"), this);
    nameLabel->setBuddy(m_pName);
    m_pCollections = new QListWidget(this);
    m_pCollections->setSortingEnabled(true);
    m_pCollections->setMaximumHeight(90);
    auto* collectionsLabel = new QLabel(QStringLiteral("&Show records from:"), this);
    collectionsLabel->setBuddy(m_pCollections);
    // A list is named by its own name only, never by its label.
    m_pCollections->setAccessibleName(QStringLiteral("Show records from"));
    m_pWhere = new QComboBox(this);
    m_pWhere->addItems({QStringLiteral("all"), QStringLiteral("any"), QStringLiteral("none")});
    auto* whereLabel = new QLabel(QStringLiteral("&Where"), this);
    whereLabel->setBuddy(m_pWhere);
    auto* whereRow = new QHBoxLayout;
    whereRow->addWidget(whereLabel);
    whereRow->addWidget(m_pWhere);
    whereRow->addWidget(new QLabel(QStringLiteral("of the following apply:"), this));
    whereRow->addStretch(1);

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("Field"), this), 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Operator"), this), 0, 2);
    grid->addWidget(new QLabel(QStringLiteral("Value (mm/dd/yyyy for dates)"), this), 0, 3);
    // Each of the kRows rows gets three parts: a field combo listing every query field's caption,
    // an operator combo that stays empty until a field is chosen, and a free-text value edit. Grid
    // row 0 holds the headings, so condition i sits at grid row i + 1.
    for (int i = 0; i < kRows; ++i) {
        Row row{SortedCombo(this), new QComboBox(this), new QLineEdit(this)};
        for (const querybuilder::QueryField& field : querybuilder::QueryFields())
            row.field->addItem(field.caption);
        // The captions arrive in the field table's order; sorting the combo's model once after
        // filling puts them in alphabetical order.
        row.field->model()->sort(0);
        // No field is chosen at first, so RowAt reads an empty field for the row and Check reports
        // it incomplete instead of taking the first caption.
        row.field->setCurrentIndex(-1);
        row.field->setMinimumContentsLength(16);
        row.op->setMinimumContentsLength(18);
        // The row's number and the column headings name its fields.
        row.field->setAccessibleName(QStringLiteral("Field %1").arg(i + 1));
        row.op->setAccessibleName(QStringLiteral("Operator %1").arg(i + 1));
        row.value->setAccessibleName(QStringLiteral("Value %1").arg(i + 1));
        grid->addWidget(new QLabel(QString::number(i + 1), this), i + 1, 0);
        grid->addWidget(row.field, i + 1, 1);
        grid->addWidget(row.op, i + 1, 2);
        grid->addWidget(row.value, i + 1, 3);
        m_rows << row;
        // i is captured by value, so each row's handler refills only its own operators. The refill
        // runs before UpdateButtons, so the check already sees the row's new, unchosen operator.
        connect(row.field, &QComboBox::currentIndexChanged, this, [this, i] {
            OnSelchangeField(i);
            UpdateButtons();
        });
        connect(row.op, &QComboBox::currentIndexChanged, this, &CQueryDlg::UpdateButtons);
        connect(row.value, &QLineEdit::textChanged, this, &CQueryDlg::UpdateButtons);
    }

    // Why Create is off when a row's value cannot be read.
    m_pProblem = new QLabel(this);
    m_pProblem->setObjectName(QStringLiteral("problem"));
    m_pProblem->setWordWrap(true);
    // Plain text, so a typed value that looks like markup appears as typed inside the problem
    // message.
    m_pProblem->setTextFormat(Qt::PlainText);
    m_pProblem->hide();

    m_pCreate = new QPushButton(QStringLiteral("C&reate"), this);
    m_pCreate->setDefault(true);
    m_pCreateExecute = new QPushButton(QStringLiteral("Create and E&xecute"), this);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_pCreate);
    buttons->addWidget(m_pCreateExecute);
    buttons->addWidget(cancel);
    AddHelp(this, buttons, HelpContext::QueryBuilder);

    auto* layout = new QVBoxLayout(this);
    auto* nameRow = new QHBoxLayout;
    nameRow->addWidget(nameLabel);
    nameRow->addWidget(m_pName, 1);
    layout->addLayout(nameRow);
    layout->addWidget(collectionsLabel);
    layout->addWidget(m_pCollections);
    layout->addLayout(whereRow);
    layout->addLayout(grid);
    layout->addWidget(m_pProblem);
    layout->addLayout(buttons);

    // The collection list is filled only when a collection manager exists; without one it stays
    // empty, CheckedCollections returns nothing and Create stays off.
    if (CCollectionMgr* pMgr = CCollectionModels::Of(m_context).Manager())
        pMgr->FillCollectionCheckList(m_pCollections);
    // Starts the match at its first item, all.
    m_pWhere->setCurrentIndex(0);

    connect(m_pName, &QLineEdit::textChanged, this, &CQueryDlg::UpdateButtons);
    connect(m_pWhere, &QComboBox::currentIndexChanged, this, &CQueryDlg::UpdateButtons);
    connect(m_pCollections, &QListWidget::itemChanged, this, &CQueryDlg::UpdateButtons);
    connect(m_pCreate, &QPushButton::clicked, this, &CQueryDlg::OnCreate);
    connect(m_pCreateExecute, &QPushButton::clicked, this, &CQueryDlg::OnCreate);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // Sets the start state: with no name yet, both Create buttons begin greyed and the problem
    // line hidden.
    UpdateButtons();
}

CQueryDlg::~CQueryDlg() = default;

void CQueryDlg::OnSelchangeField(int row)
{
    Row& r = m_rows[row];
    // Index -1, the state before any field is picked, leaves the operators untouched.
    if (r.field->currentIndex() < 0)
        return;
    const querybuilder::QueryField* field = querybuilder::FindField(r.field->currentText());
    if (!field)
        return;
    // A date is read as typed (and refused naming the text): a mask would
    // reshape what is typed into another date.
    r.value->setPlaceholderText(field->type == querybuilder::ValueType::Date ? QStringLiteral("mm/dd/yyyy")
                                                                             : QString());
    // Signals are blocked while the list is rebuilt, so clearing and refilling do not run
    // UpdateButtons for each passing index; the field's handler runs it once afterwards.
    r.op->blockSignals(true);
    r.op->clear();
    // Operator captions are taken from the front of the operator table, so a text field also gets
    // the operators past the count the other types get.
    for (int i = 0; i < querybuilder::OperatorCount(field->type); ++i)
        r.op->addItem(QString::fromLatin1(querybuilder::Operators().at(i).caption));
    // No operator is left chosen after a field change, so the row stays incomplete until the user
    // picks one for the new field.
    r.op->setCurrentIndex(-1);
    r.op->blockSignals(false);
}

querybuilder::ConditionRow CQueryDlg::RowAt(int row) const
{
    const Row& r = m_rows.at(row);
    // An unchosen combo yields an empty caption, not whatever text it may show, and Check treats
    // that as incomplete; the value goes in exactly as typed.
    return {r.field->currentIndex() >= 0 ? r.field->currentText() : QString(),
            r.op->currentIndex() >= 0 ? r.op->currentText() : QString(), r.value->text()};
}

QList<qint32> CQueryDlg::CheckedCollections() const
{
    QList<qint32> ids;
    for (int i = 0; i < m_pCollections->count(); ++i) {
        const QListWidgetItem* item = m_pCollections->item(i);
        if (item->checkState() != Qt::Checked)
            continue;
        // The item's UserRole holds the collection as a void*; a checked item whose pointer is
        // null adds no id.
        if (const auto* pCollection =
                static_cast<const CCollection*>(item->data(Qt::UserRole).value<void*>()))
            ids << pCollection->GetID();
    }
    return ids;
}

QString CQueryDlg::BuildStatement() const
{
    QList<querybuilder::ConditionRow> rows;
    // All rows are passed, blank ones included; Statement needs row 1 and leaves out later rows
    // that are not valid.
    for (int i = 0; i < kRows; ++i)
        rows << RowAt(i);
    // Statement builds its SELECT over this notes set's statement.
    CCollectionItemsSet notes(m_context, nullptr);
    return querybuilder::Statement(notes, CheckedCollections(),
                                   querybuilder::MatchFromText(m_pWhere->currentText()), rows);
}

void CQueryDlg::UpdateButtons()
{
    // Create needs all four: a name, a match choice, a valid row 1 and at least one checked
    // collection. For example, a name and row 1 "Title contains x" with nothing checked still
    // leave it off.
    bool bOk = !m_pName->text().isEmpty() && m_pWhere->currentIndex() >= 0 &&
               querybuilder::Check(RowAt(0)) == querybuilder::RowState::Valid &&
               !CheckedCollections().isEmpty();
    // A row that is filled in but holds a value its field cannot take keeps
    // Create off rather than being dropped from the query.
    for (int i = 1; bOk && i < kRows; ++i)
        bOk = querybuilder::Check(RowAt(i)) != querybuilder::RowState::Invalid;
    // Only the first row with a problem is named: if rows 2 and 5 both hold values their fields
    // cannot take, the line reads "Row 2: " and row 2's reason.
    QString problem;
    for (int i = 0; problem.isEmpty() && i < kRows; ++i) {
        const QString why = querybuilder::Problem(RowAt(i));
        if (!why.isEmpty())
            problem = QStringLiteral("Row %1: %2").arg(i + 1).arg(why);
    }
    m_pProblem->setText(problem);
    m_pProblem->setVisible(!problem.isEmpty());
    // Both Create buttons share one enabled state and run the same OnCreate.
    m_pCreate->setEnabled(bOk);
    m_pCreateExecute->setEnabled(bOk);
}

void CQueryDlg::OnCreate()
{
    const QString statement = BuildStatement();
    CDaoDatabase* pDb = m_context.Database();
    // With no statement or no open database nothing is saved and the dialog stays open.
    if (statement.isEmpty() || !pDb)
        return;
    const QString name = m_pName->text();
    // bCreated is false when the save failed and was reported.
    const bool bCreated = ReportFailures(DaoReport::Own, false, [&] {
        savedqueries::Create(*pDb, name, statement);
        return true;
    });
    if (!bCreated) {
        // The report was shown (a taken name among others); the dialog
        // stays open for the user to mend the name or the rows.
        m_pName->setFocus(Qt::OtherFocusReason);
        m_pName->selectAll();
        return;
    }
    // With no branch given, the new query is not shown anywhere and the dialog only closes.
    if (savedqueries::IQueriesBranch* pBranch = m_pBranch)
        pBranch->ShowQuery(name);
    accept();
}
