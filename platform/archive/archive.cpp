/*
 * Reads and writes a binary archive over a QIODevice: little-endian numbers, counts and string
 * lengths with escalating prefixes, and classes and objects as tags that can refer back to ones
 * written or read earlier. One byte buffer serves both modes: storing appends to it and flushes it
 * to the device once it reaches m_nBufSize, and loading refills it from the device. Class and
 * object references draw on one counter, m_nMapCount, on both sides, so the reader must take
 * indices in exactly the order the writer assigned them. Every count or length read is checked
 * against the bytes still available before memory grows, and each failure throws an archive
 * exception.
 */
#include "platform/archive/archive.h"

#include <QFileDevice>
#include <QIODevice>
#include <QSet>
#include <QtEndian>
#include <algorithm>
#include <cstring>
#include <limits>

namespace {

// A null object pointer.
constexpr quint16 wNullTag = 0;
// Announces a new class: schema, name length and name follow.
constexpr quint16 wNewClassTag = 0xFFFF;
// In a 16-bit tag, this bit marks a reference to a class already seen; without it the tag refers
// to an object.
constexpr quint16 wClassTag = 0x8000;
// The class bit in 32-bit form; ReadClass moves the 16-bit bit here so both forms compare the
// same.
constexpr quint32 dwBigClassTag = 0x80000000u;
// A 16-bit tag equal to this means a 32-bit tag follows, for indices that do not fit below it.
constexpr quint16 wBigObjectTag = 0x7FFF;
// NextMapIndex throws once the counter passes this.
constexpr quint32 nMaxMapCount = 0x3FFFFFFEu;
// Longest class name a file may name; longer ones cannot be ours.
constexpr quint16 kMaxClassNameLength = 64;
// Without a known size (a pipe or socket), counts above this are refused.
constexpr quint64 kMaxCountOfUnknownSize = 1u << 20;
// Bytes are read in pieces of at most this size, so a length that promises
// more than the data holds fails before memory grows with it.
constexpr quint64 kReadChunk = 64 * 1024;

// Windows-1252 for 0x80..0x9F; the rest of the narrow range is Latin-1.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// Produces one character per byte: bytes in 0x80..0x9F go through the table, and every other byte
// becomes the code point of the same value.
QString FromCp1252(const QByteArray& bytes)
{
    QString s(bytes.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(bytes.at(i));
        s[i] = QChar(b >= 0x80 && b <= 0x9F ? kCp1252High[b - 0x80] : char16_t(b));
    }
    return s;
}

// An odd trailing byte is dropped by the integer division: 5 bytes give 2 characters.
QString FromUtf16Le(const QByteArray& bytes)
{
    const qsizetype n = bytes.size() / 2;
    QString s(n, Qt::Uninitialized);
    const auto* p = reinterpret_cast<const uchar*>(bytes.constData());
    for (qsizetype i = 0; i < n; ++i)
        s[i] = QChar(qFromLittleEndian<quint16>(p + 2 * i));
    return s;
}

// A short read throws endOfFile rather than returning a partial value.
template <typename T> T ReadLe(CArchive& ar)
{
    uchar bytes[sizeof(T)];
    if (ar.Read(bytes, sizeof(T)) != sizeof(T))
        AfxThrowArchiveException(CArchiveException::endOfFile, ar.m_strFileName);
    return qFromLittleEndian<T>(bytes);
}

template <typename T> void WriteLe(CArchive& ar, T v)
{
    uchar bytes[sizeof(T)];
    qToLittleEndian<T>(v, bytes);
    ar.Write(bytes, sizeof(T));
}

} // namespace

// The buffer size is floored at 128, so a request of 16 becomes 128. The device's open mode must
// match the archive's direction, or construction throws.
CArchive::CArchive(QIODevice* pFile, unsigned nMode, int nBufSize)
    : m_pFile(pFile), m_nMode(nMode), m_nBufSize(nBufSize < 128 ? 128 : nBufSize)
{
    if (auto* file = qobject_cast<QFileDevice*>(pFile))
        m_strFileName = file->fileName();
    if (!m_pFile)
        AfxThrowArchiveException(CArchiveException::genericException, m_strFileName,
                                 QStringLiteral("No device to read or write."));
    if (IsLoading() && !m_pFile->isReadable())
        AfxThrowArchiveException(CArchiveException::writeOnly, m_strFileName);
    if (IsStoring() && !m_pFile->isWritable())
        AfxThrowArchiveException(CArchiveException::readOnly, m_strFileName);
    // Index 0 is the null reference.
    m_loadArray.append(LoadEntry{});
}

// Flushes buffered output unless bNoFlushOnDelete is set.
CArchive::~CArchive()
{
    if (m_pFile && !(m_nMode & bNoFlushOnDelete)) {
        try {
            Close();
        } catch (...) {
            // A destructor cannot report; callers that care call Close().
        }
    }
}

// Each Read starts here, so a closed archive or a storing archive throws before any byte moves.
void CArchive::CheckLoading() const
{
    if (!m_pFile)
        AfxThrowArchiveException(CArchiveException::genericException, m_strFileName,
                                 QStringLiteral("The archive is closed."));
    if (!IsLoading())
        AfxThrowArchiveException(CArchiveException::writeOnly, m_strFileName);
}

// Each Write starts here.
void CArchive::CheckStoring() const
{
    if (!m_pFile)
        AfxThrowArchiveException(CArchiveException::genericException, m_strFileName,
                                 QStringLiteral("The archive is closed."));
    if (!IsStoring())
        AfxThrowArchiveException(CArchiveException::readOnly, m_strFileName);
}

// Loops because write may accept fewer bytes than it is given. On failure the buffer is cleared
// before the throw, so a later Flush does not retry the same bytes.
void CArchive::FlushStore()
{
    qsizetype done = 0;
    while (done < m_buf.size()) {
        const qint64 n = m_pFile->write(m_buf.constData() + done, m_buf.size() - done);
        if (n <= 0) {
            const QString detail = m_pFile->errorString();
            m_buf.clear();
            AfxThrowArchiveException(CArchiveException::genericException, m_strFileName, detail);
        }
        done += n;
    }
    m_buf.clear();
}

// When loading, seeks the device back by the bytes buffered but not yet consumed, so its position
// matches what the archive has read. Sequential devices cannot seek, and those bytes are lost.
void CArchive::Flush()
{
    if (!m_pFile)
        return;
    if (IsStoring()) {
        FlushStore();
        return;
    }
    const qsizetype unread = m_buf.size() - m_bufPos;
    if (unread > 0 && !m_pFile->isSequential())
        m_pFile->seek(m_pFile->pos() - unread);
    m_buf.clear();
    m_bufPos = 0;
}

// Closing twice is a no-op; afterwards the Check methods throw, because the device is gone.
void CArchive::Close()
{
    if (!m_pFile)
        return;
    Flush();
    m_pFile = nullptr;
}

// Buffered output is dropped, not written.
void CArchive::Abort()
{
    m_buf.clear();
    m_bufPos = 0;
    m_pFile = nullptr;
}

// Returns fewer than nMax bytes only when the device gives no more. Example: nMax 300 with a
// 128-byte buffer takes three refills, of 128, 128 and 44 bytes used.
unsigned CArchive::Read(void* lpBuf, unsigned nMax)
{
    CheckLoading();
    auto* out = static_cast<char*>(lpBuf);
    unsigned got = 0;
    while (got < nMax) {
        if (m_bufPos >= m_buf.size()) {
            m_buf.resize(m_nBufSize);
            const qint64 n = m_pFile->read(m_buf.data(), m_nBufSize);
            m_buf.resize(n > 0 ? n : 0);
            m_bufPos = 0;
            if (n <= 0)
                break;
        }
        const auto take = static_cast<unsigned>(std::min<qsizetype>(m_buf.size() - m_bufPos, nMax - got));
        std::memcpy(out + got, m_buf.constData() + m_bufPos, take);
        m_bufPos += take;
        got += take;
    }
    return got;
}

// Flushes only once the buffer reaches its size, so one large write stays whole in the buffer
// until then.
void CArchive::Write(const void* lpBuf, unsigned nMax)
{
    CheckStoring();
    m_buf.append(static_cast<const char*>(lpBuf), nMax);
    if (m_buf.size() >= m_nBufSize)
        FlushStore();
}

// nullopt when the size cannot be known. Otherwise it is the unread buffered bytes plus whatever
// remains on the device.
std::optional<quint64> CArchive::BytesRemaining() const
{
    if (!m_pFile || !IsLoading() || m_pFile->isSequential())
        return std::nullopt;
    const qint64 rest = m_pFile->size() - m_pFile->pos();
    return static_cast<quint64>(m_buf.size() - m_bufPos) + static_cast<quint64>(rest > 0 ? rest : 0);
}

// An unknown remainder passes; only a known shortfall throws.
void CArchive::RequireRemaining(quint64 n) const
{
    const auto left = BytesRemaining();
    if (left && n > *left)
        AfxThrowArchiveException(CArchiveException::endOfFile, m_strFileName);
}

// Reads in kReadChunk pieces, so each piece fits Read's unsigned length.
void CArchive::ReadExact(void* lpBuf, quint64 n)
{
    auto* out = static_cast<char*>(lpBuf);
    while (n > 0) {
        const auto piece = static_cast<unsigned>(std::min<quint64>(n, kReadChunk));
        if (Read(out, piece) != piece)
            AfxThrowArchiveException(CArchiveException::endOfFile, m_strFileName);
        out += piece;
        n -= piece;
    }
}

// The length is checked against the bytes remaining before any allocation.
QByteArray CArchive::ReadBytes(quint64 n)
{
    RequireRemaining(n);
    if (n > static_cast<quint64>(std::numeric_limits<qsizetype>::max() / 2))
        AfxThrowArchiveException(CArchiveException::endOfFile, m_strFileName);
    QByteArray bytes;
    // Grows with the data actually read, never with the promised length.
    while (static_cast<quint64>(bytes.size()) < n) {
        const quint64 piece = std::min<quint64>(n - static_cast<quint64>(bytes.size()), kReadChunk);
        const qsizetype at = bytes.size();
        bytes.resize(at + static_cast<qsizetype>(piece));
        ReadExact(bytes.data() + at, piece);
    }
    return bytes;
}

// --- numbers -----------------------------------------------------------------

CArchive& CArchive::operator<<(quint8 v)
{
    Write(&v, 1);
    return *this;
}
CArchive& CArchive::operator<<(qint8 v)
{
    return *this << static_cast<quint8>(v);
}
CArchive& CArchive::operator<<(char v)
{
    return *this << static_cast<quint8>(v);
}
CArchive& CArchive::operator<<(quint16 v)
{
    WriteLe(*this, v);
    return *this;
}
CArchive& CArchive::operator<<(qint16 v)
{
    WriteLe(*this, v);
    return *this;
}
CArchive& CArchive::operator<<(quint32 v)
{
    WriteLe(*this, v);
    return *this;
}
CArchive& CArchive::operator<<(qint32 v)
{
    WriteLe(*this, v);
    return *this;
}
CArchive& CArchive::operator<<(quint64 v)
{
    WriteLe(*this, v);
    return *this;
}
CArchive& CArchive::operator<<(qint64 v)
{
    WriteLe(*this, v);
    return *this;
}
CArchive& CArchive::operator<<(char16_t v)
{
    return *this << static_cast<quint16>(v);
}
CArchive& CArchive::operator<<(bool v)
{
    return *this << static_cast<quint8>(v ? 1 : 0);
}

CArchive& CArchive::operator<<(float v)
{
    quint32 bits;
    std::memcpy(&bits, &v, sizeof bits);
    return *this << bits;
}

CArchive& CArchive::operator<<(double v)
{
    quint64 bits;
    std::memcpy(&bits, &v, sizeof bits);
    return *this << bits;
}

CArchive& CArchive::operator>>(quint8& v)
{
    v = ReadLe<quint8>(*this);
    return *this;
}
CArchive& CArchive::operator>>(qint8& v)
{
    v = static_cast<qint8>(ReadLe<quint8>(*this));
    return *this;
}
CArchive& CArchive::operator>>(char& v)
{
    v = static_cast<char>(ReadLe<quint8>(*this));
    return *this;
}
CArchive& CArchive::operator>>(quint16& v)
{
    v = ReadLe<quint16>(*this);
    return *this;
}
CArchive& CArchive::operator>>(qint16& v)
{
    v = ReadLe<qint16>(*this);
    return *this;
}
CArchive& CArchive::operator>>(quint32& v)
{
    v = ReadLe<quint32>(*this);
    return *this;
}
CArchive& CArchive::operator>>(qint32& v)
{
    v = ReadLe<qint32>(*this);
    return *this;
}
CArchive& CArchive::operator>>(quint64& v)
{
    v = ReadLe<quint64>(*this);
    return *this;
}
CArchive& CArchive::operator>>(qint64& v)
{
    v = ReadLe<qint64>(*this);
    return *this;
}
CArchive& CArchive::operator>>(char16_t& v)
{
    v = static_cast<char16_t>(ReadLe<quint16>(*this));
    return *this;
}
CArchive& CArchive::operator>>(bool& v)
{
    // Any nonzero byte reads as true.
    v = ReadLe<quint8>(*this) != 0;
    return *this;
}

CArchive& CArchive::operator>>(float& v)
{
    const quint32 bits = ReadLe<quint32>(*this);
    std::memcpy(&v, &bits, sizeof v);
    return *this;
}

CArchive& CArchive::operator>>(double& v)
{
    const quint64 bits = ReadLe<quint64>(*this);
    std::memcpy(&v, &bits, sizeof v);
    return *this;
}

// --- counts and strings ----------------------------------------------------------

void CArchive::WriteCount(quint64 count)
{
    // Example: 100 takes 2 bytes; 70000 takes the 0xFFFF escape plus 4 bytes. Exactly 0xFFFF also
    // needs the escape, because that value is the marker.
    if (count < 0xFFFFu) {
        *this << static_cast<quint16>(count);
        return;
    }
    *this << static_cast<quint16>(0xFFFF);
    if (count < 0xFFFFFFFFu) {
        *this << static_cast<quint32>(count);
        return;
    }
    *this << static_cast<quint32>(0xFFFFFFFFu) << count;
}

// Mirrors WriteCount, then checks that the count is plausible. With 10 bytes left and 4 bytes per
// element, at most 2 elements pass. With an unknown size the cap is kMaxCountOfUnknownSize, and
// every count must fit in qint32.
quint64 CArchive::ReadCount(quint64 minBytesPerElement)
{
    quint64 count;
    quint16 w;
    *this >> w;
    if (w != 0xFFFF) {
        count = w;
    } else {
        quint32 dw;
        *this >> dw;
        if (dw != 0xFFFFFFFFu) {
            count = dw;
        } else {
            *this >> count;
        }
    }
    if (minBytesPerElement == 0)
        minBytesPerElement = 1;
    const auto left = BytesRemaining();
    const bool tooMany = left ? count > *left / minBytesPerElement : count > kMaxCountOfUnknownSize;
    if (tooMany || count > static_cast<quint64>(std::numeric_limits<qint32>::max()))
        AfxThrowArchiveException(CArchiveException::endOfFile, m_strFileName);
    return count;
}

// Always writes the wide marker, 0xFF and then 0xFFFE, followed by the length chain and the
// characters in UTF-16LE. Example: "abc" takes 1+2+1 prefix bytes plus 6 character bytes, 10 bytes
// in all.
CArchive& CArchive::operator<<(const QString& s)
{
    const auto n = static_cast<quint64>(s.size());
    *this << static_cast<quint8>(0xFF) << static_cast<quint16>(0xFFFE);
    if (n < 0xFF) {
        *this << static_cast<quint8>(n);
    } else if (n < 0xFFFE) {
        *this << static_cast<quint8>(0xFF) << static_cast<quint16>(n);
    } else if (n < 0xFFFFFFFFu) {
        *this << static_cast<quint8>(0xFF) << static_cast<quint16>(0xFFFF) << static_cast<quint32>(n);
    } else {
        *this << static_cast<quint8>(0xFF) << static_cast<quint16>(0xFFFF)
              << static_cast<quint32>(0xFFFFFFFFu) << n;
    }
    QByteArray bytes(static_cast<qsizetype>(n * 2), Qt::Uninitialized);
    auto* p = reinterpret_cast<uchar*>(bytes.data());
    for (qsizetype i = 0; i < s.size(); ++i)
        qToLittleEndian<quint16>(s.at(i).unicode(), p + 2 * i);
    // Written in pieces: Write takes an unsigned length.
    for (qsizetype at = 0; at < bytes.size();) {
        // Writes pieces of at most 1 MiB.
        const auto piece = static_cast<unsigned>(std::min<qsizetype>(bytes.size() - at, 1 << 20));
        Write(bytes.constData() + at, piece);
        at += piece;
    }
    return *this;
}

// A first byte below 0xFF is a narrow length. After 0xFF, a 16-bit 0xFFFE marks a wide string and
// restarts the length chain; any other 16-bit value continues a narrow length, escalating to 32
// and 64 bits.
CArchive& CArchive::operator>>(QString& s)
{
    bool wide = false;
    quint64 length = 0;
    quint8 b;
    *this >> b;
    if (b < 0xFF) {
        length = b;
    } else {
        quint16 w;
        *this >> w;
        bool done = false;
        if (w == 0xFFFE) {
            wide = true;
            *this >> b;
            if (b < 0xFF) {
                length = b;
                done = true;
            } else {
                *this >> w;
            }
        }
        if (!done) {
            if (w < 0xFFFF) {
                length = w;
            } else {
                quint32 dw;
                *this >> dw;
                if (dw < 0xFFFFFFFFu)
                    length = dw;
                else
                    *this >> length;
            }
        }
    }
    // Keeps length*2 from wrapping before ReadBytes checks it.
    if (wide && length > std::numeric_limits<quint64>::max() / 2)
        AfxThrowArchiveException(CArchiveException::endOfFile, m_strFileName);
    const QByteArray bytes = ReadBytes(wide ? length * 2 : length);
    s = wide ? FromUtf16Le(bytes) : FromCp1252(bytes);
    return *this;
}

// --- classes and objects -----------------------------------------------------------

quint32 CArchive::NextMapIndex()
{
    // Each class and object, written or read, takes the next index.
    if (m_nMapCount > nMaxMapCount)
        AfxThrowArchiveException(CArchiveException::badIndex, m_strFileName);
    return m_nMapCount++;
}

// Example: class index 3 becomes the 16-bit tag 0x8003. An index of 0x7FFF or more writes the
// escape and then 32 bits, with bit 31 marking a class.
void CArchive::WriteTag(quint32 index, bool isClass)
{
    if (index < wBigObjectTag) {
        *this << static_cast<quint16>(isClass ? (wClassTag | index) : index);
    } else {
        *this << wBigObjectTag << (isClass ? (dwBigClassTag | index) : index);
    }
}

// A class written before costs only its tag. A new class's index is assigned after its name is
// written, in the same order in which ReadClass takes its index.
void CArchive::WriteClass(const CRuntimeClass* pClassRef)
{
    CheckStoring();
    if (!pClassRef || !pClassRef->m_lpszClassName)
        AfxThrowArchiveException(CArchiveException::badClass, m_strFileName);
    if (const quint32 index = m_storeMap.value(pClassRef, 0)) {
        WriteTag(index, true);
        return;
    }
    const QByteArray name(pClassRef->m_lpszClassName);
    if (name.isEmpty() || name.size() > kMaxClassNameLength)
        AfxThrowArchiveException(CArchiveException::badClass, m_strFileName);
    *this << wNewClassTag << static_cast<quint16>(pClassRef->SchemaNumber())
          << static_cast<quint16>(name.size());
    Write(name.constData(), static_cast<unsigned>(name.size()));
    m_storeMap.insert(pClassRef, NextMapIndex());
}

// Example: wTag 0x8003 becomes obTag 0x80000003, naming class index 3. A tag without the class bit
// is an object reference and is returned through pObTag with a null class.
const CRuntimeClass* CArchive::ReadClass(const CRuntimeClass* pClassRefRequested, unsigned* pSchema,
                                         quint32* pObTag)
{
    CheckLoading();
    quint16 wTag;
    *this >> wTag;
    quint32 obTag;
    if (wTag == wBigObjectTag)
        *this >> obTag;
    else
        obTag = (static_cast<quint32>(wTag & wClassTag) << 16) | (wTag & ~wClassTag);

    if (wTag == wNullTag || obTag == 0 || !(obTag & dwBigClassTag)) {
        // A null or an object reference, not a class.
        if (!pObTag)
            AfxThrowArchiveException(CArchiveException::badClass, m_strFileName);
        *pObTag = obTag;
        return nullptr;
    }

    const CRuntimeClass* pClass = nullptr;
    unsigned schema = 0;
    if (wTag == wNewClassTag) {
        quint16 storedSchema;
        quint16 nameLength;
        *this >> storedSchema >> nameLength;
        if (nameLength == 0 || nameLength > kMaxClassNameLength)
            AfxThrowArchiveException(CArchiveException::badClass, m_strFileName);
        const QByteArray name = ReadBytes(nameLength);
        pClass = CRuntimeClass::FromName(QString::fromLatin1(name));
        if (!pClass || !pClass->IsSerializable())
            AfxThrowArchiveException(CArchiveException::badClass, m_strFileName,
                                     QStringLiteral("Unknown class \"%1\".").arg(QString::fromLatin1(name)));
        // A schema other than the class's own is accepted only from a versionable class.
        if (storedSchema != pClass->SchemaNumber() && !pClass->IsVersionable())
            AfxThrowArchiveException(CArchiveException::badSchema, m_strFileName);
        schema = storedSchema;
        LoadEntry entry;
        entry.pClass = pClass;
        entry.nSchema = schema;
        // Takes an index, as WriteClass did, to keep the counter in step with the load array.
        NextMapIndex();
        m_loadArray.append(entry);
    } else {
        const quint32 index = obTag & ~dwBigClassTag;
        // An index of 0, one beyond the array, or one that names an object rather than a class
        // throws badIndex.
        if (index == 0 || index >= static_cast<quint32>(m_loadArray.size()) || !m_loadArray.at(index).pClass)
            AfxThrowArchiveException(CArchiveException::badIndex, m_strFileName);
        pClass = m_loadArray.at(index).pClass;
        schema = m_loadArray.at(index).nSchema;
    }
    if (pClassRefRequested && !pClass->IsDerivedFrom(pClassRefRequested))
        AfxThrowArchiveException(CArchiveException::badClass, m_strFileName);
    if (pSchema)
        *pSchema = schema;
    if (pObTag)
        *pObTag = obTag;
    return pClass;
}

// The object's index is assigned before Serialize, so a reference back to it written during its
// own Serialize becomes a tag.
void CArchive::WriteObject(const CObject* pOb)
{
    CheckStoring();
    if (!pOb) {
        *this << wNullTag;
        return;
    }
    if (const quint32 index = m_storeMap.value(pOb, 0)) {
        WriteTag(index, false);
        return;
    }
    const CRuntimeClass* pClass = pOb->GetRuntimeClass();
    if (!pClass->IsSerializable())
        AfxThrowArchiveException(CArchiveException::badClass, m_strFileName);
    WriteClass(pClass);
    m_storeMap.insert(pOb, NextMapIndex());
    const_cast<CObject*>(pOb)->Serialize(*this);
}

// A null class from ReadClass means a null pointer or a reference to an object already loaded, and
// that object is checked against the requested class.
CObject* CArchive::ReadObject(const CRuntimeClass* pClassRefRequested)
{
    unsigned schema = 0;
    quint32 obTag = 0;
    const CRuntimeClass* pClass = ReadClass(pClassRefRequested, &schema, &obTag);
    if (!pClass) {
        if (obTag == 0)
            return nullptr;
        if (obTag >= static_cast<quint32>(m_loadArray.size()) || !m_loadArray.at(obTag).pObject)
            AfxThrowArchiveException(CArchiveException::badIndex, m_strFileName);
        CObject* pOb = m_loadArray.at(obTag).pObject;
        if (pClassRefRequested && !pOb->IsKindOf(pClassRefRequested))
            AfxThrowArchiveException(CArchiveException::badClass, m_strFileName);
        return pOb;
    }

    // The object enters the load array before Serialize, so references back to it inside its own
    // data resolve.
    CObject* pOb = pClass->CreateObject(*this);
    if (!pOb)
        AfxThrowArchiveException(CArchiveException::badClass, m_strFileName);
    const qsizetype slot = m_loadArray.size();
    // NextMapIndex may throw when the map is full; nothing holds the new object yet, so it is
    // deleted here.
    try {
        NextMapIndex();
    } catch (...) {
        delete pOb;
        throw;
    }
    LoadEntry entry;
    entry.pObject = pOb;
    entry.created = true;
    m_loadArray.append(entry);

    // Saved and restored because Serialize may read nested objects, each of which sets its own
    // schema.
    const unsigned outerSchema = m_nObjectSchema;
    m_nObjectSchema = schema;
    try {
        pOb->Serialize(*this);
    } catch (...) {
        // The half-read object goes; nothing may refer to it any more.
        m_loadArray[slot].pObject = nullptr;
        m_loadArray[slot].created = false;
        delete pOb;
        m_nObjectSchema = outerSchema;
        throw;
    }
    m_nObjectSchema = outerSchema;
    return pOb;
}

// The schema can be read once; afterwards the call returns static_cast<unsigned>(-1).
unsigned CArchive::GetObjectSchema()
{
    const unsigned schema = m_nObjectSchema;
    m_nObjectSchema = static_cast<unsigned>(-1);
    return schema;
}

// Registers an object the caller already holds, so later tags resolve to it. When storing, an
// object already mapped is ignored; when loading, each call takes a new index. Loaded entries
// added here are not marked created.
void CArchive::MapObject(const CObject* pOb)
{
    if (!pOb)
        return;
    if (IsStoring()) {
        if (!m_storeMap.contains(pOb))
            m_storeMap.insert(pOb, NextMapIndex());
        return;
    }
    NextMapIndex();
    LoadEntry entry;
    entry.pObject = const_cast<CObject*>(pOb);
    m_loadArray.append(entry);
}

// Returns only objects the archive created and kept; mapped objects and objects dropped after a
// failed read are left out.
QList<CObject*> CArchive::LoadedObjects() const
{
    QList<CObject*> objects;
    for (const LoadEntry& e : m_loadArray) {
        if (e.created && e.pObject)
            objects.append(e.pObject);
    }
    return objects;
}
