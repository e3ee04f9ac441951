// What the program loads only when it runs: Qt's plugins for its icons and
// pictures, the fonts its pages name, the scanner library and the desktop's
// opener. The build checks them on the machine it configures on; start-up
// checks them again on the machine that runs, so that a missing piece is
// named once rather than showing as blank buttons or a command that does
// nothing.
#pragma once

#include <QByteArrayList>
#include <QStringList>

struct RuntimeFacts
{
    bool svgIconsDraw = false;      // a bundled SVG icon paints pixels
    QByteArrayList readableFormats; // QImageReader's formats
    QByteArrayList writableFormats; // QImageWriter's formats
    QStringList fontFamilies;       // the font database's families
    bool hasOpener = false;         // xdg-open is on the PATH
    bool hasScannerLibrary = false; // libsane.so.1 loads
};

// The facts of this machine.
RuntimeFacts ProbeRuntime();

// One sentence per missing piece, saying what the user loses and which
// Debian package brings it; empty when nothing is missing.
QStringList RuntimeGaps(const RuntimeFacts& facts);

// The start-up check: logs every gap and shows them in one message box.
// False when something is missing.
bool CheckRuntimeNeeds();
