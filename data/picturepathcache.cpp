/*
 * Remembers the answers of CCollectApp's catalogue picture lookups so repeated searches skip the
 * disk. The key is the images folder, the folder name, the number or stem, the kind of lookup and
 * the side. Both public lookups go through Remembered, which checks the store under a mutex, runs
 * the lookup unlocked and keeps the result only if Forget has not run in between. Forget drops
 * every answer and advances the generation, and Size reports how many answers are held.
 */
#include "data/picturepathcache.h"

#include "data/collectapp.h"

#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <functional>

namespace picturepathcache {

namespace {

// Keeps a number lookup apart from a name lookup with the same text, such as number 12 and stem
// "12".
enum class Road : quint8 { Number, Name };

struct Key
{
    QString root;
    QString folder;
    QString stem; // the number as text for Road::Number
    Road road = Road::Number;
    bool reverse = false;

    // Equality together with qHash below lets Key serve as a QHash key.
    bool operator==(const Key&) const = default;
};

size_t qHash(const Key& key, size_t seed = 0)
{
    return qHashMulti(seed, key.root, key.folder, key.stem, quint8(key.road), key.reverse);
}

// A miss is kept too, with found false, so a missing picture is not searched for again until
// Forget.
struct Answer
{
    QString path;
    bool found = false;
};

// Reports may look pictures up off the window thread.
struct Store
{
    QMutex mutex;
    QHash<Key, Answer> answers;
    // Counts the Forget calls: an answer read from disk across one is not kept.
    quint64 generation = 0;
};

Store& TheStore()
{
    static Store store;
    return store;
}

// Two threads that miss the same key may both read the disk, and the later insert overwrites the
// earlier one with an answer of the same kind.
QString Remembered(const Key& key, bool& bFound, const std::function<QString(bool&)>& lookUp)
{
    Store& store = TheStore();
    quint64 generation = 0;
    {
        QMutexLocker lock(&store.mutex);
        const auto it = store.answers.constFind(key);
        if (it != store.answers.constEnd()) {
            bFound = it->found;
            return it->path;
        }
        // The generation is captured so that a Forget during the unlocked lookup can be detected
        // afterwards.
        generation = store.generation;
    }
    // The disk is read unlocked.
    bool found = false;
    const QString path = lookUp(found);
    {
        QMutexLocker lock(&store.mutex);
        if (store.generation == generation) {
            // When the store is full it is emptied completely rather than dropping a single entry.
            if (store.answers.size() >= kMaxEntries)
                store.answers.clear();
            store.answers.insert(key, Answer{path, found});
        }
    }
    bFound = found;
    return path;
}

} // namespace

QString CatalogImagePath(CCollectApp& app, bool& bFound, qint32 number, bool bReverse,
                         const QString& folderName)
{
    // The images folder is part of the key, so answers found under another folder are not reused.
    const Key key{app.GetCatalogImagesFolder(), folderName, QString::number(number), Road::Number, bReverse};
    return Remembered(key, bFound, [&](bool& found) {
        return app.GetCatalogImagePath(found, number, bReverse, folderName);
    });
}

QString CatalogImagePathByName(CCollectApp& app, bool& bFound, const QString& folderName, const QString& stem,
                               bool bReverse)
{
    const Key key{app.GetCatalogImagesFolder(), folderName, stem, Road::Name, bReverse};
    return Remembered(key, bFound, [&](bool& found) {
        return app.GetCatalogImagePathByName(found, folderName, stem, bReverse);
    });
}

void Forget()
{
    Store& store = TheStore();
    QMutexLocker lock(&store.mutex);
    store.answers.clear();
    ++store.generation;
}

int Size()
{
    Store& store = TheStore();
    QMutexLocker lock(&store.mutex);
    return int(store.answers.size());
}

} // namespace picturepathcache
