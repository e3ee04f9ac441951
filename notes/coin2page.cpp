/*
 * Builds and runs the sheet's "Additional Info" page, which moves purchase, sale, grading, set,
 * comment and list-flag values between the sheet's CCollectionItemsSet record and its controls.
 * The controls are built lazily by EnsureControls when the page is shown or a member needs them;
 * only the first page in the process builds at once, and the size it measures is kept in
 * g_builtMinimumSize for unbuilt pages. The plain text boxes are generated from the NoteColumnDef
 * rows by MakeBoxes and gathered in m_boxes, which DoDataExchange walks in both directions. The
 * reference combos are filled from CReferenceLists and SelectRecordEntries shows the record's ids
 * in them; on OK, TakeComboIds turns their names back into ids, adding new names as entries.
 * SetItemSet and ApplyFolderDefaults may come in either order, since folder defaults wait until a
 * record is given.
 */
#include "notes/coin2page.h"

#include "collection/model/referencenodes.h"
#include "data/context/appcontext.h"
#include "data/file/collectionfile.h"
#include "data/records/collectionitemsset.h"
#include "data/session/folders.h"
#include "data/values/fielddates.h"
#include "data/values/money.h"
#include "display/services_qtcombo.h"
#include "notes/charterlookup.h"
#include "notes/limitedtextedit.h"
#include "notes/notebookitemdlgs.h"
#include "platform/archive/archiveexception.h"
#include "platform/ui/optionaldatectrl.h"
#include "platform/ui/prompt.h"
#include "platform/ui/typedcombo.h"
#include "res/strings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSize>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// The minimum size of the built page in its sheet. Until its controls exist
// a page asks for this size, so the sheet is laid out as with the page built.
QSize g_builtMinimumSize;

// An editable typed combo whose edit accepts at most limit characters; MakeTypedCombo must leave
// it editable, since lineEdit() is dereferenced right after. Its width follows a 14-character
// minimum plus icon room rather than its longest entry.
QComboBox* NamesCombo(QWidget* parent, int limit)
{
    auto* combo = new QComboBox(parent);
    MakeTypedCombo(*combo);
    combo->lineEdit()->setMaxLength(limit);
    combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    combo->setMinimumContentsLength(14);
    return combo;
}

// A box's label: the row's own, or its column's title.
QString BoxLabel(const NoteColumnDef& row)
{
    // A row's sheetLabel is used as it stands; otherwise the title string gets a colon, so a title
    // "Bank" gives "Bank:".
    return row.shown.sheetLabel ? QString::fromUtf8(row.shown.sheetLabel)
                                : LoadString(row.titleId) + QLatin1Char(':');
}

// A limit of 0 or less keeps QLineEdit's default maximum length; the selling price box passes 0.
QLineEdit* LimitedEdit(QWidget* parent, int limit)
{
    auto* edit = new QLineEdit(parent);
    if (limit > 0)
        edit->setMaxLength(limit);
    return edit;
}

// An id that names an entry: not 0 and not the value a null column reads as.
bool IsEntryId(qint32 id)
{
    // Negative ids such as -1 fail the first test, and the pseudo-null value is excluded
    // separately.
    return id > 0 && id != AFX_RFX_LONG_PSEUDO_NULL;
}

// Shows the entry whose id is the record's; an id no entry has, with the
// record's own text set, shows that text so that OK keeps it.
void SelectEntry(QComboBox& combo, qint32 id, const QString& text)
{
    // A found id selects its entry and leaves the edit text as that entry shows it; the record's
    // text is used only when no entry matches.
    if (IsEntryId(id)) {
        const int index = combo.findData(id);
        if (index != -1) {
            combo.setCurrentIndex(index);
            return;
        }
    }
    // Clearing the index first means the text set next is not tied to any entry; the set combos
    // pass an empty text, so an unknown set id shows an empty box.
    combo.setCurrentIndex(-1);
    combo.setEditText(text);
}

// The OK step of one reference combo: the named entry's id (a new name adds
// an entry), 0 and an empty text for an empty name.
void TakeEntry(QComboBox& combo, CReferenceLists& lists, ReferenceTable table, qint32& id, QString* pText)
{
    const QString text = combo.currentText();
    QComboBoxList list(combo, true);
    // FindOrAdd may add the typed name as a new entry; -1 is the empty-name case, which clears the
    // id to 0 and the stored name.
    const qint32 found = lists.FindOrAdd(table, text, list);
    if (found == -1) {
        id = 0;
        if (pText)
            pText->clear();
    } else {
        id = found;
        if (pText)
            *pText = text;
    }
}

} // namespace

CCoin2Page::CCoin2Page(ICoinSheetHost& host, QWidget* parent, std::span<const NoteColumnDef> rows)
    : COVPropertyPage(QStringLiteral("Additional Info"), parent), m_host(host), m_rows(rows)
{
    // m_profit starts null, so DoDataExchange writes no profit until ShowProfit has computed one.
    m_profit.SetStatus(COleCurrency::null);
    // Most sheets are closed without this page being opened: its many
    // controls are built when it is first shown or used. The first page
    // builds them at once to learn the size it needs.
    if (!g_builtMinimumSize.isValid())
        EnsureControls();
}

CCoin2Page::~CCoin2Page() = default;

// Covers the page being shown without OnInitDialog having built it.
void CCoin2Page::setVisible(bool visible)
{
    // Built while still hidden, the controls are shown with the page.
    if (visible)
        EnsureControls();
    COVPropertyPage::setVisible(visible);
}

void CCoin2Page::EnsureControls()
{
    if (m_bControlsBuilt)
        return;
    // The flag is set before building because BuildControls calls BuiltBox, which calls
    // EnsureControls again; set afterwards, that call would recurse into a second build.
    m_bControlsBuilt = true;
    BuildControls();
}

QSize CCoin2Page::minimumSizeHint() const
{
    // An unbuilt page reports a built page's size once one has been measured; before that it falls
    // through to the base class's hint.
    if (!m_bControlsBuilt && g_builtMinimumSize.isValid())
        return g_builtMinimumSize;
    const QSize size = COVPropertyPage::minimumSizeHint();
    // Measured where the sheet lays the page out.
    if (m_bControlsBuilt && parentWidget())
        g_builtMinimumSize = size;
    return size;
}

// The rows give the text boxes; the page's own controls are those that are
// not one stored text: the dates, the amounts, the reference lists' combo
// boxes, the comments with their line ends, the check boxes.
void CCoin2Page::BuildControls()
{
    auto* purchase = new QGroupBox(QStringLiteral("Purchase and Sale"), this);
    auto* purchaseForm = new QFormLayout(purchase);
    m_pDateBought = new COptionalDateCtrl(purchase);
    m_pDealer = NamesCombo(purchase, 49);
    m_pDateSold = new COptionalDateCtrl(purchase);
    m_pSoldTo = NamesCombo(purchase, 49);
    m_pSellingPrice = LimitedEdit(purchase, 0);
    m_pProfit = new QLabel(purchase);
    m_pProfitPercent = new QLabel(purchase);
    auto* profitRow = new QHBoxLayout;
    profitRow->addWidget(m_pProfit, 1);
    profitRow->addWidget(new QLabel(QStringLiteral("Profit %"), purchase));
    profitRow->addWidget(m_pProfitPercent, 1);
    purchaseForm->addRow(QStringLiteral("Date Bought:"), m_pDateBought);
    purchaseForm->addRow(QStringLiteral("Boug&ht From:"), m_pDealer);
    purchaseForm->addRow(QStringLiteral("Date Sold:"), m_pDateSold);
    purchaseForm->addRow(QStringLiteral("Sold T&o:"), m_pSoldTo);
    purchaseForm->addRow(QStringLiteral("Selling &Price:"), m_pSellingPrice);
    purchaseForm->addRow(QStringLiteral("Profit:"), profitRow);

    auto* details = new QGroupBox(QStringLiteral("Details"), this);
    auto* detailsForm = new QFormLayout(details);
    m_pGradedBy = NamesCombo(details, 31);
    m_pStatus = NamesCombo(details, 255);
    m_pLocation = NamesCombo(details, 63);
    detailsForm->addRow(QStringLiteral("Gra&ded by:"), m_pGradedBy);
    detailsForm->addRow(QStringLiteral("&Status:"), m_pStatus);
    detailsForm->addRow(QStringLiteral("Lo&cation:"), m_pLocation);
    // The Details group's generated boxes follow its three fixed combos.
    for (const auto& [row, edit] : MakeBoxes(SheetGroup::Details, details))
        detailsForm->addRow(BoxLabel(*row), edit);

    auto* serials = new QGroupBox(QStringLiteral("Serial Number Info"), this);
    auto* serialsLayout = new QVBoxLayout(serials);
    for (const auto& [row, edit] : MakeBoxes(SheetGroup::Serials, serials))
        serialsLayout->addWidget(edit);
    auto* signatures = new QGroupBox(QStringLiteral("Signature Info"), this);
    auto* signaturesLayout = new QVBoxLayout(signatures);
    for (const auto& [row, edit] : MakeBoxes(SheetGroup::Signatures, signatures))
        signaturesLayout->addWidget(edit);

    auto* sets = new QGroupBox(QStringLiteral("This note belongs to the following sets:"), this);
    auto* setsLayout = new QHBoxLayout(sets);
    // Each set combo's accessible name counts the combos already in the layout, giving "Set 1" to
    // "Set 3".
    for (QComboBox*& combo : m_pSets) {
        combo = NamesCombo(sets, 63);
        combo->setAccessibleName(QStringLiteral("Set %1").arg(setsLayout->count() + 1));
        setsLayout->addWidget(combo);
    }

    // Must run before m_pLookup is used below, because it creates the look-up button and its
    // result label.
    QGroupBox* national = BuildNationalGroup();

    auto* comments = new QGroupBox(QStringLiteral("Co&mments:"), this);
    auto* commentsLayout = new QVBoxLayout(comments);
    m_pComments = new CLimitedTextEdit(comments);
    // Three text lines plus 12 pixels of frame.
    m_pComments->setFixedHeight(m_pComments->fontMetrics().lineSpacing() * 3 + 12);
    commentsLayout->addWidget(m_pComments);
    // The Want box is built and hidden, yet it is still loaded and saved with the record like the
    // Sell box.
    m_pWant = new QCheckBox(QStringLiteral("Add to &Want List"), this);
    m_pWant->hide();
    m_pSell = new QCheckBox(QStringLiteral("Add to S&ell List"), this);

    auto* grid = new QGridLayout(this);
    grid->addWidget(purchase, 0, 0);
    grid->addWidget(details, 0, 1);
    grid->addWidget(serials, 1, 0);
    grid->addWidget(signatures, 1, 1);
    grid->addWidget(sets, 2, 0, 1, 2);
    grid->addWidget(national, 3, 0, 1, 2);
    grid->addWidget(comments, 4, 0, 1, 2);
    grid->addWidget(m_pSell, 5, 0);
    grid->addWidget(m_pWant, 5, 1);
    // Rows 0 to 5 are fixed; the optional More Fields group takes row 6, and the stretch row after
    // the last one gets any spare height.
    int stretchRow = 6;
    if (QGroupBox* more = BuildMoreFields())
        grid->addWidget(more, stretchRow++, 0, 1, 2);
    grid->setRowStretch(stretchRow, 1);

    // The look-up stays disabled until the charter box holds text; with no charter row it stays
    // disabled for good.
    m_pLookup->setEnabled(false);
    if (QLineEdit* charter = BuiltBox(NoteColumn::CharterNumber)) {
        connect(charter, &QLineEdit::textChanged, this,
                [this](const QString& text) { m_pLookup->setEnabled(!text.isEmpty()); });
    }
    connect(m_pLookup, &QPushButton::clicked, this, [this] { OnLookupInfo(); });
    connect(m_pSellingPrice, &QLineEdit::editingFinished, this, [this] { ShowProfit(); });
    // clicked is emitted only by the user, not by setChecked during a load, so only user clicks
    // write the flag straight into the record.
    connect(m_pWant, &QCheckBox::clicked, this, [this](bool checked) {
        if (m_pSet)
            m_pSet->m_Want = checked;
    });
    connect(m_pSell, &QCheckBox::clicked, this, [this](bool checked) {
        if (m_pSet)
            m_pSet->m_Sell = checked;
    });
}

// A linear search of m_boxes; null when no edited row has that column. It builds the controls
// first, so it may be called before the page is shown.
QLineEdit* CCoin2Page::BuiltBox(NoteColumn code)
{
    EnsureControls();
    for (const auto& [row, edit] : m_boxes) {
        if (row->code == code)
            return edit;
    }
    return nullptr;
}

std::vector<std::pair<const NoteColumnDef*, QLineEdit*>> CCoin2Page::MakeBoxes(SheetGroup group,
                                                                               QWidget* parent)
{
    // Only rows that carry an edited accessor and belong to this group get a box.
    std::vector<const NoteColumnDef*> rows;
    for (const NoteColumnDef& row : m_rows) {
        if (row.shown.edited && row.shown.group == group)
            rows.push_back(&row);
    }
    // stable_sort keeps the rows' own order among boxes with the same sheetPlace.
    std::stable_sort(rows.begin(), rows.end(), [](const NoteColumnDef* a, const NoteColumnDef* b) {
        return a->shown.sheetPlace < b->shown.sheetPlace;
    });
    std::vector<std::pair<const NoteColumnDef*, QLineEdit*>> boxes;
    for (const NoteColumnDef* row : rows) {
        QLineEdit* edit = LimitedEdit(parent, row->shown.length);
        // A box its group does not label has a name of its own; a box of
        // "More Fields" is named by its column's title.
        if (row->shown.sheetName)
            edit->setAccessibleName(QString::fromUtf8(row->shown.sheetName));
        else if (group == SheetGroup::More)
            edit->setAccessibleName(LoadString(row->titleId));
        boxes.emplace_back(row, edit);
    }
    // m_boxes grows in build order: Details, Serials, Signatures, National, then More.
    m_boxes.insert(m_boxes.end(), boxes.begin(), boxes.end());
    return boxes;
}

QGroupBox* CCoin2Page::BuildNationalGroup()
{
    auto* national = new QGroupBox(QStringLiteral("National Bank Note"), this);
    auto* layout = new QGridLayout(national);
    const auto boxes = MakeBoxes(SheetGroup::National, national);
    m_pLookup = new QPushButton(QIcon::fromTheme(QStringLiteral("edit-find")), QStringLiteral("Look&up Info"),
                                national);
    m_pLookupResult = new QLabel(national);
    auto label = [national](const NoteColumnDef& row, QWidget* buddy) {
        auto* l = new QLabel(BoxLabel(row), national);
        l->setBuddy(buddy);
        return l;
    };
    // The first box is the charter number's: the look-up that fills the
    // others reads it and stands beside it (and after it for Tab); the
    // others go two to a line, one alone taking the line.
    int line = 0;
    int column = 0;
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        const auto& [row, edit] = boxes[i];
        if (i == 0) {
            layout->addWidget(label(*row, edit), 0, 0);
            layout->addWidget(edit, 0, 1);
            layout->addWidget(m_pLookup, 0, 2);
            layout->addWidget(m_pLookupResult, 0, 3);
            QWidget::setTabOrder(edit, m_pLookup);
            line = 1;
            continue;
        }
        // A box is alone only when it would open a line and is the last one; a last box in column
        // 2 just closes its line.
        const bool alone = column == 0 && i + 1 == boxes.size();
        layout->addWidget(label(*row, edit), line, column);
        layout->addWidget(edit, line, column + 1, 1, alone ? 3 : 1);
        column = column == 0 && !alone ? 2 : 0;
        if (column == 0)
            ++line;
    }
    return national;
}

QGroupBox* CCoin2Page::BuildMoreFields()
{
    QGroupBox* group = new QGroupBox(QStringLiteral("More Fields"), this);
    auto* form = new QFormLayout(group);
    for (const auto& [row, edit] : MakeBoxes(SheetGroup::More, group))
        form->addRow(BoxLabel(*row), edit);
    // With no More rows the empty group is deleted along with its layout, and BuildControls adds
    // no row for it.
    if (form->rowCount() == 0) {
        delete group;
        return nullptr;
    }
    return group;
}

void CCoin2Page::SetItemSet(CCollectionItemsSet* pSet)
{
    // Records whether the page had no record before this call; an add's later records keep what
    // the boxes show.
    const bool first = m_pSet == nullptr;
    m_pSet = pSet;
    if (!pSet)
        return;
    // Folder defaults given before any record was set are applied now.
    if (m_bDefaultsPending)
        ApplyFolderDefaults(m_pNode);
    // A shown page keeps its boxes for the next note of an add; an edited
    // note shows its own values.
    if (IsCreated() && (m_host.IsEditMode() || first)) {
        // Only a created page refreshes its controls; an unbuilt one reads the record when it is
        // initialised.
        DoDataExchange(false);
        SelectRecordEntries();
        ShowProfit();
    }
}

void CCoin2Page::ApplyFolderDefaults(const CCoinCollObject* pNode)
{
    m_pNode = pNode;
    // Defaults stay pending only while no record is set; a later SetItemSet applies them.
    m_bDefaultsPending = m_pSet == nullptr && pNode != nullptr;
    if (!m_pSet || !pNode)
        return;
    // The "All ..." folder of a list (id -1) names no entry.
    const qint32 id = pNode->GetID();
    if (!IsEntryId(id))
        return;
    // Only a dealer folder also copies its label as the name; the other kinds set only an id. Any
    // other node kind returns without touching the combos.
    if (dynamic_cast<const CDealer*>(pNode)) {
        m_pSet->m_DealerId = id;
        m_pSet->m_Dealer = pNode->GetLabel();
    } else if (dynamic_cast<const CCustomer*>(pNode)) {
        m_pSet->m_CustomerId = id;
    } else if (dynamic_cast<const CLocation*>(pNode)) {
        m_pSet->m_LocationId = id;
    } else if (dynamic_cast<const CSet*>(pNode)) {
        m_pSet->m_SetId = id;
    } else if (dynamic_cast<const CGradingService*>(pNode)) {
        m_pSet->m_GradingServiceId = id;
    } else {
        return;
    }
    if (IsCreated())
        SelectRecordEntries();
}

// The combos are filled before SelectRecordEntries because SelectEntry looks entries up by their
// data.
bool CCoin2Page::OnInitDialog()
{
    EnsureControls();
    LoadHistory();
    FillCombos();
    if (m_pSet) {
        DoDataExchange(false);
        SelectRecordEntries();
    }
    ShowProfit();
    return true;
}

bool CCoin2Page::OnSetActive()
{
    ShowProfit();
    return true;
}

bool CCoin2Page::OnKillActive()
{
    // A bad date or selling price keeps the user on the page; with no record the page may always
    // be left.
    return !m_pSet || DoDataExchange(true);
}

void CCoin2Page::OnOK()
{
    if (!IsCreated() || !m_pSet)
        return;
    // Writes the texts first, then TakeComboIds resolves the combos to ids and replaces the names
    // with the combo texts.
    DoDataExchange(true);
    TakeComboIds();
}

bool CCoin2Page::DoDataExchange(bool bSave)
{
    EnsureControls();
    if (!m_pSet)
        return false;
    CCollectionItemsSet& set = *m_pSet;
    if (!bSave) {
        m_pDateBought->SetTime(fielddates::Shown(set.m_Date_Purchased));
        m_pDateSold->SetTime(fielddates::Shown(set.m_Date_Sold));
        QString price;
        // An invalid or zero sold-for amount shows an empty box.
        if (set.m_Sold_For.GetStatus() == COleCurrency::valid && set.m_Sold_For.m_cur != 0)
            price = Money(set.m_Sold_For).Shown(Money::ZeroAsEmpty, false);
        m_pSellingPrice->setText(price);
        m_pDealer->setEditText(set.m_Dealer);
        m_pSoldTo->setEditText(set.m_Sold_To);
        m_pGradedBy->setEditText(set.m_Grading_Service);
        m_pLocation->setEditText(set.m_Location);
        m_pStatus->setEditText(set.m_Status);
        m_pComments->SetText(set.m_Comments);
        m_pWant->setChecked(set.m_Want);
        m_pSell->setChecked(set.m_Sell);
        // Each generated box reads its field through its row's accessor.
        for (const auto& [row, edit] : m_boxes)
            edit->setText(row->shown.edited(set));
        const QLineEdit* charter = BuiltBox(NoteColumn::CharterNumber);
        m_pLookup->setEnabled(charter && !charter->text().isEmpty());
        return true;
    }
    // Every check runs before any field is written, so a failed date or amount leaves the record
    // untouched.
    if (!m_pDateBought->TakeTypedDate() || !m_pDateSold->TakeTypedDate())
        return false;
    COleCurrency soldFor;
    if (!Money::Parse(m_pSellingPrice->text(), soldFor)) {
        AfxMessageBox(QStringLiteral("Enter an amount of money in the Selling Price box."),
                      MB_OK | MB_ICONEXCLAMATION);
        m_pSellingPrice->setFocus();
        return false;
    }
    fielddates::Take(m_pDateBought->GetTime(), set.m_Date_Purchased);
    fielddates::Take(m_pDateSold->GetTime(), set.m_Date_Sold);
    set.m_Sold_For = soldFor;
    // Profit is stored only when ShowProfit computed and showed one; otherwise the record keeps
    // its earlier profit.
    if (!m_pProfit->text().isEmpty() && m_profit.GetStatus() == COleCurrency::valid)
        set.m_Profit = m_profit;
    set.m_Dealer = m_pDealer->currentText();
    set.m_Sold_To = m_pSoldTo->currentText();
    set.m_Grading_Service = m_pGradedBy->currentText();
    set.m_Location = m_pLocation->currentText();
    set.m_Status = m_pStatus->currentText();
    // The box shows line ends as '\n'; comments left as they were keep
    // the line ends they were stored with.
    const QString comments = m_pComments->Text();
    // Stored "a\r\nb" with the box still showing "a\nb" compares equal, so the record keeps its
    // "\r\n".
    if (comments != QString(set.m_Comments).replace(QStringLiteral("\r\n"), QStringLiteral("\n")))
        set.m_Comments = comments;
    set.m_Want = m_pWant->isChecked();
    set.m_Sell = m_pSell->isChecked();
    for (const auto& [row, edit] : m_boxes)
        row->shown.edited(set) = edit->text();
    return true;
}

QString CCoin2Page::GetHistoryPath()
{
    // The history file lives in the program folder.
    return QDir(GetProgramFolder()).filePath(QStringLiteral("HISTORY.TND"));
}

bool CCoin2Page::LoadHistory(const QString& path)
{
    // The lists are reset first, so a missing file or a failed read leaves them empty. A missing
    // file counts as success.
    m_history = HistoryLists();
    if (!QFileInfo(path).isFile())
        return true;
    try {
        m_history = ReadHistoryFile(path);
    } catch (const CArchiveException& e) {
        // The reader takes all or nothing; the page works without the names.
        e.ReportError();
        return false;
    }
    return true;
}

void CCoin2Page::FillCombos()
{
    EnsureControls();
    CReferenceLists& lists = m_host.Context().ReferenceLists();
    QComboBoxList dealers(*m_pDealer, true);
    lists.Fill(ReferenceTable::Dealers, dealers);
    // The three set combos are filled separately, each with the whole Sets list.
    for (QComboBox* combo : m_pSets) {
        QComboBoxList sets(*combo, true);
        lists.Fill(ReferenceTable::Sets, sets);
    }
    QComboBoxList locations(*m_pLocation, true);
    lists.Fill(ReferenceTable::Locations, locations);
    QComboBoxList customers(*m_pSoldTo, true);
    lists.Fill(ReferenceTable::Customers, customers);
    QComboBoxList grading(*m_pGradedBy, true);
    lists.Fill(ReferenceTable::GradingServices, grading);
    QComboBoxList status(*m_pStatus, true);
    lists.FillStatusCombo(status);
}

void CCoin2Page::SelectRecordEntries()
{
    EnsureControls();
    if (!m_pSet)
        return;
    const CCollectionItemsSet& set = *m_pSet;
    SelectEntry(*m_pDealer, set.m_DealerId, set.m_Dealer);
    SelectEntry(*m_pSets[0], set.m_SetId, QString());
    SelectEntry(*m_pSets[1], set.m_SetId2, QString());
    SelectEntry(*m_pSets[2], set.m_SetId3, QString());
    SelectEntry(*m_pLocation, set.m_LocationId, set.m_Location);
    SelectEntry(*m_pSoldTo, set.m_CustomerId, set.m_Sold_To);
    SelectEntry(*m_pGradedBy, set.m_GradingServiceId, set.m_Grading_Service);
    // MatchFixedString compares case-insensitively; the index is -1 when no entry matches, and the
    // edit text is set afterwards so the record's own spelling shows. An empty status leaves the
    // combo as it is.
    if (!set.m_Status.isEmpty()) {
        const int index = m_pStatus->findText(set.m_Status, Qt::MatchFixedString);
        m_pStatus->setCurrentIndex(index);
        m_pStatus->setEditText(set.m_Status);
    }
}

// Needs a record, since m_pSet is dereferenced; OnOK checks for one first.
void CCoin2Page::TakeComboIds()
{
    EnsureControls();
    CReferenceLists& lists = m_host.Context().ReferenceLists();
    CCollectionItemsSet& set = *m_pSet;
    const QString status = m_pStatus->currentText();
    QComboBoxList statusList(*m_pStatus, true);
    // The typed status is added to the status list and stored as typed.
    lists.AddNewStatus(status, statusList);
    set.m_Status = status;
    TakeEntry(*m_pDealer, lists, ReferenceTable::Dealers, set.m_DealerId, &set.m_Dealer);
    TakeEntry(*m_pSoldTo, lists, ReferenceTable::Customers, set.m_CustomerId, &set.m_Sold_To);
    qint32* setIds[3] = {&set.m_SetId, &set.m_SetId2, &set.m_SetId3};
    for (int i = 0; i < 3; ++i)
        TakeEntry(*m_pSets[i], lists, ReferenceTable::Sets, *setIds[i], nullptr);
    TakeEntry(*m_pLocation, lists, ReferenceTable::Locations, set.m_LocationId, &set.m_Location);
    TakeEntry(*m_pGradedBy, lists, ReferenceTable::GradingServices, set.m_GradingServiceId,
              &set.m_Grading_Service);
}

void CCoin2Page::ShowProfit()
{
    EnsureControls();
    // Reset first so that every early return leaves blank labels and a null profit.
    m_profit = COleCurrency();
    m_profit.SetStatus(COleCurrency::null);
    m_pProfit->clear();
    m_pProfitPercent->clear();
    if (!m_pSet)
        return;
    const QString text = m_pSellingPrice->text().trimmed();
    COleCurrency price;
    // An empty box, a plain "0", unparsable text or a non-valid amount gives no profit.
    if (text.isEmpty() || text == QLatin1String("0") || !Money::Parse(text, price) ||
        price.GetStatus() != COleCurrency::valid)
        return;
    const COleCurrency& paid = m_pSet->m_Amount_Paid;
    const bool paidKnown = paid.GetStatus() == COleCurrency::valid;
    // With an unknown paid amount the whole price counts as profit; a price of 150 against 100
    // paid gives 50.
    m_profit = paidKnown ? price - paid : price;
    m_pProfit->setText(Money(m_profit).Shown(Money::ZeroAsEmpty));
    if (paidKnown) {
        QString percentage;
        // The percentage is shown only when the paid amount is known.
        Money::Profit(Money(paid), Money(price), m_pSet->m_Profit, percentage);
        m_pProfitPercent->setText(percentage);
    }
}

void CCoin2Page::OnLookupInfo()
{
    QLineEdit* charter = BuiltBox(NoteColumn::CharterNumber);
    if (!charter)
        return;
    // Charter text that is not a number reaches the look-up as 0.
    const CharterLookup lookup = LookupCharter(m_host.Context(), charter->text().trimmed().toInt());
    if (lookup.looked) {
        // Each of the city, state and bank boxes is filled only if the rows built it.
        const std::pair<NoteColumn, const QString*> filled[] = {{NoteColumn::NationalCity, &lookup.city},
                                                                {NoteColumn::NationalState, &lookup.state},
                                                                {NoteColumn::NationalBank, &lookup.bank}};
        for (const auto& [code, text] : filled) {
            if (QLineEdit* edit = BuiltBox(code))
                edit->setText(*text);
        }
        // An empty organised text leaves the previous result label unchanged.
        if (!lookup.organized.isEmpty())
            m_pLookupResult->setText(lookup.organized);
    }
    // Focus returns to the charter box with its text selected, ready for another number.
    charter->setFocus();
    charter->selectAll();
}
