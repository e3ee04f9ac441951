// mkstarter <output file>
// Writes the starter collection file: the tables, the starter rows and the
// verifier of the default database password.
#include "tools/collectionfile.h"

#include <QDir>
#include <QFileInfo>
#include <QString>
#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: mkstarter <output file>\n");
        return 2;
    }
    const QString path = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(QFileInfo(path).absolutePath());
    QString error;
    if (!tools::CreateCollectionFile(path, true, QString::fromLatin1(kDefaultDatabasePassword), &error)) {
        std::fprintf(stderr, "mkstarter: %s\n", qPrintable(error));
        return 1;
    }
    return 0;
}
