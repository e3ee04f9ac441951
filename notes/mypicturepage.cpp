/*
 * Runs the picture page of a note's property sheet: a tab bar picks one of the record set's four
 * picture slots and the picture control shows that slot's picture. Every way of getting a picture
 * (file browse, clipboard paste, dropped file, scanner, webcam snapshot) ends by storing it into
 * the shown slot with its changed flag set, then refreshing the control and the buttons. Load and
 * paste give the control a fresh empty picture to fill, so a failure can put the previous one
 * back. Edit writes or deletes the slot's file before opening it. The webcam object exists only
 * when the settings turn it on.
 */
#include "notes/mypicturepage.h"

#include "data/context/appcontext.h"
#include "data/pictures/pictures.h"
#include "data/records/collectionitemsset.h"
#include "data/session/appsettings.h"
#include "data/session/folders.h"
#include "display/weblinks.h"
#include "images/scanstatic.h"
#include "images/webcam.h"
#include "platform/dao/daodatabase.h"
#include "platform/ui/pastetimer.h"
#include "platform/ui/prompt.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QPushButton>
#include <QTabBar>
#include <QVBoxLayout>

namespace {

// %1 receives the dropped path with native separators.
constexpr const char* kUnreadablePicture = "The file is not a picture that can be read: %1";

QPushButton* PageButton(QWidget* parent, const QString& text, const char* icon)
{
    return new QPushButton(QIcon::fromTheme(QString::fromLatin1(icon)), text, parent);
}

// The message text is the device name reported by the webcam object, under the title "Error!".
void ShowWebcamError(const CWebcamCapture& webcam)
{
    MessageBox(webcam.GetDeviceName(), QStringLiteral("Error!"), MB_OK | MB_ICONERROR);
}

} // namespace

// The webcam is built only when GetUseWebcam() returns exactly 1; otherwise webcamPlatform is
// released when the constructor ends.
CMyPicturePage::CMyPicturePage(ICoinSheetHost& host, QWidget* parent,
                               std::unique_ptr<IWebcamPlatform> webcamPlatform)
    : COVPropertyPage(QStringLiteral("Picture of my Note"), parent), m_host(host)
{
    if (host.Context().Settings().GetUseWebcam() == 1)
        m_pWebcam = std::make_unique<CWebcamCapture>(std::move(webcamPlatform));
    BuildControls();
    // The paste timer is handed m_pPaste, so it can only be made after BuildControls has created
    // that button.
    m_pPasteTimer = std::make_unique<CPasteTimer>(m_pPaste);
}

CMyPicturePage::~CMyPicturePage()
{
    // The timer is stopped first so no tick reaches the page while it is being torn down.
    m_pPasteTimer->Stop();
    // The sheet may be going: the scanner asked last is forgotten.
    if (m_pAcquiredFrom)
        m_pAcquiredFrom->ForgetScanReceiver(this);
    // The webcam's destructor ends a running capture.
}

void CMyPicturePage::BuildControls()
{
    // Tab index 0 to 3 stands for slot 1 to 4; see GetSlot.
    m_pTabs = new QTabBar(this);
    for (const char* caption : {"Face", "Back", "Image 3", "Image 4"})
        m_pTabs->addTab(QString::fromLatin1(caption));
    m_pPicture = new CScanStatic(this);
    m_pPicture->setMinimumSize(260, 160);
    m_pPicture->setFrameShape(QFrame::StyledPanel);
    m_pPicture->setAcceptDrops(true);
    m_pPicture->SetFitToControl(true);

    m_pLoad = PageButton(this, QStringLiteral("Load..."), "document-open");
    m_pCopy = PageButton(this, QStringLiteral("&Copy"), "edit-copy");
    m_pSaveAs = PageButton(this, QStringLiteral("Save As..."), "document-save-as");
    m_pPaste = PageButton(this, QStringLiteral("&Paste"), "edit-paste");
    m_pClear = PageButton(this, QStringLiteral("Clea&r"), "edit-clear");
    m_pEdit = PageButton(this, QStringLiteral("Edit..."), "document-edit");
    m_pShrink = new QCheckBox(QStringLiteral("Shrin&k image to fit (if necessary)"), this);

    auto* scanner = new QGroupBox(QStringLiteral("Scanner/Digital Camera"), this);
    auto* scannerLayout = new QVBoxLayout(scanner);
    m_pSelectSource = PageButton(scanner, QStringLiteral("Select Source..."), "scanner");
    m_pAcquire = PageButton(scanner, QStringLiteral("Acquire Image..."), "scanner");
    scannerLayout->addWidget(m_pSelectSource);
    scannerLayout->addWidget(m_pAcquire);

    auto* webcam = new QGroupBox(QStringLiteral("Webcam"), this);
    auto* webcamLayout = new QVBoxLayout(webcam);
    m_pDevices = new QComboBox(webcam);
    m_pCapture = PageButton(webcam, QStringLiteral("Start Capture"), "camera-web");
    m_pSnapshot = PageButton(webcam, QStringLiteral("Take Snapshot"), "camera-photo");
    m_pPreview = new QFrame(webcam);
    m_pPreview->setFrameShape(QFrame::StyledPanel);
    m_pPreview->setMinimumSize(160, 120);
    webcamLayout->addWidget(m_pDevices);
    webcamLayout->addWidget(m_pCapture);
    webcamLayout->addWidget(m_pSnapshot);
    webcamLayout->addWidget(m_pPreview, 1);

    auto* left = new QVBoxLayout;
    left->addWidget(m_pTabs);
    left->addWidget(m_pPicture, 1);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {m_pLoad, m_pCopy, m_pSaveAs, m_pPaste, m_pClear, m_pEdit})
        buttons->addWidget(b);
    left->addLayout(buttons);
    left->addWidget(m_pShrink);
    auto* right = new QVBoxLayout;
    right->addWidget(scanner);
    right->addWidget(webcam, 1);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left, 1);
    layout->addLayout(right);

    connect(m_pTabs, &QTabBar::currentChanged, this, [this] { ShowSlot(); });
    connect(m_pLoad, &QPushButton::clicked, this, [this] { OnLoad(); });
    connect(m_pCopy, &QPushButton::clicked, this, [this] { OnCopy(); });
    connect(m_pSaveAs, &QPushButton::clicked, this, [this] { OnSaveAs(); });
    connect(m_pPaste, &QPushButton::clicked, this, [this] { OnPaste(); });
    connect(m_pClear, &QPushButton::clicked, this, [this] { OnClear(); });
    connect(m_pEdit, &QPushButton::clicked, this, [this] { OnEdit(); });
    connect(m_pShrink, &QCheckBox::clicked, this, [this] { OnShrink(); });
    connect(m_pSelectSource, &QPushButton::clicked, this, [this] { OnSelectSource(); });
    connect(m_pAcquire, &QPushButton::clicked, this, [this] { OnAcquire(); });
    connect(m_pCapture, &QPushButton::clicked, this, [this] { OnStartCapture(); });
    connect(m_pSnapshot, &QPushButton::clicked, this, [this] { OnTakeSnapshot(); });
    connect(m_pPicture, &CScanStatic::filesDropped, this,
            [this](const QStringList& paths) { OnFilesDropped(paths); });
    // No set is attached yet, so at this point Load is disabled and the picture buttons follow an
    // empty control.
    UpdateButtons();
    UpdateScannerButtons();
    UpdateCaptureControls();
}

// Before the page is created only the pointer is kept; OnInitDialog shows the slot later.
void CMyPicturePage::SetItemSet(CCollectionItemsSet* pSet)
{
    m_pSet = pSet;
    if (IsCreated())
        ShowSlot();
}

int CMyPicturePage::GetSlot() const
{
    // Index -1 (no tab) gives slot 1; index 3 gives slot 4.
    return qBound(0, m_pTabs->currentIndex(), 3) + 1;
}

void CMyPicturePage::SetSlot(int slot)
{
    // Out-of-range slots are clamped: 0 selects the first tab, 7 the last. A real index change
    // fires currentChanged, which shows the slot.
    m_pTabs->setCurrentIndex(qBound(1, slot, 4) - 1);
}

bool CMyPicturePage::OnInitDialog()
{
    // Combo item data is the index into m_Devices: first holds the id passed to StartPreview,
    // second the shown name. With no webcam or a failed enumeration the list stays empty and the
    // capture controls stay off.
    if (m_pWebcam && m_pWebcam->EnumerateDevices(m_pPreview) == CWebcamCapture::S_OK) {
        m_pWebcam->GetDeviceList(m_Devices);
        m_pDevices->clear();
        for (int i = 0; i < m_Devices.size(); ++i)
            m_pDevices->addItem(m_Devices.at(i).second, i);
        if (!m_Devices.isEmpty())
            m_pDevices->setCurrentIndex(0);
    }
    UpdateCaptureControls();
    UpdateScannerButtons();
    ShowSlot();
    return true;
}

bool CMyPicturePage::OnSetActive()
{
    // One tick runs at once so Paste does not wait the first 500 ms to match the clipboard.
    m_pPasteTimer->Start(500);
    m_pPasteTimer->OnTimer();
    ShowSlot();
    UpdateScannerButtons();
    return true;
}

bool CMyPicturePage::OnKillActive()
{
    m_pPasteTimer->Stop();
    return true;
}

void CMyPicturePage::ShowSlot()
{
    // With no set attached the control is given null and shows nothing.
    m_pPicture->SetImage(m_pSet ? m_pSet->GetSharedImage(GetSlot()) : nullptr);
    m_pPicture->update();
    UpdateButtons();
}

void CMyPicturePage::UpdateButtons()
{
    // Load needs a set; Copy, Save As, Clear and Edit need a shown picture that is not empty.
    const std::shared_ptr<CImage> shown = m_pPicture->GetImage();
    const bool hasPicture = shown && !shown->IsNull();
    for (QPushButton* b : {m_pCopy, m_pSaveAs, m_pClear, m_pEdit})
        b->setEnabled(hasPicture);
    m_pLoad->setEnabled(m_pSet != nullptr);
}

void CMyPicturePage::UpdateScannerButtons()
{
    IScannerCommands* pScanner = m_host.GetScanner();
    // pScanner is dereferenced below only when scanner is true, which already requires it to be
    // non-null; Acquire also needs a TWAIN state of at least 3.
    const bool scanner = m_host.Context().Settings().GetTwainEnabled() && pScanner != nullptr;
    m_pSelectSource->setEnabled(scanner);
    m_pAcquire->setEnabled(scanner && pScanner->GetTwainState() >= 3);
}

void CMyPicturePage::UpdateCaptureControls()
{
    // During a capture the device list and the picture control are locked and the snapshot button
    // and preview are live.
    const bool usable = m_pWebcam != nullptr && !m_Devices.isEmpty();
    m_pDevices->setEnabled(usable && !m_bCapturing);
    m_pCapture->setEnabled(usable);
    m_pCapture->setText(m_bCapturing ? QStringLiteral("Stop Capture") : QStringLiteral("Start Capture"));
    m_pSnapshot->setEnabled(m_bCapturing);
    m_pPreview->setEnabled(m_bCapturing);
    m_pPicture->setEnabled(!m_bCapturing);
}

void CMyPicturePage::TakePicture(const QImage& image)
{
    // A null image is dropped here instead of becoming an empty picture in the slot.
    if (!image.isNull())
        TakePicture(std::make_shared<CImage>(image));
}

void CMyPicturePage::TakePicture(std::shared_ptr<CImage> picture)
{
    // Without a set, or with an empty picture, the slot is left as it is; the true argument marks
    // the slot changed.
    if (!m_pSet || !picture || picture->IsNull())
        return;
    m_pSet->SetImage(GetSlot(), picture, true);
    m_pPicture->SetImage(picture);
    m_pPicture->repaint();
    UpdateButtons();
}

void CMyPicturePage::OnLoad()
{
    if (!m_pSet)
        return;
    // The control loads into a picture of its own, so a file that cannot be
    // read (the control tells the user) leaves the slot's picture as it was.
    const std::shared_ptr<CImage> previous = m_pPicture->GetImage();
    auto fresh = std::make_shared<CImage>();
    m_pPicture->SetImage(fresh);
    // The slot takes the picture only when the browse reports success and the fresh picture was
    // really filled.
    if (m_pPicture->BrowseForPicture() && !fresh->IsNull())
        m_pSet->SetImage(GetSlot(), fresh, true);
    else
        m_pPicture->SetImage(previous);
    m_pPicture->update();
    UpdateButtons();
}

void CMyPicturePage::OnPaste()
{
    if (!m_pSet)
        return;
    const std::shared_ptr<CImage> previous = m_pPicture->GetImage();
    auto fresh = std::make_shared<CImage>();
    m_pPicture->SetImage(fresh);
    // As in OnLoad: a failed or empty paste puts the previous picture back into the control.
    if (m_pPicture->PasteFromClipboard() && !fresh->IsNull())
        m_pSet->SetImage(GetSlot(), fresh, true);
    else
        m_pPicture->SetImage(previous);
    m_pPicture->update();
    UpdateButtons();
}

void CMyPicturePage::OnFilesDropped(const QStringList& paths)
{
    if (paths.isEmpty())
        return;
    // Only the first dropped path is read; the local picture is copied into a shared one for the
    // slot.
    CImage dropped;
    if (m_pSet && dropped.Load(paths.first())) {
        // The file's picture as read: it keeps the file's bytes.
        TakePicture(std::make_shared<CImage>(dropped));
        return;
    }
    // The slot keeps its picture; the control shows it again.
    ShowSlot();
    if (m_pSet)
        AfxMessageBox(QString::fromLatin1(kUnreadablePicture).arg(QDir::toNativeSeparators(paths.first())),
                      MB_OK | MB_ICONEXCLAMATION);
}

void CMyPicturePage::OnClear()
{
    if (!m_pSet)
        return;
    // Marked changed even when empty: the slot's file goes at the save.
    m_pSet->SetImage(GetSlot(), nullptr, true);
    m_pPicture->ClearPicture();
    UpdateButtons();
}

void CMyPicturePage::OnCopy()
{
    // Copy works from whatever picture the control holds, which UpdateButtons keeps in step with
    // the slot.
    m_pPicture->CopyToClipboard();
}

void CMyPicturePage::OnSaveAs()
{
    // The open database's name is passed to the save dialog; with no database an empty string
    // goes.
    const CDaoDatabase* db = m_host.Context().Database();
    m_pPicture->SaveAsBitmap(db ? db->GetName() : QString());
}

void CMyPicturePage::OnShrink()
{
    // The page's own flag drives the check box, so flag and box stay in step whichever way the
    // click arrives.
    m_bShrink = !m_bShrink;
    m_pShrink->setChecked(m_bShrink);
    m_pPicture->SetShrinkToFit(m_bShrink, m_pPicture->GetWindowWidth(), m_pPicture->GetWindowHeight());
    const std::shared_ptr<CImage> shown = m_pPicture->GetImage();
    // The slot is overwritten only when shrinking really changed something and the shrunk picture
    // is a different object from the slot's; otherwise the slot is left unmarked.
    if (m_bShrink && m_pSet && shown && !shown->IsNull() && m_pPicture->ShrinkImage() &&
        shown != m_pSet->GetSharedImage(GetSlot()))
        m_pSet->SetImage(GetSlot(), shown, true);
    m_pPicture->update();
}

void CMyPicturePage::OnEdit()
{
    if (!m_pSet)
        return;
    if (!m_host.IsEditMode()) {
        // The file would be named after a number the note may never get.
        AfxMessageBox(QStringLiteral("Save the note before editing its pictures."),
                      MB_OK | MB_ICONINFORMATION);
        return;
    }
    const int slot = GetSlot();
    const QString path = m_pSet->GetImagePath(slot);
    // A slot with no file path has nothing to open.
    if (path.isEmpty())
        return;
    const std::shared_ptr<CImage> picture = m_pSet->GetSharedImage(slot);
    const bool hasPicture = picture && !picture->IsNull();
    // The editor must open what the page shows: a changed slot is written
    // (a cleared one loses its file) before the editor sees the file.
    if (m_pSet->IsImageChanged(slot) || (hasPicture && !QFileInfo::exists(path))) {
        if (hasPicture) {
            QString reason;
            if (!picture->Save(path, &reason)) {
                AfxMessageBox(QStringLiteral("The picture could not be saved to %1: %2.")
                                  .arg(QDir::toNativeSeparators(path), reason),
                              MB_OK | MB_ICONEXCLAMATION);
                return;
            }
        } else if (QFileInfo::exists(path) && !QFile::remove(path)) {
            AfxMessageBox(QStringLiteral("The picture file %1 could not be deleted.")
                              .arg(QDir::toNativeSeparators(path)),
                          MB_OK | MB_ICONEXCLAMATION);
            return;
        }
    }
    // Disk now matches the slot, so its changed flag is cleared.
    m_pSet->SetImageChanged(slot, false);
    // A cleared slot has no file left, so nothing is opened.
    if (!QFileInfo(path).isFile())
        return;
    if (weblinks::IsExecutableFile(path)) {
        // Opening it would run it: the user gets the path instead.
        AfxMessageBox(QDir::toNativeSeparators(path), MB_OK | MB_ICONINFORMATION);
        return;
    }
    weblinks::OpenLocalFile(path);
}

void CMyPicturePage::OnSelectSource()
{
    // The source choice can change the TWAIN state, so the buttons are refreshed afterwards.
    if (IScannerCommands* pScanner = m_host.GetScanner())
        pScanner->TwainSelectSource();
    UpdateScannerButtons();
}

void CMyPicturePage::OnAcquire()
{
    // Kept so the destructor can make the scanner forget this page; the picture comes back through
    // SetScannedImage.
    m_pAcquiredFrom = m_host.GetScanner();
    if (m_pAcquiredFrom)
        m_pAcquiredFrom->TwainAcquire(this, window());
}

void CMyPicturePage::SetScannedImage(const QByteArray& packedDib)
{
    // The packed DIB is turned into a picture before going into the shown slot.
    TakePicture(CreateBitmapFromDIB(packedDib));
}

void CMyPicturePage::SetScannedImage(const QImage& image)
{
    TakePicture(image);
}

void CMyPicturePage::OnStartCapture()
{
    // One button both starts and stops: the device is the selected combo entry's stored index, and
    // an index outside m_Devices is ignored.
    if (!m_pWebcam || m_pDevices->currentIndex() < 0)
        return;
    if (!m_bCapturing) {
        const int device = m_pDevices->currentData().toInt();
        if (device < 0 || device >= m_Devices.size())
            return;
        if (m_pWebcam->StartPreview(m_Devices.at(device).first) != CWebcamCapture::S_OK) {
            ShowWebcamError(*m_pWebcam);
            return;
        }
    } else {
        m_pWebcam->Stop();
    }
    // Reached only after a successful start or a stop; a failed start has already returned,
    // leaving m_bCapturing false.
    m_bCapturing = !m_bCapturing;
    UpdateCaptureControls();
}

void CMyPicturePage::OnTakeSnapshot()
{
    if (!m_pWebcam || !m_bCapturing)
        return;
    CAppSettings& settings = m_host.Context().Settings();
    // The separator check avoids a doubled one: both "C:/Pics/" and "C:/Pics" give
    // "C:/Pics/WebCam.jpg".
    QString path = PicturesFolderOrDefault(settings.GetImagesDirectory());
    if (path.endsWith(QLatin1Char('/')) || path.endsWith(QLatin1Char('\\')))
        path += QStringLiteral("WebCam.jpg");
    else
        path += QStringLiteral("/WebCam.jpg");
    if (!m_pWebcam->TakeSnapshot(path)) {
        ShowWebcamError(*m_pWebcam);
        return;
    }
    CImage snapshot;
    const bool loaded = snapshot.Load(path);
    // The temporary file goes whether or not it loaded; a loaded picture is already held in
    // memory.
    QFile::remove(path);
    if (!loaded)
        return;
    TakePicture(snapshot.GetImage());
    // Capture is running here, so this call stops it once the snapshot is taken.
    OnStartCapture();
}
