/*
 * Sets up and measures what each benchmark needs: a temporary home that HOME and the XDG variables
 * point to, a collection file generated or copied where the application opens it, and sizes read
 * from the command line. Main runs these in order: the platform, QApplication, ParseSizes,
 * Fixture, Generate, the optional DefaultColumns, then Open and the body under
 * ReportDatabaseErrors. Millis, HeapBytesInUse and KeysetOpen are the measures the bodies take.
 */
#include "bench/support/benchfixture.h"

#include "app/collectapp.h"
#include "collection/model/collectionmodels.h"
#include "platform/dao/dao.h"

#include <QApplication>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdio>
#include <cstdlib>
#include <malloc.h>
#include <memory>

namespace bench {

double Millis(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

qint64 HeapBytesInUse()
{
    // mallinfo2 is glibc's. uordblks counts the bytes allocated from the arenas and hblkhd the
    // bytes in mmapped blocks, so large blocks are counted too.
    const struct mallinfo2 info = mallinfo2();
    return qint64(info.uordblks) + qint64(info.hblkhd);
}

double KeysetOpen(const QString& sql)
{
    // The time covers the open, the row count and the close; a negative count turns the answer
    // into -1.
    const auto t0 = Clock::now();
    CDaoRecordset rs(theApp().File().GetDatabase());
    rs.Open(dbOpenDynaset, sql);
    const qint32 count = rs.GetRecordCount();
    rs.Close();
    const double ms = Millis(Clock::now() - t0);
    return count >= 0 ? ms : -1;
}

bool ParseSizes(int argc, char** argv, const char* program, std::initializer_list<SizeOption> options,
                tools::GenOptions& o)
{
    // Words are read two at a time from argv[1]. "--notes 500" sets o.notes to 500. A lone last
    // word is passed over because i + 1 < argc fails. atoi makes a value with no number 0.
    for (int i = 1; i + 1 < argc; i += 2) {
        const SizeOption* match = nullptr;
        for (const SizeOption& option : options) {
            // Every option is compared, so when two share a name, the last one wins.
            if (QByteArray(argv[i]) == option.name)
                match = &option;
        }
        if (!match) {
            QByteArray usage = QByteArray("usage: ") + program;
            for (const SizeOption& option : options)
                usage += QByteArray(" [") + option.name + " N]";
            std::fprintf(stderr, "%s\n", usage.constData());
            return false;
        }
        o.*(match->field) = std::atoi(argv[i + 1]);
    }
    return true;
}

Fixture::Fixture()
{
    // Pointing HOME and the XDG folders into m_dir keeps settings and documents out of the user's
    // own, and QTemporaryDir removes them with the Fixture.
    qputenv("HOME", m_dir.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", m_dir.filePath(QStringLiteral("config")).toUtf8());
    qputenv("XDG_DOCUMENTS_DIR", m_dir.filePath(QStringLiteral("Documents")).toUtf8());
}

bool MakeCollectionFile(const QString& path, const tools::GenOptions& o)
{
    const QString folder = qEnvironmentVariable("MARROWDALE_BENCH_FILES");
    // shared holds the generator's defaults with o's notes, so isShared holds only when o differs
    // from the defaults in notes alone.
    tools::GenOptions shared;
    shared.notes = o.notes;
    const bool isShared = o.types == shared.types && o.varieties == shared.varieties &&
                          o.seed == shared.seed && o.dealers == shared.dealers &&
                          o.withValueTable == shared.withValueTable && o.password == shared.password;
    const QString made = QDir(folder).filePath(QStringLiteral("notes-%1.mdb").arg(o.notes));
    if (!folder.isEmpty() && isShared && QFileInfo::exists(made)) {
        // QFile::copy does not overwrite an existing file, hence the removal first. A failed copy
        // answers false and does not fall back to generating.
        QFile::remove(path);
        if (QFile::copy(made, path))
            return true;
        std::fprintf(stderr, "cannot copy %s\n", qPrintable(made));
        return false;
    }
    QString error;
    if (!tools::GenerateCollectionFile(path, o, &error)) {
        std::fprintf(stderr, "cannot generate the file: %s\n", qPrintable(error));
        return false;
    }
    return true;
}

bool Fixture::Generate(const tools::GenOptions& o)
{
    m_path = theApp().File().GetDatabasePath();
    // The folder the program opens its file in may not exist yet in the new home.
    QDir().mkpath(QFileInfo(m_path).absolutePath());
    return MakeCollectionFile(m_path, o);
}

bool Fixture::Open()
{
    if (!theApp().File().OpenDatabase(true)) {
        std::fprintf(stderr, "cannot open %s\n", qPrintable(m_path));
        return false;
    }
    return true;
}

DefaultColumns::DefaultColumns()
{
    CCollectionModels::Of(theApp().Context()).SetColumnModelFactory(&m_factory);
    CCollectionModels::Of(theApp().Context()).Columns()->ResetToDefaults();
    theApp().Settings().SetShowThumbnails(false);
}

DefaultColumns::~DefaultColumns()
{
    // m_factory dies with this object, so it is uninstalled here.
    CCollectionModels::Of(theApp().Context()).SetColumnModelFactory(nullptr);
}

int ReportDatabaseErrors(const std::function<int()>& body)
{
    try {
        return body();
    } catch (CDaoException* e) {
        if (e->m_pErrorInfo)
            std::fprintf(stderr, "database error %d: %s\n", int(e->m_pErrorInfo->m_lErrorCode),
                         qPrintable(e->m_pErrorInfo->m_strDescription));
        else
            std::fprintf(stderr, "database error\n");
        e->Delete();
        return 1;
    }
}

int Main(int argc, char** argv, const char* program, std::initializer_list<SizeOption> sizes,
         tools::GenOptions o, const std::function<int(Fixture&, const tools::GenOptions&)>& body,
         Columns columns)
{
    // The platform has to be set before QApplication is made, which is when Qt picks it.
    if (qgetenv("QT_QPA_PLATFORM").isEmpty())
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The sizes are parsed after QApplication is made, since it takes Qt's own arguments out of
    // argc and argv.
    if (!ParseSizes(argc, argv, program, sizes, o))
        return 2;
    Fixture fixture;
    if (!fixture.Generate(o))
        return 1;
    // pColumns outlives body and is dropped only when Main returns.
    std::unique_ptr<DefaultColumns> pColumns;
    if (columns == Columns::Defaults)
        pColumns = std::make_unique<DefaultColumns>();
    // Open runs inside as well as body, so a database error while opening also gives exit code 1.
    return ReportDatabaseErrors([&] {
        if (!fixture.Open())
            return 1;
        return body(fixture, o);
    });
}

} // namespace bench
