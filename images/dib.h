// CDib: the image library's in-memory device-independent bitmap of 1, 8 or
// 24 bits per pixel with its colour table. It reads and writes BMP files
// through archives, trades packed DIBs with the clipboard and with memory
// blocks, draws on a QPainter, and offers operations for 8-bit (grey)
// pictures: lines, canvas, blur, grey tones, scaling, rotation, a histogram
// threshold and depth conversion.
#pragma once

#include "platform/archive/archive.h"

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QRgb>
#include <QSize>
#include <QString>
#include <vector>

class QIODevice;
class QPainter;

// Abandons an archive operation whose error was already reported.
class CUserException
{
};

class CDib : public CObject
{
    DECLARE_SERIAL(CDib)

public:
    CDib();
    CDib(const CDib& other);
    // The rectangle's part of other (pixels outside other are skipped).
    CDib(const CDib& other, const QRect& rect);
    // A new picture of 1, 8 or 24 bits; with bInitialize the default colour
    // table of the depth and all pixels 0.
    CDib(int width, int height, int bitsPerPixel, bool bInitialize);
    ~CDib() override;
    CDib& operator=(const CDib& other);

    void Copy(const CDib& other);
    void Free();

    // ---- queries
    bool IsValid() const { return !m_Header.isEmpty(); }
    QSize GetSize() const { return {GetWidth(), GetHeight()}; }
    int GetWidth() const;
    int GetHeight() const;
    int GetBitsPerPixel() const;
    int GetHeaderSize() const { return 40 + 4 * m_nColors; }
    quint32 GetImageSize() const { return m_nImageSize; }
    int GetColorCount() const { return m_nColors; }
    void SetOrigin(int x, int y) { m_Origin = QPoint(x, y); }
    QString GetFileName() const { return m_strFileName; }
    // The header block (40 bytes and the colour table) and the pixel rows.
    const QByteArray& GetHeader() const { return m_Header; }
    // The picture as a QImage (null without one).
    QImage ToImage() const;

    // ---- pixels and colour table (x from the left, y from the top, less the origin)
    qint32 GetPixel(int x, int y) const;
    void SetPixel(int x, int y, qint32 value);
    qint32 GetPaletteEntry(int index) const;
    bool SetPaletteEntry(int index, qint32 value);
    bool CopyPalette(const CDib& other);
    // Row pointers of an 8-bit picture, top row first; null for other depths.
    uchar** GetMatrix();

    // ---- files and archives
    void Serialize(CArchive& ar) override;
    // BMP on a device: 0, or -1 device error, -2 short file header, -3 not a
    // valid bitmap, -4 not a 40-byte header, -5 compressed.
    int Read(QIODevice* pFile);
    // 0, -1 device error, -6 without a picture.
    int Write(QIODevice* pFile);
    // Asks before replacing an existing file unless bDontAsk; a failed save
    // keeps the old file. True when written.
    bool SaveFile(const QString& path, bool bDontAsk);
    // Throws CUserException after reporting a failure.
    void LoadFile(const QString& path);

    // ---- clipboard and memory blocks
    bool CopyToClipboard();
    bool PasteFromClipboard();
    bool PasteFitted(bool bFit, int width, int height);
    // The packed DIB (header block, then the pixels); empty without a picture.
    QByteArray CopyToHandle(quint32& size) const;
    bool LoadFromHandle(const QByteArray& packedDib);
    // Shrinks a 24-bit block's picture into the box and takes the result;
    // false when nothing was taken.
    bool FitFromHandle(const QByteArray& packedDib, int width, int height);

    // ---- drawing: answers the number of rows drawn
    int Draw(QPainter* pPainter, const QRect& destination, const QPoint& source);

    // ---- operations on 8-bit pictures
    bool DrawLine(int x1, int y1, int x2, int y2, qint32 value);
    bool EnlargeCanvas(int dx, int dy, bool bCenterX, bool bCenterY);
    bool Blur(int radius);
    bool DecreaseGrayTones(int tones);
    bool Scale(double fx, double fy);
    void SetRotationCenter(bool bImageCenter);
    void RotatePoint(double& x, double& y, double angle) const;
    void RotatePointBack(double& x, double& y, double angle) const;
    // Inclusive bounds: left, top, right, bottom.
    QRect GetRotatedBounds(double angle, bool bExpand) const;
    bool Rotate(double angle, bool bImageCenter, bool bExpand);
    // The histogram valley after smoothing with the width; -1 when none shows
    // within 256 rounds or the picture is not 8 bits.
    int GetThreshold(int width);
    static void SmoothHistogram(std::vector<quint32>& histogram, int width);
    static int FindHistogramValley(const std::vector<quint32>& histogram);
    bool ConvertTo8Bits();
    bool ConvertTo1Bit(int threshold);

    // The standard colour table of new 8-bit pictures.
    static QList<QRgb> DefaultPalette256();

protected:
    // Takes a header block (40 bytes + colour table) and pixel bytes whose
    // sizes were checked; rebuilds counts, sizes and the palette.
    void Adopt(QByteArray header, QByteArray bits);
    void ComputeSizes();
    bool CreateGdiPalette();
    uchar* PaletteData();
    const uchar* PaletteData() const;
    quint32 Stride() const { return m_nStride; }
    uchar* RowFromTop(int y);
    const uchar* RowFromTop(int y) const;
    void DropMatrix() { m_RowTable.clear(); }
    // Reads a checked packed DIB from memory; false leaves the picture as it was.
    bool LoadPacked(const QByteArray& packedDib);

    QString m_strFilePath;
    QString m_strFileName;
    QByteArray m_Header;
    QByteArray m_Bits;
    std::vector<uchar*> m_RowTable;
    QPoint m_Origin;
    quint32 m_nStride = 0;
    quint32 m_nImageSize = 0;
    int m_nColors = 0;
    double m_dCenterX = 0.0;
    double m_dCenterY = 0.0;
    QList<QRgb> m_GdiPalette;
};
