/*
 * Builds the picture panel that the catalogue pages share, and the type images page on top of it.
 * The base class lays out the Face/Back tabs, the picture control and the buttons, and connects
 * each button to a handler. Every new picture, whether browsed, pasted, dropped or scanned, goes
 * through TargetPath, catalogpictures::WritePicture and then PictureWritten. A subclass only names
 * the file, clears its own picture and shows the current one again. The paste timer is started on
 * activation and stopped on deactivation and on destruction.
 */
#include "catalog/picturepages.h"

#include "catalog/addtypedlg.h"
#include "catalog/catalogpictures.h"
#include "catalog/typesset.h"
#include "data/context/appcontext.h"
#include "data/pictures/pictures.h"
#include "data/records/displayrecord.h"
#include "data/session/appsettings.h"
#include "images/scanstatic.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QPushButton>
#include <QTabBar>
#include <QVBoxLayout>

// ------------------------------------------------------------ picture panel

CPicturePageBase::CPicturePageBase(CAppContext& context, const QString& caption, IScannerCommands* pScanner,
                                   QWidget* parent)
    : COVPropertyPage(caption, parent), m_context(context), m_pScanner(pScanner)
{
    // Everything is built on m_pPanel rather than on the page, so a subclass places the panel in
    // its own layout, as CScanTypePage does.
    m_pPanel = new QWidget(this);
    auto* layout = new QHBoxLayout(m_pPanel);
    layout->setContentsMargins(0, 0, 0, 0);

    auto* left = new QVBoxLayout;
    m_pTabs = new QTabBar(m_pPanel);
    // Tab index 0 is the face and 1 is the back; GetSide, SetSide and every TargetPath call rely
    // on this order.
    m_pTabs->addTab(QStringLiteral("Face"));
    m_pTabs->addTab(QStringLiteral("Back"));
    m_pPicture = new CScanStatic(m_pPanel);
    m_pPicture->setMinimumSize(240, 140);
    m_pPicture->setFrameShape(QFrame::StyledPanel);
    m_pPicture->setAcceptDrops(true);
    left->addWidget(m_pTabs);
    left->addWidget(m_pPicture, 1);
    layout->addLayout(left, 1);

    auto* right = new QVBoxLayout;
    auto* scanner = new QGroupBox(QStringLiteral("Scanner/Digital Camera"), m_pPanel);
    auto* scannerLayout = new QVBoxLayout(scanner);
    m_pAcquire = new QPushButton(QIcon::fromTheme(QStringLiteral("scanner")),
                                 QStringLiteral("Acquire Image..."), scanner);
    m_pSelectSource = new QPushButton(QStringLiteral("Select Source..."), scanner);
    scannerLayout->addWidget(m_pAcquire);
    scannerLayout->addWidget(m_pSelectSource);
    right->addWidget(scanner);
    m_pBrowse = new QPushButton(QIcon::fromTheme(QStringLiteral("document-open")),
                                QStringLiteral("Browse..."), m_pPanel);
    m_pPaste =
        new QPushButton(QIcon::fromTheme(QStringLiteral("edit-paste")), QStringLiteral("Paste"), m_pPanel);
    m_pCopy = new QPushButton(QIcon::fromTheme(QStringLiteral("edit-copy")),
                              QStringLiteral("Copy to Clipboard"), m_pPanel);
    m_pClear = new QPushButton(QIcon::fromTheme(QStringLiteral("edit-clear")),
                               QStringLiteral("Clea&r Bitmap"), m_pPanel);
    m_pShrink = new QCheckBox(QStringLiteral("Shrin&k image to fit (if necessary)"), m_pPanel);
    m_pShrink->hide();
    for (QWidget* w :
         {static_cast<QWidget*>(m_pBrowse), static_cast<QWidget*>(m_pPaste), static_cast<QWidget*>(m_pCopy),
          static_cast<QWidget*>(m_pClear), static_cast<QWidget*>(m_pShrink)})
        right->addWidget(w);
    right->addStretch(1);
    layout->addLayout(right);

    // Created here, before any activation, so that OnSetActive, OnKillActive and the destructor
    // can call it without a null check.
    m_pPasteTimer = std::make_unique<CPasteTimer>(m_pPaste);
    // Switching tabs reloads the newly chosen side's picture from its file.
    connect(m_pTabs, &QTabBar::currentChanged, this, [this] { ShowCurrentPicture(); });
    connect(m_pBrowse, &QPushButton::clicked, this, [this] { OnBrowse(); });
    connect(m_pPaste, &QPushButton::clicked, this, [this] { OnPaste(); });
    connect(m_pCopy, &QPushButton::clicked, this, [this] { OnCopy(); });
    connect(m_pClear, &QPushButton::clicked, this, [this] { OnClearBitmap(); });
    connect(m_pAcquire, &QPushButton::clicked, this, [this] { OnAcquire(); });
    connect(m_pSelectSource, &QPushButton::clicked, this, [this] { OnSelectSource(); });
    connect(m_pPicture, &CScanStatic::filesDropped, this, [this] { OnFilesDropped(); });
}

CPicturePageBase::~CPicturePageBase()
{
    // Unregisters this page from the scanner, because OnAcquire hands this page to it as the
    // receiver of scans.
    m_pPasteTimer->Stop();
    if (m_pScanner)
        m_pScanner->ForgetScanReceiver(this);
}

int CPicturePageBase::GetSide() const
{
    // Any index other than 1, including -1 when there is no current tab, counts as the face.
    return m_pTabs->currentIndex() == 1 ? 1 : 0;
}

void CPicturePageBase::SetSide(int side)
{
    m_pTabs->setCurrentIndex(side == 1 ? 1 : 0);
}

bool CPicturePageBase::OnSetActive()
{
    // The immediate OnTimer call makes the first check happen at activation instead of 500 ms
    // later.
    m_pPasteTimer->Start(500);
    m_pPasteTimer->OnTimer();
    return true;
}

bool CPicturePageBase::OnKillActive()
{
    m_pPasteTimer->Stop();
    return true;
}

void CPicturePageBase::UpdateScannerButtons()
{
    // Select Source needs the page to allow scanning and TWAIN to be enabled in the settings;
    // Acquire also needs a scanner whose TWAIN state is at least 3.
    const bool allowed = ScannerAllowed() && m_context.Settings().GetTwainEnabled();
    m_pSelectSource->setEnabled(allowed);
    m_pAcquire->setEnabled(allowed && m_pScanner && m_pScanner->GetTwainState() >= 3);
}

bool CPicturePageBase::WriteShownPicture()
{
    const std::shared_ptr<CImage> image = m_pPicture->GetImage();
    // An empty control writes nothing and reports false.
    if (!image || image->IsNull())
        return false;
    const QString path = TargetPath(GetSide());
    if (path.isEmpty())
        return false;
    // A picture that cannot be written stays shown only.
    if (!catalogpictures::WritePicture(m_context, *image, path))
        return false;
    // PictureWritten runs only after the write has succeeded.
    PictureWritten(path);
    return true;
}

void CPicturePageBase::OnBrowse()
{
    // Browsing loads the chosen file into the control first. After a successful write it is
    // reloaded from the written file, so the control shows what was saved.
    if (!m_pPicture->BrowseForPicture())
        return;
    const std::shared_ptr<CImage> image = m_pPicture->GetImage();
    if (!image || image->IsNull())
        return;
    const QString path = TargetPath(GetSide());
    if (!path.isEmpty() && catalogpictures::WritePicture(m_context, *image, path)) {
        m_pPicture->LoadPicture(path);
        PictureWritten(path);
    }
    // Repaints whether or not the write succeeded, so the browsed picture appears either way.
    m_pPicture->update();
}

void CPicturePageBase::OnPaste()
{
    if (!m_pPicture->PasteFromClipboard())
        return;
    // The result is ignored: after a failed write the pasted picture is still shown.
    WriteShownPicture();
}

void CPicturePageBase::OnCopy()
{
    m_pPicture->CopyToClipboard();
}

void CPicturePageBase::OnClearBitmap()
{
    // Only the current side is cleared, and its file is deleted before the control is emptied.
    ClearOwnPicture(GetSide());
    m_pPicture->ClearPicture();
}

void CPicturePageBase::OnAcquire()
{
    if (m_pScanner)
        m_pScanner->TwainAcquire(this, window());
}

void CPicturePageBase::OnSelectSource()
{
    if (m_pScanner)
        m_pScanner->TwainSelectSource();
    // Refreshed even without a scanner, so Acquire matches the TWAIN state after a source is
    // chosen.
    UpdateScannerButtons();
}

void CPicturePageBase::OnFilesDropped()
{
    WriteShownPicture();
    m_pPicture->update();
}

void CPicturePageBase::SetScannedImage(const QByteArray& packedDib)
{
    // The DIB is decoded first; one that cannot be decoded leaves the control and the files
    // untouched.
    const QImage picture = CreateBitmapFromDIB(packedDib);
    if (picture.isNull())
        return;
    m_pPicture->show();
    m_pPicture->SetDib(packedDib);
    m_pPicture->repaint();
    const QString path = TargetPath(GetSide());
    // The decoded QImage is written, not the DIB; with no target the scan stays on screen only.
    if (!path.isEmpty() && catalogpictures::WritePicture(m_context, picture, path))
        PictureWritten(path);
}

// ------------------------------------------------------------ type pictures

CScanTypePage::CScanTypePage(CAppContext& context, IScannerCommands* pScanner, QWidget* parent)
    : CPicturePageBase(context, QStringLiteral("&Images"), pScanner, parent)
{
    // The base panel is this page's only content.
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_pPanel);
}

bool CScanTypePage::ScannerAllowed() const
{
    // The type sheet offers no scanning; the manager does.
    return m_pManager != nullptr;
}

bool CScanTypePage::OnInitDialog()
{
    m_pTabs->setCurrentIndex(0);
    UpdateScannerButtons();
    m_pPicture->SetFitToControl(true);
    // Without a manager the picture is shown regardless; under a manager, a set whose type id is
    // -1 shows nothing.
    if (!m_pManager || (m_pSet && m_pSet->m_TypeID != -1))
        ShowCurrentPicture();
    return true;
}

bool CScanTypePage::OnSetActive()
{
    // The base activation starts the paste timer before the buttons and the picture are refreshed.
    CPicturePageBase::OnSetActive();
    UpdateScannerButtons();
    // Under a manager the picture is reloaded on each activation, so it reflects the set's current
    // type every time the page is shown.
    if (m_pManager && m_pSet && m_pSet->m_TypeID != -1)
        ShowCurrentPicture();
    return true;
}

void CScanTypePage::ShowCurrentPicture()
{
    // Without a set nothing is shown; side 1 asks for the back picture.
    if (m_pSet)
        ShowTypePicture(m_context, m_pSet->m_TypeID, GetSide() == 1, *m_pPicture);
}

QString CScanTypePage::TargetPath(int side)
{
    // Type ids 0 and -1 give no path, so pictures on such a page are only shown, never written.
    if (!m_pSet || m_pSet->m_TypeID == 0 || m_pSet->m_TypeID == -1)
        return {};
    // The file name comes from the set's country and the suffix for the side.
    return m_pSet->GetPicturePath(m_pSet->m_Country, catalogpictures::SideSuffix(side));
}

void CScanTypePage::ClearOwnPicture(int side)
{
    if (m_pSet)
        catalogpictures::ClearTypePicture(m_context, m_pSet->m_TypeID, m_pSet->m_Country, side);
}
