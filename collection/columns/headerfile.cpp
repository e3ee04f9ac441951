// Headers.TND: the column model's file, the archive of the saved kinds' sets.
#include "collection/columns/columnsets.h"
#include "collection/columns/headermgr.h"
#include "platform/archive/archive.h"
#include "platform/core/wholefile.h"
#include "platform/ui/prompt.h"
#include "res/stringids.h"
#include "res/strings.h"

#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QStandardPaths>
#include <memory>

IMPLEMENT_SERIAL(CHeaderMgr, CObject, CHeaderMgr::kSchema)

namespace {

constexpr int kCorruptHeadersMessage = str::kHeadersCorrupt;

// Column objects created by a loading archive since it stood at `first`;
// freed unless released, so a load that fails half-way leaks nothing.
class LoadedObjectsGuard
{
public:
    LoadedObjectsGuard(CArchive& ar) : m_ar(ar), m_first(ar.LoadedObjects().size()) {}
    ~LoadedObjectsGuard()
    {
        if (m_released)
            return;
        for (CObject* object : Created())
            delete object;
    }
    QList<CObject*> Created() const { return m_ar.LoadedObjects().mid(m_first); }
    void Release() { m_released = true; }

private:
    CArchive& m_ar;
    qsizetype m_first;
    bool m_released = false;
};

} // namespace

void CColumnInfo::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << m_sqlExpression;
        ar << m_titleId << m_width << m_code << m_sortDirection << m_defaultDirection << m_format;
        ar << m_reserved[0] << m_reserved[1] << m_reserved[2];
        ar << m_reportName;
        return;
    }
    const unsigned schema = ar.GetObjectSchema();
    if (schema != static_cast<unsigned>(-1) && schema != kSchema)
        AfxThrowArchiveException(CArchiveException::badSchema, ar.m_strFileName);
    ar >> m_sqlExpression;
    ar >> m_titleId >> m_width >> m_code >> m_sortDirection >> m_defaultDirection >> m_format;
    ar >> m_reserved[0] >> m_reserved[1] >> m_reserved[2];
    ar >> m_reportName;
}

void CHeaderMgr::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        for (qint32 kind : FileKindOrder())
            SerializeObArray(ar, m_sets.at(kind));
        return;
    }

    LoadedObjectsGuard guard(ar);
    std::map<qint32, CColumnArray> loaded;
    for (qint32 kind : FileKindOrder())
        SerializeObArray(ar, loaded[kind]);

    // Every set was read: the model takes the objects over.
    guard.Release();
    QSet<QString> knownExpressions;
    for (const auto& [code, column] : m_master)
        knownExpressions.insert(column->GetSqlExpression());
    for (CObject* object : guard.Created()) {
        auto* column = dynamic_cast<CColumnInfo*>(object);
        if (!column) {
            delete object;
            continue;
        }
        // The expression goes into ORDER BY clauses and field names; only
        // expressions this program defines may reach SQL from a file.
        if (!column->GetSqlExpression().isEmpty() && !knownExpressions.contains(column->GetSqlExpression())) {
            const CColumnInfo* trusted = FindColumn(column->GetCode());
            column->SetSqlExpression(trusted ? trusted->GetSqlExpression() : QString());
        }
        Adopt(std::unique_ptr<CColumnInfo>(column));
    }
    for (auto& [kind, set] : loaded)
        m_sets[kind] = std::move(set);
}

QString CHeaderMgr::HeadersFolder()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation))
        .filePath(QStringLiteral("Marrowdale"));
}

QString CHeaderMgr::HeadersFilePath()
{
    return QDir(HeadersFolder()).filePath(QStringLiteral("Headers.TND"));
}

bool CHeaderMgr::Save()
{
    const QString folder = HeadersFolder();
    if (!QDir().mkpath(folder))
        return false;

    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    try {
        CArchive ar(&buffer, CArchive::store);
        ar.m_strFileName = HeadersFilePath();
        Serialize(ar);
        ar.Close();
    } catch (const CArchiveException& e) {
        ShowMessage(e.GetErrorMessage());
        return false;
    }
    // Replaces the file only once all of it is on the disk: a full disk
    // leaves the previous file whole.
    QString reason;
    if (!wholefile::Write(HeadersFilePath(), bytes, &reason)) {
        ShowMessage(CArchiveException(CArchiveException::genericException, HeadersFilePath(), reason)
                        .GetErrorMessage());
        return false;
    }
    return true;
}

namespace {

// Renames a damaged file to Headers-<date_time>.TND beside it; the new path,
// or empty when it could not be moved.
QString MoveAside(const QString& path)
{
    const QFileInfo info(path);
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd_HH-mm-ss"));
    const QString base = info.completeBaseName() + QLatin1Char('-') + stamp;
    for (int n = 1; n < 100; ++n) {
        const QString name = n == 1 ? base : base + QLatin1Char('-') + QString::number(n);
        const QString target = info.dir().filePath(name + QLatin1Char('.') + info.suffix());
        if (QFileInfo::exists(target))
            continue;
        return QFile::rename(path, target) ? target : QString();
    }
    return {};
}

} // namespace

bool CHeaderMgr::Load()
{
    QDir().mkpath(HeadersFolder());
    const QString path = HeadersFilePath();
    if (!QFileInfo::exists(path)) {
        m_loaded = false;
        ResetToDefaults();
        return true;
    }

    {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly)) {
            try {
                CArchive ar(&file, CArchive::load);
                ar.m_strFileName = path;
                Serialize(ar);
                ar.Close();
                m_loaded = true;
                return true;
            } catch (const CArchiveException&) {
                // damaged: handled below, after the file is closed
            }
        }
    }

    // A damaged or unreadable file is kept for inspection, out of the way;
    // the lists go on with their defaults.
    const QString aside = MoveAside(path);
    if (aside.isEmpty()) {
        ShowMessage(LoadString(kCorruptHeadersMessage));
        return false;
    }
    m_loaded = false;
    ResetToDefaults();
    ShowMessage(QStringLiteral("The HEADERS.TND file could not be read. It has been renamed to "
                               "\"%1\" and the column settings have been returned to the program "
                               "defaults.")
                    .arg(QDir::toNativeSeparators(aside)));
    return true;
}
