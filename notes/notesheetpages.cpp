/*
 * Builds the pages the note sheet shows after General; each is allocated with the host and handed
 * back as both its property-page and note-page view of one object.
 */
#include "notes/notesheetpages.h"

#include "notes/coin2page.h"
#include "notes/mypicturepage.h"
#include "notes/notesheetlistpages.h"

namespace {

template <class Page> NoteSheetPage MakePage(ICoinSheetHost& host)
{
    auto* pPage = new Page(host);
    return NoteSheetPage{pPage, pPage};
}

} // namespace

std::vector<NoteSheetPage> CreateNoteSheetPages(ICoinSheetHost& host)
{
    return {MakePage<CCoin2Page>(host), MakePage<CMyPicturePage>(host), MakePage<CItemNotebookPage>(host),
            MakePage<CAttachmentsPage>(host)};
}
