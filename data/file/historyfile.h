// The history file HISTORY.TND: the names typed into the note sheet's
// dealer, location and grading-service boxes, kept as three string lists
// in the framework's archive format (dealers, locations, grading services).
//
// The file comes from outside (another installation, a copied folder), so
// it is read whole and checked before anything uses it: every count and
// length is checked against the bytes left, and the file may not exceed
// kMaxHistoryFileSize.
#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

struct HistoryLists
{
    QStringList dealers;
    QStringList locations;
    QStringList gradingServices;
};

inline constexpr qint64 kMaxHistoryFileSize = qint64(16) << 20;

// Reads the three lists. Throws CArchiveException for a file that cannot be
// opened, is too large, or is cut or malformed; nothing is returned then.
HistoryLists ReadHistoryFile(const QString& path);
// Writes the three lists (the note sheet keeps the file; tests make one).
// Throws CArchiveException when the file cannot be written.
void WriteHistoryFile(const QString& path, const HistoryLists& lists);
