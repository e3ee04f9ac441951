// The print-font file: one raw 92-byte LOGFONT, read at start-up and written
// back at exit.
#include "data/session/printfont.h"

#include "data/session/appsettings.h"
#include "data/session/folders.h"
#include "data/session/guarded.h"
#include "data/values/formatting.h"
#include "platform/archive/archive.h"
#include "platform/core/wholefile.h"

#include <QColor>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QtEndian>
#include <cmath>
#include <cstdlib>

namespace {

// Windows LOGFONT values the conversion uses.
constexpr quint8 kDefaultCharset = 1;
constexpr quint8 kNonAntialiasedQuality = 3;
constexpr quint8 kAntialiasedQuality = 4;
constexpr quint8 kClearTypeQuality = 5;
constexpr quint8 kFixedPitch = 1;
constexpr quint8 kFamilyRoman = 0x10;
constexpr quint8 kFamilySwiss = 0x20;
constexpr quint8 kFamilyModern = 0x30;
constexpr quint8 kFamilyScript = 0x40;
constexpr quint8 kFamilyDecorative = 0x50;

// No real font is taller or wider than this; a record beyond it is damaged.
constexpr qint32 kMaxExtent = 16384;
constexpr qint32 kMaxWeight = 1000;

// The screen resolution the records are written for.
constexpr double kPixelsPerPoint = 96.0 / 72.0;

void PutInt(QByteArray& bytes, int offset, qint32 value)
{
    qToLittleEndian<qint32>(value, bytes.data() + offset);
}

qint32 GetInt(const QByteArray& bytes, int offset)
{
    return qFromLittleEndian<qint32>(bytes.constData() + offset);
}

// A face name cut to what the record holds, never inside a surrogate pair.
QString FittedFaceName(const QString& name)
{
    qsizetype units = qMin<qsizetype>(name.size(), LogFont::kFaceNameUnits - 1);
    if (units > 0 && units < name.size() && name.at(units - 1).isHighSurrogate())
        --units;
    return name.left(units);
}

} // namespace

QByteArray LogFont::toBytes() const
{
    QByteArray bytes(kSize, '\0');
    PutInt(bytes, 0, lfHeight);
    PutInt(bytes, 4, lfWidth);
    PutInt(bytes, 8, lfEscapement);
    PutInt(bytes, 12, lfOrientation);
    PutInt(bytes, 16, lfWeight);
    const quint8 flags[8] = {lfItalic,       lfUnderline,     lfStrikeOut, lfCharSet,
                             lfOutPrecision, lfClipPrecision, lfQuality,   lfPitchAndFamily};
    for (int i = 0; i < 8; ++i)
        bytes[20 + i] = char(flags[i]);

    const QString face = FittedFaceName(lfFaceName);
    for (qsizetype i = 0; i < face.size(); ++i)
        qToLittleEndian<quint16>(face.at(i).unicode(), bytes.data() + 28 + 2 * i);
    return bytes;
}

std::optional<LogFont> LogFont::fromBytes(const QByteArray& bytes)
{
    if (bytes.size() < kSize)
        return std::nullopt;
    LogFont lf;
    lf.lfHeight = GetInt(bytes, 0);
    lf.lfWidth = GetInt(bytes, 4);
    lf.lfEscapement = GetInt(bytes, 8);
    lf.lfOrientation = GetInt(bytes, 12);
    lf.lfWeight = GetInt(bytes, 16);
    lf.lfItalic = quint8(bytes.at(20));
    lf.lfUnderline = quint8(bytes.at(21));
    lf.lfStrikeOut = quint8(bytes.at(22));
    lf.lfCharSet = quint8(bytes.at(23));
    lf.lfOutPrecision = quint8(bytes.at(24));
    lf.lfClipPrecision = quint8(bytes.at(25));
    lf.lfQuality = quint8(bytes.at(26));
    lf.lfPitchAndFamily = quint8(bytes.at(27));

    // std::abs of the lowest qint32 is undefined: compare in 64 bits.
    if (std::llabs(qint64(lf.lfHeight)) > kMaxExtent || std::llabs(qint64(lf.lfWidth)) > kMaxExtent ||
        lf.lfWeight < 0 || lf.lfWeight > kMaxWeight)
        return std::nullopt;

    // The face name must end inside its 32 units.
    bool terminated = false;
    for (int i = 0; i < kFaceNameUnits; ++i) {
        const char16_t unit = qFromLittleEndian<quint16>(bytes.constData() + 28 + 2 * i);
        if (unit == 0) {
            terminated = true;
            break;
        }
        lf.lfFaceName += QChar(unit);
    }
    if (!terminated)
        return std::nullopt;
    return lf;
}

LogFont LogFontFromFont(const QFont& font)
{
    LogFont lf;
    if (font.pixelSize() > 0)
        lf.lfHeight = -font.pixelSize();
    else if (font.pointSizeF() > 0)
        lf.lfHeight = -qint32(std::lround(font.pointSizeF() * kPixelsPerPoint));
    lf.lfWeight = qBound(0, int(font.weight()), int(kMaxWeight));
    lf.lfItalic = font.style() != QFont::StyleNormal ? 1 : 0;
    lf.lfUnderline = font.underline() ? 1 : 0;
    lf.lfStrikeOut = font.strikeOut() ? 1 : 0;
    lf.lfCharSet = kDefaultCharset;
    if (font.styleStrategy() & QFont::NoAntialias)
        lf.lfQuality = kNonAntialiasedQuality;
    else if (font.styleStrategy() & QFont::PreferAntialias)
        lf.lfQuality = kAntialiasedQuality;

    quint8 family = 0;
    switch (font.styleHint()) {
    case QFont::Serif:
        family = kFamilyRoman;
        break;
    case QFont::SansSerif:
        family = kFamilySwiss;
        break;
    case QFont::TypeWriter:
    case QFont::Monospace:
        family = kFamilyModern;
        break;
    case QFont::Cursive:
        family = kFamilyScript;
        break;
    case QFont::Decorative:
    case QFont::Fantasy:
        family = kFamilyDecorative;
        break;
    default:
        break;
    }
    lf.lfPitchAndFamily = quint8(family | (font.fixedPitch() ? kFixedPitch : 0));
    lf.lfFaceName = FittedFaceName(font.family());
    return lf;
}

QFont FontFromLogFont(const LogFont& lf)
{
    QFont font;
    if (!lf.lfFaceName.isEmpty())
        font.setFamily(lf.lfFaceName);
    if (lf.lfHeight != 0) {
        // Whole points come back whole: a 10-point font is 13 pixels, which
        // reads as 9.75 points unless rounded; even pixel counts are exact.
        const qint64 pixels = std::llabs(qint64(lf.lfHeight));
        const double points = double(pixels) / kPixelsPerPoint;
        font.setPointSizeF(pixels % 2 == 0 ? points : std::max(1.0, std::round(points)));
    }
    font.setWeight(lf.lfWeight == 0 ? QFont::Normal
                                    : QFont::Weight(qBound(1, int(lf.lfWeight), int(kMaxWeight))));
    font.setItalic(lf.lfItalic != 0);
    font.setUnderline(lf.lfUnderline != 0);
    font.setStrikeOut(lf.lfStrikeOut != 0);
    if (lf.lfQuality == kNonAntialiasedQuality)
        font.setStyleStrategy(QFont::NoAntialias);
    else if (lf.lfQuality == kAntialiasedQuality || lf.lfQuality == kClearTypeQuality)
        font.setStyleStrategy(QFont::PreferAntialias);

    switch (lf.lfPitchAndFamily & 0xF0) {
    case kFamilyRoman:
        font.setStyleHint(QFont::Serif);
        break;
    case kFamilySwiss:
        font.setStyleHint(QFont::SansSerif);
        break;
    case kFamilyModern:
        font.setStyleHint(QFont::TypeWriter);
        break;
    case kFamilyScript:
        font.setStyleHint(QFont::Cursive);
        break;
    case kFamilyDecorative:
        font.setStyleHint(QFont::Decorative);
        break;
    default:
        break;
    }
    if ((lf.lfPitchAndFamily & 0x3) == kFixedPitch)
        font.setFixedPitch(true);
    return font;
}

QString PrintFontFilePath()
{
    return GetDocumentsFolder() + QStringLiteral("/PrintFont.TND");
}

void CAppSettings::SetPrintFont(const QFont* pFont)
{
    if (pFont)
        m_pPrintFont = std::make_unique<QFont>(*pFont);
    else
        m_pPrintFont.reset();
    m_printFontRecord.reset();
}

bool CAppSettings::LoadPrintFont()
{
    const QString path = PrintFontFilePath();
    if (!QFileInfo::exists(path))
        return true;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    try {
        CArchive ar(&file, CArchive::load);
        ar.m_strFileName = path;
        QByteArray bytes(LogFont::kSize, '\0');
        if (ar.Read(bytes.data(), LogFont::kSize) < unsigned(LogFont::kSize))
            AfxThrowArchiveException(CArchiveException::endOfFile, path);
        const std::optional<LogFont> lf = LogFont::fromBytes(bytes);
        if (!lf)
            AfxThrowArchiveException(CArchiveException::badIndex, path);
        ar.Close();
        m_pPrintFont = std::make_unique<QFont>(FontFromLogFont(*lf));
        m_printFontRecord = std::make_unique<LogFont>(*lf);
        return true;
    } catch (const CArchiveException& e) {
        e.ReportError();
    } catch (const std::exception& e) {
        guard::ShowException(e);
    }
    return false;
}

bool CAppSettings::SavePrintFont()
{
    if (!m_pPrintFont)
        return false;
    const QString path = PrintFontFilePath();
    // Written beside the file and renamed over it once all of it is on the
    // disk: a failed write leaves the previous file whole.
    CWholeFile file(path);
    if (!file.Open())
        return false;

    // A font read from the file and not replaced is written back byte for
    // byte, keeping the fields a QFont has no place for.
    const LogFont lf = m_printFontRecord && FontFromLogFont(*m_printFontRecord) == *m_pPrintFont
                           ? *m_printFontRecord
                           : LogFontFromFont(*m_pPrintFont);
    try {
        CArchive ar(file.Device(), CArchive::store);
        ar.m_strFileName = path;
        const QByteArray bytes = lf.toBytes();
        ar.Write(bytes.constData(), unsigned(bytes.size()));
        ar.Close();
        QString reason;
        if (!file.Commit(&reason))
            AfxThrowArchiveException(CArchiveException::genericException, path, reason);
    } catch (const CArchiveException& e) {
        e.ReportError();
        return false;
    } catch (const std::exception& e) {
        guard::ShowException(e);
        return false;
    }
    m_pPrintFont.reset();
    m_printFontRecord.reset();
    return true;
}

namespace {

// The HTML font size (1 to 7) of a font whose lfHeight carries the size in
// tenths of a point.
int HtmlFontSize(const LogFont& font)
{
    // The largest point size of sizes 1 to 6; anything larger is size 7.
    static constexpr int kLargestPoints[] = {9, 11, 13, 15, 19, 27};
    const int points = font.lfHeight / 10;
    int size = 1;
    for (int largest : kLargestPoints) {
        if (points <= largest)
            return size;
        ++size;
    }
    return size;
}

// A face name, or a list of them ("Arial, Helvetica, sans-serif"), as a CSS
// font-family value: each name quoted (quotes and backslashes escaped the
// CSS way) except the generic families, which only work unquoted.
QString CssFontFamily(const QString& faceName)
{
    static const QStringList generic = {QStringLiteral("serif"),     QStringLiteral("sans-serif"),
                                        QStringLiteral("monospace"), QStringLiteral("cursive"),
                                        QStringLiteral("fantasy"),   QStringLiteral("system-ui")};
    QStringList families;
    for (const QString& part : faceName.split(u',')) {
        QString name = part.trimmed();
        if (name.isEmpty())
            continue;
        if (generic.contains(name, Qt::CaseInsensitive)) {
            families << name.toLower();
            continue;
        }
        name.replace(u'\\', QStringLiteral("\\\\")).replace(u'"', QStringLiteral("\\\""));
        families << u'"' + name + u'"';
    }
    return families.isEmpty() ? QStringLiteral("\"\"") : families.join(QStringLiteral(", "));
}

} // namespace

// html is markup already (the callers escape plain text); the tags close in
// the reverse order of their opening.
void AppendHtmlFontText(QString& target, const QString& html, const LogFont& font, const QColor& color)
{
    const bool bBold = font.lfWeight == 700;
    if (bBold)
        target += QLatin1String("<strong>");
    if (font.lfItalic)
        target += QLatin1String("<em>");
    if (font.lfUnderline)
        target += QLatin1String("<u>");
    // The face names go into an attribute: escaped, they cannot close the tag.
    target += QStringLiteral("<font style=\"font-family: %1\" size=\"%2\" color=\"%3\">")
                  .arg(CssFontFamily(font.lfFaceName).toHtmlEscaped(), QString::number(HtmlFontSize(font)),
                       HtmlColor(color));
    target += html;
    target += QLatin1String("</font>");
    if (font.lfUnderline)
        target += QLatin1String("</u>");
    if (font.lfItalic)
        target += QLatin1String("</em>");
    if (bBold)
        target += QLatin1String("</strong>");
}
