// "Picture of my Note": the note's four pictures (face, back, two more), one
// at a time in the picture control, filled from a file, the clipboard, a
// dropped file, the scanner or a webcam snapshot. The pictures stay in the
// record's picture slots; the save road writes them to their files.
#pragma once

#include "images/scanner.h"
#include "images/webcam.h"
#include "notes/notesheetpages.h"
#include "platform/ui/propertysheet.h"

#include <QList>
#include <QPair>
#include <QString>
#include <memory>

class CImage;
class CPasteTimer;
class CScanStatic;
class QCheckBox;
class QComboBox;
class QFrame;
class QPushButton;
class QTabBar;

class CMyPicturePage : public COVPropertyPage, public INoteSheetPage, public IScannedImageReceiver
{
    Q_OBJECT
public:
    // The webcam is there only when "Use Webcam" is on; webcamPlatform
    // replaces the desktop's cameras (null: Qt Multimedia).
    explicit CMyPicturePage(ICoinSheetHost& host, QWidget* parent = nullptr,
                            std::unique_ptr<IWebcamPlatform> webcamPlatform = nullptr);
    ~CMyPicturePage() override;

    // ---- INoteSheetPage
    void SetItemSet(CCollectionItemsSet* pSet) override;
    // A picture taken for the page goes into the shown slot.
    void SetScannedImage(const QImage& image) override;
    // ---- IScannedImageReceiver: the scanner's packed DIB.
    void SetScannedImage(const QByteArray& packedDib) override;

    // ---- COVPropertyPage
    bool OnInitDialog() override;
    bool OnSetActive() override;
    bool OnKillActive() override;

    // The shown slot, 1 (face) to 4.
    int GetSlot() const;
    void SetSlot(int slot);

    void OnLoad();
    void OnCopy();
    void OnSaveAs();
    void OnPaste();
    void OnClear();
    // Opens the slot's file in the desktop's picture editor: a changed slot
    // is written first (a cleared one's file deleted); refused while the
    // note is not saved yet.
    void OnEdit();
    void OnShrink();
    void OnSelectSource();
    void OnAcquire();
    void OnStartCapture();
    void OnTakeSnapshot();
    // Files dropped on the picture control: the first goes into the slot.
    void OnFilesDropped(const QStringList& paths);
    // Copy, Save As..., Clear and Edit... follow whether a picture is shown.
    void UpdateButtons();

    CScanStatic* GetPicture() const { return m_pPicture; }
    QTabBar* GetTabs() const { return m_pTabs; }
    QPushButton* GetLoadButton() const { return m_pLoad; }
    QPushButton* GetCopyButton() const { return m_pCopy; }
    QPushButton* GetSaveAsButton() const { return m_pSaveAs; }
    QPushButton* GetClearButton() const { return m_pClear; }
    QPushButton* GetEditButton() const { return m_pEdit; }
    QComboBox* GetWebcamList() const { return m_pDevices; }
    QPushButton* GetCaptureButton() const { return m_pCapture; }
    QPushButton* GetSnapshotButton() const { return m_pSnapshot; }
    CWebcamCapture* GetWebcam() const { return m_pWebcam.get(); }
    bool IsCapturing() const { return m_bCapturing; }

private:
    void BuildControls();
    // The shown slot's picture into the control.
    void ShowSlot();
    // A picture becomes the shown slot's (marked changed) and is shown.
    void TakePicture(const QImage& image);
    void TakePicture(std::shared_ptr<CImage> picture);
    void UpdateScannerButtons();
    void UpdateCaptureControls();

    ICoinSheetHost& m_host;
    // The scanner the page asked for a picture (it forgets the page).
    IScannerCommands* m_pAcquiredFrom = nullptr;
    CCollectionItemsSet* m_pSet = nullptr;
    bool m_bShrink = false;
    bool m_bCapturing = false;
    std::unique_ptr<CWebcamCapture> m_pWebcam;
    QList<QPair<QString, QString>> m_Devices;
    std::unique_ptr<CPasteTimer> m_pPasteTimer;

    QTabBar* m_pTabs = nullptr;
    CScanStatic* m_pPicture = nullptr;
    QPushButton* m_pLoad = nullptr;
    QPushButton* m_pCopy = nullptr;
    QPushButton* m_pSaveAs = nullptr;
    QPushButton* m_pPaste = nullptr;
    QPushButton* m_pClear = nullptr;
    QPushButton* m_pEdit = nullptr;
    QCheckBox* m_pShrink = nullptr;
    QPushButton* m_pSelectSource = nullptr;
    QPushButton* m_pAcquire = nullptr;
    QComboBox* m_pDevices = nullptr;
    QPushButton* m_pCapture = nullptr;
    QPushButton* m_pSnapshot = nullptr;
    QFrame* m_pPreview = nullptr;
};
