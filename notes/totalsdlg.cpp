#include "notes/totalsdlg.h"

#include "collection/lists/mdlistview.h"
#include "data/appcontext.h"
#include "data/guarded.h"
#include "data/money.h"
#include "notes/noteselection.h"
#include "platform/ui/dialoghelp.h"
#include "platform/ui/waitcursor.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <numeric>

namespace {

} // namespace

void CTotalsDlg::Compute(CMDListView* pList, NoteTotals& selected, NoteTotals& all)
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
        NoteTotals listed;
        if (!notetotals::SumStatement(*pDatabase, selection.query, listed)) {
            // A statement the database cannot sum: the rows one by one.
            QList<int> every(selection.itemCount);
            std::iota(every.begin(), every.end(), 0);
            listed = notetotals::SumRows(*selection.pRows, every);
        }
        selected = notetotals::SumSelection(selection, &listed);
        all = listed;
    });
}

CTotalsDlg::CTotalsDlg(CAppContext& context, CMDListView* pList, QWidget* parent) : QDialog(parent)
{
    AddHelpKey(this, HelpContext::Totals);
    setWindowTitle(QStringLiteral("Totals"));
    setWindowIcon(QApplication::windowIcon());
    Compute(pList, m_selected, m_all);

    auto* selectedBox = new QGroupBox(QStringLiteral("Totals for Selected Bank Notes"), this);
    auto* selectedForm = new QFormLayout(selectedBox);
    AddRow(selectedForm, "Number of Notes:", 158)->setText(QString::number(m_selected.quantity));
    AddRow(selectedForm, "Total Cost:", 160)->setText(Money(m_selected.cost).Shown(Money::NullAsZero));
    AddRow(selectedForm, "Total Value:", 159)->setText(Money(m_selected.value).Shown(Money::NullAsZero));
    AddRow(selectedForm, "Total Sold For:", 161)->setText(Money(m_selected.sales).Shown(Money::NullAsZero));

    auto* allBox = new QGroupBox(QStringLiteral("Totals for all bank notes in list"), this);
    auto* allForm = new QFormLayout(allBox);
    AddRow(allForm, "Number of Notes:", 162)->setText(QString::number(m_all.quantity));
    AddRow(allForm, "Total Cost:", 164)->setText(Money(m_all.cost).Shown(Money::NullAsZero));
    AddRow(allForm, "Total Value:", 163)->setText(Money(m_all.value).Shown(Money::NullAsZero));
    AddRow(allForm, "Total Sold For:", 165)->setText(Money(m_all.sales).Shown(Money::NullAsZero));

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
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
    CTotalsDlg dialog(context, pList, parent);
    dialog.exec();
}
