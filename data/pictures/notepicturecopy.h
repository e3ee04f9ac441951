// The pictures of a note copied to another note, as a copy of a note does:
// one road for a note copied alone and for many copied at once.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>

namespace notepicture {

// Copies slot by slot (1 to 4) the file from(slot) over to(slot): the first
// picture missing, an empty name, or a file that cannot be written ends the
// copy; a slot whose two names are the same is left as it is. Gives the files
// written.
QStringList CopySlots(const std::function<QString(int slot)>& from,
                      const std::function<QString(int slot)>& to);

} // namespace notepicture
