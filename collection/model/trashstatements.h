// The statements that move the notes a folder lists into the trash can.
#pragma once

#include <QList>
#include <QString>
#include <QVariant>
#include <QtGlobal>

class CCoinCollObject;

// Builds into sql (with values for its '?' in order) the UPDATE that moves a folder's notes into the trash
// can trashCanId: every note of a collection, or the notes of a type folder in the folder's own collection
// (the same type under other collections keeps its notes). Any other folder leaves sql empty: nothing to
// move. False for a type folder outside a collection.
bool FolderToTrashStatement(CCoinCollObject& node, qint32 trashCanId, QString& sql, QList<QVariant>& values);
