// The name of a note's picture file, BankNote<id>(<n>).jpg, in one place:
// the notes' record set and the import make it, the import's check of a
// pictures folder reads it back. Every kind's picture path is joined here.
#pragma once

#include <QString>
#include <QtGlobal>
#include <optional>

namespace notepicture {

// "BankNote<noteId>(<number>).jpg".
QString FileName(qint32 noteId, int number);
// That file in folder.
QString PathIn(const QString& folder, qint32 noteId, int number);
// A picture file's name in folder, joined as QDir(folder).filePath joins
// (an empty folder is "."; one separator ending it is dropped, then one put
// back) without making a QDir: a long list asks for a few paths a row.
QString InFolder(const QString& folder, const QString& name);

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
