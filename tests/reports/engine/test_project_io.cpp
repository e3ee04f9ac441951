// Project files: what is written reads back the same, saving never leaves a
// half-written file, the shipped projects install once and stay the user's
// afterwards, and each of them loads and checks against the declarations.
#include "report_fixture.h"
#include "reports/engine/compiledproject.h"
#include "reports/engine/engineui.h"
#include "reports/engine/reportproject.h"
#include "reports/engine/shippedprojects.h"
#include "tests/support/turnedwhileheld.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <sys/stat.h>
#include <utility>

using namespace rpt;
using namespace rtest;

namespace {

// Builds the declarations a compiled project is checked against. A job opened with -1 declares the
// list data when type is kTypeList and the card data for any other type. The job's declarations
// are returned by value, so they outlive the local job.
CReportDeclarations Declared(int type)
{
    CReportJob job;
    job.OpenJob(-1);
    if (type == kTypeList)
        DeclareReportData(job, ReportDataContext());
    else
        DeclareCardData(job);
    return job.Declarations();
}

} // namespace

// Each shipped project is parsed, written with ToJson, parsed again and written again. The second
// output is compared with the first ToJson output rather than with the shipped bytes, so the
// layout of a shipped file does not have to match what ToJson produces.
TEST(ProjectFiles, WhatIsWrittenReadsBackTheSame)
{
    for (const QString& name : ShippedProjectNames()) {
        CReportProject p;
        QString error;
        ASSERT_TRUE(CReportProject::FromJson(ShippedProject(name), &p, &error))
            << name.toStdString() << ": " << error.toStdString();
        const QByteArray once = p.ToJson();
        CReportProject again;
        ASSERT_TRUE(CReportProject::FromJson(once, &again, &error)) << error.toStdString();
        EXPECT_EQ(again.ToJson(), once) << name.toStdString();
    }
}

TEST(ProjectFiles, EveryShippedProjectLoadsAndChecksAgainstTheDeclarations)
{
    // Both sets of declarations are built once, before the loops, and reused for every project.
    const CReportDeclarations list = Declared(kTypeList);
    const CReportDeclarations cards = Declared(kTypeCard);
    const QStringList names = ShippedProjectNames();
    // Each of these names must be among the shipped projects. Others may ship beside them.
    for (const char* expected :
         {"BankNotesByDenomination.lst", "BankNotesBySeries.lst", "BankNotesBySignatures.lst",
          "BankNoteList.lst", "BankNotesByType.lst", "BankNotesWithBarCodes.lst", "BankNotesByTypeImages.lst",
          "BankNotesByStatus.lst", "NotesByCountryCategoryImageDetail.lst", "DatabaseCheckList.lst",
          "DatabaseCheckListWithConditions.lst", "NotePurchases.lst", "itemdetail.crd"})
        EXPECT_TRUE(names.contains(QLatin1String(expected))) << expected;
    // At least one label project ships. filter matches ".lbl" anywhere in a name, not only at its
    // end.
    EXPECT_FALSE(names.filter(QStringLiteral(".lbl")).isEmpty());
    for (const QString& name : names) {
        CReportProject p;
        QString error;
        ASSERT_TRUE(CReportProject::FromJson(ShippedProject(name), &p, &error)) << error.toStdString();
        bool formula = false;
        // List projects compile against the list declarations; every other kind, labels included,
        // compiles against the card declarations. The formula flag is filled in but not checked
        // here.
        const auto compiled =
            CCompiledProject::Compile(p, p.kind == ProjectKind::List ? list : cards, &error, &formula);
        EXPECT_TRUE(compiled != nullptr) << name.toStdString() << ": " << error.toStdString();
        // The preview of the selection dialog draws each of them.
        const QImage sample = RenderProjectSample(p, p.kind == ProjectKind::List ? list : cards, 200, &error);
        EXPECT_FALSE(sample.isNull()) << name.toStdString();
    }
}

// The Reports folder does not exist inside the new temporary folder beforehand. The first install
// writes one file for every shipped name.
TEST(ProjectFiles, InstallingKeepsTheUsersOwnProjects)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("Reports"));
    QStringList written;
    QString error;
    ASSERT_TRUE(InstallShippedProjects(folder, &written, &error)) << error.toStdString();
    EXPECT_EQ(written.size(), ShippedProjectNames().size());
    // The user edits one and removes another.
    const QString edited = QDir(folder).filePath(QStringLiteral("BankNoteList.lst"));
    QFile f(edited);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write("my own");
    f.close();
    ASSERT_TRUE(QFile::remove(QDir(folder).filePath(QStringLiteral("itemdetail.crd"))));
    written.clear();
    // The second install rewrites nothing that exists and restores only the removed file. written
    // holds full paths, so the expected entry is built with QDir::filePath.
    ASSERT_TRUE(InstallShippedProjects(folder, &written, &error));
    EXPECT_EQ(written, QStringList{QDir(folder).filePath(QStringLiteral("itemdetail.crd"))});
    // The same QFile is reopened after close: the user's bytes survive the second install.
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("my own"));
    // A name with a parent-folder step is not a shipped project, so no bytes come back for it.
    EXPECT_TRUE(ShippedProject(QStringLiteral("../etc/passwd")).isEmpty());
}

TEST(ProjectFiles, AFailedSaveLeavesTheOldFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("mine.lst"));
    CReportProject p;
    p.description = QStringLiteral("first");
    QString error;
    ASSERT_TRUE(p.Save(path, &error));
    // An invalid project is refused before the file is touched.
    CReportProject bad = p;
    // The appended sum variable is refused by validation, and the message names it by its index in
    // the list.
    bad.sumVariables.append({QStringLiteral("NoAt"), QStringLiteral("1"), false});
    EXPECT_FALSE(bad.Save(path, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("sumVariables[0]"))) << error.toStdString();
    CReportProject back;
    ASSERT_TRUE(CReportProject::Load(path, &back, &error)) << error.toStdString();
    EXPECT_EQ(back.description, QStringLiteral("first"));
    // A destination that cannot be written is reported with its path.
    const QString nowhere = dir.filePath(QStringLiteral("missing/mine.lst"));
    EXPECT_FALSE(p.Save(nowhere, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("missing"))) << error.toStdString();
    EXPECT_FALSE(QFileInfo::exists(nowhere));
}

// The write hook is installed only around the one Save. It is cleared with an empty value before
// any assertion runs, so a failing check cannot leave it set for later tests.
TEST(ProjectFiles, TheWindowTurnsWhileAProjectIsWritten)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("dynamic.lst"));
    CReportProject p;
    p.description = QStringLiteral("written beside");
    testsupport::TurnedWhileHeld watch;
    CReportProject::SetWriteHookForTests(watch.Hook());
    QString error;
    const bool saved = p.Save(path, &error);
    CReportProject::SetWriteHookForTests({});

    EXPECT_TRUE(saved) << error.toStdString();
    EXPECT_TRUE(watch.Held());
    EXPECT_TRUE(watch.Turned()) << "the window's events waited for the write";
    CReportProject back;
    ASSERT_TRUE(CReportProject::Load(path, &back, &error)) << error.toStdString();
    EXPECT_EQ(back.description, QStringLiteral("written beside"));
}

// Every case uses the default page of a new project, a label height of 25400 and a left and top
// offset of 7250 and 21500. The error strings are matched as substrings.
TEST(ProjectFiles, LabelGridsAreChecked)
{
    // For example, 3 columns of 63500 plus 7250 is 197750 wide, which passes. 4 columns reach
    // 261250, which fails. 10 rows reach 21500 + 254000 = 275500, which passes; 12 rows reach
    // 326300, which fails. A start position of 31 exceeds the 30 places of a 3 by 10 grid.
    const struct
    {
        int columns, rows, start;
        qint32 width;
        const char* error; // nullptr: sound
    } cases[] = {
        {3, 10, 1, 63500, nullptr},
        {4, 10, 1, 63500, "do not fit on the sheet"},
        {3, 12, 1, 63500, "do not fit on the sheet"},
        {3, 10, 31, 63500, "start position 31"},
        {1, 1, 1, 210000, "do not fit"},
    };
    for (const auto& c : cases) {
        CReportProject p;
        p.kind = ProjectKind::Label;
        p.grid.columns = c.columns;
        p.grid.rows = c.rows;
        p.grid.labelWidth = c.width;
        p.grid.labelHeight = 25400;
        p.grid.left = 7250;
        p.grid.top = 21500;
        p.grid.startPosition = c.start;
        const QString error = p.Validate();
        if (!c.error)
            EXPECT_TRUE(error.isEmpty()) << error.toStdString();
        else
            EXPECT_TRUE(error.contains(QLatin1String(c.error)))
                << c.columns << "x" << c.rows << ": " << error.toStdString();
    }
}

// CheckFormula reports the position of the first fault, or -1 when the formula is sound. The sums
// flag decides whether Sum is allowed. Without it, "LocCurr$(Sum(" fails at 9, the index of the
// "S" of Sum. A misspelt field fails at 0.
TEST(ProjectFiles, FormulasAreCheckedOneByOneForTheDesigner)
{
    const CReportDeclarations list = Declared(kTypeList);
    const struct
    {
        const char* formula;
        bool sums;
        int position; // -1: sound
    } cases[] = {
        {"BankNote.Country + ' ' + BankNote.Type", false, -1},
        {"LocCurr$(Sum(BankNote.Value))", true, -1},
        {"LocCurr$(Sum(BankNote.Value))", false, 9},
        {"Values.GEM-CU + NationalNote.State", false, -1},
        {"BankNote.Contry", false, 0},
        {"Start_Date <= BankNote.DatePurchased", false, -1},
    };
    for (const auto& c : cases) {
        ValueType type = ValueType::Text;
        const FormulaError e = CheckFormula(QString::fromLatin1(c.formula), list, c.sums, &type);
        EXPECT_EQ(e.position, c.position) << c.formula << ": " << e.ToText().toStdString();
        EXPECT_EQ(e.IsError(), c.position >= 0) << c.formula;
    }
    // The type out-parameter receives the formula's result type: a comparison yields Bool.
    ValueType type = ValueType::Text;
    CheckFormula(QStringLiteral("Start_Date <= BankNote.DatePurchased"), list, false, &type);
    EXPECT_EQ(type, ValueType::Bool);
}

// Runs 60 rounds of damage per shipped project.
TEST(ProjectFiles, DamagedBytesNeverCrashTheReader)
{
    // Every shipped project with bytes changed, cut or repeated: each one
    // loads with a message or loads and checks; none brings the program down.
    const CReportDeclarations list = Declared(kTypeList);
    const CReportDeclarations cards = Declared(kTypeCard);
    // A fixed-seed linear congruential generator keeps every run's damage the same, so a failure
    // can be reproduced. next returns bits 8 to 31 of the seed, a value below 2^24.
    quint32 seed = 12345;
    auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 8) & 0xffffff;
    };
    // The alphabet holds JSON punctuation, digits and letters. sizeof minus one below leaves out
    // the terminating NUL.
    const char replacements[] = "{}[]\",:0123456789-.eE \"xtrue";
    int refused = 0, accepted = 0;
    for (const QString& name : ShippedProjectNames()) {
        const QByteArray original = ShippedProject(name);
        for (int round = 0; round < 60; ++round) {
            QByteArray bytes = original;
            // Each round makes 1 to 4 edits to a fresh copy of the original bytes.
            const int edits = 1 + int(next() % 4);
            for (int e = 0; e < edits; ++e) {
                // bytes is never empty here: a truncation to 0 breaks out below before the next
                // modulo could divide by zero.
                const int at = int(next() % quint32(bytes.size()));
                switch (next() % 3) {
                case 0:
                    bytes[at] = replacements[next() % (sizeof(replacements) - 1)];
                    break;
                case 1:
                    bytes.truncate(at);
                    break;
                default:
                    // Duplicates up to 39 bytes starting at the edit position, in place.
                    bytes.insert(at, bytes.mid(at, int(next() % 40)));
                    break;
                }
                if (bytes.isEmpty())
                    break;
            }
            CReportProject p;
            QString error;
            // A refusal must always carry a message. An accepted project must also survive
            // compiling, whose result is ignored.
            if (!CReportProject::FromJson(bytes, &p, &error)) {
                EXPECT_FALSE(error.isEmpty());
                ++refused;
                continue;
            }
            bool formula = false;
            CCompiledProject::Compile(p, p.kind == ProjectKind::List ? list : cards, &error, &formula);
            ++accepted;
        }
    }
    // At least one refusal shows the damage reached the parser. The sum shows every round ended in
    // exactly one of the two outcomes.
    EXPECT_GT(refused, 0);
    EXPECT_EQ(refused + accepted, ShippedProjectNames().size() * 60);
}

namespace {

// A project path that names a pipe, a device or a folder is refused at once
// with its reason; a plain file past the size limit is too.
TEST(ProjectFileKinds, OnlyAPlainFileWithinTheLimitIsRead)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString fifo = dir.filePath(QStringLiteral("pipe.lst"));
    // A named pipe opened for reading would block until a writer appears, so Load must refuse it
    // from its kind alone.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString folder = dir.filePath(QStringLiteral("folder.lst"));
    ASSERT_TRUE(QDir().mkpath(folder));
    // At the limit and one byte past it (spaces: no project, but read).
    const QString atLimit = dir.filePath(QStringLiteral("at-limit.lst"));
    const QString large = dir.filePath(QStringLiteral("large.lst"));
    // Writes two files of spaces: one exactly 8 MiB, the limit, and one a byte larger.
    for (const auto& [path, size] :
         {std::pair{atLimit, 8 * 1024 * 1024}, std::pair{large, 8 * 1024 * 1024 + 1}}) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write(QByteArray(size, ' ')), size);
    }
    const QString special =
        QStringLiteral("it is a device, a pipe or another special file, not a plain file");
    const struct
    {
        QString path;
        QString error;
    } cases[] = {
        {fifo, QStringLiteral("The project file %1 cannot be read: %2").arg(fifo, special)},
        {QStringLiteral("/dev/zero"),
         QStringLiteral("The project file /dev/zero cannot be read: %1").arg(special)},
        {folder, QStringLiteral("The project file %1 cannot be read: it is a folder").arg(folder)},
        {large, QStringLiteral("The project file %1 is too large").arg(large)},
        {atLimit, QStringLiteral("The project file %1 is damaged: ").arg(atLimit)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        CReportProject project;
        QString error;
        EXPECT_FALSE(CReportProject::Load(c.path, &project, &error));
        EXPECT_TRUE(c.error.endsWith(QLatin1String(": ")) ? error.startsWith(c.error) : error == c.error)
            << error.toStdString();
    }
}

} // namespace
