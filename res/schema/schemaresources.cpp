/*
 * Reads the embedded SQL files and registers the resources on the first read. The collection
 * script is returned with the generated table definitions placed before it.
 */
#include "res/schema/schemaresources.h"

#include "res/schema/storedfields.h"

#include <QFile>

// Q_INIT_RESOURCE must be used outside any namespace.
static void InitSchemaQrc()
{
    Q_INIT_RESOURCE(schema);
}

namespace res {
namespace {

QByteArray ReadResource(const char* path)
{
    InitSchemaResources();
    QFile f(QString::fromLatin1(path));
    // A missing resource and an empty one both give an empty array.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

} // namespace

void InitSchemaResources()
{
    static const bool done = [] {
        InitSchemaQrc();
        return true;
    }();
    (void)done;
}

QByteArray CollectionSchemaSql()
{
    const QByteArray script = ReadResource(":/schema/collection.sql");
    // With no script, the result is empty rather than table definitions alone.
    if (script.isEmpty())
        return {};
    return storedfields::TableDefinitions() + '\n' + script;
}

QByteArray StarterRowsSql()
{
    return ReadResource(":/schema/starter.sql");
}

} // namespace res
