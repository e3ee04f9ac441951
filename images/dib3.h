// The palette DIB of the image library: CDib3 keeps a picture as a header
// block and a pixel block with its palette and reads and writes BMP file
// images; CDIBStatic shows one fitted into a control; CDibBuilder prepares
// a palette DIB and reduces 24-bit rows to a 3-3-2 colour table with error
// diffusion.
#pragma once

#include "platform/archive/archive.h"

#include <QByteArray>
#include <QFrame>
#include <QImage>
#include <QList>
#include <QRect>
#include <QRgb>

class QIODevice;
class QPainter;

class CDib3 : public CObject
{
    DECLARE_DYNAMIC(CDib3)

public:
    CDib3() = default;
    ~CDib3() override;
    CDib3(const CDib3&) = delete;
    CDib3& operator=(const CDib3&) = delete;

    void Serialize(CArchive& ar) override;
    // A BMP file image from the device's position: the bytes read, 0 when
    // the bytes are not a well-formed BMP (the picture is then empty).
    qint64 Read(QIODevice* pFile);
    // Bytes written, 0 without a picture.
    qint64 Write(QIODevice* pFile);
    // Read from a BMP file image held in memory (the block stays the caller's).
    qint64 ReadFromHandle(const QByteArray& fileImage);
    // The BMP file image; empty without a picture.
    QByteArray WriteToHandle();

    int GetColorCount() const;
    int GetPaletteSize() const { return IsEmpty() ? 0 : 4 * GetColorCount(); }
    int GetWidth() const;
    int GetHeight() const;
    int GetBitsPerPixel() const;
    bool IsEmpty() const { return m_Header.isEmpty(); }
    bool MakePalette();
    const QList<QRgb>& GetPalette() const { return m_Palette; }
    bool HasPalette() const { return !m_Palette.isEmpty(); }
    // Draws the source rectangle (from the picture's top) onto the
    // destination; the number of rows drawn, 0 when empty.
    int Paint(QPainter* pPainter, const QRect& destination, const QRect& source) const;
    void Free();
    // The packed DIB (header block and pixels).
    QByteArray GetPackedDib() const { return m_Header + m_Bits; }

private:
    QByteArray m_Bits;
    QByteArray m_Header;
    QList<QRgb> m_Palette;
    mutable QImage m_Cache; // the decoded picture, made on first paint
};

// A static control that shows a CDib3 fitted into its client area.
class CDIBStatic : public QFrame
{
    Q_OBJECT

public:
    explicit CDIBStatic(QWidget* parent = nullptr);

    bool LoadDib(const QString& path);
    bool LoadDib(QIODevice* pFile);
    // True with no picture; otherwise whether palette entries changed (on
    // true-colour displays none do).
    bool DoRealizePalette(bool bForceBackground);
    void PaintDib();
    void EraseDib();
    bool IsValidDib() const { return !m_DIB.IsEmpty(); }
    // Where PaintDib puts the picture within the control.
    QRect PictureRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    CDib3 m_DIB;
};

// A palette DIB in preparation. Colour tables handed to Init have 4-byte
// entries red, green, blue, unused.
class CDibBuilder
{
public:
    CDibBuilder() = default;
    ~CDibBuilder() { Free(); }
    CDibBuilder(const CDibBuilder&) = delete;
    CDibBuilder& operator=(const CDibBuilder&) = delete;

    // Makes the header for the count of colours: 0 true colour (24 bits),
    // up to 2 one bit, up to 16 four bits, up to 256 eight bits; more than
    // 256 is refused. False after "Cannot create logical palette".
    bool Init(int width, int height, int colours, quint32 value, const uchar* colourTable);
    bool InitWithWaitCursor(int width, int height, int colours, quint32 value, const uchar* colourTable);
    // A palette from a table of 4-byte entries blue, green, red, unused.
    bool MakePalette(const uchar* table, int count);
    void Free();
    void Clear();
    // Reduces the current row of width 24-bit pixels to 3-3-2 indices in
    // place, passing the errors right and down into the next row.
    void DiffuseRow();
    void SetRows(uchar* currentRow, uchar* nextRow)
    {
        m_pCurrentRow = currentRow;
        m_pNextRow = nextRow;
    }
    // Entry i of the 3-3-2 table.
    static QRgb Table332(int index);

    QByteArray m_Header; // 40 bytes and the colour table
    quint16 m_nWidth = 0;
    quint16 m_nHeight = 0;
    quint16 m_nColors = 0;
    quint16 m_nBitsPerPixel = 0;
    quint32 m_dwValue = 0;
    const uchar* m_pColorTable = nullptr;
    QList<QRgb> m_Palette;
    quint16 m_nStride = 0;
    QByteArray m_Bits;
    uchar* m_pCurrentRow = nullptr;
    uchar* m_pNextRow = nullptr;
    int m_nRed = 0;
    int m_nGreen = 0;
    int m_nBlue = 0;
};

// ---- helpers for packed DIBs
QByteArray CopyDibHandle(const QByteArray& packedDib);
// The DIB's colour table into palette; false for an empty or true-colour DIB.
bool MakeDibCPalette(const QByteArray& packedDib, QList<QRgb>& palette);
// Paints a packed DIB as CDib3::Paint does.
int PaintDib(QPainter* pPainter, const QRect& destination, const QByteArray& packedDib, const QRect& source,
             const QList<QRgb>* pPalette);
