#include "collection/model/stagedcollectionfile.h"

#include "data/session/stagingregister.h"
#include "platform/core/workfolder.h"
#include "platform/dao/dao.h"
#include "platform/dao/daocopy.h"
#include "platform/dao/daoerrors.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

QString Shown(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

// The page size of a new file: a large export writes, syncs and checks a
// quarter of the pages SQLite's 4 KB would take. An existing target keeps
// its own.
constexpr int kNewFilePageBytes = 16384;

} // namespace

CStagedCollectionFile::CStagedCollectionFile(const QString& target)
    : m_target(QFileInfo(target).absoluteFilePath())
{
    // A link stays: the file it names is the one replaced.
    const QFileInfo fi(m_target);
    if (fi.isSymLink() && fi.exists())
        m_target = fi.canonicalFilePath();
}

CStagedCollectionFile::~CStagedCollectionFile() = default;

void CStagedCollectionFile::Prepare()
{
    const QFileInfo target(m_target);
    // Noted, so that the start after a killed export removes it there.
    m_work = std::make_unique<CWorkFolder>(target.absolutePath(), QLatin1String(workfolder::kOutput),
                                           StagingRegisterFolder());
    if (!m_work->isValid())
        dao::ThrowDaoError(3044, QStringLiteral("Nothing was exported into %1: no work file can be made "
                                                "beside it (%2).")
                                     .arg(Shown(m_target), m_work->failure()));
    m_staged = m_work->filePath(target.fileName());
    if (!target.exists()) {
        CDaoWorkspace workspace;
        CDaoDatabase made(&workspace);
        made.Create(m_staged, QStringLiteral(";LANGID=0x0409;CP=1252;COUNTRY=0"), 0, kNewFilePageBytes);
        made.Close();
        return;
    }
    if (const dao::CopyFailure failed = dao::CopyKeepingHoles(m_target, m_staged))
        dao::ThrowDaoError(failed.side == dao::CopyFailure::Side::Reading ? 3051 : dao::kDiskOrNetworkError,
                           failed.side == dao::CopyFailure::Side::Reading
                               ? QStringLiteral("Nothing was exported into %1: it cannot be read (%2).")
                                     .arg(Shown(m_target), failed.cause)
                               : QStringLiteral("Nothing was exported into %1: its copy beside it cannot be "
                                                "written (%2).")
                                     .arg(Shown(m_target), failed.cause));
}

void CStagedCollectionFile::Check(const QStringList& tables) const
{
    // A journal left beside the copy is a write that did not end.
    if (QFileInfo::exists(m_staged + QLatin1String("-journal")))
        dao::ThrowDaoError(3049, QStringList{Shown(m_target)});
    {
        CDaoWorkspace workspace;
        CDaoDatabase check(&workspace);
        check.Open(m_staged, false, true);
        if (check.IsFileDamaged())
            dao::ThrowDaoError(3049, QStringList{Shown(m_target)});
        for (const QString& table : tables) {
            CDaoTableDefInfo info;
            check.GetTableDefInfo(table, info);
        }
        check.Close();
    }
}

void CStagedCollectionFile::Replace()
{
    // rename() replaces the target in one step: it stays whole until the
    // checked copy takes its name.
    if (std::rename(QFile::encodeName(m_staged).constData(), QFile::encodeName(m_target).constData()) != 0) {
        const int cause = errno;
        dao::ThrowDaoError(3051, QStringLiteral("Nothing was exported into %1: it cannot be replaced (%2).")
                                     .arg(Shown(m_target), QString::fromLocal8Bit(std::strerror(cause))));
    }
}
