// Whether a database file is a collection this program can open: the
// tables and columns of the collection schema it creates new files from,
// less what the start-up upgrade adds to the files of older versions.
#pragma once

#include <QString>

class CDaoDatabase;

// Empty when the open database holds every table and column the program
// needs and no schema object the program does not make (a trigger, a view,
// a constraint ...); else a sentence naming the first one missing or
// foreign. DAO errors are thrown.
QString MissingCollectionPart(CDaoDatabase& db);
