// The SQL sources of a collection file: the tables declared in
// storedfields.h, and, embedded as Qt resources, ":/schema/collection.sql"
// (the indexes) and ":/schema/starter.sql" (the rows of a new file).
#pragma once

#include <QByteArray>

namespace res {

// Registers the embedded SQL. The resources live in a static library, so a
// program must call this once before reading them (it is idempotent).
void InitSchemaResources();

// The schema of a new file (the tables' definitions, then
// ":/schema/collection.sql") / the text of ":/schema/starter.sql"; empty when
// the resource is missing.
QByteArray CollectionSchemaSql();
QByteArray StarterRowsSql();

} // namespace res
