// The cell texts of a list's printed rows read beside the window: sets of
// the list's own class on a connection of their own, a chunk of the rows'
// ids at a time, the texts made from each row as the list makes them.
#pragma once

#include "collection/lists/listprintpages.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class CCollectionFile;
class CDisplayRecord;

namespace listprint {

// A printed column as the list reads it: its code and the field it is read
// from (empty: a text the set makes itself, or none).
struct CellField
{
    int code = 0;
    QString name;
};

// A reader of the texts of the rows with ids (in print order) of the
// list's set kind, on a connection of its own to file; null when the rows
// of kind cannot be read so or no connection can be opened. kind's class
// and statement are taken here, on the caller's thread.
std::unique_ptr<IRowTexts> OpenRowTexts(CCollectionFile& file, CDisplayRecord& kind, QList<qint32> ids,
                                        QList<CellField> fields, int cellSize);

// The texts of a row in the printed columns' order, made on a set standing
// on it; it runs where the rows are read.
using RowTextMaker = std::function<QStringList(CDisplayRecord& row)>;

// The same with the texts made by texts.
std::unique_ptr<IRowTexts> OpenRowTexts(CCollectionFile& file, CDisplayRecord& kind, QList<qint32> ids,
                                        RowTextMaker texts);

} // namespace listprint
