// Picture paths that name no plain file (a pipe, a device, a folder): every
// road that opens a BMP by its path refuses them at once, and still reads a
// plain file.
#include "images/dib.h"
#include "images/dib3.h"
#include "images/dibprint.h"
#include "platform/ui/scriptedprompts.h"
#include "tests/images/bmpbuilder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace bmptest;

namespace {

struct Road
{
    const char* name;
    // Whether the picture at path was read; message is what the user was told.
    std::function<bool(const QString& path, QString& message)> load;
};

class LoadPrompts : public ScopedScriptedPrompts
{
public:
    LoadPrompts()
    {
        SetFailureHandler([](const QString& message) { ADD_FAILURE() << message.toStdString(); });
    }
};

} // namespace

TEST(DibSpecialFiles, EveryPathRoadReadsOnlyPlainFiles)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    BmpSpec spec;
    spec.bits = 24, spec.width = 4, spec.height = 2;
    spec.pixels = Rows(24, 4, 2, [](int, int) { return 0x0000FFu; });
    const QString plain = dir.filePath(QStringLiteral("plain.bmp"));
    {
        QFile f(plain);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(BuildBmp(spec));
    }
    const QString folder = dir.filePath(QStringLiteral("folder.bmp"));
    ASSERT_TRUE(QDir().mkpath(folder));
    // A pipe no one writes to: opening it to read would wait for ever.
    const QString fifo = dir.filePath(QStringLiteral("pipe.bmp"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);

    const QList<Road> roads = {
        {"CDib::LoadFile",
         [](const QString& path, QString& message) {
             LoadPrompts prompts;
             prompts.AnswerMessage(IDOK);
             CDib dib;
             bool loaded = true;
             try {
                 dib.LoadFile(path);
             } catch (const CUserException&) {
                 loaded = false;
             }
             for (const auto& q : prompts.Questions())
                 message = q.text;
             return loaded && dib.IsValid();
         }},
        {"CDIBStatic::LoadDib",
         [](const QString& path, QString&) {
             CDIBStatic control;
             return control.LoadDib(path);
         }},
        {"OpenDibFile", [](const QString& path, QString&) { return !OpenDibFile(path).isEmpty(); }},
    };
    struct Case
    {
        QString path;
        bool loads;
        QString message; // what CDib::LoadFile says
    };
    const QList<Case> cases = {
        {plain, true, QString()},
        {fifo, false,
         QStringLiteral("pipe.bmp could not be opened: it is a device, a pipe or another special file, not a "
                        "plain file.")},
        {QStringLiteral("/dev/zero"), false,
         QStringLiteral(
             "zero could not be opened: it is a device, a pipe or another special file, not a plain "
             "file.")},
        {folder, false, QStringLiteral("folder.bmp could not be opened: it is a folder.")},
    };
    for (const Road& road : roads) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(road.name) + " " + c.path.toStdString());
            QString message;
            EXPECT_EQ(road.load(c.path, message), c.loads);
            if (QLatin1String(road.name) == QLatin1String("CDib::LoadFile")) {
                EXPECT_EQ(message, c.message);
            }
        }
    }
}
