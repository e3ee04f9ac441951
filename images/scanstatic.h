// CScanStatic: the picture control of the picture pages. It shows one
// picture scaled into the control: a packed DIB from the scanner, a shared
// CImage (files, the clipboard, a record's picture slots) or a bitmap read
// from an OLE object's bytes; and it carries the pages' picture commands.
#pragma once

#include "images/streamdib.h"

#include <QByteArray>
#include <QFrame>
#include <QImage>
#include <QList>
#include <QRgb>
#include <QSize>
#include <QString>
#include <memory>

class CImage;
class QPainter;

class CScanStatic : public QFrame
{
    Q_OBJECT

public:
    explicit CScanStatic(QWidget* parent = nullptr);
    ~CScanStatic() override;

    // Takes a packed DIB (empty: none) after checking it; false for a
    // malformed one, which leaves the control as it was. A good DIB drops
    // the picture object and the stream bitmap. No repaint.
    bool SetDib(const QByteArray& packedDib);
    // Shows a picture the caller shares (null: none); no repaint.
    void SetImage(std::shared_ptr<CImage> pImage, const QString& caption = QString());
    std::shared_ptr<CImage> GetImage() const { return m_pImage; }
    void SetFileName(const QString& caption) { m_strCaption = caption; }
    QString GetFileName() const { return m_strFileName; }
    QString GetCaption() const { return m_strCaption; }

    // Loads the file into the picture object (reused, or made when there is
    // none) and remembers the path; false for a missing or unreadable file,
    // which leaves the picture as it was.
    bool LoadPicture(const QString& path);
    // The picture open dialog with preview; true when a file was chosen and
    // loaded. A file that cannot be read is told to the user and leaves the
    // picture as it was (false).
    bool BrowseForPicture();
    bool PasteFromClipboard();
    void CopyToClipboard();
    void ClearPicture();
    void EraseImage();
    // Deletes the picture's file unless it is a catalogue placeholder, then
    // empties the control; true only when a deletion failed.
    bool DeletePictureFile();
    // Writes what the control shows as a 24-bit BMP chosen in a save dialog;
    // a failed write is reported, and a file that is the open collection
    // (openCollection) or one kept beside it is refused unwritten. Always true.
    bool SaveAsBitmap(const QString& openCollection);
    bool ShrinkImage() { return true; }
    void SetFitToControl(bool bFit) { m_bFitToControl = bFit; }
    void SetShrinkToFit(bool bShrink, int width, int height);
    int GetWindowWidth() const { return width(); }
    int GetWindowHeight() const { return height(); }

    // The picture of an OLE object field's bytes: an OLE 1.0 object holding a
    // BMP becomes the stream bitmap; other bytes are read as a picture file.
    // False when nothing could be shown.
    bool SetOleObjectBytes(const QByteArray& bytes);
    bool IsOleObject() const { return m_bOleObject; }
    bool IsStreamValid() const { return m_bStreamValid; }
    // A size fitted into a box with its proportions kept (never enlarged).
    static QSize FitSizeToBox(const QSize& size, const QSize& box);

    // Files dropped on the control: the first is loaded into the picture
    // object, then all are passed on with filesDropped.
    void DropFiles(const QStringList& paths);

    // Paints the control's content (also into an off-screen picture).
    void Paint(QPainter& painter);
    // The palette made for the shown DIB (empty without one).
    const QList<QRgb>& GetPalette() const { return m_hPalette; }

signals:
    // Files dropped on the control, passed on to the page after the first
    // was loaded.
    void filesDropped(const QStringList& paths);

protected:
    void paintEvent(QPaintEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // The picture object to load into: the current one, or a new one.
    CImage& TargetImage();

    QByteArray m_hDib;
    QList<QRgb> m_hPalette;
    QImage m_DibImage; // m_hDib decoded
    std::shared_ptr<CImage> m_pImage;
    QString m_strFileName;
    bool m_bOleObject = false;
    CStreamDib m_StreamDib;
    QSize m_sizeStream;
    QString m_strCaption;
    int m_nShrinkWidth = 0;
    int m_nShrinkHeight = 0;
    bool m_bShrinkToFit = false;
    bool m_bFitToControl = false;
    bool m_bKeepAspect = false;
    int m_nDibWidth = 0;
    int m_nDibHeight = 0;
    bool m_bStreamValid = false;
};

// The palette of a packed DIB: its colour table, or for a true-colour DIB the
// 256-entry default palette; empty for a malformed DIB.
QList<QRgb> CreateDibPalette(const QByteArray& packedDib);
// The 256-entry default palette used for true-colour DIBs.
QList<QRgb> DefaultDibPalette();
