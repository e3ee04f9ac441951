// Writes ZIP files byte by byte, so tests can make archives no archiver
// would: names with ".." or a leading "/", links, and entries whose header
// claims a size their data does not have (an oversized entry costs a few
// bytes instead of gigabytes).
#pragma once

#include <QByteArray>
#include <QList>
#include <QtGlobal>
#include <array>
#include <optional>

namespace zipcraft {

struct Entry
{
    QByteArray name; // UTF-8, stored as given
    QByteArray data;
    // The uncompressed size the headers claim; unset: the data's own. A
    // claimed size is written as a deflated entry whose real data stays
    // small; one past 4 GiB gets Zip64 fields.
    std::optional<quint64> claimedSize;
    quint32 unixMode = 0100644; // S_IFLNK | 0777 (0120777) makes a link
};

inline Entry File(const QByteArray& name, const QByteArray& data)
{
    return Entry{name, data, std::nullopt};
}

inline Entry Claimed(const QByteArray& name, const QByteArray& data, quint64 claimedSize)
{
    return Entry{name, data, claimedSize};
}

inline Entry Link(const QByteArray& name, const QByteArray& target)
{
    return Entry{name, target, std::nullopt, 0120777};
}

inline quint32 Crc32(const QByteArray& data)
{
    static const std::array<quint32, 256> table = [] {
        std::array<quint32, 256> t{};
        for (quint32 i = 0; i < 256; ++i) {
            quint32 c = i;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    quint32 crc = 0xFFFFFFFFu;
    for (const char ch : data)
        crc = table[(crc ^ quint8(ch)) & 0xFF] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

inline void Put16(QByteArray& out, quint32 v)
{
    out.append(char(v & 0xFF)).append(char((v >> 8) & 0xFF));
}

inline void Put32(QByteArray& out, quint32 v)
{
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

inline void Put64(QByteArray& out, quint64 v)
{
    Put32(out, quint32(v & 0xFFFFFFFFu));
    Put32(out, quint32(v >> 32));
}

// Raw deflate made of stored blocks: valid, and as long as the data.
inline QByteArray StoredDeflate(const QByteArray& data)
{
    QByteArray out;
    qsizetype at = 0;
    do {
        const qsizetype n = std::min<qsizetype>(65535, data.size() - at);
        out.append(char(at + n >= data.size() ? 1 : 0));
        Put16(out, quint32(n));
        Put16(out, quint32(~n & 0xFFFF));
        out.append(data.mid(at, n));
        at += n;
    } while (at < data.size());
    return out;
}

inline QByteArray Make(const QList<Entry>& entries)
{
    QByteArray out;
    QByteArray central;
    for (const Entry& e : entries) {
        const bool deflated = e.claimedSize.has_value();
        const QByteArray body = deflated ? StoredDeflate(e.data) : e.data;
        const quint64 size = e.claimedSize.value_or(quint64(e.data.size()));
        const bool zip64 = size >= 0xFFFFFFFFu;
        QByteArray extra;
        if (zip64) {
            Put16(extra, 0x0001);
            Put16(extra, 16);
            Put64(extra, size);
            Put64(extra, quint64(body.size()));
        }
        const quint32 offset = quint32(out.size());
        const quint32 version = zip64 ? 45 : 20;
        const quint32 flags = 0x0800; // names are UTF-8
        const quint32 method = deflated ? 8 : 0;
        const quint32 crc = Crc32(e.data);
        const quint32 size32 = zip64 ? 0xFFFFFFFFu : quint32(size);
        const quint32 comp32 = zip64 ? 0xFFFFFFFFu : quint32(body.size());

        Put32(out, 0x04034b50);
        Put16(out, version);
        Put16(out, flags);
        Put16(out, method);
        Put16(out, 0);      // time
        Put16(out, 0x5821); // date: 2024-01-01
        Put32(out, crc);
        Put32(out, comp32);
        Put32(out, size32);
        Put16(out, quint32(e.name.size()));
        Put16(out, quint32(extra.size()));
        out.append(e.name).append(extra).append(body);

        Put32(central, 0x02014b50);
        Put16(central, (3u << 8) | version); // made on Unix
        Put16(central, version);
        Put16(central, flags);
        Put16(central, method);
        Put16(central, 0);
        Put16(central, 0x5821);
        Put32(central, crc);
        Put32(central, comp32);
        Put32(central, size32);
        Put16(central, quint32(e.name.size()));
        Put16(central, quint32(extra.size()));
        Put16(central, 0); // comment
        Put16(central, 0); // disk
        Put16(central, 0); // internal attributes
        Put32(central, e.unixMode << 16);
        Put32(central, offset);
        central.append(e.name).append(extra);
    }
    const quint32 centralOffset = quint32(out.size());
    out.append(central);
    Put32(out, 0x06054b50);
    Put16(out, 0);
    Put16(out, 0);
    Put16(out, quint32(entries.size()));
    Put16(out, quint32(entries.size()));
    Put32(out, quint32(central.size()));
    Put32(out, centralOffset);
    Put16(out, 0);
    return out;
}

// The general-purpose flags of every central directory record, in order
// (bit 11: the name is UTF-8).
inline QList<quint16> CentralFlags(const QByteArray& zip)
{
    QList<quint16> flags;
    for (qsizetype at = zip.indexOf("PK\x01\x02"); at >= 0 && at + 10 <= zip.size();
         at = zip.indexOf("PK\x01\x02", at + 4))
        flags << quint16(quint8(zip[at + 8]) | (quint8(zip[at + 9]) << 8));
    return flags;
}

} // namespace zipcraft
