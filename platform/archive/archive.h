// CArchive: the framework's binary archive over a QIODevice, byte for byte:
// little-endian numbers, counts with 0xFFFF escapes, wide strings with the
// 0xFFFE mark, and objects with class records, class tags and back-references
// numbered in the order they are first written.
//
// Loading trusts nothing in the data: every count, length and index is
// checked against the data that is left and against what has been read, and
// a bad or cut file raises CArchiveException instead of crashing or
// allocating more than the file could hold.
#pragma once

#include "platform/archive/archiveexception.h"
#include "platform/archive/object.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <any>
#include <optional>
#include <type_traits>

class QIODevice;

class CArchive
{
public:
    enum Mode : unsigned { store = 0, load = 1, bNoFlushOnDelete = 2 };

    // The device must be open for writing (store) or reading (load). A QFile's
    // name is kept for error messages.
    CArchive(QIODevice* pFile, unsigned nMode, int nBufSize = 4096);
    ~CArchive();
    CArchive(const CArchive&) = delete;
    CArchive& operator=(const CArchive&) = delete;

    bool IsLoading() const { return (m_nMode & load) != 0; }
    bool IsStoring() const { return (m_nMode & load) == 0; }
    QIODevice* GetFile() const { return m_pFile; }

    // Storing: writes what is buffered to the device. Loading: gives back to
    // the device what was read ahead, so the device stands where the archive
    // does.
    void Flush();
    // Flush, then detach from the device; later use raises an error.
    void Close();
    // Detach without writing what is buffered.
    void Abort();

    // Raw bytes. Read answers how many bytes there were (fewer at the end).
    unsigned Read(void* lpBuf, unsigned nMax);
    void Write(const void* lpBuf, unsigned nMax);

    // Numbers, little-endian, in the sizes the names say.
    CArchive& operator<<(quint8 v);
    CArchive& operator<<(qint8 v);
    CArchive& operator<<(char v);
    CArchive& operator<<(quint16 v);
    CArchive& operator<<(qint16 v);
    CArchive& operator<<(quint32 v);
    CArchive& operator<<(qint32 v);
    CArchive& operator<<(quint64 v);
    CArchive& operator<<(qint64 v);
    CArchive& operator<<(char16_t v);
    CArchive& operator<<(float v);
    CArchive& operator<<(double v);
    CArchive& operator<<(bool v); // one byte, 1 or 0
    // Always the wide form: 0xFF, 0xFFFE, the length, UTF-16LE characters.
    CArchive& operator<<(const QString& s);
    CArchive& operator<<(const CObject* pOb)
    {
        WriteObject(pOb);
        return *this;
    }
    // A narrow literal would silently turn into a bool.
    CArchive& operator<<(const char*) = delete;

    CArchive& operator>>(quint8& v);
    CArchive& operator>>(qint8& v);
    CArchive& operator>>(char& v);
    CArchive& operator>>(quint16& v);
    CArchive& operator>>(qint16& v);
    CArchive& operator>>(quint32& v);
    CArchive& operator>>(qint32& v);
    CArchive& operator>>(quint64& v);
    CArchive& operator>>(qint64& v);
    CArchive& operator>>(char16_t& v);
    CArchive& operator>>(float& v);
    CArchive& operator>>(double& v);
    CArchive& operator>>(bool& v); // any byte other than 0 is true
    // Reads the wide form and the narrow (Windows-1252) form.
    CArchive& operator>>(QString& s);
    CArchive& operator>>(CObject*& pOb)
    {
        pOb = ReadObject(nullptr);
        return *this;
    }

    // Element counts: below 0xFFFF in two bytes, else 0xFFFF and four bytes,
    // else also 0xFFFFFFFF and eight bytes.
    void WriteCount(quint64 count);
    // Refuses (endOfFile) a count whose elements, each at least that many
    // bytes, cannot fit in what is left of the data.
    quint64 ReadCount(quint64 minBytesPerElement = 1);

    // Objects: null (tag 0), back-reference to an object written earlier, or
    // class tag followed by the object's own Serialize.
    void WriteObject(const CObject* pOb);
    // With a requested class, anything else raises badClass.
    CObject* ReadObject(const CRuntimeClass* pClassRefRequested);

    void WriteClass(const CRuntimeClass* pClassRef);
    // Answers the class and its stored schema. On a null or object tag the
    // answer is null and *pObTag holds the tag (0 for null); without pObTag
    // an object tag raises badClass.
    const CRuntimeClass* ReadClass(const CRuntimeClass* pClassRefRequested = nullptr,
                                   unsigned* pSchema = nullptr, quint32* pObTag = nullptr);

    // Inside Serialize while loading: the schema number the object's class was
    // stored with. Answers it once; later calls give (unsigned)-1.
    unsigned GetObjectSchema();

    // Numbers an object as if it had been written or read, so that later
    // references to it become back-references.
    void MapObject(const CObject* pOb);

    // Every object this archive created while loading, once each, in creation
    // order. When a load fails half-way the caller owns them and can free them.
    QList<CObject*> LoadedObjects() const;

    // Bytes left to read, when the device can tell.
    std::optional<quint64> BytesRemaining() const;

    // What the objects read are made for (the program's context of a run):
    // the reader sets it before loading and the classes that need it take it
    // when they are made or read. The archive only carries it; LoadContext
    // answers null when none of that type was set.
    template <class T> void SetLoadContext(T* pContext) { m_loadContext = pContext; }
    template <class T> T* LoadContext() const
    {
        T* const* pp = std::any_cast<T*>(&m_loadContext);
        return pp ? *pp : nullptr;
    }

    QString m_strFileName;

private:
    struct LoadEntry
    {
        const CRuntimeClass* pClass = nullptr; // a class entry
        CObject* pObject = nullptr;            // an object entry
        unsigned nSchema = 0;                  // classes: the stored schema
        bool created = false;                  // made by this archive
    };

    void CheckLoading() const;
    void CheckStoring() const;
    void ReadExact(void* lpBuf, quint64 n);
    QByteArray ReadBytes(quint64 n);
    void RequireRemaining(quint64 n) const;
    void FlushStore();
    quint32 NextMapIndex();
    void WriteTag(quint32 index, bool isClass);

    QIODevice* m_pFile;
    unsigned m_nMode;
    int m_nBufSize;
    QByteArray m_buf;
    qsizetype m_bufPos = 0; // loading: next unread byte of m_buf
    quint32 m_nMapCount = 1;
    QHash<const void*, quint32> m_storeMap;
    QList<LoadEntry> m_loadArray;
    unsigned m_nObjectSchema = static_cast<unsigned>(-1);
    std::any m_loadContext;
};

// The framework's typed read: T* from the archive, or badClass when the
// stored object is not a T.
template <class T>
requires(std::is_base_of_v<CObject, T> && !std::is_same_v<T, CObject>) CArchive& operator>>(CArchive& ar,
                                                                                            T*& pOb)
{
    CObject* p = ar.ReadObject(RUNTIME_CLASS(T));
    pOb = dynamic_cast<T*>(p);
    if (p && !pOb)
        AfxThrowArchiveException(CArchiveException::badClass, ar.m_strFileName);
    return ar;
}

// An object array as the framework's CObArray writes it: the count, then
// every element as an object reference (null slots and shared objects
// allowed). Loading replaces the list only when the whole array was read, and
// every element must be a T.
template <class T> void SerializeObArray(CArchive& ar, QList<T*>& items)
{
    if (ar.IsStoring()) {
        ar.WriteCount(static_cast<quint64>(items.size()));
        for (T* p : items)
            ar.WriteObject(p);
        return;
    }
    // Every element takes at least its two-byte tag.
    const quint64 count = ar.ReadCount(2);
    QList<T*> loaded;
    loaded.reserve(static_cast<qsizetype>(count));
    for (quint64 i = 0; i < count; ++i) {
        T* p = nullptr;
        ar >> p;
        loaded.append(p);
    }
    items = std::move(loaded);
}
