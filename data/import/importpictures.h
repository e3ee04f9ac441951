// The picture files of an import's notes arrive with the notes. They are
// read into a work folder in the open file's pictures folder inside the
// import's transaction, with the list of where each goes, and renamed into
// place once the transaction committed. A run killed in between leaves the
// folder and its list: the next open of the collection file puts the
// pictures when the import's notes are there, and drops them when the
// transaction never committed. Internal to data/import.
#pragma once

#include "data/import/collectionimport.h"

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
    // Reads, inside the import's transaction on db, the picture files of
    // the notes range added from the other installation's pictures folder
    // (only plain files), and writes the legacy pictures; then writes the
    // list. between() runs after each file (it throws to cancel). nullptr
    // when there is nothing to put; what cannot be read is counted as
    // skipped.
    static std::unique_ptr<PictureStage> Make(CDaoDatabase& db, const ImportedRange& range,
                                              const ImportOptions& options, const QString& otherPath,
                                              const QList<LegacyPicture>& legacy, ImportSummary& summary,
                                              const std::function<void()>& between);
    // Removes the work folder with whatever is still in it.
    ~PictureStage();
    PictureStage(const PictureStage&) = delete;
    PictureStage& operator=(const PictureStage&) = delete;

    // After the commit: every picture to its place, counted into summary.
    void Put(ImportSummary& summary);

    // Called before each picture is put, with its number from 0.
    static void SetPutHookForTests(std::function<void(int)> hook);

private:
    PictureStage();

    std::unique_ptr<CWorkFolder> m_folder;
    std::unique_ptr<PutList> m_list;
};

} // namespace import
