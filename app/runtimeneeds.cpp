/*
 * Checks the running machine for the pieces that are loaded only at run time and turns each
 * missing one into a sentence for the user. ProbeRuntime gathers the facts: whether a bundled SVG
 * icon draws, Qt's readable and writable image formats, the installed font families, whether
 * xdg-open is on the PATH and whether the scanner library loads. RuntimeGaps reads only those
 * facts, never the machine, and maps them to messages. CheckRuntimeNeeds chains the two, logs
 * every gap and shows them together in one message box.
 */
#include "app/runtimeneeds.h"

#include "platform/ui/icons.h"
#include "platform/ui/prompt.h"

#include <QFontDatabase>
#include <QIcon>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QLibrary>
#include <QStandardPaths>
#include <QtDebug>

namespace {

// True as soon as one pixel of the 16×16 rendering has a nonzero alpha. A null pixmap gives a
// zero-sized image, so the loops never run and the result is false.
bool PaintsPixels(const QIcon& icon)
{
    // The conversion lets qAlpha read the alpha from pixel() whatever format the pixmap had.
    const QImage image = icon.pixmap(QSize(16, 16)).toImage().convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) != 0)
                return true;
    return false;
}

} // namespace

RuntimeFacts ProbeRuntime()
{
    RuntimeFacts facts;
    facts.svgIconsDraw = PaintsPixels(BundledIcon(QStringLiteral("document-new")));
    facts.readableFormats = QImageReader::supportedImageFormats();
    facts.writableFormats = QImageWriter::supportedImageFormats();
    facts.fontFamilies = QFontDatabase::families();
    facts.hasOpener = !QStandardPaths::findExecutable(QStringLiteral("xdg-open")).isEmpty();
    // The library is loaded only to learn whether it can be, and is unloaded at once when it did
    // load.
    QLibrary sane(QStringLiteral("libsane.so.1"));
    facts.hasScannerLibrary = sane.load();
    if (facts.hasScannerLibrary)
        sane.unload();
    return facts;
}

QStringList RuntimeGaps(const RuntimeFacts& facts)
{
    QStringList gaps;
    if (!facts.svgIconsDraw)
        gaps << QStringLiteral(
            "Qt's SVG icon engine is missing: the toolbar, the trees and the buttons show no "
            "icons (Debian package libqt6svg6).");
    struct Format
    {
        const char* name;
        bool write;
        const char* loss;
        const char* package;
    };
    // The jpeg format appears twice because reading and writing are checked against separate
    // lists, each with its own loss.
    static const Format kFormats[] = {
        {"jpeg", false, "the notes' pictures cannot be shown", "libqt6gui6"},
        {"jpeg", true, "pictures cannot be saved", "libqt6gui6"},
        {"tiff", true, "reports cannot be written as TIFF pictures", "qt6-image-formats-plugins"},
    };
    for (const Format& format : kFormats) {
        const QByteArrayList& formats = format.write ? facts.writableFormats : facts.readableFormats;
        // The name is compared byte for byte, lowercase as given.
        if (!formats.contains(format.name))
            gaps << QStringLiteral("Qt's %1 picture plugin is missing: %2 (Debian package %3).")
                        .arg(QString::fromLatin1(format.name).toUpper(), QString::fromLatin1(format.loss),
                             QString::fromLatin1(format.package));
    }
    // Each missing family gives its own sentence, so at most two font lines appear.
    for (const char* family : {"Liberation Sans", "Liberation Serif"}) {
        if (!facts.fontFamilies.contains(QString::fromLatin1(family)))
            gaps << QStringLiteral("The font \"%1\" is missing: pages and printed lists use another font "
                                   "(Debian package fonts-liberation2).")
                        .arg(QString::fromLatin1(family));
    }
    if (!facts.hasOpener)
        gaps << QStringLiteral("xdg-open is missing: the user guide, web links and pictures do not open "
                               "(Debian package xdg-utils).");
    if (!facts.hasScannerLibrary)
        gaps << QStringLiteral("The scanner library libsane.so.1 is missing: pictures cannot be scanned "
                               "(Debian package libsane1).");
    return gaps;
}

bool CheckRuntimeNeeds()
{
    // For example, a machine lacking only xdg-open yields one gap: one warning is logged, the box
    // shows one line and the function returns false.
    const QStringList gaps = RuntimeGaps(ProbeRuntime());
    if (gaps.isEmpty())
        return true;
    for (const QString& gap : gaps)
        qWarning().noquote() << gap;
    AfxMessageBox(QStringLiteral("Marrowdale runs without parts it needs:\n\n") + gaps.join(u'\n') +
                      QStringLiteral("\n\nInstall the packages named to have them."),
                  MB_OK | MB_ICONEXCLAMATION);
    return false;
}
