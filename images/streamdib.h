// CStreamDib: a BMP of 1, 4 or 8 bits per pixel read from a byte stream into
// an 8-bit picture whose 256-entry colour table holds the file's colours and
// fills up with the standard colours.
#pragma once

#include "platform/archive/archive.h"

#include <QImage>
#include <QList>
#include <QRgb>
#include <QSize>

class QIODevice;

class CStreamDib : public CObject
{
    DECLARE_DYNAMIC(CStreamDib)

public:
    CStreamDib() = default;
    ~CStreamDib() override = default;

    // Reads a BMP from the stream's position; false for anything but a
    // well-formed BMP of 1, 4 or 8 bits (the picture held before stays).
    bool LoadFromStream(QIODevice* pStream);
    // The 8-bit picture; null when none was loaded.
    const QImage* GetBitmap() const { return m_Bitmap.isNull() ? nullptr : &m_Bitmap; }
    // No operation makes a palette object: always null.
    const QList<QRgb>* GetPalette() const { return m_Palette.isEmpty() ? nullptr : &m_Palette; }
    QSize GetSize() const { return m_Size; }
    const QList<QRgb>& GetColorTable() const { return m_ColorTable; }

    // The size the working header may take: 40 bytes and 256 colours.
    static constexpr int kWorkingInfoSize = 1064;

private:
    QImage m_Bitmap;
    QList<QRgb> m_Palette;
    QList<QRgb> m_ColorTable;
    QSize m_Size;
};
