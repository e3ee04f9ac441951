// Drawing DIBs onto a printer or preview page: a BMP file stretched over a
// rectangle, a packed DIB fitted into one, and a DIB at its natural size.
// The page engine hands in its painter and the picture rectangle in device
// units (left, top, right, bottom) with the text of its print context.
#pragma once

#include <QByteArray>
#include <QRect>
#include <QString>

class QIODevice;
class QPainter;

// What the page engine's print context gives the picture functions.
struct DibPrintContext
{
    QPainter* pPainter = nullptr;
    QRect rect;   // device units
    QString text; // the BMP file's path
};

// Colour count of a 40-byte or 12-byte header.
int DibNumColors(const uchar* header);

// Reads a BMP's headers from the file's position (a file without "BM" is a
// bare DIB read from that position): a 40-byte header block with a table of
// 4-byte entries, image size and colours used filled in; the file then stands
// at the pixels. Empty on a short read or a bad header.
QByteArray ReadDibBitmapInfo(QIODevice* pFile);
// The whole file as a packed DIB; empty when it cannot be read.
QByteArray OpenDibFile(const QString& path);
// Bytes read in pieces of 0x8000: the whole length, or 0 on a short read.
qint64 ReadInChunks(QIODevice* pFile, char* buffer, qint64 length);
// The 40-byte header of a header block with image size and colours filled.
bool GetDibInfo(const QByteArray& headerBlock, QByteArray& info);
// Draws the source rectangle of a packed DIB (from the top) onto the destination.
bool StretchDibToDC(QPainter* pPainter, const QRect& destination, const QByteArray& packedDib,
                    const QRect& source);

// The BMP file named by the context's text stretched over its rectangle
// (proportions not kept); false when the file cannot be read.
bool PrintDibStretched(const DibPrintContext* pContext);
// The packed DIB fitted into the rectangle with its proportions kept and
// centred; answers the picture's bottom edge in inches (0 for a bad DIB).
double PrintDibFitted(const DibPrintContext* pContext, const QByteArray& packedDib);
// A BMP file loaded once and printed at its natural size as often as asked.
class CNaturalDibPrint
{
public:
    // Loads the file (whatever was loaded goes); false when it cannot be read.
    bool Load(const QString& path);
    // The loaded DIB at its natural size in device pixels at the rectangle's
    // top-left corner; it stays loaded. False when none is loaded.
    bool Print(const DibPrintContext* pContext) const;
    // Forgets the loaded DIB.
    void Free() { m_dib.clear(); }

private:
    QByteArray m_dib;
};
