// The font description of the print-font file and of the record pages' HTML
// font markup: the 92-byte wide-character LOGFONT record the program has
// always written, and its conversion to and from QFont.
#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <optional>

class QColor;
class QFont;

struct LogFont
{
    static constexpr int kSize = 92;
    static constexpr int kFaceNameUnits = 32; // UTF-16 units, terminator included

    qint32 lfHeight = 0; // < 0: character height in pixels; > 0: cell height
    qint32 lfWidth = 0;
    qint32 lfEscapement = 0;
    qint32 lfOrientation = 0;
    qint32 lfWeight = 0; // 400 normal, 700 bold, 0 don't care
    quint8 lfItalic = 0;
    quint8 lfUnderline = 0;
    quint8 lfStrikeOut = 0;
    quint8 lfCharSet = 0;
    quint8 lfOutPrecision = 0;
    quint8 lfClipPrecision = 0;
    quint8 lfQuality = 0;
    quint8 lfPitchAndFamily = 0;
    QString lfFaceName; // at most 31 UTF-16 units

    bool operator==(const LogFont&) const = default;

    // Exactly kSize bytes, little-endian; a longer face name is cut at 31
    // units (never inside a surrogate pair) so the terminator always fits.
    QByteArray toBytes() const;
    // Reads the first kSize bytes. Nothing when there are fewer, or when a
    // value is out of the range any font can have (a damaged record).
    static std::optional<LogFont> fromBytes(const QByteArray& bytes);
};

// Fonts are measured at the 96 dots per inch of the screen the record was
// written for. A record built from a font converts back to the same font.
LogFont LogFontFromFont(const QFont& font);
QFont FontFromLogFont(const LogFont& lf);

// Where the print font lives: the documents folder + "PrintFont.TND".
QString PrintFontFilePath();

// Appends html (markup already) in the font and colour; font.lfHeight carries
// the size in tenths of a point.
void AppendHtmlFontText(QString& target, const QString& html, const LogFont& font, const QColor& color);
