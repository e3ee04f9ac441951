// A picture loaded into a note over the one it had, saved when the disk has
// no room (or past a file-size limit): the note's old picture stays whole,
// the save says it failed and why, and the slot stays changed for the next
// save.
#include "data/records/displayrecord.h"
#include "support/filesizelimit.h"
#include "support/smalldisk.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <cerrno>
#include <cstring>
#include <gtest/gtest.h>
#include <optional>

namespace {

class FolderRecord : public CDisplayRecord
{
public:
    explicit FolderRecord(const QString& folder) : CDisplayRecord(nullptr), m_folder(folder) {}
    qint32 GetID() override { return 7; }
    QString GetFieldText(quint16) override { return {}; }
    QString GetDisplayName() override { return {}; }
    QString GetImagePath(int slot) override
    {
        return QDir(m_folder).filePath(QStringLiteral("BankNote7(%1).png").arg(slot));
    }

private:
    QString m_folder;
};

// A PNG of noise: its size follows its area, as a scan's does.
QByteArray NoisePng(int side, int seed)
{
    QImage image(side, side, QImage::Format_RGB32);
    quint32 x = quint32(seed) * 2654435761u + 1;
    for (int r = 0; r < side; ++r)
        for (int c = 0; c < side; ++c) {
            x ^= x << 13;
            x ^= x >> 17;
            x ^= x << 5;
            image.setPixel(c, r, x & 0xFFFFFF);
        }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

QByteArray ReadBack(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

enum class Fault { FileSizeLimit, FullDisk };

struct FaultCase
{
    const char* name;
    Fault fault;
    int cause;
};

class PictureOnAFullDisk : public ::testing::TestWithParam<FaultCase>
{
};

TEST_P(PictureOnAFullDisk, ALoadedPictureThatCannotBeSavedLeavesTheOldOneWhole)
{
    const FaultCase& c = GetParam();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    testsupport::SmallDisk disk(256 * 1024);
    if (c.fault == Fault::FullDisk && !disk.isValid())
        GTEST_SKIP() << "no right to mount a small file system";
    const QString pictures =
        c.fault == Fault::FullDisk ? disk.path() : dir.filePath(QStringLiteral("Images"));
    ASSERT_TRUE(QDir().mkpath(pictures));

    // The note's picture of about 17 KB, and the one of about 4 KB the user
    // loads over it from elsewhere.
    const QByteArray old = NoisePng(72, 1);
    const QByteArray loaded = NoisePng(36, 2);
    ASSERT_GT(old.size(), 12 * 1024);
    ASSERT_LT(loaded.size(), 16 * 1024);
    ASSERT_GT(loaded.size(), 2000);
    FolderRecord note(pictures);
    const QString path = note.GetImagePath(1);
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write(old), old.size());
    }
    const QString source = dir.filePath(QStringLiteral("scan.png"));
    {
        QFile f(source);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write(loaded), loaded.size());
    }
    auto picture = std::make_shared<CImage>();
    ASSERT_TRUE(picture->Load(source));
    note.SetImage(1, picture, true);
    if (c.fault == Fault::FullDisk) {
        ASSERT_TRUE(disk.Fill());
    }
    const QStringList before = QDir(pictures).entryList(QDir::Files | QDir::Hidden);

    QString failure;
    bool saved = true;
    {
        std::optional<testsupport::FileSizeLimit> limit;
        if (c.fault == Fault::FileSizeLimit) {
            limit.emplace(1000);
            ASSERT_TRUE(limit->IsSet());
        }
        saved = note.SaveImages(&failure);
    }

    EXPECT_FALSE(saved);
    EXPECT_EQ(failure.toStdString(),
              QStringLiteral("The picture could not be saved to %1: %2.")
                  .arg(QDir::toNativeSeparators(path), QString::fromLocal8Bit(std::strerror(c.cause)))
                  .toStdString());
    const QByteArray left = ReadBack(path);
    EXPECT_EQ(left.size(), old.size());
    EXPECT_TRUE(left == old) << "the note's picture was replaced";
    EXPECT_EQ(QDir(pictures).entryList(QDir::Files | QDir::Hidden), before) << "a work file was left behind";
    EXPECT_TRUE(note.IsImageChanged(1));

    // With room again the next save writes the loaded picture.
    if (c.fault == Fault::FullDisk) {
        ASSERT_TRUE(QFile::remove(QDir(pictures).filePath(QStringLiteral(".filler"))));
    }
    EXPECT_TRUE(note.SaveImages(&failure)) << failure.toStdString();
    EXPECT_TRUE(ReadBack(path) == loaded);
    EXPECT_FALSE(note.IsImageChanged(1));
}

INSTANTIATE_TEST_SUITE_P(Faults, PictureOnAFullDisk,
                         ::testing::Values(FaultCase{"file_size_limit", Fault::FileSizeLimit, EFBIG},
                                           FaultCase{"full_disk", Fault::FullDisk, ENOSPC}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
