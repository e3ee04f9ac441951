// The picture files of an import's notes arrive with the notes. They are
// read into a work folder in the open file's pictures folder inside the
// import's transaction, with the list of where each goes, and renamed into
// place once the transaction committed. A run killed in between leaves the
// folder and its list: the next open of the collection file puts the
// pictures when the import's notes are there, and drops them when the
// transaction never committed. Internal to data/import.
#pragma once

#include "data/import/collectionimport.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <functional>
#include <memory>

class CDaoDatabase;
class CWorkFolder;

namespace import {

struct PutList;

class PictureStage
{
public:
    // A stage in the open file's pictures folder (options.imagesFolder) for
    // the pictures of an import of otherPath; its work folder is made when
    // the first picture comes.
    PictureStage(const ImportOptions& options, const QString& otherPath);
    // Removes the work folder with whatever is still in it.
    ~PictureStage();
    PictureStage(const PictureStage&) = delete;
    PictureStage& operator=(const PictureStage&) = delete;

    // Inside the import's transaction: a picture the other file kept in a
    // note's row (a packed bitmap), written into the stage as it is read,
    // so that no more than one is ever held. Counted as skipped when it
    // cannot be decoded or written.
    void AddLegacy(qint32 noteId, int number, const QByteArray& packedDib, ImportSummary& summary);

    // Last inside the transaction on db: reads the picture files of the
    // notes range added from the other installation's pictures folder (only
    // plain files inside it, of at most picturelimits::kMaxFileSize: a link
    // leaving the folder and a larger file are left out and counted apart),
    // then writes the list. between() runs after each file (it throws to
    // cancel). False when there is nothing to put; what cannot be read is
    // counted as skipped.
    bool Finish(CDaoDatabase& db, const ImportedRange& range, ImportSummary& summary,
                const std::function<void()>& between);

    // After the commit: every picture to its place, counted into summary.
    void Put(ImportSummary& summary);

    // Called before each picture is put, with its number from 0.
    static void SetPutHookForTests(std::function<void(int)> hook);

private:
    // Makes the work folder once; whether pictures can be staged in it.
    bool Ready();

    QString m_imagesFolder;
    QString m_sourceFolder;
    std::unique_ptr<CWorkFolder> m_folder;
    QString m_staged;
    bool m_usable = false;
    // The legacy pictures staged, in the order they were read: under names
    // of their own until Finish gives them their notes' names.
    QList<std::pair<qint32, int>> m_legacy;
    std::unique_ptr<PutList> m_list;
};

} // namespace import
