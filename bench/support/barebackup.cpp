/*
 * Supports the backup benchmarks by making note pictures and a bare backup archive to compare with
 * the program's. MakePictures encodes a small set of JPEG scans once and writes them under many
 * file names. BareBackup copies the database with VACUUM INTO, then zips the pictures and that
 * copy with libzip. Any failure ends the process through Die.
 */
#include "bench/support/barebackup.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <sqlite3.h>
#include <vector>
#include <zip.h>

namespace bench {

namespace {

[[noreturn]] void Fail(const QString& text)
{
    Die("bare backup", text);
}

} // namespace

void Die(const char* program, const QString& text)
{
    std::fprintf(stderr, "%s: %s\n", program, qPrintable(text));
    std::exit(1);
}

void MakePictures(const QString& folder, int count)
{
    QDir().mkpath(folder);
    // The fixed seed makes the noise, and so the bytes of every JPEG, the same on each run.
    std::mt19937 random(7);
    std::vector<QByteArray> scans;
    // Only 40 scans are encoded; files reuse them, file i taking scan i % 40, so a large count
    // costs no extra encoding. For example, i = 5 writes BankNote5(2).jpg holding scan 5.
    for (int s = 0; s < 40; ++s) {
        QImage image(640, 300, QImage::Format_RGB32);
        for (int y = 0; y < image.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < image.width(); ++x)
                line[x] = qRgb((x + s * 13) & 0xFF, (y * 2 + int(random() % 40)) & 0xFF, (x ^ y) & 0xFF);
        }
        QByteArray jpeg;
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::WriteOnly);
        if (!image.save(&buffer, "JPG", 85))
            Fail(QStringLiteral("no JPEG writer"));
        scans.push_back(jpeg);
    }
    for (int i = 1; i <= count; ++i) {
        QFile f(QStringLiteral("%1/BankNote%2(%3).jpg").arg(folder).arg(i).arg(1 + i % 4));
        if (!f.open(QIODevice::WriteOnly) || f.write(scans[size_t(i) % scans.size()]) < 0)
            Fail(QStringLiteral("cannot write %1").arg(f.fileName()));
    }
}

void BareBackup(const QString& database, const QString& pictures, const QString& work, const QString& archive)
{
    const QString copy = work + QStringLiteral("/QUILLDB.MDB");
    // A copy or archive left from an earlier run is removed first; ZIP_TRUNCATE below would also
    // replace the archive.
    QFile::remove(copy);
    QFile::remove(archive);
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(database).constData(), &db, SQLITE_OPEN_READONLY, nullptr) !=
        SQLITE_OK)
        Fail(QStringLiteral("cannot open the file"));
    char* error = nullptr;
    // VACUUM INTO writes a compacted copy without changing the source, so a read-only connection
    // is enough.
    const QByteArray vacuum = "VACUUM INTO '" + QFile::encodeName(copy) + "'";
    if (sqlite3_exec(db, vacuum.constData(), nullptr, nullptr, &error) != SQLITE_OK)
        Fail(QString::fromUtf8(error));
    sqlite3_close(db);

    int code = 0;
    zip_t* za = zip_open(QFile::encodeName(archive).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!za)
        Fail(QStringLiteral("zip_open failed"));
    // Pictures are added in name order, each stored without compression.
    const QStringList names = QDir(pictures).entryList(QDir::Files, QDir::Name);
    for (const QString& name : names) {
        zip_source_t* src =
            zip_source_file_create(QFile::encodeName(pictures + u'/' + name).constData(), 0, -1, nullptr);
        const zip_int64_t i = zip_file_add(za, name.toUtf8().constData(), src, ZIP_FL_ENC_UTF_8);
        zip_set_file_compression(za, zip_uint64_t(i), ZIP_CM_STORE, 0);
    }
    zip_source_t* src = zip_source_file_create(QFile::encodeName(copy).constData(), 0, -1, nullptr);
    const zip_int64_t i = zip_file_add(za, "QUILLDB.MDB", src, ZIP_FL_ENC_UTF_8);
    zip_set_file_compression(za, zip_uint64_t(i), ZIP_CM_DEFLATE, 6);
    if (zip_close(za) != 0)
        Fail(QStringLiteral("zip_close failed"));
    // libzip reads the file sources when zip_close runs, so the copy can be removed only after it.
    QFile::remove(copy);
}

} // namespace bench
