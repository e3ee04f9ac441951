// What the program makes of a collection file, in one place for the checks
// of a file that comes from elsewhere (a restore, an import): the schema a
// new file is written from and the tables the program adds when it opens one.
#pragma once

#include "platform/dao/daodefences.h"

dao::ProgramSchema CollectionProgramSchema();
