// The picture open dialog: a file dialog with a "&Preview" check box and a
// square that shows the selected file's picture, drawn by a preview object.
#pragma once

#include "platform/ui/prompt.h"

#include <QFileDialog>
#include <QRect>
#include <memory>

class CImage;
class QCheckBox;
class QLabel;
class QPainter;

class CAbstractPreview
{
public:
    virtual ~CAbstractPreview() = default;
    virtual void Load(const QString& path) = 0;
    // Draws the preview into the box whose top-left corner is x, y.
    virtual void Draw(QPainter* pPainter, int x, int y, int width, int height) = 0;
    // The picture's size fitted into the box (never enlarged), centred in it.
    virtual QRect FitToBox(int width, int height, int boxWidth, int boxHeight);
};

// Shows any picture a CImage reads.
class CPreviewGraphic : public CAbstractPreview
{
public:
    CPreviewGraphic();
    ~CPreviewGraphic() override;

    // An empty or unreadable path leaves no picture.
    void Load(const QString& path) override;
    void Draw(QPainter* pPainter, int x, int y, int width, int height) override;
    QRect FitToBox(int width, int height, int boxWidth, int boxHeight) override;
    bool HasPicture() const;

    std::unique_ptr<CImage> m_pImage;
    int m_nWidth = 0; // the loaded picture's size, shown under the square
    int m_nHeight = 0;
};

class CPreviewFileDialog : public QFileDialog
{
    Q_OBJECT

public:
    static constexpr int kPreviewSize = 102;

    // The preview object stays the caller's. bOpen chooses an open or a save
    // dialog; the filter is in the program's form ("Name|*.a;*.b||").
    CPreviewFileDialog(CAbstractPreview* pPreview, bool bOpen, const QString& defaultExt,
                       const QString& fileName, const QString& filter, QWidget* parent = nullptr);
    ~CPreviewFileDialog() override;

    bool IsPreviewOn() const { return m_bPreview; }
    void SetPreviewOn(bool on);
    QCheckBox* GetPreviewButton() const { return m_btnPreview; }
    // Paints the square (frame and picture) as it shows now.
    void PaintPreview(QPainter& painter);

    // The dialog owns this preview object (dialogs built for the prompt service).
    void AdoptPreview(std::unique_ptr<CAbstractPreview> preview);

    // Reactions to the dialog's notifications, public for the prompt-less road.
    void OnFileNameChange(const QString& path);
    void OnFolderChange(const QString& folder);

private:
    void OnInitDone();

    QCheckBox* m_btnPreview = nullptr;
    QWidget* m_pSquare = nullptr;
    QLabel* m_pCaption = nullptr;
    QRect m_rcPreview;
    bool m_bPreview = true;
    CAbstractPreview* m_pPreview = nullptr;
    std::unique_ptr<CAbstractPreview> m_pOwnedPreview;
    bool m_bChangingFolder = false;
};

// Builds the picture open dialog for a prompt-service request.
std::unique_ptr<QFileDialog> BuildPreviewFileDialog(const FileDialogRequest& request, bool save,
                                                    QWidget* parent);
// Makes the GUI prompt service show CPreviewFileDialog for picture requests.
void InstallPreviewFileDialog();
