// Picture files of imported notes. They are copied from the other
// installation's pictures folder to the names of the notes' new identifiers
// after the data is committed; a file already under a new name is never
// replaced unless it is itself one of the other installation's files that
// this import has read first.
#include "data/import/importsource.h"
#include "data/pictures.h"
#include "data/picturewrite.h"
#include "data/services_db.h"
#include "platform/dao/daoconst.h"
#include "platform/dao/daodatabase.h"
#include "platform/dao/daorecordset.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QSet>
#include <QTemporaryDir>

namespace import {

namespace {

struct PictureCopy
{
    QString staged;
    QString target;
};

} // namespace

void CopyImportedPictures(CDaoDatabase& db, const ImportedRange& range, const ImportOptions& options,
                          const QString& otherPath, const QList<LegacyPicture>& legacy,
                          ImportSummary& summary)
{
    if (options.imagesFolder.isEmpty() || !QDir().mkpath(options.imagesFolder)) {
        summary.picturesSkipped += int(legacy.size());
        return;
    }
    const QString sourceFolder =
        options.pictureSourceFolder.isEmpty()
            ? QFileInfo(otherPath).absoluteDir().filePath(QStringLiteral("NoteImages"))
            : options.pictureSourceFolder;
    const bool sameFolder =
        QFileInfo(sourceFolder).canonicalFilePath() == QFileInfo(options.imagesFolder).canonicalFilePath();

    // Old and new identifier of every note copied from the other file's
    // notes table; only those have picture files of their own there.
    QList<std::pair<qint32, qint32>> notes;
    if (QFileInfo(sourceFolder).isDir() && range.mainLast > range.before) {
        notes = ImportedNoteIds(db, range.before, range.mainLast);
    }

    // Every source file is read into a staging folder before any file is
    // written, so one note's new name can be another note's old name.
    QTemporaryDir staging;
    QList<PictureCopy> copies;
    QSet<QString> stagedSources;
    for (const auto& [oldId, newId] : notes) {
        for (int n = 1; n <= 4; ++n) {
            const QString from = NotePicturePath(sourceFolder, oldId, n);
            if (!QFileInfo::exists(from))
                continue;
            const QString staged = staging.filePath(QStringLiteral("%1-%2.jpg").arg(newId).arg(n));
            if (!staging.isValid() || !QFile::copy(from, staged)) {
                ++summary.picturesSkipped;
                continue;
            }
            copies.append({staged, NotePicturePath(options.imagesFolder, newId, n)});
            // In the open file's own pictures folder an old name belongs to
            // the other installation only when no local note had that id.
            const bool localNote = oldId <= range.before && HasNote(db, oldId);
            if (sameFolder && !localNote)
                stagedSources.insert(QFileInfo(from).absoluteFilePath());
        }
    }
    for (const PictureCopy& copy : copies) {
        const QString target = QFileInfo(copy.target).absoluteFilePath();
        if (QFileInfo::exists(target)) {
            if (!stagedSources.contains(target) || !QFile::remove(target)) {
                ++summary.picturesSkipped;
                continue;
            }
            stagedSources.remove(target);
        }
        if (QFile::copy(copy.staged, target))
            ++summary.picturesCopied;
        else
            ++summary.picturesSkipped;
    }
    // The other installation's files left under old names in this folder
    // would show on whichever local note later gets that id.
    for (const QString& left : std::as_const(stagedSources))
        QFile::remove(left);

    for (const LegacyPicture& picture : legacy) {
        const QString target = NotePicturePath(options.imagesFolder, picture.noteId, picture.number);
        const QImage image = CreateBitmapFromDIB(picture.packedDib);
        if (image.isNull() || QFileInfo::exists(target) || !picturewrite::WriteEncoded(image, target))
            ++summary.picturesSkipped;
        else
            ++summary.picturesCopied;
    }
}

} // namespace import
