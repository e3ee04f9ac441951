/*
 * A picture pane for the record chosen in a list. It shows up to four of the record's images in
 * cells or, when the record has none, a front and back placeholder picture that a click turns
 * over. Document hints routed through OnUpdateHint set, reload or drop the record. Each paint lays
 * out the cells and refills the map from cell to picture, and hit testing, hover, the context menu
 * and its commands all read that map back, so they act on what was last painted. Dropped files are
 * added to the record, and printing hands a CDibPrintView to the print engine, which calls back
 * for the record's columns page and the pictures page.
 */
#include "images/dibview.h"

#include "data/file/outputtarget.h"
#include "data/pictures/image.h"
#include "data/pictures/pictures.h"
#include "data/records/displayrecord.h"
#include "data/session/guarded.h"
#include "display/printing.h"
#include "images/imagefilter.h"
#include "platform/ui/prompt.h"
#include "platform/ui/waitcursor.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDesktopServices>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QUrl>
#include <algorithm>
#include <qdrawutil.h>

namespace {

bool HaveGui()
{
    // The clipboard needs a widget application, so a bare core application answers false.
    return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
}

// A rectangle given by left, top, right and bottom edges (right and bottom
// outside it).
QRect Edges(int left, int top, int right, int bottom)
{
    // QRect's bottom-right corner is inclusive, so one is taken off each far edge; Edges(0, 0, 10,
    // 10) is 10 by 10.
    return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
}

bool HasPicture(const CImage* image)
{
    // A null pointer counts as no picture.
    return image && !image->IsNull();
}

} // namespace

CDibView::CDibView(IPrintEngine* pPrintEngine, OpenCollectionSource openCollection, QWidget* parent)
    : QFrame(parent), m_pPrintEngine(pPrintEngine), m_openCollection(std::move(openCollection)),
      m_pFrontImage(std::make_unique<CImage>()), m_pBackImage(std::make_unique<CImage>())
{
    // The front placeholder is shown first; OpenPictureFile swaps this pointer to turn the picture
    // over.
    m_pShownImage = m_pFrontImage.get();
    // Mouse tracking delivers move events without a pressed button, which the hover highlight
    // needs.
    setMouseTracking(true);
    setAcceptDrops(true);
    setObjectName(QStringLiteral("PictureView"));
    setAccessibleName(QStringLiteral("Pictures"));
}

CDibView::~CDibView() = default;

bool CDibView::CanTurnOver() const
{
    // The shown picture can be swapped only when both placeholder pictures are loaded.
    return HasPicture(m_pFrontImage.get()) && HasPicture(m_pBackImage.get());
}

bool CDibView::ShowsFront() const
{
    return m_pShownImage == m_pFrontImage.get();
}

// ---- layout and hit test

std::array<QRect, CDibView::kCells> CDibView::Layout(const QRect& client, int n)
{
    std::array<QRect, kCells> cells;
    const int l = client.left();
    const int t = client.top();
    const int r = client.left() + client.width();
    const int b = client.top() + client.height();
    // w2 and h2 are half the size and serve as the split coordinates. For a 200 by 100 client at
    // (0, 0) with n = 2, the cells span x 0 to 99 and x 101 to 199, so column 100 is in neither.
    // Three cells put two on top and one full-width cell below; four make a two-by-two grid.
    const int w2 = client.width() / 2;
    const int h2 = client.height() / 2;
    switch (n) {
    case 1:
        cells[0] = Edges(l, t, r, b);
        break;
    case 2:
        cells[0] = Edges(l, t, w2, b);
        cells[1] = Edges(w2 + 1, t, r, b);
        break;
    case 3:
        cells[0] = Edges(l, t, w2, h2);
        cells[1] = Edges(w2 + 1, t, r, h2);
        cells[2] = Edges(l, h2 + 1, r, b);
        break;
    case 4:
        cells[0] = Edges(l, t, w2, h2);
        cells[1] = Edges(w2 + 1, t, r, h2);
        cells[2] = Edges(l, h2 + 1, w2, b);
        cells[3] = Edges(w2 + 1, h2 + 1, r, b);
        break;
    // Any other count leaves every cell an empty rectangle.
    default:
        break;
    }
    return cells;
}

void CDibView::LayoutCells(int n)
{
    // The cells follow the widget's own rectangle, which is why resizes call this again.
    m_rcCell = Layout(rect(), n);
    m_nCells = n;
}

CImage* CDibView::HitTest(const QPoint& point, int& number) const
{
    int cell = -1;
    switch (m_nCells) {
    case 1:
        cell = 0;
        break;
    case 2:
    case 3:
    case 4:
        // The last cell is the fallback: a point in none of the earlier cells, including the gaps
        // between them, is taken to be in it.
        cell = m_nCells - 1;
        for (int i = 0; i < m_nCells - 1; ++i)
            if (m_rcCell[size_t(i)].contains(point)) {
                cell = i;
                break;
            }
        break;
    default:
        break;
    }
    if (cell < 0) {
        number = 0;
        return nullptr;
    }
    // The number is the slot the cell's picture came from, or 0 for a cell that OnDraw left empty;
    // the returned pointer may be null.
    number = m_nCellNumber[size_t(cell)];
    return m_pCellImage[size_t(cell)].get();
}

void CDibView::GetCellRectAt(const QPoint& point, QRect& rect)
{
    int number = 0;
    // When no picture is hit, the rectangle and the hover are cleared, but the search below still
    // runs and can set the rectangle again.
    if (!HitTest(point, number)) {
        rect = QRect();
        m_rcHover = QRect();
    }
    // A single cell covers the whole view, so its rectangle is given without testing the point.
    if (m_nCells == 1) {
        rect = m_rcCell[0];
        return;
    }
    // A point in no cell, such as one in a gap, leaves rect as it was set above or as passed in.
    for (int i = 0; i < m_nCells; ++i)
        if (m_rcCell[size_t(i)].contains(point)) {
            rect = m_rcCell[size_t(i)];
            return;
        }
}

// ---- hints and the record

void CDibView::OnUpdate(CView* pSender, int lHint, const CHintObject& hint)
{
    Q_UNUSED(pSender);
    // A recordset of another type gives a null record, and an object hint counts as a node hint,
    // which the cases below treat differently.
    OnUpdateHint(lHint, dynamic_cast<CDisplayRecord*>(hint.GetRecordset()),
                 hint.GetKind() == CHintObject::Object);
}

void CDibView::OnUpdateHint(int lHint, CDisplayRecord* pRecord, bool bNodeHint)
{
    switch (lHint) {
    case kHintShowRecord:
        // Null records and node hints are ignored, and the current picture stays.
        if (!pRecord || bNodeHint)
            return;
        {
            CWaitCursor wait;
            ClearView();
            // The record is set before LoadRecord, which reads it from m_pRecord.
            m_pRecord = pRecord;
            LoadRecord();
        }
        // Painted with the rest of the turn's changes, not once per hint.
        update();
        break;
    case kHintClear: {
        // Another list's set going: the record shown here stays.
        if (pRecord && !bNodeHint && m_pRecord && pRecord != m_pRecord)
            return;
        CWaitCursor wait;
        m_nCells = 0;
        ClearView();
        // The record and its placeholder belong to the selection that is gone.
        DropRecord();
        update();
        break;
    }
    case kHintRedrawDetails: {
        CWaitCursor wait;
        ClearView();
        // A node hint clears the hover but keeps the loaded pictures.
        if (bNodeHint)
            return;
        if (m_pRecord)
            LoadRecord();
        update();
        break;
    }
    case kHintStopRedraw:
        // The list's record sets are rebuilt: the record shown goes with them.
        DropRecord();
        m_nCells = 0;
        // Painting stays off until kHintRedraw turns it back on.
        setUpdatesEnabled(false);
        break;
    case kHintRedraw:
        // Updates are turned back on before update(), because a widget with updates off does not
        // paint.
        setUpdatesEnabled(true);
        update();
        break;
    default:
        break;
    }
}

void CDibView::DropRecord()
{
    m_pRecord = nullptr;
    m_nRecordId = 0;
    m_pFrontImage->Destroy();
    m_pBackImage->Destroy();
    // The shown pointer goes back to the front placeholder, so a later load starts on the front.
    m_pShownImage = m_pFrontImage.get();
    m_strCaption.clear();
    // The cell pointers share ownership of the record's pictures and are released along with the
    // record.
    for (auto& cell : m_pCellImage)
        cell.reset();
    m_nCellNumber.fill(0);
}

void CDibView::LoadRecord()
{
    CDisplayRecord* record = m_pRecord;
    // The lambda always answers true, so loaded is false only when ReportFailures gives its
    // fallback, and then the whole record is dropped.
    const bool loaded = ReportFailures(false, [&] {
        bool found = false;
        const QString front = record->GetNoImageName(found, m_strCaption, false);
        const QString back = record->GetNoImageName(found, m_strCaption, true);
        QStringList paths;
        for (int slot = 1; slot <= CDisplayRecord::kImageSlots; ++slot)
            paths << record->GetImagePath(slot);
        // The placeholder only stands for a record without pictures.
        const bool anyPicture = std::any_of(paths.cbegin(), paths.cend(), [](const QString& path) {
            return !path.isEmpty() && QFileInfo::exists(path);
        });
        // The placeholders are appended only when no slot path names an existing file, giving
        // pictures two entries past the slots.
        if (!anyPicture)
            paths << front << back;
        // pictures is indexed by position in paths: slot n is at n - 1, and the placeholders are
        // at kImageSlots and kImageSlots + 1.
        const QList<std::shared_ptr<CImage>> pictures = m_heldPictures.Read(paths);
        // The record's slots take the pictures as read from its files, as
        // ReloadImages would give them.
        for (int slot = 1; slot <= CDisplayRecord::kImageSlots; ++slot)
            record->SetImage(slot, pictures.at(slot - 1), false);
        m_nRecordId = record->GetID();
        // m_nCells takes the record's own picture count here, and OnDraw sets it again on each
        // paint.
        m_nCells = record->GetImageCount();
        // The placeholders are copied only for a record with no pictures and a front name. A
        // missing picture becomes an empty CImage, which HasPicture rejects.
        if (m_nCells == 0 && !front.isEmpty()) {
            const std::shared_ptr<CImage>& frontPicture = pictures.at(CDisplayRecord::kImageSlots);
            const std::shared_ptr<CImage>& backPicture = pictures.at(CDisplayRecord::kImageSlots + 1);
            *m_pFrontImage = frontPicture ? *frontPicture : CImage();
            m_pShownImage = m_pFrontImage.get();
            *m_pBackImage = backPicture ? *backPicture : CImage();
        } else {
            // Otherwise the shown placeholder is emptied so that OnDraw does not draw a stale one.
            m_pShownImage->Destroy();
        }
        if (m_nCells > 0)
            m_strCaption.clear();
        return true;
    });
    if (!loaded)
        DropRecord();
}

bool CDibView::RecordStillShown() const
{
    if (!m_pRecord)
        return false;
    CDisplayRecord* record = m_pRecord;
    // The pointer alone is not enough: the record must still answer the ID read at load time
    // before a command changes it.
    return ReportFailures(false, [&] { return record->GetID() == m_nRecordId; });
}

void CDibView::ClearView()
{
    m_rcHover = QRect();
    update();
}

void CDibView::ResetHover()
{
    m_rcHover = QRect();
    // With tracking off, the next mouse move reports the hover again.
    m_bTracking = false;
    update();
}

// ---- drawing

void CDibView::DrawPicture(QPainter& painter, const QRect& target, const CImage& picture)
{
    // A zero-sized picture draws nothing, and its caption is not drawn either.
    if (picture.GetWidth() == 0 || picture.GetHeight() == 0)
        return;
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter.drawImage(target, picture.GetImage());
    painter.restore();
    // The caption goes at the view's top-left, inset by 4, whichever cell the picture is in.
    if (!m_strCaption.isEmpty())
        painter.drawText(rect().adjusted(4, 4, 0, 0), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                         m_strCaption);
}

void CDibView::OnDraw(QPainter& painter, const QRect& client)
{
    // The cell map is rebuilt on every paint, and HitTest and RunCommand read what this paint
    // leaves.
    for (auto& cell : m_pCellImage)
        cell.reset();
    m_nCellNumber.fill(0);
    // No record, or a count that fails, is treated as no pictures.
    const int count = m_pRecord ? ReportFailures(0, [this] { return m_pRecord->GetImageCount(); }) : 0;
    if (count == 0) {
        // The sunken frame sits 6 pixels in, and the placeholder or message sits another 4 pixels
        // inside it.
        QRect r = client.adjusted(6, 6, -6, -6);
        qDrawShadeRect(&painter, r, palette(), false, 1, 1);
        qDrawShadeRect(&painter, r.adjusted(1, 1, -1, -1), palette(), true, 1, 0);
        r.adjust(4, 4, -4, -4);
        if (HasPicture(m_pShownImage)) {
            QRect fitted;
            FitRectToAspect(fitted, m_pShownImage->GetWidth(), m_pShownImage->GetHeight(), r);
            DrawPicture(painter, fitted, *m_pShownImage);
        } else {
            painter.fillRect(r, Qt::white);
            painter.setPen(palette().color(QPalette::Disabled, QPalette::Text));
            const QString text = QStringLiteral("No Images are available for this item");
            // The message is elided to the frame's width so it stays on one line.
            painter.drawText(r, Qt::AlignCenter | Qt::TextSingleLine,
                             painter.fontMetrics().elidedText(text, Qt::ElideRight, r.width()));
        }
        return;
    }
    m_nCells = count;
    m_rcCell = Layout(client, count);
    int cell = 0;
    // Slots are walked in order and empty ones skipped, so cells fill without gaps: pictures in
    // slots 1 and 3 go to cells 0 and 1 with numbers 1 and 3.
    for (int slot = 1; slot <= CDisplayRecord::kImageSlots && cell < count; ++slot) {
        std::shared_ptr<CImage> picture = m_pRecord->GetSharedImage(slot);
        if (!picture)
            continue;
        m_pCellImage[size_t(cell)] = picture;
        m_nCellNumber[size_t(cell)] = slot;
        const QRect& box = m_rcCell[size_t(cell)];
        QRect fitted;
        FitRectToAspect(fitted, picture->GetWidth(), picture->GetHeight(), box);
        DrawPicture(painter, fitted, *picture);
        ++cell;
    }
}

void CDibView::paintEvent(QPaintEvent* event)
{
    QFrame::paintEvent(event);
    QPainter painter(this);
    // The white fill lies under everything that OnDraw paints.
    painter.fillRect(rect(), Qt::white);
    OnDraw(painter, rect());
    if (!m_rcHover.isNull()) {
        // The highlight of the cell under the mouse.
        QPen pen(palette().color(QPalette::Highlight), 4);
        pen.setJoinStyle(Qt::MiterJoin);
        painter.setPen(pen);
        // The 4-pixel pen is inset by 2 so the whole line stays inside the hovered cell.
        painter.drawRect(m_rcHover.adjusted(2, 2, -2, -2));
    }
    if (hasFocus()) {
        // The keyboard is here (F6, never a click): the menu keys open the
        // pane's menu.
        QPen pen(palette().color(QPalette::Highlight), 2, Qt::DotLine);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(rect().adjusted(1, 1, -2, -2));
    }
}

void CDibView::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    // The cells are laid out again for the new size with the same count.
    LayoutCells(m_nCells);
}

// ---- mouse

void CDibView::mouseMoveEvent(QMouseEvent* event)
{
    // The hand cursor shows that a click will turn the placeholder over.
    if (CanTurnOver())
        setCursor(Qt::PointingHandCursor);
    else
        unsetCursor();
    const QPoint point = event->position().toPoint();
    QRect cell;
    GetCellRectAt(point, cell);
    int number = 0;
    CImage* picture = HitTest(point, number);
    // The hover callback fires on the first move after tracking was reset and whenever the cell
    // changes. m_rcHover still holds the previous cell here, so it must be compared before it is
    // set below.
    if (!m_bTracking || cell != m_rcHover) {
        m_bTracking = true;
        if (m_onHover && picture)
            m_onHover(picture);
        update();
    }
    // Only a cell holding a picture is highlighted.
    m_rcHover = picture ? cell : QRect();
    QFrame::mouseMoveEvent(event);
}

void CDibView::leaveEvent(QEvent* event)
{
    ResetHover();
    // The callback gets null to report that no picture is hovered.
    if (m_onHover)
        m_onHover(nullptr);
    QFrame::leaveEvent(event);
}

void CDibView::mousePressEvent(QMouseEvent* event)
{
    const QPoint point = event->position().toPoint();
    if (event->button() == Qt::LeftButton)
        OpenPictureFile(point, QStringLiteral("open"));
    QFrame::mousePressEvent(event);
}

// The right button, and the Menu key the window system turns into this event.
void CDibView::contextMenuEvent(QContextMenuEvent* event)
{
    if (event->reason() == QContextMenuEvent::Mouse) {
        ShowContextMenu(event->pos(), event->globalPos());
    } else {
        // From the keyboard the menu is about the first picture.
        const QPoint point = m_nCells > 0 ? m_rcCell[0].center() : rect().center();
        ShowContextMenu(point, mapToGlobal(point));
    }
    event->accept();
}

void CDibView::keyPressEvent(QKeyEvent* event)
{
    // Shift+F10 is the other menu key; Qt turns only the Menu key into a
    // context menu event.
    if (event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier) {
        // The synthesized event carries no position; contextMenuEvent places a keyboard menu
        // itself.
        QContextMenuEvent menu(QContextMenuEvent::Keyboard, QPoint(), QPoint(), event->modifiers());
        contextMenuEvent(&menu);
        event->accept();
        return;
    }
    QFrame::keyPressEvent(event);
}

void CDibView::ShowContextMenu(const QPoint& point, const QPoint& globalPoint)
{
    std::unique_ptr<QMenu> menu = BuildContextMenu();
    // exec blocks until a choice is made. Each action's data holds its command ID, and point stays
    // in view coordinates for RunCommand's hit test.
    if (QAction* chosen = menu->exec(globalPoint))
        RunCommand(chosen->data().toInt(), point);
}

void CDibView::OpenPictureFile(const QPoint& point, const QString& verb)
{
    int number = 0;
    // Only the slot number of the cell under the point is used here.
    HitTest(point, number);
    if (m_pRecord && number > 0) {
        const QString path = ReportFailures(QString(), [&] { return m_pRecord->GetImagePath(number); });
        if (!path.isEmpty()) {
            // Open and Edit both go to the desktop's handler of the file.
            QDesktopServices::openUrl(QUrl::fromLocalFile(path));
            return;
        }
    }
    // Only the open verb turns the placeholder over; edit does nothing when no file path is found.
    // repaint draws at once rather than on the next update.
    if (verb == QLatin1String("open") && CanTurnOver()) {
        m_pShownImage = ShowsFront() ? m_pBackImage.get() : m_pFrontImage.get();
        repaint();
    }
}

void CDibView::CopyPictureToClipboard(const QPoint& point)
{
    int number = 0;
    const CImage* picture = HitTest(point, number);
    if (HasPicture(picture) && HaveGui())
        QApplication::clipboard()->setImage(picture->GetImage());
}

// ---- the context menu

std::unique_ptr<QMenu> CDibView::BuildContextMenu()
{
    auto menu = std::make_unique<QMenu>();
    // Each entry keeps its command ID in its data, so that ShowContextMenu can hand it to
    // RunCommand.
    const auto add = [&menu](int id, const QString& text, const char* icon, bool enabled) {
        QAction* action = menu->addAction(QIcon::fromTheme(QString::fromLatin1(icon)), text);
        action->setData(id);
        action->setEnabled(enabled);
        return action;
    };
    // The picture commands need cells, so they stay disabled on a placeholder or an empty view;
    // Add needs only a record.
    const bool cells = m_nCells != 0;
    const bool clipboardHasPicture = HaveGui() && !QApplication::clipboard()->image().isNull();
    add(ID_OPEN_IMAGE, QStringLiteral("Open"), "document-open", cells);
    add(ID_EDIT_IMAGE, QStringLiteral("Edit"), "document-edit", cells);
    menu->addSeparator();
    add(ID_FILE_PRINT, QStringLiteral("Print..."), "document-print", cells);
    add(ID_FILE_PRINT_PREVIEW, QStringLiteral("Print Preview"), "document-print-preview", cells);
    menu->addSeparator();
    add(ID_ADD_IMAGE, QStringLiteral("Add Image..."), "list-add", m_pRecord != nullptr);
    add(ID_DELETE_IMAGE, QStringLiteral("Delete Image"), "edit-delete", cells);
    add(ID_SAVE_IMAGE_AS, QStringLiteral("Save Image As..."), "document-save-as", cells);
    menu->addSeparator();
    add(ID_COPY_IMAGE, QStringLiteral("Copy Image to Clipboard"), "edit-copy", cells);
    add(ID_PASTE_IMAGE, QStringLiteral("Paste Image from Clipboard"), "edit-paste", clipboardHasPicture);
    return menu;
}

void CDibView::RunCommand(int id, const QPoint& point)
{
    int number = 0;
    // The hit test uses the point where the menu opened, not where the mouse is now.
    CImage* picture = HitTest(point, number);
    switch (id) {
    case ID_OPEN_IMAGE:
        OpenPictureFile(point, QStringLiteral("open"));
        break;
    case ID_EDIT_IMAGE:
        OpenPictureFile(point, QStringLiteral("edit"));
        break;
    case ID_FILE_PRINT:
        PrintOrPreview(false);
        break;
    case ID_FILE_PRINT_PREVIEW:
        PrintOrPreview(true);
        break;
    case ID_ADD_IMAGE:
        if (RecordStillShown() && ReportFailures(false, [this] { return m_pRecord->AddImageFromFile(); })) {
            // One more cell is laid out at once, and the next paint takes the count from the
            // record again.
            LayoutCells(m_nCells + 1);
            ResetHover();
        }
        update();
        break;
    case ID_DELETE_IMAGE: {
        CWaitCursor wait;
        if (picture && RecordStillShown()) {
            ReportFailures(false, [&] {
                // The result of the guarded removal is not checked: the cells are cleared and one
                // fewer cell is laid out either way.
                m_pRecord->RemoveImage(picture);
                return true;
            });
            // Every cell holding this picture drops its pointer, so no entry in the cell map still
            // points at it.
            for (int i = 0; i < kCells; ++i)
                if (m_pCellImage[size_t(i)].get() == picture)
                    m_pCellImage[size_t(i)].reset();
            ResetHover();
            LayoutCells(m_nCells - 1);
        }
        update();
        break;
    }
    case ID_SAVE_IMAGE_AS: {
        CWaitCursor wait;
        if (!HasPicture(picture))
            break;
        FileDialogRequest request;
        request.filter = ImageImportFilter();
        request.help = HelpContext::PictureFile;
        const FileDialogResult result = Prompts().GetSaveFileName(request);
        if (!result.accepted)
            break;
        // The open collection's path, or an empty one without a source, goes in with the chosen
        // path. A non-empty refusal is shown instead of saving.
        if (const QString why = RefusalOfOutputTarget(m_openCollection ? m_openCollection() : QString(),
                                                      result.path, OutputKind::Picture);
            !why.isEmpty())
            AfxMessageBox(why, MB_OK | MB_ICONEXCLAMATION);
        else if (!picture->Save(result.path))
            AfxMessageBox(QStringLiteral("The picture could not be saved to %1.")
                              .arg(QDir::toNativeSeparators(result.path)),
                          MB_OK | MB_ICONEXCLAMATION);
        break;
    }
    case ID_COPY_IMAGE:
        CopyPictureToClipboard(point);
        break;
    case ID_PASTE_IMAGE: {
        CWaitCursor wait;
        if (RecordStillShown() &&
            ReportFailures(false, [this] { return m_pRecord->PasteImageFromClipboard(); })) {
            LayoutCells(m_nCells + 1);
            ResetHover();
        }
        update();
        break;
    }
    default:
        break;
    }
}

// ---- dropped files

void CDibView::dragEnterEvent(QDragEnterEvent* event)
{
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void CDibView::dropEvent(QDropEvent* event)
{
    QStringList paths;
    for (const QUrl& url : event->mimeData()->urls())
        if (url.isLocalFile())
            paths << url.toLocalFile();
    // Non-local URLs are left out silently, and the drop is accepted anyway.
    event->acceptProposedAction();
    DropFiles(paths);
}

void CDibView::DropFiles(const QStringList& paths)
{
    // Nothing is added unless the loaded record still answers its ID.
    if (paths.isEmpty() || !RecordStillShown())
        return;
    QStringList refused;
    {
        // The wait cursor's scope ends before the message box, so the cursor is back to normal
        // while the box is up.
        CWaitCursor wait;
        for (const QString& path : paths) {
            // Empty paths are skipped and are not listed as refused.
            if (path.isEmpty())
                continue;
            const bool placed = ReportFailures(false, [&] { return m_pRecord->AddImageFromPath(path); });
            if (!placed)
                refused << QDir::toNativeSeparators(path);
        }
    }
    update();
    // All refused files go into one message, one per line.
    if (!refused.isEmpty())
        AfxMessageBox(QStringLiteral("These files were not added to the pictures of this item:\n%1")
                          .arg(refused.join(QLatin1Char('\n'))),
                      MB_OK | MB_ICONEXCLAMATION);
}

// ---- printing

namespace {

// The view's share of the print loop: one page, the record's extra print
// first, then the pictures.
class CDibPrintView : public IPrintView
{
public:
    CDibPrintView(CDibView* pView, IPrintEngine& engine) : m_pView(pView), m_engine(engine) {}

    bool OnPreparePrinting(CPrintInfo* pInfo) override
    {
        // The page count comes from the view: two pages with a record, one without.
        pInfo->SetMaxPage(m_pView->GetPrintPageCount());
        return DoPreparePrinting(pInfo);
    }
    void OnPrint(CDC* pDC, CPrintInfo* pInfo) override
    {
        // A page is made on each call over the draw rectangle, and a null page prints nothing.
        const std::unique_ptr<IPrintPage> page = m_engine.CreatePage(pInfo->m_rectDraw, pDC, MM_TEXT);
        if (page)
            m_pView->PrintNumberedPage(page.get(), pInfo);
    }

private:
    CDibView* m_pView;
    IPrintEngine& m_engine;
};

} // namespace

void CDibView::PrintCells(const QRect& page, const std::function<void(const QImage&, const QRect&)>& draw)
{
    const int count = m_pRecord ? ReportFailures(0, [this] { return m_pRecord->GetImageCount(); }) : 0;
    // With no record pictures, the shown placeholder is fitted to the whole page.
    if (count == 0) {
        if (HasPicture(m_pShownImage)) {
            QRect fitted;
            FitRectToAspect(fitted, m_pShownImage->GetWidth(), m_pShownImage->GetHeight(), page);
            draw(m_pShownImage->GetImage(), fitted);
        }
        return;
    }
    const std::array<QRect, kCells> cells = Layout(page, count);
    int cell = 0;
    // The order is the same as in OnDraw, but a slot whose picture is null or empty is skipped, so
    // cells go only to drawable pictures.
    for (int slot = 1; slot <= CDisplayRecord::kImageSlots && cell < count; ++slot) {
        const std::shared_ptr<CImage> picture = m_pRecord->GetSharedImage(slot);
        if (!HasPicture(picture.get()))
            continue;
        QRect fitted;
        FitRectToAspect(fitted, picture->GetWidth(), picture->GetHeight(), cells[size_t(cell++)]);
        draw(picture->GetImage(), fitted);
    }
}

void CDibView::PrintView(QPainter& painter, const QRect& page)
{
    // save and restore keep the smoothing hint off the caller's painter.
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    PrintCells(page,
               [&painter](const QImage& image, const QRect& target) { painter.drawImage(target, image); });
    painter.restore();
}

void CDibView::PrintPage(IPrintPage* pPage, CPrintInfo* pInfo)
{
    if (!pPage)
        return;
    // A failure has been reported; the job stops and drops its output.
    if (m_pRecord &&
        !RunReported(DaoReport::Numbered, [&] { m_makePrinter(*m_pRecord)->PrintExtra(pPage, pInfo); })) {
        // The abort flag can be set only when pInfo is given.
        if (pInfo)
            pInfo->m_bAbort = true;
        return;
    }
    // The pictures share the content column of the page, in page units.
    double top = 0.0;
    double left = 0.0;
    double bottom = pPage->GetPageHeight();
    double right = pPage->GetContentWidth();
    // The page-unit corners are converted to device units before the rectangle is made; right and
    // bottom are exclusive edges, so 1 is taken off each.
    pPage->ConvertToDeviceUnits(&top, &left, &bottom, &right);
    const QRect units(QPoint(int(left), int(top)), QPoint(int(right) - 1, int(bottom) - 1));
    PrintCells(units, [pPage](const QImage& image, const QRect& target) { pPage->DrawImage(image, target); });
}

unsigned CDibView::GetPrintPageCount() const
{
    // With a record, page 1 holds its print columns and page 2 the pictures.
    return m_pRecord ? 2u : 1u;
}

void CDibView::PrintNumberedPage(IPrintPage* pPage, CPrintInfo* pInfo)
{
    if (!pPage || !pInfo)
        return;
    // Page 1 of a job with a record only defines the columns; any other page, or any page without
    // a record, prints the pictures.
    if (m_pRecord && pInfo->m_nCurPage == 1) {
        if (!RunReported(DaoReport::Numbered,
                         [&] { m_makePrinter(*m_pRecord)->DefinePrintColumns(pPage, pInfo); }))
            pInfo->m_bAbort = true;
        return;
    }
    PrintPage(pPage, pInfo);
}

void CDibView::PrintOrPreview(bool preview)
{
    IPrintEngine* engine = m_pPrintEngine;
    if (!engine)
        return;
    CDibPrintView view(this, *engine);
    // A print job is titled with the caption, or with Pictures when there is none.
    if (preview)
        engine->PrintPreview(&view);
    else
        engine->Print(&view, m_strCaption.isEmpty() ? QStringLiteral("Pictures") : m_strCaption);
}
