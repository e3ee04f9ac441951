// Catalogue picture paths remembered by what the look-up takes. A list shows
// the catalogue picture of every painted note that has none of its own, and
// finding it on disk costs several file checks and directory reads. The
// answers are kept, and so are the listings of the folders they were found
// in, so a type never asked for before is answered without reading the disk
// when its folder was read for another. Every picture the program writes or
// deletes drops all (CPictureChanges::Tell: one cache per context), as does
// opening or closing a database; what was read from disk is trusted a few
// seconds, so files copied in by hand are seen at the next paint after that.
#pragma once

#include <QString>
#include <QtGlobal>
#include <functional>
#include <memory>

class CAppSettings;

class CPicturePathCache
{
public:
    // Answers kept; past this the cache starts empty again.
    static constexpr int kMaxEntries = 16384;

    // Milliseconds of a clock that never goes back; the age of what was read
    // from disk is measured on it.
    using Clock = std::function<qint64()>;

    CPicturePathCache();
    ~CPicturePathCache();
    CPicturePathCache(const CPicturePathCache&) = delete;
    CPicturePathCache& operator=(const CPicturePathCache&) = delete;

    // CAppSettings::GetCatalogImagePath, remembered.
    QString CatalogImagePath(CAppSettings& settings, bool& bFound, qint32 number, bool bReverse,
                             const QString& folderName);
    // CAppSettings::GetCatalogImagePathByName, remembered.
    QString CatalogImagePathByName(CAppSettings& settings, bool& bFound, const QString& folderName,
                                   const QString& stem, bool bReverse);

    // Drops every answer.
    void Forget();
    // Answers kept now.
    int Size() const;
    // Puts in another clock (a test's, to step past the trusted time); an
    // empty one puts back the steady clock.
    void SetClock(Clock clock);

    struct Store;

private:
    std::unique_ptr<Store> m_pStore;
};
