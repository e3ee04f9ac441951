// The name of a note's picture file, BankNote<id>(<n>).jpg, in one place:
// the notes' record set and the import make it, the import's check of a
// pictures folder reads it back.
#pragma once

#include <QString>
#include <QtGlobal>
#include <optional>

namespace notepicture {

// "BankNote<noteId>(<number>).jpg".
QString FileName(qint32 noteId, int number);
// That file in folder.
QString PathIn(const QString& folder, qint32 noteId, int number);

struct Named
{
    qint32 noteId = 0;
    int number = 0;
};
// The note and picture number a file name carries, when it is exactly the
// name FileName makes for a picture numbered 1 to 4 (case, leading zeros
// and a "+" sign are not); nothing otherwise.
std::optional<Named> Parse(const QString& fileName);

} // namespace notepicture
