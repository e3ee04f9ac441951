// The picture shown for a catalogue picture that is not there
// ("ImageNotAvailable.jpg" in the catalogue pictures folder): reports and
// their web pages name it, so the program makes it where it is missing.
#pragma once

#include <QString>

// Writes the placeholder picture at path unless a file is there already (the
// user's own placeholder is kept). False when it could not be written.
bool EnsurePlaceholderPicture(const QString& path);
