// Export to HTML file (cmd::ID_FILE_EXPORT_HTML) of a list: one UTF-8 page with a table
// of the chosen columns, one row per list row, optionally with a column of
// picture links first, optionally packed with the pictures into a ZIP
// archive. Texts are escaped and links percent-encoded.
#pragma once

#include "collection/model/rowsource.h"
#include "data/session/printfont.h"
#include "display/recordpage.h"

#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class CCollectionFile;
class CColumnInfo;
class CDisplayRecord;
class CHeaderMgr;

namespace output {
class CHtmlPage;
}

namespace htmlexport {

// What the export dialog hands over.
struct Options
{
    // The chosen columns in the dialog's order; the data cells follow them.
    QList<CColumnInfo*> columns;
    bool showInBrowser = true;
    bool picturesFirst = true;
    int pictures = 1; // 1 to 4 pictures per row
    bool zip = false;
    // The archive's name as typed (relative: beside the HTML file); empty:
    // the HTML file's name with ".zip".
    QString zipName;
    // Who makes a row's page, whose picture strip starts the row.
    RecordPageMaker makePage = MakeRecordPage;
    // The turn of the window while the rows are written: how many rows are
    // written of how many; false once the user cancelled. Called before the
    // first row, every few milliseconds and before the page is committed.
    // Empty: a progress window with Cancel after a quiet while.
    std::function<bool(int done, int count)> turn;
};

// The look of the table.
struct Look
{
    LogFont titleFont;
    LogFont bodyFont;
    QColor headerBack{0, 0, 127};
    QColor titleText{255, 255, 255};
    QColor bodyText{0, 0, 0};
    QColor rowBack{255, 255, 255};
    int cellPadding = 2;
    Look();
};

// Where the rows come from: a list's rows, its display set
// (collection/model/rowsource.h), the file it shows and the columns behind
// its cells.
class IRowCells : public IRowSource
{
public:
    // The file the list's rows are read from beside the window.
    virtual CCollectionFile& File() = 0;
    // The column model the list finds its cells' columns in; may be null.
    virtual const CHeaderMgr* Columns() = 0;
    // Once the rows are written: the list's own record positions again.
    virtual void Restore() = 0;
};

// "#RRGGBB".
QString ColorToHtml(const QColor& color);
// "left", "right", "center" for 0 to 2; empty otherwise.
QString AlignmentName(int alignment);
// One text (escaped here) with its font markup, tags nested.
QString FontText(const QString& text, const LogFont& font, const QColor& color);

// Writes the table of the rows to page as it goes; the picture files a ZIP
// needs go to pPictures (each once). The rows are read by sets of the
// list's class on a connection of their own beside the window, the page
// written there; a list whose set's class cannot be made elsewhere is read
// through its own set here. False once turn answered false; throws what
// reading the rows threw.
bool WriteRows(output::CHtmlPage& page, IRowCells& rows, const Options& options, const Look& look,
               QStringList* pPictures, const std::function<bool(int done, int count)>& turn);

// The archive's path for an HTML file: the typed name (".zip" added only
// when missing) beside the HTML file when relative; the HTML file's own
// name with ".zip" when none was typed.
QString ZipPathFor(const QString& htmlPath, const QString& zipName);

// Packs the HTML file and the pictures under their bare names; on success
// the HTML file is removed. False with libzip's reason in pError (the HTML
// file stays).
bool PackZip(const QString& htmlPath, const QString& zipPath, const QStringList& pictures, QString* pError);

// The whole export: page, file, archive; the set goes back to the row it
// stood on, and painting resumes. The page is written as the rows are read
// and replaces htmlPath only once complete: a cancel or a failure leaves
// htmlPath as it was. False after a cancel or a failure (reported);
// pWritten receives the file written (the archive when zipped), *pCancelled
// whether the user cancelled.
bool Export(IRowCells& rows, const QString& title, const QString& htmlPath, const Options& options,
            QString* pWritten = nullptr, bool* pCancelled = nullptr);

} // namespace htmlexport
