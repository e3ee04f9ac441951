// The helpers a row of the column table (data/records/notecolumns.cpp) is
// written with for a text of the notes the binding keeps by name and for
// where a field shows besides the lists: the details page and a box of the
// note sheet.
#pragma once

#include "data/records/collectionitemsset.h"
#include "data/records/notecolumns.h"

#include <QLatin1String>
#include <QString>
#include <cstddef>

namespace notecolumnmarks {

// The name of a text of the notes the binding keeps by name.
template <std::size_t N> struct AddedName
{
    char text[N];
    constexpr AddedName(const char (&name)[N])
    {
        for (std::size_t i = 0; i < N; ++i)
            text[i] = name[i];
    }
};

// A text declared after the upgrade's layout, as the list shows it.
template <AddedName Name> QString Added(CCollectionItemsSet& note)
{
    return note.AddedText(Name.text);
}

// The same text as the sheet's box writes it.
template <AddedName Name> QString& AddedEdited(CCollectionItemsSet& note)
{
    return note.m_AddedTexts[QLatin1String(Name.text)];
}

template <QString CCollectionItemsSet::*Member> QString& MemberEdited(CCollectionItemsSet& note)
{
    return note.*Member;
}

// Shown on the details page and typed into a box of the sheet, of the stored
// text's length.
constexpr NoteColumnShown OnPageAndSheet(NoteColumnShown::Edited edited, quint16 length)
{
    return {true, edited, length};
}

} // namespace notecolumnmarks
