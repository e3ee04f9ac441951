// "Notes": the varieties of the type, with New, Edit, Remove, the two
// "Use graphic" commands and the pictures of the selected variety.
#include "catalog/addtypedlg.h"
#include "catalog/catalogpictures.h"
#include "catalog/picturepages.h"
#include "catalog/typesset.h"
#include "catalog/varietiesset.h"
#include "catalog/varietysheet.h"
#include "catalog/varietystatements.h"
#include "catalog/yearslistctrl.h"
#include "collection/columns/headermgr.h"
#include "collection/lists/listheader.h"
#include "collection/model/collectionmodels.h"
#include "data/context/appcontext.h"
#include "data/pictures/pictures.h"
#include "data/records/displayrecord.h"
#include "images/scanstatic.h"
#include "platform/ui/prompt.h"
#include "platform/ui/waitcursor.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QPushButton>
#include <QVBoxLayout>

// Lays out the varieties list, a left-packed row of five command buttons and the picture panel,
// then wires each button and the list's selection signal to its handler. The closing UpdateButtons
// call makes the buttons' enabled state match the list from the start.
CAddCoinPage::CAddCoinPage(CAppContext& context, CatalogHooks hooks, QWidget* parent)
    : CPicturePageBase(context, QStringLiteral("Notes"), hooks.scanner, parent), m_hooks(std::move(hooks))
{
    auto* layout = new QVBoxLayout(this);
    m_pList = new CYearsListCtrl(context, this);
    m_pList->setObjectName(QStringLiteral("VarietyList"));
    m_pList->setAccessibleName(QStringLiteral("Varieties"));
    m_pShrink->setText(QStringLiteral("Shrin&k image to fit"));
    auto* buttons = new QHBoxLayout;
    // Each call makes one themed push button owned by the page and appends it to the row, so the
    // order of the calls below is the left-to-right order of the buttons.
    auto button = [this, buttons](const QString& text, const char* icon) {
        auto* b = new QPushButton(QIcon::fromTheme(QString::fromLatin1(icon)), text, this);
        buttons->addWidget(b);
        return b;
    };
    // The manager around the page underlines N and V of its own buttons.
    m_pNew = button(QStringLiteral("Ne&w"), "list-add");
    m_pEdit = button(QStringLiteral("&Edit"), "document-properties");
    m_pRemove = button(QStringLiteral("Re&move"), "list-remove");
    m_pAbove = button(QStringLiteral("Use graphic from &Above"), "go-up");
    m_pBelow = button(QStringLiteral("Use graphic from &Below"), "go-down");
    // The manager has buttons of the same words.
    m_pNew->setAccessibleName(QStringLiteral("New Variety"));
    m_pRemove->setAccessibleName(QStringLiteral("Remove Variety"));
    buttons->addStretch(1);
    // The list gets stretch 3 and the picture panel stretch 2, so the list takes three fifths of
    // the spare height.
    layout->addWidget(m_pList, 3);
    layout->addLayout(buttons);
    layout->addWidget(m_pPanel, 2);

    connect(m_pNew, &QPushButton::clicked, this, [this] { OnNew(); });
    connect(m_pEdit, &QPushButton::clicked, this, [this] { OnEdit(); });
    connect(m_pRemove, &QPushButton::clicked, this, [this] { OnRemove(); });
    connect(m_pAbove, &QPushButton::clicked, this, [this] { OnUseAbove(); });
    connect(m_pBelow, &QPushButton::clicked, this, [this] { OnUseBelow(); });
    // A change of selection redraws the picture and re-evaluates which commands apply.
    connect(m_pList, &CYearsListCtrl::selectionChangedRows, this, [this] { OnItemChanged(); });
    UpdateButtons();
}

CAddCoinPage::~CAddCoinPage() = default;

// Columns are built here only for a stored type: a record still in dbEditAdd has no columns to
// read yet, and ReloadVarieties handles it later. Thumbnails are created only when the context
// asks for them, and the picture is set to fit and shrink to the control's current size.
bool CAddCoinPage::OnInitDialog()
{
    m_pTabs->setCurrentIndex(0);
    if (m_pSet && !(m_pSet->IsOpen() && m_pSet->GetEditMode() == dbEditAdd))
        m_pList->BuildTypeColumns(m_pSet->m_TypeID);
    UpdateScannerButtons();
    if (m_context.ShowThumbnails())
        m_pList->CreateImageList();
    m_pPicture->SetFitToControl(true);
    m_pPicture->SetShrinkToFit(true, m_pPicture->width(), m_pPicture->height());
    return true;
}

// The base class runs first, then the list is reloaded, so returning to the page shows varieties
// stored while another page was active.
bool CAddCoinPage::OnSetActive()
{
    CPicturePageBase::OnSetActive();
    UpdateScannerButtons();
    ReloadVarieties();
    return true;
}

bool CAddCoinPage::OnKillActive()
{
    CPicturePageBase::OnKillActive();
    // Column widths are saved under kKindCountrySeries only when the column manager exists;
    // without it the widths are simply not kept.
    if (CHeaderMgr* pColumns = CCollectionModels::Of(m_context).Columns())
        CListHeaders(*pColumns).SaveColumnWidths(kKindCountrySeries, m_pList->GetHeader());
    return true;
}

// The pointer is kept and the list reloads at once. A null set leaves the list as it is, because
// ReloadVarieties returns early.
void CAddCoinPage::SetTypeSet(CTypesSet* pSet)
{
    m_pSet = pSet;
    ReloadVarieties();
}

namespace {

// A type id no row has: the list stays empty.
constexpr qint32 kNoType = -2;

} // namespace

// Rebuilds the columns and rows for the current type. It selects the first row if there is one,
// and otherwise clears the picture so that no picture of the previous type stays shown.
void CAddCoinPage::ReloadVarieties()
{
    if (!m_pSet)
        return;
    m_pList->setFocus(Qt::OtherFocusReason);
    // A new type not stored yet has no columns to read and no varieties.
    if (m_pSet->IsOpen() && m_pSet->GetEditMode() == dbEditAdd) {
        m_pList->LoadType(kNoType);
        m_pPicture->ClearPicture();
        UpdateButtons();
        return;
    }
    m_pList->BuildTypeColumns(m_pSet->m_TypeID);
    m_pList->LoadType(m_pSet->m_TypeID);
    if (m_pList->GetItemCount() > 0)
        m_pList->SelectRow(0);
    else
        m_pPicture->ClearPicture();
    UpdateButtons();
}

// Above needs a row before the first selected row, and Below needs a row after it. For example,
// with 3 rows and r = 2, Above is enabled and Below is not (2 < 2 fails); with r = 0 it is the
// other way round. New depends only on having a type set.
void CAddCoinPage::UpdateButtons()
{
    const int count = m_pList->GetItemCount();
    const int r = m_pList->GetFirstSelectedRow();
    const bool selected = r >= 0;
    m_pNew->setEnabled(m_pSet != nullptr);
    m_pEdit->setEnabled(selected);
    m_pRemove->setEnabled(selected);
    m_pAbove->setEnabled(selected && r > 0);
    m_pBelow->setEnabled(selected && r < count - 1);
}

// An emptied selection leaves the last picture in place here; only the buttons are updated.
void CAddCoinPage::OnItemChanged()
{
    if (m_pList->GetFirstSelectedRow() >= 0)
        ShowCurrentPicture();
    UpdateButtons();
}

// Nothing is drawn when no variety is selected. The picture shown depends on whether GetSide() is
// 1.
void CAddCoinPage::ShowCurrentPicture()
{
    const std::unique_ptr<CVarietiesSet> variety = m_pList->GetSelectedVariety();
    if (variety)
        ShowVarietyPicture(*variety, GetSide() == 1, *m_pPicture);
}

// An empty result means "no target": it is returned when nothing is selected, and callers check
// for it. The file name comes from the variety's country and the side's suffix.
QString CAddCoinPage::TargetPath(int side)
{
    const std::unique_ptr<CVarietiesSet> variety = m_pList->GetSelectedVariety();
    if (!variety)
        return {};
    return variety->GetPictureNames(variety->m_Country, catalogpictures::SideSuffix(side));
}

namespace {

// The list keeps thumbnails by variety: a picture written or deleted under
// the same name would keep showing the old one.
void ForgetThumbnails(CYearsListCtrl& list)
{
    // The image list is rebuilt only if one already exists, so thumbnails never appear where the
    // context did not ask for them.
    if (list.HasImageList())
        list.CreateImageList();
}

} // namespace

// The path is not used: every write drops all thumbnails and re-reads the rows.
void CAddCoinPage::PictureWritten(const QString&)
{
    ForgetThumbnails(*m_pList);
    // The variety's [UseGraphic] may have changed.
    m_pList->Requery();
}

// If nothing is selected, nothing is cleared. ClearVarietyPicture reports through shared whether
// the file was the one another variety also uses. Thumbnails are dropped in either case.
void CAddCoinPage::ClearOwnPicture(int side)
{
    const std::unique_ptr<CVarietiesSet> variety = m_pList->GetSelectedVariety();
    if (!variety)
        return;
    bool shared = false;
    catalogpictures::ClearVarietyPicture(m_context, variety->m_VarietyID, variety->m_Country,
                                         variety->m_UseGraphic, side, &shared);
    ForgetThumbnails(*m_pList);
    // Another variety keeps the file; this one no longer names it.
    if (shared && variety->SetUseGraphic(QString(), variety->m_VarietyID))
        m_pList->Requery();
}

// Each step below returns silently on failure: no selection, an image that does not decode, no
// target path, or a failed write. The panel shows the new picture only after the file has been
// written.
void CAddCoinPage::SetScannedImage(const QByteArray& packedDib)
{
    // Only a selected variety takes a scanned picture.
    if (m_pList->GetFirstSelectedRow() < 0)
        return;
    const QImage picture = CreateBitmapFromDIB(packedDib);
    if (picture.isNull())
        return;
    const QString path = TargetPath(GetSide());
    if (path.isEmpty() || !catalogpictures::WritePicture(m_context, picture, path))
        return;
    SetPictureImage(std::make_shared<CImage>(picture), *m_pPicture);
    PictureWritten(path);
}

// ---------------------------------------------------------------- commands

void CAddCoinPage::OnNew()
{
    // Without a type set there is no type to attach a variety to.
    if (!m_pSet)
        return;
    // The caption is built as, for example, "New Variety: " + "Eagle" + " -> " + "10 Cents".
    const QString caption = QStringLiteral("New Variety: ") + m_pSet->m_Description + QStringLiteral(" -> ") +
                            m_pSet->m_Denomination;
    CVarietySheet sheet(m_context, m_hooks, true, caption, nullptr, 0, this);
    // If the sheet cannot open for the type, no dialog appears and the list is untouched.
    if (!sheet.OpenForNew(m_pSet->m_TypeID))
        return;
    if (sheet.exec() != IDOK)
        return;
    // After OK, the attachments added in the sheet are linked to the new variety's id and then
    // cleared. The list is then reloaded for the record's type and the new variety is selected.
    CVarietiesSet* pRecord = sheet.GetRecordset();
    sheet.LinkNewAttachments(pRecord->m_VarietyID);
    sheet.ClearNewAttachments();
    m_pList->LoadType(pRecord->m_TypeID);
    m_pList->SelectVariety(pRecord->m_VarietyID);
    UpdateButtons();
}

// Performs the same reload and selection as the end of OnNew, for a variety saved elsewhere.
void CAddCoinPage::OnVarietyApplied(qint32 typeId, qint32 varietyId)
{
    m_pList->LoadType(typeId);
    m_pList->SelectVariety(varietyId);
    UpdateButtons();
}

// Cancelling the sheet leaves the list and the picture as they were.
void CAddCoinPage::OnEdit()
{
    const std::unique_ptr<CVarietiesSet> variety = m_pList->GetSelectedVariety();
    if (!variety)
        return;
    const QString caption = variety->GetDisplayName() + QStringLiteral(" Properties");
    CVarietySheet sheet(m_context, m_hooks, false, caption, nullptr, 0, this);
    if (!sheet.OpenForEdit(variety->m_VarietyID))
        return;
    if (sheet.exec() != IDOK)
        return;
    sheet.LinkNewAttachments(variety->m_VarietyID);
    sheet.ClearNewAttachments();
    // The row shows what was saved.
    m_pList->Requery();
    // The picture is redrawn from the row as it reads after the requery.
    ShowCurrentPicture();
}

// The names come from the selected rows, and the counts come from ids. The name falls back from
// the catalogue number to the display name and then to the id number. Notes are counted across all
// the ids, and the note clause is added only when that count is above zero.
QString CAddCoinPage::RemoveQuestion(const QList<qint32>& ids)
{
    QStringList names;
    for (int row : m_pList->GetSelectedRows()) {
        // The limit is checked before each append. With 12 selected rows the text lists 10 names
        // followed by "...", and the rest are skipped.
        if (names.size() == 10) {
            names.append(QStringLiteral("..."));
            break;
        }
        if (const std::unique_ptr<CVarietiesSet> variety = m_pList->GetVarietyAt(row)) {
            QString name = variety->GetCatalogNumber();
            if (name.isEmpty())
                name = variety->GetDisplayName();
            names.append(name.isEmpty() ? QString::number(variety->m_VarietyID) : name);
        }
    }
    const qint32 notes = varietystatements::CountNotes(m_context, ids);
    // One id gives "the variety X"; three give "3 varieties X, Y, Z".
    const QString what =
        ids.size() == 1 ? QStringLiteral("the variety") : QStringLiteral("%1 varieties").arg(ids.size());
    QString text =
        QStringLiteral("You are about to delete %1 %2").arg(what, names.join(QStringLiteral(", ")));
    if (notes > 0)
        text += QStringLiteral(" and the %1 note(s) of %2 in your collections, with their notebook items and "
                               "attachments")
                    .arg(notes)
                    .arg(ids.size() == 1 ? QStringLiteral("it") : QStringLiteral("them"));
    text +=
        QStringLiteral(".\nYou won't be able to undo this Delete operation.  Are you sure you want to delete "
                       "these records?");
    return text;
}

// Only rows whose variety loads are counted. If there are none, nothing is asked and nothing is
// deleted.
void CAddCoinPage::OnRemove()
{
    QList<qint32> ids;
    for (int row : m_pList->GetSelectedRows()) {
        if (const std::unique_ptr<CVarietiesSet> variety = m_pList->GetVarietyAt(row))
            ids.append(variety->m_VarietyID);
    }
    if (ids.isEmpty())
        return;
    if (AfxMessageBox(RemoveQuestion(ids), MB_YESNO | MB_ICONEXCLAMATION) != IDYES)
        return;
    m_pList->DeleteSelectedVarieties();
    // Remove, Above and Below stay enabled only while at least two rows remain. Edit needs only a
    // selection.
    const bool several = m_pList->GetItemCount() >= 2;
    m_pRemove->setEnabled(several && m_pList->HasSelection());
    m_pAbove->setEnabled(several && m_pList->GetFirstSelectedRow() > 0);
    m_pBelow->setEnabled(several && m_pList->GetFirstSelectedRow() >= 0 &&
                         m_pList->GetFirstSelectedRow() < m_pList->GetItemCount() - 1);
    m_pEdit->setEnabled(m_pList->HasSelection());
    // With no selection left, the deleted variety's picture is cleared.
    if (!m_pList->HasSelection())
        m_pPicture->ClearPicture();
}

// Copies the graphic of the row above the first selected row onto every selected row. For example,
// with rows 2 and 3 selected, row 1's graphic is written to both.
void CAddCoinPage::OnUseAbove()
{
    const QList<int> rows = m_pList->GetSelectedRows();
    if (rows.isEmpty() || rows.first() <= 0)
        return;
    const std::unique_ptr<CVarietiesSet> above = m_pList->GetVarietyAt(rows.first() - 1);
    if (!above)
        return;
    // The graphic is copied once, before the loop writes row by row.
    CWaitCursor wait;
    const QString graphic = above->m_UseGraphic;
    qint32 last = -1;
    for (int row : rows) {
        if (std::unique_ptr<CVarietiesSet> variety = m_pList->GetVarietyAt(row)) {
            variety->SetUseGraphic(graphic, variety->m_VarietyID);
            last = variety->m_VarietyID;
        }
    }
    m_pList->Requery();
    // After the requery only the last changed variety is selected again; the rest of the multiple
    // selection is not kept.
    if (last != -1) {
        m_pList->SelectVariety(last);
        ShowCurrentPicture();
    }
}

// Only the first selected row changes, and it takes the graphic of the row just below it. With 4
// rows and r = 3 there is no row below, so it returns.
void CAddCoinPage::OnUseBelow()
{
    const int r = m_pList->GetFirstSelectedRow();
    if (r < 0 || r >= m_pList->GetItemCount() - 1)
        return;
    const std::unique_ptr<CVarietiesSet> below = m_pList->GetVarietyAt(r + 1);
    const std::unique_ptr<CVarietiesSet> variety = m_pList->GetVarietyAt(r);
    if (!below || !variety)
        return;
    variety->SetUseGraphic(below->m_UseGraphic, variety->m_VarietyID);
    m_pList->Requery();
    m_pList->SelectVariety(variety->m_VarietyID);
    ShowCurrentPicture();
}
