// Every process-wide slot of the program: an object or pointer that lives
// once per process and is reached by name rather than handed down. Anything
// else a class needs comes by constructor from its context (CAppContext,
// data/context/appcontext.h) or from its maker. A new slot is added here with its
// reason, or not at all.
//
// Nothing here is to be included: the file is the list.
#pragma once

// ---- the application object
// theApp() (app/collectapp.h): the run itself (start, exit, settings, the
//   open file); main() and the shell reach it, and hand its context down.
//   The shell's tests replace it with ResetTheApp; the tests below app/
//   make a test session of the same parts instead. Nothing below app/ calls it: the
//   folder nodes take their run from their maker, their tree, the node they
//   hang under or the archive they are read from (CArchive::SetLoadContext);
//   the list headers from their column model, which is made for a context.

// ---- data/
// The guards' installed collection file (guard::ScopedSession, data/session/guarded.h): a
//   database failure caught by a guard that names no file (hundreds of
//   guards in every folder) is reported to the file the shell installs
//   for its lifetime: its main window is disabled while the error shows, its
//   list read again, the damaged file's repair offered. Without one the
//   error is shown in the same words and no repair is offered.
// DefaultSlicePacing() (data/work/keyslices.h): how long sliced reads run before
//   the window's events run; a tuning value, not run state, that tests
//   narrow with ScopedSlicePacing.
// picturefolders::Disk() (data/session/picturefolders.h): a reader of the disk that
//   holds nothing.
// The web-links opener (weblinks::OpenUrl, display/weblinks.cpp): how an
//   address leaves the program (the desktop's browser); tests replace it with
//   ScopedUrlOpener and record the addresses.
// The import's step hook (import::SetImportStepHookForTests, data/import/
//   importworker.cpp): called on the worker at each step; tests stop there.

// ---- collection/
// The sorts in progress (collection/trees/qtreecontrol.cpp, ActiveSorts): the
//   comparison a tree sorts its children by, per tree, while the sort runs;
//   the items' own ordering asks it, as it takes no comparison. Set and
//   cleared around each sort on the window's thread.

// ---- reports/
// AppPrinter() / SetAppPrinter (reports/appprinter.h): the printer settings
//   Print Setup edits and every job starts from; the system's printer choice
//   is one per process, installed by the shell.
// The modal dialog runner (reports/modal.h), the designer's runner
//   (reports/designer/designer.cpp) and the report job's dialog runner
//   (reports/engine/reportjob.cpp): how a dialog is run; tests install runners
//   that answer it.
// The report job numbers (reports/engine/reportjob.cpp): a job's number is
//   unique in the process.
// CPrintStatus::IsAborted (reports/printstatus.h): Cancel on the printing
//   box stops the job after its page; the flag outlives the box.
// COutputProgress::SetPageHookForTests (reports/engine/outputprogress.h):
//   called at every page an output finishes; tests stop or cancel there.

// ---- images/
// CSaneSourceManager::SetSourceChooser (images/sanesource.h): how a scanner
//   is chosen; tests install their own chooser.
// The scanner library (images/twain.cpp): loaded once and shared by every
//   connection, as the system's source manager is.

// ---- catalog/ and notes/
// The note sheet's page size (notes/coin2page.cpp): the built page's size,
//   which pages not yet built ask for.
// The remembered Find fields (notes/findquery.cpp): the fields the last
//   search of the notes and of the catalogue was made in, for the next one.
// CValuesMgr::SetApplySliceHookForTests (catalog/valuestorage.cpp): called
//   before each slice of Apply Values on its worker; tests stop there.
// totalsrun::SetWorkStartsForTests (collection/lists/notetotalsrun.h, WorkStarts):
//   called on the Totals' worker before it opens the file; tests hold the
//   worker there.
// (The value tables' manager, the reference editor, Find's note shower and
// the open Bar Code Lookup window are held by the shell or the main window
// and handed down; none is a slot.)

// ---- platform/
// Prompts() and its installed service (platform/ui/prompt.h): every message
//   box, question and file dialog; tests install a scripted service.
// The picture preview builder (platform/ui/guiprompts.cpp): the file dialog
//   the images folder installs for picture requests.
// The dialog help opener (platform/ui/dialoghelp.cpp): where a dialog's Help
//   button leads.
// The DAO error reporter (platform/dao/daoexception.cpp): how
//   CDaoException::ReportError shows an error.
// CDaoWorkspace::Default (platform/dao/daoworkspace.h): the workspace every
//   database opens in.
// The password key cache and the schema reference (platform/dao/
//   daopassword.cpp, daodefences.cpp): derived once per process, guarded by
//   their locks.
// The writers' lock (platform/dao/daoconnection.cpp): connections of one
//   process that give way to writers share it.
// dao::KeyReader::SetReadHook (platform/dao/daokeyreader.h, g_hook): called
//   at the read points of every key reader's worker; tests hold a read
//   there. Shared under its lock, as the readers run on their own threads.
// CDaoRecordset::SetFirstKeysTimeLimit (platform/dao/daokeyset.cpp,
//   g_firstKeysMillis): how long a set's opening waits for its first keys
//   before the readers take over; a tuning value that tests change.
// dao::PasswordDerivations (platform/dao/daopassword.cpp, g_derivations): the
//   count of keys derived from a password in the process; tests read it to
//   see the key cache spare a derivation.
// SetRepairCopyWrittenHook (platform/dao/daorepair.h): called with a
//   repair's finished copy before it is checked and put in place (tests).
// workfolder::SetRemovalHookForTests (platform/core/workfolder.h): called
//   between a work folder's check and its removal; tests swap it there.
// The settings redirect (platform/core/settings.h): tests point the settings
//   at a file of their own.
// The archive's class registry (platform/archive/object.h): a stored class
//   name is looked up there when a file is read.
// The keyring backend (platform/keyring/passwordstore.h): the system's
//   keyring, or a test's.
// The transfer library's start-up (platform/ftp/ckftp2.cpp): once per process.

// ---- app/
// CMainFrame::GetMainFrame (app/mainframe.h): the one main window, found by
//   the shell and the note sheets' opener.
// MainFrameNoteSheets (app/mainframe_notesheet.cpp): the note sheet opener
//   over the main window; at most one note sheet is open at a time.
// The details view's URL and record openers (app/detailsview.h): how a link
//   of a details page opens; tests install their own.
// The column model factory (app/collectapp_shell.cpp): makes the column model
//   of each context.
// CReportReader::SetWorkStartsForTests (reports/drivers/reportreader.h): called on the
//   worker before each work; tests make the rows come late.
