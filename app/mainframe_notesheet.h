// The main window's side of the note sheet: the notes list and the document
// follow the sheet's saves, and the frame keeps the open sheet.
#pragma once

class CNoteSheetOpener;

// The program's one note-sheet opener, wired to the main window that exists
// when a sheet calls back.
CNoteSheetOpener& MainFrameNoteSheets();
