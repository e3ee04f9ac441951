/*
 * Builds the bulk Properties dialog and turns what the user fills in into a list of column
 * assignments. The constructor lays out the widgets. OnInitDialog then fills the reference combos
 * from the context's reference lists, clears them and wires every edit to enable OK. OnOK checks
 * both dates first, looks up or adds each typed reference name, and collects the non-empty texts,
 * ticked lists and set dates into m_assignments. It then closes through the base accept, and
 * GetAssignments is read after the dialog closes.
 */
#include "notes/propertiesdlg.h"

#include "data/context/appcontext.h"
#include "data/session/referencetables.h"
#include "display/services_qtcombo.h"
#include "notes/limitedtextedit.h"
#include "platform/ui/buttontexts.h"
#include "platform/ui/dialoghelp.h"
#include "platform/ui/optionaldatectrl.h"
#include "platform/ui/typedcombo.h"
#include "platform/values/oledatetime.h"
#include "res/stringids.h"
#include "res/strings.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int kHeaderStringId = str::kSelectedNotesHeader;

} // namespace

CPropertiesDlg::CPropertiesDlg(CAppContext& context, int selectedCount, QWidget* parent)
    : QDialog(parent), m_context(context), m_nSelected(selectedCount)
{
    AddHelpKey(this, HelpContext::BulkProperties);
    Build();
    // OnInitDialog needs the widgets Build creates, so the order of these two calls matters.
    OnInitDialog();
}

CPropertiesDlg::~CPropertiesDlg() = default;

// Each reference combo is a typed combo wide enough for at least 18 characters.
QComboBox* CPropertiesDlg::MakeCombo()
{
    auto* combo = new QComboBox(this);
    MakeTypedCombo(*combo);
    combo->setMinimumContentsLength(18);
    return combo;
}

void CPropertiesDlg::Build()
{
    setWindowTitle(QStringLiteral("Properties"));
    setWindowIcon(QApplication::windowIcon());

    m_pHeader = new QLabel(this);
    m_pHeader->setWordWrap(true);

    m_pDateBought = new COptionalDateCtrl(this);
    m_pDealer = MakeCombo();
    m_pDateSold = new COptionalDateCtrl(this);
    m_pCustomer = MakeCombo();
    m_pGrading = MakeCombo();
    m_pLocation = MakeCombo();
    for (QComboBox*& combo : m_pSets)
        combo = MakeCombo();
    m_pWant = new QCheckBox(QStringLiteral("Add to &Want List"), this);
    // The Want box is built and wired like the others but starts hidden.
    m_pWant->setVisible(false);
    m_pSell = new QCheckBox(QStringLiteral("Add to &Sell List"), this);
    m_pField1 = new QLineEdit(this);
    m_pField2 = new QLineEdit(this);
    m_pComments = new CLimitedTextEdit(this);
    // Four text lines plus a 12-pixel margin.
    m_pComments->setFixedHeight(m_pComments->fontMetrics().lineSpacing() * 4 + 12);

    auto* grid = new QGridLayout;
    const auto label = [this](const char* text, QWidget* buddy) {
        auto* l = new QLabel(QString::fromUtf8(text), this);
        l->setBuddy(buddy);
        return l;
    };
    grid->addWidget(label("Date &Bought:", m_pDateBought), 0, 0);
    grid->addWidget(m_pDateBought, 0, 1);
    grid->addWidget(label("Bought Fr&om:", m_pDealer), 0, 2);
    grid->addWidget(m_pDealer, 0, 3);
    grid->addWidget(label("Date Sol&d:", m_pDateSold), 1, 0);
    grid->addWidget(m_pDateSold, 1, 1);
    grid->addWidget(label("Sold &To:", m_pCustomer), 1, 2);
    grid->addWidget(m_pCustomer, 1, 3);
    grid->addWidget(label("&Graded by:", m_pGrading), 2, 0);
    grid->addWidget(m_pGrading, 2, 1);
    grid->addWidget(label("Current &Location:", m_pLocation), 2, 2);
    grid->addWidget(m_pLocation, 2, 3);
    grid->addWidget(label("Field &1:", m_pField1), 3, 0);
    grid->addWidget(m_pField1, 3, 1);
    grid->addWidget(label("Field &2:", m_pField2), 3, 2);
    grid->addWidget(m_pField2, 3, 3);
    grid->addWidget(label("Comm&ents:", m_pComments), 4, 0, Qt::AlignTop);
    grid->addWidget(m_pComments, 4, 1, 1, 3);
    auto* checks = new QHBoxLayout;
    checks->addWidget(m_pWant);
    checks->addWidget(m_pSell);
    checks->addStretch(1);
    grid->addLayout(checks, 5, 1, 1, 3);

    auto* setsBox = new QGroupBox(QStringLiteral("These notes belong to the following sets:"), this);
    auto* setsRow = new QHBoxLayout(setsBox);
    // The group names three fields: each gets a name of its own.
    for (QComboBox* combo : m_pSets) {
        // The row's count before the combo is added gives 1, 2 and 3 for the three combos.
        combo->setAccessibleName(QStringLiteral("Set %1").arg(setsRow->count() + 1));
        setsRow->addWidget(combo);
    }

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    UsePlainStandardButtonTexts(*buttons);
    m_pOk = buttons->button(QDialogButtonBox::Ok);
    // The OK text is set after the plain standard texts are applied, so it stays "OK".
    m_pOk->setText(QStringLiteral("OK"));
    // Accepting goes through OnOK, which may keep the dialog open when a date cannot be read.
    connect(buttons, &QDialogButtonBox::accepted, this, [this] { OnOK(); });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_pHeader);
    layout->addLayout(grid);
    layout->addWidget(setsBox);
    layout->addWidget(buttons);
}

bool CPropertiesDlg::OnInitDialog()
{
    QString header;
    // The header string's placeholder gets the number of selected notes.
    AfxFormatString1(header, kHeaderStringId, QString::number(m_nSelected));
    m_pHeader->setText(header);

    m_pDateBought->SetTime(QDateTime());
    m_pDateSold->SetTime(QDateTime());

    CReferenceLists& lists = m_context.ReferenceLists();
    const auto fill = [](QComboBox* combo, auto filler) {
        QComboBoxList list(*combo, true);
        filler(list);
        // Clearing the index and edit text leaves every combo blank after filling, so an untouched
        // combo assigns nothing in OnOK.
        combo->setCurrentIndex(-1);
        combo->setEditText(QString());
    };
    fill(m_pDealer, [&](IComboList& l) { lists.Fill(ReferenceTable::Dealers, l); });
    for (QComboBox* combo : m_pSets)
        fill(combo, [&](IComboList& l) { lists.Fill(ReferenceTable::Sets, l); });
    fill(m_pLocation, [&](IComboList& l) { lists.Fill(ReferenceTable::Locations, l); });
    fill(m_pCustomer, [&](IComboList& l) { lists.Fill(ReferenceTable::Customers, l); });
    fill(m_pGrading, [&](IComboList& l) { lists.Fill(ReferenceTable::GradingServices, l); });

    // Any change that can lead to an assignment enables OK.
    for (QComboBox* combo :
         {m_pDealer, m_pCustomer, m_pGrading, m_pLocation, m_pSets[0], m_pSets[1], m_pSets[2]})
        connect(combo, &QComboBox::editTextChanged, this, [this] { EnableOk(); });
    for (QLineEdit* edit : {m_pField1, m_pField2})
        connect(edit, &QLineEdit::textChanged, this, [this] { EnableOk(); });
    connect(m_pComments, &QPlainTextEdit::textChanged, this, [this] { EnableOk(); });
    for (QCheckBox* check : {m_pWant, m_pSell})
        connect(check, &QCheckBox::clicked, this, [this] { EnableOk(); });
    for (COptionalDateCtrl* picker : {m_pDateBought, m_pDateSold})
        connect(picker, &COptionalDateCtrl::timeChanged, this, [this] { EnableOk(); });

    // The signals are connected only after the combos are filled and cleared, so filling does not
    // enable OK; the button starts disabled and EnableOk only turns it on.
    m_pOk->setEnabled(false);
    return true;
}

void CPropertiesDlg::EnableOk()
{
    m_pOk->setEnabled(true);
}

void CPropertiesDlg::OnOK()
{
    // A date that cannot be read keeps the dialog open before any name is
    // added to its list.
    if (!m_pDateBought->TakeTypedDate() || !m_pDateSold->TakeTypedDate())
        return;
    // Cleared only after the dates pass, so a refused OK leaves earlier assignments as they were.
    m_assignments.clear();
    CReferenceLists& lists = m_context.ReferenceLists();

    // A reference sets its id and, where a note keeps one, the name beside it;
    // the columns are the reference list's.
    const auto reference = [&](QComboBox* combo, ReferenceTable table, int slot) {
        const ReferenceDescription& owner = Describe(table);
        const QString typed = combo->currentText();
        QComboBoxList list(*combo, true);
        // FindOrAdd may add the typed name as a new record of the list; a result of -1 assigns
        // nothing for this combo.
        const qint32 id = lists.FindOrAdd(table, typed, list);
        if (id == -1)
            return;
        // The slot picks the note column: the three set combos use slots 0 to 2, and every other
        // reference uses slot 0.
        m_assignments.append({owner.noteColumns.at(slot), COleVariant(id)});
        if (!owner.noteNameColumn)
            return;
        // The name written beside the id is the list's own spelling when an entry matches exactly,
        // else the text as typed.
        const int index = list.FindStringExact(-1, typed);
        const QString name = index >= 0 ? list.GetText(index) : typed;
        m_assignments.append({QLatin1String(owner.noteNameColumn), COleVariant(name)});
    };
    reference(m_pDealer, ReferenceTable::Dealers, 0);
    reference(m_pCustomer, ReferenceTable::Customers, 0);
    for (int slot = 0; slot < 3; ++slot)
        reference(m_pSets[slot], ReferenceTable::Sets, slot);
    reference(m_pLocation, ReferenceTable::Locations, 0);
    reference(m_pGrading, ReferenceTable::GradingServices, 0);

    // Empty texts are left out, so a blank box leaves the notes' values as they are.
    const auto text = [&](const QString& value, const char* column) {
        if (!value.isEmpty())
            m_assignments.append({QLatin1String(column), COleVariant(value)});
    };
    text(m_pComments->Text(), "Comments");
    text(m_pField1->text(), "UDF1");
    text(m_pField2->text(), "UDF2");

    // A list can be joined here, never left.
    if (m_pWant->isChecked())
        m_assignments.append({QStringLiteral("Want"), COleVariant(true)});
    if (m_pSell->isChecked())
        m_assignments.append({QStringLiteral("Sell"), COleVariant(true)});

    const auto date = [&](COptionalDateCtrl* picker, const char* column) {
        const QDateTime value = picker->GetTime();
        // Only a set date is assigned, and only its date part, with no time of day.
        if (value.isValid())
            m_assignments.append({QLatin1String(column), COleVariant(COleDateTime(value.date()))});
    };
    date(m_pDateBought, "Date Purchased");
    date(m_pDateSold, "Date Sold");

    // The base accept is called because this class's accept override calls OnOK and would run it
    // again.
    QDialog::accept();
}
