// The check of a backup archive before anything of it is unpacked: which
// entries a restore takes, and whether the archive may be restored at all.
#pragma once

#include <QList>
#include <QString>
#include <optional>

class CkZip;

struct RestorePlan
{
    struct Picture
    {
        int index = -1;
        QString name; // the bare file name it is restored under
        qint64 size = 0;
    };

    int databaseIndex = -1;
    qint64 databaseSize = 0;
    QList<Picture> pictures; // in archive order; a later one of a name wins
    qint64 picturesSize = 0;
};

// Reads every entry of the open archive. The archive is refused whole (the
// text to show is returned) when it has no "QUILLDB.MDB" at its root, when
// any entry has an absolute name or a ".." part or is a link, or when the
// database (over maxDatabase) or a picture it would restore (over
// maxPicture) is too large. Other files are skipped.
std::optional<QString> PlanRestore(CkZip& zip, const QString& archivePath, qint64 maxDatabase,
                                   qint64 maxPicture, RestorePlan& plan);
