// The picture shown for a catalogue picture that is not there
// ("ImageNotAvailable.jpg" in the catalogue pictures folder): reports and
// their web pages name it, so the program makes it where it is missing.
#pragma once

#include <QString>

// Writes the placeholder picture at path unless a file is there already
// (the user's own placeholder is kept); an empty file (a write the disk cut
// short) or one that cannot be read is written again. False when it could not be written,
// with the reason.
bool EnsurePlaceholderPicture(const QString& path, QString* reason = nullptr);
