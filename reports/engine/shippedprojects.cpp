#include "reports/engine/shippedprojects.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

// Q_INIT_RESOURCE must be used outside any namespace.
static void InitProjectsQrc()
{
    Q_INIT_RESOURCE(reportprojects);
}

namespace rpt {

namespace {

const char* const kPrefix = ":/reports/projects";

void InitResources()
{
    static const bool done = [] {
        InitProjectsQrc();
        return true;
    }();
    (void)done;
}

} // namespace

QStringList ShippedProjectNames()
{
    InitResources();
    return QDir(QString::fromLatin1(kPrefix)).entryList(QDir::Files, QDir::Name);
}

QByteArray ShippedProject(const QString& fileName)
{
    InitResources();
    if (fileName.contains(QLatin1Char('/')))
        return {};
    QFile f(QString::fromLatin1(kPrefix) + QLatin1Char('/') + fileName);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

bool InstallShippedProjects(const QString& folder, QStringList* written, QString* error)
{
    error->clear();
    if (!QDir().mkpath(folder)) {
        *error =
            QStringLiteral("The reports folder %1 cannot be created").arg(QDir::toNativeSeparators(folder));
        return false;
    }
    const QDir dir(folder);
    for (const QString& name : ShippedProjectNames()) {
        const QString target = dir.filePath(name);
        if (QFile::exists(target))
            continue;
        QSaveFile out(target);
        const QByteArray data = ShippedProject(name);
        if (!out.open(QIODevice::WriteOnly) || out.write(data) != data.size() || !out.commit()) {
            *error = QStringLiteral("The report %1 cannot be written: %2")
                         .arg(QDir::toNativeSeparators(target), out.errorString());
            return false;
        }
        if (written)
            written->append(target);
    }
    return true;
}

} // namespace rpt
