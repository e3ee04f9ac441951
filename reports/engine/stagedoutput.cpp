#include "reports/engine/stagedoutput.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace rpt {

CStagedOutput::CStagedOutput(const QString& target)
{
    const QFileInfo fi(target);
    m_folder = fi.absolutePath();
    const QDir dir(m_folder);
    // A hidden name no file of the folder has; the sink may add "_2" ...
    // to the name part, so the prefix alone marks what this output made.
    do {
        m_prefix =
            QStringLiteral(".~md%1-").arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
    } while (!dir.entryList({m_prefix + QLatin1Char('*')}, QDir::Files | QDir::Hidden).isEmpty());
    m_staged = dir.filePath(m_prefix + fi.fileName());
}

CStagedOutput::~CStagedOutput()
{
    Discard();
}

QString CStagedOutput::FinalName(const QString& staged) const
{
    const QFileInfo fi(staged);
    if (!fi.fileName().startsWith(m_prefix))
        return QString();
    return QDir(m_folder).filePath(fi.fileName().mid(m_prefix.size()));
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

QString CStagedOutput::Unstaged(const QString& text) const
{
    if (m_prefix.isEmpty())
        return text;
    const QString folder = m_folder.endsWith(QLatin1Char('/')) ? m_folder : m_folder + QLatin1Char('/');
    QString out = text;
    out.replace(folder + m_prefix, folder);
    out.replace(QDir::toNativeSeparators(folder + m_prefix), QDir::toNativeSeparators(folder));
    return out;
}

void CStagedOutput::Discard()
{
    if (m_prefix.isEmpty())
        return;
    QDir dir(m_folder);
    for (const QString& name : dir.entryList({m_prefix + QLatin1Char('*')}, QDir::Files | QDir::Hidden))
        QFile::remove(dir.filePath(name));
}

} // namespace rpt
