// mkcollection [--notes N] [--types M] [--varieties V] [--dealers D]
//              [--seed S] [--no-values] <output file>
// Writes a collection file of generated notes for tests and benchmarks;
// name it QUILLDB.MDB for the program to open it.
#include "tools/collectiongen.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QString>
#include <cstdio>
#include <cstring>

namespace {

// Accepts only a whole number from 0 to max, and on failure leaves out as it was.
bool ParseCount(const char* text, qint64 max, qint64& out)
{
    bool ok = false;
    const qint64 v = QByteArray(text).toLongLong(&ok);
    if (!ok || v < 0 || v > max)
        return false;
    out = v;
    return true;
}

int Usage()
{
    std::fprintf(
        stderr,
        "usage: mkcollection [--notes N] [--types M] [--varieties V] [--dealers D] [--seed S] [--no-values] "
        "<output file>\n"
        "defaults: 100000 notes, 5000 types, 20000 varieties, 40 dealers, seed 1\n");
    // Exit status 2 marks a usage error, 1 a failed generation and 0 success.
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    tools::GenOptions o;
    QString path;
    // A flag that takes a value uses up the next argument through the ++i in its branch.
    for (int i = 1; i < argc; ++i) {
        const char* a = argv[i];
        qint64 v = 0;
        const bool hasValue = i + 1 < argc;
        // If a value flag's value is missing, not a number or above its cap, the chain falls
        // through to the final else and prints the usage. The caps keep int(v) within int range.
        if (!std::strcmp(a, "--notes") && hasValue && ParseCount(argv[i + 1], 50'000'000, v)) {
            o.notes = int(v);
            ++i;
        } else if (!std::strcmp(a, "--types") && hasValue && ParseCount(argv[i + 1], 8'000'000, v)) {
            o.types = int(v);
            ++i;
        } else if (!std::strcmp(a, "--varieties") && hasValue && ParseCount(argv[i + 1], 4'000'000, v)) {
            o.varieties = int(v);
            ++i;
        } else if (!std::strcmp(a, "--dealers") && hasValue && ParseCount(argv[i + 1], 50'000'000, v)) {
            o.dealers = int(v);
            ++i;
        } else if (!std::strcmp(a, "--seed") && hasValue &&
                   ParseCount(argv[i + 1], Q_INT64_C(0x7fffffffffffffff), v)) {
            o.seed = quint64(v);
            ++i;
        } else if (!std::strcmp(a, "--no-values")) {
            o.withValueTable = false;
        } else if (a[0] != '-' && path.isEmpty()) {
            path = QString::fromLocal8Bit(a);
        } else {
            return Usage();
        }
    }
    if (path.isEmpty())
        return Usage();
    // The parent directory is created first, and mkpath's result is not checked.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QElapsedTimer timer;
    timer.start();
    QString error;
    if (!tools::GenerateCollectionFile(path, o, &error)) {
        std::fprintf(stderr, "mkcollection: %s\n", qPrintable(error));
        return 1;
    }
    // The time covers only the generation call, for example 2345 ms printed as 2.35 s.
    std::printf("%s: %d notes, %d types, %d varieties in %.2f s\n", qPrintable(path), o.notes, o.types,
                o.varieties, double(timer.elapsed()) / 1000.0);
    // The program opens only collection files of that name.
    const QFileInfo written(path);
    // The comparison is exact and case-sensitive, so a file named quilldb.mdb gets the rename
    // hint.
    if (written.fileName() == QLatin1String("QUILLDB.MDB"))
        std::printf("Open it with File > Open Marrowdale File... or start Marrowdale on it: marrowdale %s\n",
                    qPrintable(written.absoluteFilePath()));
    else
        std::printf("Marrowdale opens only files named QUILLDB.MDB: rename it %s to open it.\n",
                    qPrintable(written.absoluteDir().filePath(QStringLiteral("QUILLDB.MDB"))));
    return 0;
}
