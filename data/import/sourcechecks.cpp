// What an import refuses in the other file before anything of it is read:
// schema objects the program never makes (a trigger, a view, a constraint
// ...). Values, keys among them, are checked as the file is rebuilt.
#include "data/file/programschema.h"
#include "data/import/importsource.h"
#include "platform/dao/daoconnection.h"
#include "platform/dao/daodatabase.h"
#include "platform/dao/daodefences.h"

#include <QDir>

namespace import {

void RefuseForeignObjects(CDaoDatabase& db, const QString& path)
{
    const QString foreign = dao::ForeignSchemaObject(*db.connection(), CollectionProgramSchema());
    if (!foreign.isEmpty())
        throw ImportRefused(QStringLiteral("%1 is not a Marrowdale collection, so nothing was imported. %2")
                                .arg(QDir::toNativeSeparators(path), foreign)
                                .toStdString());
}

} // namespace import
