#include "notes/totalsdlg.h"

#include "collection/lists/mdlistview.h"
#include "collection/lists/noteselection.h"
#include "collection/lists/notetotalsrun.h"
#include "data/context/appcontext.h"
#include "data/file/collectionfile.h"
#include "data/file/readerconnect.h"
#include "data/session/guarded.h"
#include "data/values/money.h"
#include "platform/dao/daoerrors.h"
#include "platform/dao/daoexception.h"
#include "platform/ui/buttontexts.h"
#include "platform/ui/dialoghelp.h"
#include "platform/ui/prompt.h"
#include "platform/ui/waitcursor.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The totals of the selection and of the whole list; listed: the list's
// sums when they were taken beside the window thread already.
void ComputeHere(CMDListView* pList, const NoteTotals* listedBeside, NoteTotals& selected, NoteTotals& all)
{
    selected = {};
    all = {};
    if (!pList)
        return;
    const NoteSelection selection = NoteSelection::FromList(*pList);
    CDaoDatabase* pDatabase = pList->Context().Database();
    if (!selection.pRows || !pDatabase)
        return;
    CWaitCursor wait;
    RunReported(DaoReport::Own, [&] {
        const NoteTotals listed = listedBeside ? *listedBeside : notetotals::SumList(*pDatabase, selection);
        selected = notetotals::SumSelection(selection, &listed);
        all = listed;
    });
}

// A list whose statement cannot stand for its rows is summed row by row, so
// every key is needed: those still read beside the window are waited for,
// the window's events turning. False when the user cancelled the wait.
bool WaitForRowsSummedOneByOne(CMDListView& list)
{
    if (list.HasAllRows())
        return true;
    const NoteSelection selection = NoteSelection::FromList(list);
    if (!selection.pRows || selection.HasRowStatement())
        return true;
    return list.WaitForAllRows(QStringLiteral("Totals"));
}

} // namespace

void CTotalsDlg::Compute(CMDListView* pList, NoteTotals& selected, NoteTotals& all)
{
    ComputeHere(pList, nullptr, selected, all);
}

bool CTotalsDlg::ComputeBeside(CAppContext& context, CMDListView* pList, QWidget* parent,
                               NoteTotals& selected, NoteTotals& all)
{
    selected = {};
    all = {};
    if (!pList)
        return true;
    // The window turns its events while the keys come and while the sums
    // are taken: the list may go.
    const QPointer<CMDListView> list(pList);
    if (!WaitForRowsSummedOneByOne(*pList) || !list)
        return false;
    CDaoDatabase* pDatabase = context.Database();
    if (!pDatabase || !pDatabase->IsOpen())
        return true;
    // Read after the wait: the rows, and the list's sets, may be others.
    const NoteSelection selection = NoteSelection::FromList(*pList);
    if (!selection.pRows)
        return true;
    // The file as the window opened it.
    const QString connect = ReaderConnect(context.File());
    NoteTotals listed;
    // The selected notes by their keys in memory, summed there in one pass.
    const std::vector<qint64> keys = notetotals::SelectedKeys(selection);
    NoteTotals selectedBeside;
    const totalsrun::Outcome outcome =
        selection.HasRowStatement() ? totalsrun::SumBeside(pDatabase->GetName(), connect, selection.query,
                                                           parent, listed, keys, selectedBeside)
                                    : totalsrun::Outcome::NotBeside;
    if (outcome == totalsrun::Outcome::Cancelled || !list)
        return false;
    // The selection is read again after the events turned; sums of a list
    // that now lists other rows are taken again here.
    const NotesQuery& now = list->GetQuery();
    const bool sameRows = now.ToUnorderedSql() == selection.query.ToUnorderedSql() &&
                          now.GetValues() == selection.query.GetValues();
    const bool summed = outcome == totalsrun::Outcome::Summed && sameRows;
    if (summed && !keys.empty() && notetotals::SelectedKeys(NoteSelection::FromList(*list)) == keys) {
        selected = selectedBeside;
        all = listed;
        return true;
    }
    ComputeHere(list, summed ? &listed : nullptr, selected, all);
    return true;
}

CTotalsDlg::CTotalsDlg(CAppContext& context, CMDListView* pList, QWidget* parent) : CTotalsDlg({}, {}, parent)
{
    Q_UNUSED(context);
    Compute(pList, m_selected, m_all);
    FillTexts();
}

CTotalsDlg::CTotalsDlg(const NoteTotals& selected, const NoteTotals& all, QWidget* parent)
    : QDialog(parent), m_selected(selected), m_all(all)
{
    AddHelpKey(this, HelpContext::Totals);
    setWindowTitle(QStringLiteral("Totals"));
    setWindowIcon(QApplication::windowIcon());

    auto* selectedBox = new QGroupBox(QStringLiteral("Totals for Selected Bank Notes"), this);
    auto* selectedForm = new QFormLayout(selectedBox);
    AddRow(selectedForm, "Number of Notes:", 158);
    AddRow(selectedForm, "Total Cost:", 160);
    AddRow(selectedForm, "Total Value:", 159);
    AddRow(selectedForm, "Total Sold For:", 161);

    auto* allBox = new QGroupBox(QStringLiteral("Totals for all bank notes in list"), this);
    auto* allForm = new QFormLayout(allBox);
    AddRow(allForm, "Number of Notes:", 162);
    AddRow(allForm, "Total Cost:", 164);
    AddRow(allForm, "Total Value:", 163);
    AddRow(allForm, "Total Sold For:", 165);
    FillTexts();

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    UsePlainStandardButtonTexts(*buttons);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(selectedBox);
    layout->addWidget(allBox);
    layout->addWidget(buttons);
}

CTotalsDlg::~CTotalsDlg() = default;

QLabel* CTotalsDlg::AddRow(QFormLayout* form, const char* caption, int controlId)
{
    auto* label = new QLabel(this);
    label->setMinimumWidth(label->fontMetrics().averageCharWidth() * 18);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    form->addRow(QString::fromLatin1(caption), label);
    m_texts.append({controlId, label});
    return label;
}

void CTotalsDlg::FillTexts()
{
    const auto set = [this](int controlId, const QString& text) {
        for (const auto& [id, label] : m_texts) {
            if (id == controlId)
                label->setText(text);
        }
    };
    // A sum that overflowed is left blank.
    set(158, QString::number(m_selected.quantity));
    set(160, Money(m_selected.cost).Shown(Money::NullAsZero));
    set(159, Money(m_selected.value).Shown(Money::NullAsZero));
    set(161, Money(m_selected.sales).Shown(Money::NullAsZero));
    set(162, QString::number(m_all.quantity));
    set(164, Money(m_all.cost).Shown(Money::NullAsZero));
    set(163, Money(m_all.value).Shown(Money::NullAsZero));
    set(165, Money(m_all.sales).Shown(Money::NullAsZero));
}

QString CTotalsDlg::GetText(int controlId) const
{
    for (const auto& [id, label] : m_texts) {
        if (id == controlId)
            return label->text();
    }
    return {};
}

void ShowTotals(CAppContext& context, CMDListView* pList, QWidget* parent)
{
    NoteTotals selected;
    NoteTotals all;
    if (!CTotalsDlg::ComputeBeside(context, pList, parent, selected, all))
        return;
    // Once, whichever sums it was: those sums stay blank in the dialog, the
    // count and the sums that fit are shown.
    if (selected.Overflowed() || all.Overflowed())
        AfxMessageBox(dao::ErrorDescription(dao::kNumericFieldOverflow), MB_OK | MB_ICONEXCLAMATION);
    CTotalsDlg dialog(selected, all, parent);
    dialog.exec();
}
