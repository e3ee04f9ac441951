/*
 * Implements two dialogs: one adds or edits a single notebook entry (date, type, cost,
 * description) in a CNotebookItemSet, the other picks the date range for the entries' report. The
 * entry dialog edits a set the caller gives or, when none is given, opens one of its own and
 * starts AddNew with the parent id. OnInitDialog runs once, either called directly or from exec,
 * and starts the edit; Cancel or the destructor then cancels any pending update that was not
 * accepted. The report dialog turns its radio choice into a start and an end date when OK is
 * pressed.
 */
#include "notes/notebookitemdlgs.h"

#include "data/context/appcontext.h"
#include "data/records/notebookitemset.h"
#include "data/session/guarded.h"
#include "data/values/fielddates.h"
#include "data/values/money.h"
#include "notes/limitedtextedit.h"
#include "platform/ui/dialoghelp.h"
#include "platform/ui/optionaldatectrl.h"
#include "platform/ui/prompt.h"
#include "platform/ui/titlewidth.h"
#include "platform/ui/typedcombo.h"
#include "res/strings.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

// ------------------------------------------------------------- one entry

CNotebookItemPropsDlg::CNotebookItemPropsDlg(CAppContext& context, QWidget* parent)
    : QDialog(parent), m_context(context)
{
    AddHelpKey(this, HelpContext::NotebookItem);
    setWindowIcon(QApplication::windowIcon());
    m_pDate = new COptionalDateCtrl(this);
    m_pType = new QComboBox(this);
    MakeTypedCombo(*m_pType);
    m_pCost = new QLineEdit(this);
    m_pCost->setObjectName(QStringLiteral("cost"));
    m_pDescription = new CLimitedTextEdit(this);
    m_pDescription->setObjectName(QStringLiteral("description"));
    // The description box is four lines high plus 12 pixels.
    m_pDescription->setFixedHeight(m_pDescription->fontMetrics().lineSpacing() * 4 + 12);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("&Date:"), m_pDate);
    form->addRow(QStringLiteral("T&ype:"), m_pType);
    form->addRow(QStringLiteral("&Cost:"), m_pCost);
    form->addRow(QStringLiteral("De&scription:"), m_pDescription);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_pOk = buttons->button(QDialogButtonBox::Ok);
    m_pOk->setText(QStringLiteral("OK"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Cancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, [this] { OnOK(); });
    connect(buttons, &QDialogButtonBox::rejected, this, [this] { reject(); });
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
}

CNotebookItemPropsDlg::~CNotebookItemPropsDlg()
{
    // Only a set this dialog opened is cancelled here, quietly; reject clears m_bStarted, so an
    // update reject already cancelled is not cancelled again.
    if (m_bStarted && m_pOwnSet && m_pOwnSet->IsOpen() && m_pOwnSet->GetEditMode() != dbEditNone &&
        result() != QDialog::Accepted)
        RunReported(DaoReport::Quiet, [this] { m_pOwnSet->CancelUpdate(); });
}

bool CNotebookItemPropsDlg::OnInitDialog()
{
    m_bInitialized = true;
    setWindowTitle(LoadString(m_nCaptionId));
    KeepTitleWhole(this);
    const bool editing = m_pSet != nullptr;
    // An existing entry is read into the boxes before Edit; a new one is read after AddNew, so the
    // boxes show the new record's starting values.
    if (editing) {
        DoDataExchange(false);
        m_bStarted = RunReported(DaoReport::Own, [this] { m_pSet->Edit(); });
    } else {
        m_pOwnSet = std::make_unique<CNotebookItemSet>(m_context, m_context.Database());
        m_pSet = m_pOwnSet.get();
        // If any step fails, m_bStarted stays false, OK stays disabled and the return tells the
        // caller the dialog did not start.
        m_bStarted = RunReported(DaoReport::Own, [this] {
            m_pSet->Open();
            m_pSet->AddNew();
            m_pSet->m_ParentItemID = m_nParentId;
        });
        DoDataExchange(false);
    }
    // The one entry of the list; an edited entry keeps showing its own type.
    const QString stored = editing ? m_pSet->m_Type : QString();
    m_pType->clear();
    m_pType->addItem(QString::fromLatin1(CNotebookItemSet::kDefaultType));
    if (editing)
        m_pType->setEditText(stored);
    else
        m_pType->setCurrentIndex(0);
    m_pOk->setEnabled(m_bStarted);
    return m_bStarted;
}

// Lets callers skip OnInitDialog: it runs here if it has not run yet.
int CNotebookItemPropsDlg::exec()
{
    if (!m_bInitialized)
        OnInitDialog();
    return QDialog::exec();
}

bool CNotebookItemPropsDlg::DoDataExchange(bool bSave)
{
    if (!m_pSet)
        return false;
    if (!bSave) {
        m_pDate->SetTime(fielddates::Shown(m_pSet->m_ItemDate));
        QString cost;
        // An invalid or zero cost shows as an empty box.
        if (m_pSet->m_Cost.GetStatus() == COleCurrency::valid && m_pSet->m_Cost.m_cur != 0)
            cost = Money(m_pSet->m_Cost).Shown(Money::ZeroAsEmpty, false);
        m_pCost->setText(cost);
        m_pDescription->SetText(m_pSet->m_Description);
        return true;
    }
    // The typed date and the cost are checked before anything is written, so a refused entry
    // leaves the record unchanged.
    if (!m_pDate->TakeTypedDate())
        return false;
    COleCurrency cost;
    if (!Money::Parse(m_pCost->text(), cost)) {
        AfxMessageBox(QStringLiteral("Enter an amount of money in the Cost box."),
                      MB_OK | MB_ICONEXCLAMATION);
        m_pCost->setFocus();
        return false;
    }
    fielddates::Take(m_pDate->GetTime(), m_pSet->m_ItemDate);
    m_pSet->m_Type = m_pType->currentText();
    m_pSet->m_Cost = cost;
    m_pSet->m_Description = m_pDescription->Text();
    return true;
}

void CNotebookItemPropsDlg::OnOK()
{
    // A refused check keeps the dialog open for correction.
    if (!m_bStarted || !DoDataExchange(true))
        return;
    QDialog::accept();
}

void CNotebookItemPropsDlg::reject()
{
    // m_bStarted is cleared afterwards so the destructor does not cancel a second time.
    if (m_bStarted && m_pSet && m_pSet->IsOpen() && m_pSet->GetEditMode() != dbEditNone)
        RunReported(DaoReport::Own, [this] { m_pSet->CancelUpdate(); });
    m_bStarted = false;
    QDialog::reject();
}

// ------------------------------------------------------ the report's dates

CNotebookItemReportDlg::CNotebookItemReportDlg(QWidget* parent)
    : QDialog(parent), m_StartDate(COleDateTime::GetCurrentTime()), m_EndDate(COleDateTime::GetCurrentTime())
{
    AddHelpKey(this, HelpContext::PurchasesPeriod);
    setWindowIcon(QApplication::windowIcon());
    m_pRadios[0] = new QRadioButton(QStringLiteral("Show All"), this);
    m_pRadios[1] = new QRadioButton(QStringLiteral("This Year"), this);
    m_pRadios[2] = new QRadioButton(QStringLiteral("This Month"), this);
    m_pRadios[3] = new QRadioButton(QStringLiteral("Show Items using the following dates:"), this);
    auto* group = new QButtonGroup(this);
    // Button ids are ShowAll + i so each id is a Range value and can be cast straight into
    // m_range.
    for (int i = 0; i < 4; ++i)
        group->addButton(m_pRadios[i], ShowAll + i);
    connect(group, &QButtonGroup::idClicked, this, [this](int id) { m_range = Range(id); });

    m_pStart = new COptionalDateCtrl(this);
    m_pEnd = new COptionalDateCtrl(this);
    // Both pickers always hold a date here.
    for (COptionalDateCtrl* picker : {m_pStart, m_pEnd}) {
        picker->GetCheckBox()->hide();
        // m_EndDate was set to the current time above, so both pickers open on today.
        picker->SetTime(m_EndDate.toQDateTime());
    }

    auto* dates = new QFormLayout;
    dates->addRow(QStringLiteral("Start Date:"), m_pStart);
    dates->addRow(QStringLiteral("End Date:"), m_pEnd);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
    connect(buttons, &QDialogButtonBox::accepted, this, [this] { OnOK(); });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    for (QRadioButton* radio : m_pRadios)
        layout->addWidget(radio);
    layout->addLayout(dates);
    layout->addWidget(buttons);
    SetRange(ShowAll);
}

CNotebookItemReportDlg::~CNotebookItemReportDlg() = default;

void CNotebookItemReportDlg::SetTitle(const QString& title)
{
    setWindowTitle(title);
}

void CNotebookItemReportDlg::SetRange(Range range)
{
    m_range = range;
    // range - ShowAll gives the radio's index in m_pRadios.
    m_pRadios[range - ShowAll]->setChecked(true);
}

void CNotebookItemReportDlg::OnOK()
{
    // Both pickers must hold valid dates even for ranges that go on to replace them.
    if (!m_pStart->TakeTypedDate() || !m_pEnd->TakeTypedDate())
        return;
    m_StartDate = COleDateTime(m_pStart->GetTime());
    m_EndDate = COleDateTime(m_pEnd->GetTime());
    switch (m_range) {
    case ShowAll:
        // Show All replaces both picked dates with fixed wide bounds.
        m_StartDate = COleDateTime(1899, 12, 31, 0, 0, 0);
        m_EndDate = COleDateTime(2100, 12, 31, 0, 0, 0);
        break;
    case ThisYear:
        // This Year starts on 1 January of the end date's year and keeps the picked end date; This
        // Month does the same from the first day of the end date's month.
        m_StartDate = COleDateTime(m_EndDate.GetYear(), 1, 1, 0, 0, 0);
        break;
    case ThisMonth:
        m_StartDate = COleDateTime(m_EndDate.GetYear(), m_EndDate.GetMonth(), 1, 0, 0, 0);
        break;
    // Between Dates keeps both picked dates as they are.
    case BetweenDates:
        break;
    }
    QDialog::accept();
}
