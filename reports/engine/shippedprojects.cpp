#include "reports/engine/shippedprojects.h"

#include "platform/core/regularfile.h"
#include "platform/core/wholefile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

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

// Whether a project file already there stays: one the user may have edited
// does, and so does anything of that name that is no plain file; an empty
// one (a write a full disk cut short) or one that cannot be read is
// installed again.
bool KeepsInstalled(const QString& path)
{
    if (!regularfile::IsPlainFile(path))
        return QFileInfo::exists(path);
    QFile file;
    return regularfile::Open(file, path) && file.size() > 0;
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
        if (KeepsInstalled(target))
            continue;
        QString reason;
        if (!wholefile::Write(target, ShippedProject(name), &reason)) {
            *error = QStringLiteral("The report %1 cannot be written: %2")
                         .arg(QDir::toNativeSeparators(target), reason);
            return false;
        }
        if (written)
            written->append(target);
    }
    return true;
}

} // namespace rpt
