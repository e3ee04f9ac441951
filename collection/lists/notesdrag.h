// The mark a notes drag carries: this process and a number of the drag's own.
// The drop side takes the notes from the list that started the drag only
// while that drag lasts, and refuses the data of another process's drag, of
// another list's or of an ended one.
#pragma once

#include <QByteArray>

class QMimeData;

// The private MIME type that carries a notes drag ("CF_QuillboxDrag").
inline constexpr const char* kNotesDragMimeType = "application/x-marrowdale-quillboxdrag";

class CNotesDragMark
{
public:
    // A new drag's data, under a mark no other drag carries; the earlier
    // drag's data is no longer this one's.
    QMimeData* Start();
    // Whether data carries the mark of the drag under way.
    bool Carries(const QMimeData* data) const;
    void End() { m_mark.clear(); }

private:
    // Empty: no drag under way.
    QByteArray m_mark;
};
