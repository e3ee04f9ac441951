/*
 * Gathers the program's schema: the collection schema script, plus the statements that make the id
 * counters.
 */
#include "data/file/programschema.h"

#include "res/openupkeep.h"
#include "res/schema/schemaresources.h"

dao::ProgramSchema CollectionProgramSchema()
{
    res::InitSchemaResources();
    dao::ProgramSchema made;
    made.script = res::CollectionSchemaSql();
    // Each counter statement is kept apart from the script, as Latin-1 text.
    for (const char* sql : openupkeep::kCreateIdCounters)
        made.jetStatements << QString::fromLatin1(sql);
    return made;
}
