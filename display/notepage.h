// The note's HTML pages: the details page under the notes list, the page
// file the browser commands open, the picture strips of the list export and
// the one-link search pages of the report data.
#pragma once

#include "data/records/notecolumns.h"
#include "display/notechildrows.h"
#include "display/recordpage.h"

#include <QList>
#include <QString>
#include <QtGlobal>
#include <optional>
#include <span>
#include <utility>
#include <vector>

class CCollectionItemsSet;
class COleCurrency;
class COleDateTime;

namespace notepage {

// Where the page files go: documents/Marrowdale/HTML/ (with the separator).
QString PageFolder();
// "Coin_<id>.htm".
QString PageFileName(qint32 noteId);

// What opens the page file: its head declares the text's encoding.
inline constexpr const char* kPageFileStart = "<HTML><HEAD><meta charset=\"utf-8\"></HEAD><BODY>";

} // namespace notepage

class CNotePage : public CRecordPage
{
public:
    // The rows lay the pages' fields out (a test gives rows of its own).
    CNotePage(CCollectionItemsSet& note, const PageLook& look,
              std::span<const NoteColumnDef> rows = NoteColumnDefs());

    void GetHtmlPage(IHtmlView* pView) override;
    // The "Values" block the details page shows, when its caller read the
    // prices itself (empty: none); without one the page asks the value
    // tables (IValueTables) as it is built.
    void SetValuesBlock(const QString& html) { m_valuesBlock = html; }
    // The page file "Coin_<id>.htm" in Documents/Marrowdale/HTML.
    QString WriteHtmlFile(QString& html) override;
    QString GetImagesHtml(int width, int unused, int maxPicture, bool bFileNamesOnly) override;
    // The notebook's money settings and a copy of the picture folders, from
    // the note's context.
    void TakeBesideValues(BesideValues& values) override;
    // The same from settings, without the child rows of a run of pages: a
    // note's page made beside the window for one row (a report's) reads its
    // attachments and notebook itself.
    static void TakeSettingsValues(CAppSettings& settings, BesideValues& values);
    // The row finds its pictures through the values' own settings and cache;
    // the set names are read on the row's own connection.
    void UseBesideValues(const BesideValues& values) override;

    // ---- building blocks of the note's pages
    QString GetPictureStripHtml();
    QString GetMarketplaceLinksHtml();
    QString GetPurchasingInfoHtml(bool& bFound);
    // Reads [Profit] and computes the percentage into locals: the set's
    // members are not changed.
    QString GetSellingInfoHtml(bool& bFound);
    QString GetNotebookHtml(bool& bFound);
    QString GetNotebookRowHtml(const COleDateTime& itemDate, const QString& description, const QString& type,
                               const COleCurrency& cost);
    QString GetEbaySearchHtml();
    QString GetEbayCompletedHtml();
    QString GetInfoLinksHtml();

private:
    // The sections after the field table, shared by the details page and the
    // page file: the tables that have data, the notes, the notebook.
    QString ClosingSections(const QString& purchasing, bool bPurchasing, const QString& selling,
                            bool bSelling);
    QString AttachmentsSection();
    // A field of the field table: its caption and text, or for the status
    // its link.
    struct Field
    {
        QString caption;
        QString text;
        bool html = false;
    };
    // The field table of the details page (bFile false) or of the page file,
    // in order: the rows by their place, each followed by the fields the page
    // writes itself after it, then the rows without a place.
    QList<Field> Fields(bool bFile);
    // The rows a page shows (bFile as for Fields) with their captions: those
    // with a place in their order, then those without. The same for every
    // row of the set, so made once a page.
    struct ShownRow
    {
        const NoteColumnDef* row;
        QString caption;
    };
    struct ShownRows
    {
        std::vector<ShownRow> placed;
        std::vector<ShownRow> unplaced;
    };
    const ShownRows& RowsShown(bool bFile);
    // A row's text on the pages.
    QString RowText(const NoteColumnDef& row);
    // The name of one of the note's sets.
    QString SetName(qint32 setId);
    // The note's attachments and notebook when its run read them with the
    // other notes of a chunk; null when the page reads its own.
    const CNoteChildRows::Rows* HeldChildRows() const;

    CCollectionItemsSet& m_note;
    std::span<const NoteColumnDef> m_rows;
    std::optional<QString> m_valuesBlock;
    // RowsShown of the details page [0] and of the page file [1].
    std::optional<ShownRows> m_rowsShown[2];
};
