#include "reports/engine/stagedoutput.h"

#include "platform/core/workfolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace rpt {

CStagedOutput::CStagedOutput(const QString& target, const QString& registerFolder)
{
    const QFileInfo fi(target);
    m_folder = fi.absolutePath();
    const QString kind = QLatin1String(kKind);
    m_work = registerFolder.isEmpty() ? std::make_unique<CWorkFolder>(m_folder, kind)
                                      : std::make_unique<CWorkFolder>(m_folder, kind, registerFolder);
    // A folder that cannot be made leaves a name no sink can open: the
    // output fails, and the target stays as it was.
    m_staged = m_work->isValid()
                   ? m_work->filePath(fi.fileName())
                   : QDir(m_folder).filePath(QStringLiteral(".%1-/%2").arg(kind, fi.fileName()));
}

bool CStagedOutput::IsReady() const
{
    return m_work && m_work->isValid();
}

QString CStagedOutput::FailureCause() const
{
    if (IsReady())
        return QString();
    // The rights of the process as it runs now (its effective user).
    if (::faccessat(AT_FDCWD, QFile::encodeName(m_folder).constData(), W_OK | X_OK, AT_EACCESS) != 0)
        return QString::fromLocal8Bit(std::strerror(errno));
    return QStringLiteral("A work file cannot be made in the folder %1")
        .arg(QDir::toNativeSeparators(m_folder));
}

CStagedOutput::~CStagedOutput()
{
    Discard();
}

QString CStagedOutput::FinalName(const QString& staged) const
{
    const QFileInfo fi(staged);
    if (!m_work || !m_work->isValid() || fi.absolutePath() != m_work->path())
        return QString();
    return QDir(m_folder).filePath(fi.fileName());
}

bool CStagedOutput::Commit(const QStringList& written, QStringList* placed, QString* error)
{
    placed->clear();
    for (const QString& staged : written) {
        const QString final = FinalName(staged);
        if (final.isEmpty())
            continue;
        // rename() replaces an existing file in one step: the old file
        // stays whole until the new one takes its name.
        if (std::rename(QFile::encodeName(staged).constData(), QFile::encodeName(final).constData()) != 0) {
            const int cause = errno;
            *error = QStringLiteral("The file %1 cannot be replaced: %2")
                         .arg(QDir::toNativeSeparators(final), QString::fromLocal8Bit(std::strerror(cause)));
            Discard();
            return false;
        }
        placed->append(final);
    }
    Discard();
    return true;
}

QStringList CStagedOutput::RemoveSuperseded(const QStringList& earlier) const
{
    QStringList left;
    for (const QString& file : earlier) {
        // Only beside the target, and never through a link.
        const QFileInfo fi(file);
        if (fi.absolutePath() != m_folder || fi.isSymLink() || !fi.isFile())
            continue;
        if (!QFile::remove(file))
            left.append(file);
    }
    return left;
}

QString CStagedOutput::Unstaged(const QString& text) const
{
    const QString staged = QFileInfo(m_staged).absolutePath();
    if (staged.isEmpty() || staged == m_folder)
        return text;
    QString out = text;
    out.replace(staged + QLatin1Char('/'), m_folder + QLatin1Char('/'));
    out.replace(QDir::toNativeSeparators(staged + QLatin1Char('/')),
                QDir::toNativeSeparators(m_folder + QLatin1Char('/')));
    return out;
}

void CStagedOutput::Discard()
{
    m_work.reset();
}

} // namespace rpt
