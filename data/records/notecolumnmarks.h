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

// On the details page and in the page file at place (0: after the placed
// fields, in table order), under caption (nullptr: the column's title).
constexpr NoteColumnShown OnPages(quint16 place, const char* caption = nullptr)
{
    NoteColumnShown shown;
    shown.onDetails = true;
    shown.inFile = true;
    shown.pagePlace = place;
    shown.pageCaption = caption;
    return shown;
}

// On the details page only.
constexpr NoteColumnShown OnDetailsPage(quint16 place, const char* caption = nullptr)
{
    NoteColumnShown shown = OnPages(place, caption);
    shown.inFile = false;
    return shown;
}

// In the page file only.
constexpr NoteColumnShown InPageFile(quint16 place, const char* caption = nullptr)
{
    NoteColumnShown shown = OnPages(place, caption);
    shown.onDetails = false;
    return shown;
}

// Neither page shows it.
constexpr NoteColumnShown OffPages()
{
    return {};
}

// A new field: on both pages after the placed fields, and a box of the
// stored text's length in the sheet's "More Fields" group, in table order.
constexpr NoteColumnShown OnPageAndSheet(NoteColumnShown::Edited edited, quint16 length)
{
    return OnPages(0).Box(SheetGroup::More, 0, edited, length, nullptr);
}

} // namespace notecolumnmarks
