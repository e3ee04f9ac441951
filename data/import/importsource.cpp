#include "data/import/importsource.h"

#include "data/collectionrebuild.h"
#include "data/scopedtransaction.h"
#include "data/services_db.h"
#include "platform/core/shownname.h"
#include "platform/core/workfolder.h"
#include "platform/dao/daoconnection.h"
#include "platform/dao/daoconst.h"
#include "platform/dao/daodatabase.h"
#include "platform/dao/daoexception.h"
#include "platform/dao/daoinfo.h"
#include "platform/dao/daorecordset.h"
#include "platform/dao/daotabledef.h"
#include "platform/dao/daoworkspace.h"
#include "platform/jetsql/jetsql.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <limits>

namespace import {

namespace {

const QSet<QString>& ProgramTables()
{
    static const QSet<QString> names{
        QStringLiteral("Bullion"),
        QStringLiteral("LabelInfo"),
        QStringLiteral("Customers"),
        QStringLiteral("Dealers"),
        QStringLiteral("Attachments"),
        QStringLiteral("NotebookItems"),
        QStringLiteral("CollectionTemplate"),
        QStringLiteral("Collections"),
        QStringLiteral("GradingServices"),
        QStringLiteral("Locations"),
        QStringLiteral("Sets"),
        QStringLiteral("ValueTemplate"),
        QStringLiteral("NotePictures"),
        QStringLiteral("Varieties"),
        QStringLiteral("TypesToExpand"),
        QStringLiteral("Types"),
        QStringLiteral("NationalData"),
        QStringLiteral("ValueTables"),
        QStringLiteral("My Collection"),
    };
    return names;
}

} // namespace

bool IsProgramTable(const QString& name)
{
    return ProgramTables().contains(name) || name.contains(QLatin1String("MDVal~")) ||
           name.contains(QLatin1String("MD~")) || name.contains(QLatin1String("RTbl"));
}

bool IsValueTableName(const QString& name)
{
    return collectionrebuild::IsPriceTableName(name);
}

bool IsAcceptableLegacyName(const QString& name)
{
    return collectionrebuild::IsOlderCollectionName(name);
}

QStringList ColumnsOf(CDaoDatabase& db, const QString& table)
{
    QStringList columns;
    CDaoTableDef def(&db);
    def.Open(table);
    const int count = def.GetFieldCount();
    for (int i = 0; i < count; ++i) {
        CDaoFieldInfo info;
        def.GetFieldInfo(i, info);
        columns << info.m_strName;
    }
    def.Close();
    return columns;
}

ImportSource::ImportSource(const QString& path, const QString& password)
    : m_path(path),
      m_copyDir(std::make_unique<CWorkFolder>(QDir::tempPath(), QStringLiteral("marrowdale-import"))),
      m_workspace(std::make_unique<CDaoWorkspace>())
{
    if (!QFileInfo(path).isFile())
        dao::ThrowDaoError(3024, QStringList{path});
    // The layer may bring an older file's storage up to date when it attaches
    // it; that happens to the copy only.
    m_copy = m_copyDir->filePath(QStringLiteral("IMPORT.MDB"));
    if (!m_copyDir->isValid() || !QFile::copy(path, m_copy))
        throw ImportRefused(
            QStringLiteral("%1 could not be read.").arg(QDir::toNativeSeparators(path)).toStdString());
    // A workspace of its own: the open file's transaction never reaches it.
    m_workspace->Open();
    m_db = std::make_unique<CDaoDatabase>(m_workspace.get());
    m_db->Open(m_copy, false, true, QStringLiteral(";PWD=") + password);
    RefuseForeignObjects(*m_db, path);
    // The tables the file holds: the rebuilt file has every table of the
    // schema, and only these are read from it.
    QSet<QString> held;
    {
        const int count = m_db->GetTableDefCount();
        for (int i = 0; i < count; ++i) {
            CDaoTableDefInfo info;
            m_db->GetTableDefInfo(i, info, AFX_DAO_PRIMARY_INFO);
            held.insert(info.m_strName.toLower());
        }
    }
    m_db->Close();
    // Only the rows of the file are taken, into a file of the program's own
    // schema; that file is the one read from here on.
    const QString rebuilt = m_copyDir->filePath(QStringLiteral("REBUILT.MDB"));
    try {
        const dao::RebuildReport report = collectionrebuild::Rebuild(m_copy, rebuilt, QString());
        for (const QString& table : report.tablesLeftOut) {
            if (!IsProgramTable(table))
                m_tablesLeftOut << table;
        }
        m_columnsLeftOut = report.columnsLeftOut;
    } catch (const dao::RebuildRefused& e) {
        throw ImportRefused(QStringLiteral("%1 cannot be imported: %2, so nothing was imported.")
                                .arg(QDir::toNativeSeparators(path), collectionrebuild::FaultText(e.fault()))
                                .toStdString());
    }
    QFile::remove(m_copy);
    m_copy = rebuilt;
    m_db->Open(m_copy, false, true, QString());
    const int count = m_db->GetTableDefCount();
    for (int i = 0; i < count; ++i) {
        CDaoTableDefInfo info;
        m_db->GetTableDefInfo(i, info, AFX_DAO_PRIMARY_INFO);
        if ((info.m_lAttributes & dbSystemObject) || !held.contains(info.m_strName.toLower()))
            continue;
        m_tables << info.m_strName;
    }
    for (const QString& table : std::as_const(m_tables))
        m_columns.insert(table, ColumnsOf(*m_db, table));
}

ImportSource::~ImportSource()
{
    Detach();
    try {
        m_db->Close();
    } catch (CDaoException* e) {
        // Closing a read-only file loses nothing.
        e->Delete();
    }
}

void ImportSource::Attach(CDaoDatabase& target)
{
    // The copy was checked (header, integrity, password) when it was opened.
    target.checkedConnection().Attach(m_copy, QString::fromLatin1(kAlias), false);
    m_attachedTo = &target;
}

void ImportSource::Detach()
{
    if (!m_attachedTo)
        return;
    if (m_attachedTo->IsOpen())
        m_attachedTo->checkedConnection().Detach(QString::fromLatin1(kAlias));
    m_attachedTo = nullptr;
}

QString ImportSource::Qualified(const QString& table) const
{
    if (!Has(table))
        throw ImportRefused(
            QStringLiteral("The other file has no table %1.").arg(shownname::Quoted(table)).toStdString());
    return QStringLiteral("[%1].").arg(QLatin1String(kAlias)) + jet::quoteName(table);
}

QString NameList(const QStringList& columns, const QString& prefix)
{
    QStringList quoted;
    for (const QString& c : columns)
        quoted << prefix + jet::quoteName(c);
    return quoted.join(QLatin1String(", "));
}

bool ContainsColumn(const QStringList& columns, const QString& name)
{
    return columns.contains(name, Qt::CaseInsensitive);
}

QStringList CommonColumns(const QStringList& local, const QStringList& other, const QStringList& except)
{
    QStringList common;
    for (const QString& c : local) {
        if (ContainsColumn(other, c) && !ContainsColumn(except, c))
            common << c;
    }
    return common;
}

void InImportTransaction(CDaoDatabase& db, ImportSource& source, const std::function<void()>& body)
{
    source.Attach(db);
    try {
        services::InTransaction(db, body);
    } catch (...) {
        source.Detach();
        throw;
    }
    // The other file can only be detached once the transaction is over.
    source.Detach();
}

namespace {

[[noreturn]] void ThrowPastLargest(const QString& table)
{
    throw ImportRefused(QStringLiteral("The import would need new ids in %1 past the largest id there can be "
                                       "(%2); nothing was imported.")
                            .arg(shownname::Quoted(table))
                            .arg(std::numeric_limits<qint32>::max())
                            .toStdString());
}

} // namespace

qint32 NextId(qint32& last, const QString& table)
{
    if (last == std::numeric_limits<qint32>::max())
        ThrowPastLargest(table);
    return ++last;
}

void RefuseIdsPastLargest(CDaoDatabase& db, const QString& table, const QString& key)
{
    if (QueryNumber(db,
                    QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 > ?")
                        .arg(jet::quoteName(table), jet::quoteName(key)),
                    {std::numeric_limits<qint32>::max()}) > 0)
        ThrowPastLargest(table);
}

void RefuseAddedId(CDaoDatabase& db, const QString& table, const QString& key, qint32 id)
{
    if (id <= 0 || QueryNumber(db,
                               QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 > ?")
                                   .arg(jet::quoteName(table), jet::quoteName(key)),
                               {id}) > 0)
        ThrowPastLargest(table);
}

} // namespace import
