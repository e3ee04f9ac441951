// Pictures read from a file the user picks or from a packed bitmap, and a
// picture's fit into a rectangle.
#pragma once

class CImage;
class QByteArray;
class QImage;
class QRect;
class QString;

// The clipboard's picture; null when it holds none or the program runs
// without a screen (no clipboard to ask).
QImage ClipboardImage();
// The picture file the user chooses in the open-file dialog (with its
// preview); empty when the dialog is cancelled. Nothing is read from it.
QString ChooseImageFile();
// Asks for a picture file and loads it (null: cancelled).
CImage* LoadImageFromFile();
// A picture from a packed device-independent bitmap (header, colour table,
// bits, as scanners and the clipboard hand it over), in full colour; null
// when the bytes are not a well-formed DIB, its pixels not all there
// included (dibformat.h).
QImage CreateBitmapFromDIB(const QByteArray& packedDib);
// rect narrowed on one side to the picture's width:height, centred.
QRect& FitRectToAspect(QRect& out, int width, int height, const QRect& rect);
// The same, the ratios compared without rounding; a picture or rectangle
// without area leaves rect as it is.
QRect& FitSizeToRect(QRect& out, const QRect& rect, int width, int height);
