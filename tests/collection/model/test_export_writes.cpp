// File > Export under a write the system refuses (a file-size limit, as a
// quota or a full stick sets): the message names the cause, and the target
// is left as it was - no file where there was none, an earlier file byte
// for byte - with no journal or work folder beside it. And a workbook keeps
// a text longer than an Excel cell holds: its cell and the cells at the end
// of its row hold it whole, and the collector is told where.
#include "collection/model/collectionexport.h"
#include "data/session/stagingregister.h"
#include "platform/ui/scriptedprompts.h"
#include "support/filesizelimit.h"
#include "tests/collection/model/test_nodes_fixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <cerrno>
#include <cstring>

namespace {

class ExportWrites : public nodetest::NodeDb
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(NodeDb::SetUp());
        ASSERT_TRUE(QDir().mkpath(Folder()));
        m_previous = SetDaoErrorReporter([this](const QString& text, unsigned) {
            m_reported << text;
            return 0;
        });
    }
    void TearDown() override
    {
        SetDaoErrorReporter(m_previous);
        NodeDb::TearDown();
    }

    QString Folder() { return QDir(home().dataDir()).filePath(QStringLiteral("exports")); }
    QString Target(const char* name) { return QDir(Folder()).filePath(QLatin1String(name)); }
    // Everything in the targets' folder, hidden names too.
    QStringList Beside()
    {
        return QDir(Folder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                        QDir::NoDotAndDotDot);
    }
    static CollectionExport Mine(const QString& path)
    {
        CollectionExport choice;
        choice.path = path;
        choice.collections = {{1, QStringLiteral("My Collection")}};
        return choice;
    }
    static QByteArray Bytes(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QStringList m_reported;
    DaoErrorReporter m_previous;
};

TEST_F(ExportWrites, ARefusedWriteIsNamedAndLeavesTheTargetAsItWas)
{
    // Four notes of 60,000 characters each: far past the limit below.
    ASSERT_NO_FATAL_FAILURE(
        Exec(QStringLiteral("UPDATE [My Collection] SET [Comments] = '%1' WHERE [CollectionId] = 1")
                 .arg(QString(60000, u'w'))));
    const QString earlier = Target("earlier.mdb");
    // An earlier export of a small table, then the large one on top of it.
    CollectionExport small = Mine(earlier);
    small.collections = {{2, QStringLiteral("Other")}};
    ASSERT_TRUE(ExportCollections({theSession().File(), *Db()}, small, {}));
    const QByteArray before = Bytes(earlier);
    ASSERT_FALSE(before.isEmpty());

    const QString fileTooLarge = QString::fromLocal8Bit(std::strerror(EFBIG));
    for (const QString& path : {Target("new.mdb"), earlier}) {
        SCOPED_TRACE(path.toStdString());
        m_reported.clear();
        bool exported = true;
        {
            const testsupport::FileSizeLimit limit(qMax<qint64>(before.size(), 64 * 1024) + 64 * 1024);
            ASSERT_TRUE(limit.IsSet());
            exported = ExportCollections({theSession().File(), *Db()}, Mine(path), {});
        }
        EXPECT_FALSE(exported);
        ASSERT_EQ(m_reported.size(), 1) << m_reported.join(u'\n').toStdString();
        EXPECT_TRUE(m_reported[0].contains(fileTooLarge)) << m_reported[0].toStdString();
        EXPECT_FALSE(m_reported[0].startsWith(QLatin1String("Reserved error")))
            << m_reported[0].toStdString();
        // Only the earlier file stays, unchanged.
        EXPECT_EQ(Beside().join(u',').toStdString(), "earlier.mdb");
        EXPECT_TRUE(Bytes(earlier) == before);
    }

    // Without the limit the same export goes through, into the earlier file.
    ASSERT_TRUE(ExportCollections({theSession().File(), *Db()}, Mine(earlier), {}));
    EXPECT_TRUE(m_reported.size() == 1) << m_reported.join(u'\n').toStdString();
    CDaoDatabase written;
    written.Open(earlier, false, true);
    EXPECT_EQ(
        testsupport::IntColumn(written, QStringLiteral("SELECT [ID] FROM [My Collection] ORDER BY [ID]")),
        (QList<qint32>{1, 2, 5, 6}));
    EXPECT_EQ(testsupport::IntColumn(written, QStringLiteral("SELECT [ID] FROM [Other]")), QList<qint32>{3});
    written.Close();
    EXPECT_EQ(Beside().join(u',').toStdString(), "earlier.mdb");
}

// A Cancel when a table name is taken writes nothing of the export: the
// file keeps only what it held.
TEST_F(ExportWrites, ACancelledExportLeavesTheEarlierFileAsItWas)
{
    const QString path = Target("twice.mdb");
    ASSERT_TRUE(ExportCollections({theSession().File(), *Db()}, Mine(path), {}));
    const QByteArray before = Bytes(path);
    CollectionExport both = Mine(path);
    both.collections = {{2, QStringLiteral("Other")}, {1, QStringLiteral("My Collection")}};
    int asked = 0;
    EXPECT_FALSE(ExportCollections({theSession().File(), *Db()}, both, [&asked](QString&, const QString&) {
        ++asked;
        return false;
    }));
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(Bytes(path) == before);
    EXPECT_EQ(Beside().join(u',').toStdString(), "twice.mdb");
}

// The work folder of an export beside the chosen file is noted in the
// register the start reads while it stands (a start after a killed export
// removes it there), and the note goes with it.
TEST_F(ExportWrites, TheWorkFolderBesideTheTargetIsNotedWhileItStands)
{
    const QString path = Target("noted.mdb");
    ASSERT_TRUE(ExportCollections({theSession().File(), *Db()}, Mine(path), {}));
    const QString registerFolder = StagingRegisterFolder();
    const auto notes = [&] {
        QStringList texts;
        for (const QString& name : QDir(registerFolder).entryList({QStringLiteral("place-*")}, QDir::Files)) {
            QFile note(QDir(registerFolder).filePath(name));
            if (note.open(QIODevice::ReadOnly))
                texts << QString::fromUtf8(note.readAll());
        }
        return texts;
    };
    EXPECT_TRUE(notes().isEmpty());
    // The table name is taken: the question comes while the work folder stands.
    QStringList whileAsked;
    EXPECT_FALSE(ExportCollections({theSession().File(), *Db()}, Mine(path), [&](QString&, const QString&) {
        whileAsked = notes();
        return false;
    }));
    ASSERT_EQ(whileAsked.size(), 1);
    EXPECT_TRUE(whileAsked[0].contains(QStringLiteral("kind=marrowdale-output\n")))
        << whileAsked[0].toStdString();
    EXPECT_TRUE(
        whileAsked[0].contains(QStringLiteral("parent=%1\n").arg(QFileInfo(Folder()).canonicalFilePath())))
        << whileAsked[0].toStdString();
    EXPECT_TRUE(notes().isEmpty());
    EXPECT_EQ(Beside().join(u',').toStdString(), "noted.mdb");
}

// A workbook that cannot be written whole leaves the earlier one as it was:
// texts a packer cannot shrink, past the limit.
TEST_F(ExportWrites, ARefusedWorkbookLeavesTheEarlierOneAsItWas)
{
    const QString path = Target("earlier.xlsx");
    ASSERT_TRUE(ExportCollections({theSession().File(), *Db()}, Mine(path), {}));
    const QByteArray before = Bytes(path);
    ASSERT_FALSE(before.isEmpty());
    QRandomGenerator random(96);
    QString noise;
    while (noise.size() < 30000)
        noise += QChar(u'a' + random.bounded(26));
    ASSERT_NO_FATAL_FAILURE(Exec(
        QStringLiteral("UPDATE [My Collection] SET [Comments] = '%1' WHERE [CollectionId] = 1").arg(noise)));
    ScopedScriptedPrompts prompts;
    prompts.AnswerMessage(IDOK, QStringLiteral("earlier.xlsx"));
    bool exported = true;
    {
        const testsupport::FileSizeLimit limit(before.size() + 16 * 1024);
        ASSERT_TRUE(limit.IsSet());
        exported = ExportCollections({theSession().File(), *Db()}, Mine(path), {});
    }
    EXPECT_FALSE(exported);
    ASSERT_EQ(prompts.Questions().size(), 1);
    const QString shown = prompts.Questions()[0].text;
    EXPECT_TRUE(shown.startsWith(path)) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QString::fromLocal8Bit(std::strerror(EFBIG)))) << shown.toStdString();
    EXPECT_TRUE(Bytes(path) == before);
    EXPECT_EQ(Beside().join(u',').toStdString(), "earlier.xlsx");
}

// A Comments of 100,000 characters reads back whole from the workbook: the
// first 32,767 in its cell, the rest in the cells past the sheet's columns,
// in order; the message names the cell.
TEST_F(ExportWrites, AWorkbookKeepsATextLongerThanACellHolds)
{
    QString comments;
    for (int i = 0; comments.size() < 100000; ++i)
        comments += QStringLiteral("%1 ").arg(i);
    ASSERT_NO_FATAL_FAILURE(
        Exec(QStringLiteral("UPDATE [My Collection] SET [Comments] = '%1' WHERE [ID] = 5").arg(comments)));
    const QString path = Target("long.xlsx");
    ScopedScriptedPrompts prompts;
    prompts.AnswerMessage(IDOK, QStringLiteral("was written"));
    ASSERT_TRUE(ExportCollections({theSession().File(), *Db()}, Mine(path), {}));
    ASSERT_EQ(prompts.Questions().size(), 1);
    EXPECT_TRUE(prompts.Questions()[0].text.contains(QStringLiteral("32,767")))
        << prompts.Questions()[0].text.toStdString();

    QProcess py;
    py.start(QStringLiteral("/usr/bin/python3"),
             {QStringLiteral("-c"),
              QStringLiteral("import openpyxl,sys\n"
                             "ws=openpyxl.load_workbook(sys.argv[1]).active\n"
                             "rows=list(ws.iter_rows(values_only=True))\n"
                             "head=list(rows[0])\n"
                             "width=len([h for h in head if h is not None])\n"
                             "at=head.index('Comments')\n"
                             "for r in rows[1:]:\n"
                             "  if r[head.index('ID')] != 5: continue\n"
                             "  rest=[v for v in r[width:] if v is not None]\n"
                             "  print(len(r[at]), len(rest), max(len(v) for v in rest))\n"
                             "  open(sys.argv[2],'w').write(r[at]+''.join(rest))\n"),
              path, path + QStringLiteral(".txt")});
    ASSERT_TRUE(py.waitForFinished(120000));
    ASSERT_EQ(py.exitCode(), 0) << py.readAllStandardError().toStdString();
    EXPECT_EQ(QString::fromUtf8(py.readAllStandardOutput()).trimmed(), QStringLiteral("32767 3 32767"));
    EXPECT_EQ(QString::fromUtf8(Bytes(path + QStringLiteral(".txt"))), comments);
}

} // namespace
