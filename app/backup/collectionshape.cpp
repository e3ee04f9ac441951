#include "app/backup/collectionshape.h"

#include "data/programschema.h"
#include "platform/dao/daoconnection.h"
#include "platform/dao/daodatabase.h"
#include "platform/dao/daodefences.h"
#include "platform/dao/daoinfo.h"
#include "platform/dao/daotabledef.h"
#include "res/schema/schemaresources.h"

#include <QList>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>

namespace {

struct TableShape
{
    QString name;
    QStringList columns;
};

// Tables a file may lack: the old layout's template nobody reads, and the
// ones the upgrade creates.
const char* const kOptionalTables[] = {"CollectionTemplate", "Attachments", "NotebookItems"};

// Columns the start-up upgrade adds to an older file (the reference lists'
// name columns are moved there from a column "Name").
const struct
{
    const char* table;
    const char* column;
} kUpgradedColumns[] = {
    {"My Collection", "UserValue"},
    {"My Collection", "BarCode"},
    {"My Collection", "ShortDesc"},
    {"My Collection", "AskingPrice"},
    {"My Collection", "ImportOldID"},
    {"My Collection", "Status"},
    {"Types", "eBayID"},
    {"Types", "SearchDescriptions"},
    {"Varieties", "Design"},
    {"Varieties", "ReverseDesign"},
    {"TypesToExpand", "CollectionId"},
    {"Customers", "CustomerName"},
    {"Dealers", "DealerName"},
    {"GradingServices", "GradingServiceName"},
};

bool Upgraded(const QString& table, const QString& column)
{
    for (const auto& c : kUpgradedColumns) {
        if (table.compare(QLatin1String(c.table), Qt::CaseInsensitive) == 0 &&
            column.compare(QLatin1String(c.column), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

bool Optional(const QString& table)
{
    if (table.startsWith(QLatin1String("MSys"), Qt::CaseInsensitive))
        return true; // the DAO layer's own
    for (const char* name : kOptionalTables) {
        if (table.compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// The required tables and columns, read from the schema's CREATE TABLE
// statements (one "[column] type" per line).
const QList<TableShape>& RequiredShape()
{
    static const QList<TableShape> shape = [] {
        res::InitSchemaResources();
        QList<TableShape> tables;
        static const QRegularExpression create(QStringLiteral("^CREATE TABLE \\[([^\\]]+)\\] \\($"));
        static const QRegularExpression column(QStringLiteral("^\\s+\\[([^\\]]+)\\]"));
        bool inTable = false;
        const QStringList lines = QString::fromUtf8(res::CollectionSchemaSql()).split(u'\n');
        for (const QString& line : lines) {
            if (const QRegularExpressionMatch m = create.match(line); m.hasMatch()) {
                inTable = !Optional(m.captured(1));
                if (inTable)
                    tables.append({m.captured(1), {}});
            } else if (line.startsWith(QLatin1String(");"))) {
                inTable = false;
            } else if (const QRegularExpressionMatch c = column.match(line); inTable && c.hasMatch()) {
                if (!Upgraded(tables.last().name, c.captured(1)))
                    tables.last().columns.append(c.captured(1));
            }
        }
        return tables;
    }();
    return shape;
}

} // namespace

QString MissingCollectionPart(CDaoDatabase& db)
{
    // First, as a view or a virtual table may not even be read.
    if (QString foreign = dao::ForeignSchemaObject(*db.connection(), CollectionProgramSchema());
        !foreign.isEmpty())
        return foreign;
    QSet<QString> tables;
    const short count = db.GetTableDefCount();
    for (short i = 0; i < count; ++i) {
        CDaoTableDefInfo info;
        db.GetTableDefInfo(i, info);
        tables.insert(info.m_strName.toLower());
    }
    for (const TableShape& required : RequiredShape()) {
        if (!tables.contains(required.name.toLower()))
            return QStringLiteral("It has no table \"%1\".").arg(required.name);
        CDaoTableDef table(&db);
        table.Open(required.name);
        QSet<QString> columns;
        const short fields = table.GetFieldCount();
        for (short i = 0; i < fields; ++i) {
            CDaoFieldInfo info;
            table.GetFieldInfo(i, info);
            columns.insert(info.m_strName.toLower());
        }
        table.Close();
        for (const QString& column : required.columns) {
            if (!columns.contains(column.toLower()))
                return QStringLiteral("Its table \"%1\" has no column \"%2\".").arg(required.name, column);
        }
    }
    return {};
}
