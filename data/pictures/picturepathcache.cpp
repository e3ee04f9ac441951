#include "data/pictures/picturepathcache.h"

#include "data/session/appsettings.h"
#include "data/session/picturefolders.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <chrono>

namespace {

enum class Road : quint8 { Number, Name };

struct Key
{
    QString root;
    QString folder;
    QString stem; // the number as text for Road::Number
    Road road = Road::Number;
    bool reverse = false;

    bool operator==(const Key&) const = default;
};

size_t qHash(const Key& key, size_t seed = 0)
{
    return qHashMulti(seed, key.root, key.folder, key.stem, quint8(key.road), key.reverse);
}

struct Answer
{
    QString path;
    bool found = false;
};

// The entries of one folder as the disk listed them: in listing order (the
// first that matches in letter case only wins) and whether each is a file.
struct Listing
{
    QStringList names;
    QHash<QString, bool> isFile;
};

// Folders listed at most; past this the listings start empty again.
constexpr int kMaxListings = 1024;
// How long what was read from disk is trusted. A page of a list is painted
// well inside it; a picture copied into a folder by hand shows at the next
// paint after it.
constexpr qint64 kTrustedMs = 2000;

} // namespace

// Reports may look pictures up off the window thread.
struct CPicturePathCache::Store
{
    QMutex mutex;
    QHash<Key, Answer> answers;
    QHash<QString, Listing> listings;
    // Counts the Forget calls: what was read from disk across one is not kept.
    quint64 generation = 0;
    // When the first read after the last Forget was, on clock.
    qint64 readAt = -1;
    Clock clock;
};

namespace {

using Store = CPicturePathCache::Store;

qint64 SteadyMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// Drops what was read from disk longer ago than it is trusted (lock held).
void ExpireOld(Store& store)
{
    const qint64 now = store.clock ? store.clock() : SteadyMs();
    if (store.readAt >= 0 && now - store.readAt <= kTrustedMs)
        return;
    store.answers.clear();
    store.listings.clear();
    ++store.generation;
    store.readAt = now;
}

// The look-up's rules on folder listings, each folder read once: a type
// never painted before costs no directory read when its country was seen.
class ListingReader : public picturefolders::Reader
{
public:
    ListingReader(Store& store, quint64 generation) : m_store(store), m_generation(generation) {}

    QString ResolveEntry(const QString& dir, const QString& name) override
    {
        const Listing listing = ListingOf(dir);
        if (listing.isFile.contains(name))
            return QDir(dir).filePath(name);
        for (const QString& entry : listing.names) {
            if (entry.compare(name, Qt::CaseInsensitive) == 0)
                return QDir(dir).filePath(entry);
        }
        return QDir(dir).filePath(name);
    }

    bool IsFile(const QString& path) override
    {
        const QFileInfo info(path);
        return ListingOf(info.path()).isFile.value(info.fileName(), false);
    }

private:
    Listing ListingOf(const QString& path)
    {
        const QString dir = QDir::cleanPath(path);
        Store& store = m_store;
        {
            QMutexLocker lock(&store.mutex);
            const auto it = store.listings.constFind(dir);
            if (it != store.listings.constEnd())
                return *it;
        }
        Listing listing;
        const QFileInfoList entries =
            QDir(dir).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
        listing.names.reserve(entries.size());
        for (const QFileInfo& entry : entries) {
            listing.names << entry.fileName();
            listing.isFile.insert(entry.fileName(), entry.isFile());
        }
        QMutexLocker lock(&store.mutex);
        if (store.generation == m_generation) {
            if (store.listings.size() >= kMaxListings)
                store.listings.clear();
            store.listings.insert(dir, listing);
        }
        return listing;
    }

    Store& m_store;
    quint64 m_generation;
};

QString Remembered(Store& store, const Key& key, bool& bFound, const QString& folderName,
                   const QStringList& candidates, CAppSettings& settings)
{
    quint64 generation = 0;
    {
        QMutexLocker lock(&store.mutex);
        ExpireOld(store);
        const auto it = store.answers.constFind(key);
        if (it != store.answers.constEnd()) {
            bFound = it->found;
            return it->path;
        }
        generation = store.generation;
    }
    // The disk is read unlocked.
    ListingReader reader(store, generation);
    bool found = false;
    QString path = picturefolders::Find(reader, found, key.root, folderName, candidates);
    if (!found)
        path = settings.GetImageNotAvailablePath();
    {
        QMutexLocker lock(&store.mutex);
        if (store.generation == generation) {
            if (store.answers.size() >= CPicturePathCache::kMaxEntries)
                store.answers.clear();
            store.answers.insert(key, Answer{path, found});
        }
    }
    bFound = found;
    return path;
}

} // namespace

CPicturePathCache::CPicturePathCache() : m_pStore(std::make_unique<Store>()) {}

CPicturePathCache::~CPicturePathCache() = default;

QString CPicturePathCache::CatalogImagePath(CAppSettings& settings, bool& bFound, qint32 number,
                                            bool bReverse, const QString& folderName)
{
    const Key key{settings.GetCatalogImagesFolder(), folderName, QString::number(number), Road::Number,
                  bReverse};
    return Remembered(*m_pStore, key, bFound, folderName, picturefolders::NumberCandidates(number, bReverse),
                      settings);
}

QString CPicturePathCache::CatalogImagePathByName(CAppSettings& settings, bool& bFound,
                                                  const QString& folderName, const QString& stem,
                                                  bool bReverse)
{
    const Key key{settings.GetCatalogImagesFolder(), folderName, stem, Road::Name, bReverse};
    return Remembered(*m_pStore, key, bFound, folderName, picturefolders::NameCandidates(stem, bReverse),
                      settings);
}

void CPicturePathCache::Forget()
{
    Store& store = *m_pStore;
    QMutexLocker lock(&store.mutex);
    store.answers.clear();
    store.listings.clear();
    ++store.generation;
    store.readAt = -1;
}

int CPicturePathCache::Size() const
{
    Store& store = *m_pStore;
    QMutexLocker lock(&store.mutex);
    return int(store.answers.size());
}

void CPicturePathCache::SetClock(Clock clock)
{
    Store& store = *m_pStore;
    QMutexLocker lock(&store.mutex);
    store.clock = std::move(clock);
    store.readAt = -1;
}
