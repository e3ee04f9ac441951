// The base of the program's record sets: one virtual contract through which
// the list views, the details and picture views, the printing and the
// commands treat any record alike (key, cell text, SQL column, sorting,
// deleting, editing, picture paths, marketplace words), plus the four
// picture slots of the current record. What a record's page looks like is
// display/recordpage.h's.
#pragma once

#include "data/pictures/image.h"
#include "platform/dao/dao.h"

#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <array>
#include <memory>

class CAppContext;
class CPictureChanges;

class CDisplayRecord : public CDaoRecordset
{
public:
    static constexpr int kImageSlots = 4;

    // Null: a detached record that is never opened (copies kept as list data).
    // A set made so has no one to tell of the pictures it writes.
    explicit CDisplayRecord(CDaoDatabase* pDatabase = nullptr);
    // A set of the run: every picture file it writes or deletes is told to
    // the context's picture changes, and it opens on the context's file. The
    // context must outlive it.
    CDisplayRecord(CAppContext& context, CDaoDatabase* pDatabase);
    ~CDisplayRecord() override;

    // A set made with a context but without a database opens on the
    // context's collection database when one is open, rather than on a
    // connection of its own.
    using CDaoRecordset::Open;
    void Open(int nOpenType = AFX_DAO_USE_DEFAULT_TYPE, const QString& lpszSQL = {},
              int nOptions = 0) override;
    // The context's collection file; empty without a context.
    QString GetDefaultDBName() override;

    // ---- the record-set contract, in declaration order
    // The set's SELECT statement without WHERE or ORDER BY. tableName names
    // the table for sets that read one of several (the value rows).
    virtual QString GetSelectSQL(const QString& tableName = QString()) { return {}; }
    // The two parts of that statement, "SELECT <list> FROM <tables>", for
    // queries built from their clauses; empty for a set without one.
    virtual QString GetSelectList() { return {}; }
    virtual QString GetFromTables() { return {}; }
    // Called by the list view right after DeleteRecords.
    virtual bool OnRecordsDeleted(const QList<qint32>& deletedIds) { return true; }
    virtual QString GetSearchCategory() { return {}; }
    virtual bool SearchTitlesOnly() { return true; }
    virtual QString GetSearchText(bool bEscapeQuotes) { return {}; }
    virtual QString GetQuotedSearchText(bool bEscapeQuotes) { return {}; }
    virtual QString GetCatalogNumber() { return {}; }
    virtual bool HasFRNumber() { return false; }
    virtual QString GetSeriesText() { return {}; }
    // Path of the catalogue picture shown for a record without pictures of
    // its own; bFound is set by the look-up (the base leaves it alone).
    virtual QString GetNoImageName(bool& bFound, const QString& text, bool bReverse) { return {}; }
    // ORDER BY column list for a report sort name.
    virtual QString GetReportOrderBy(const QString& sortText) { return {}; }
    // Extra WHERE condition for a child table of the report data.
    virtual QString GetReportFilter(qint32 parentKey, const QString& parentTable) { return {}; }
    // Puts the clipboard's picture into the first empty slot and saves it.
    virtual bool PasteImageFromClipboard();
    // Drops this picture object from its slot and deletes the slot's file.
    virtual void RemoveImage(CImage* pImage);
    virtual qint32 GetID() = 0;
    // Whether GetID, GetFieldText, GetImagePath and GetNoImageName fill what
    // they read themselves, so a list may move the set with its members
    // filled on demand (SetFillOnDemand).
    virtual bool FillsOnDemand() const { return false; }
    // What a reader of many rows asks of each: the search words and
    // catalogue numbers (the contract's search texts above), or the picture
    // files (GetImagePath, GetNoImageName).
    enum class RowUse { SearchWords, PictureFiles };
    // The columns, by this set's names, what use reads fills its members
    // from, where the set fills on demand; empty: not known (every column).
    virtual QStringList ColumnsReadFor(RowUse use) { return {}; }
    virtual QString GetFieldText(quint16 columnCode) = 0;
    virtual QString GetDisplayName() = 0;
    // The SQL column behind a column code (-1 and -2: the key column).
    virtual QString GetFieldName(int columnCode) { return {}; }
    virtual qint32 GetVarietyID() { return 0; }
    virtual qint32 FindBookmarkByID(qint32 id) { return -1; }
    // Opens the record's properties.
    virtual void EditRecord() {}
    virtual bool CanEdit() { return true; }
    virtual bool DeleteRecords(const QList<qint32>& ids) { return true; }
    // Reference check before deleting the selection.
    virtual bool CanDeleteSelection() { return true; }
    // Compares the current row with other's on a column code; direction 1
    // ascending, other non-zero descending, 0 the column model's direction.
    virtual int CompareByColumn(CDisplayRecord* pOther, quint16 columnCode, int direction) { return 0; }
    // Path of picture slot 1 to 4 (whether or not the file exists).
    virtual QString GetImagePath(int slot) { return {}; }

    // A closed set of this one's class (the same columns, texts and pages)
    // on db, for reading its rows on a connection other than this set's;
    // null for a class that cannot be made so.
    virtual std::unique_ptr<CDisplayRecord> NewOfKindOn(CDaoDatabase& db) { return nullptr; }
    // The key column as the set's statement names it in a condition (the
    // column of GetFieldName(-1), bracketed); empty without one.
    virtual QString GetKeyColumnSQL();
    // Where a row's lead key (the key a dynaset holds in memory) is not its
    // record id: the statement that reads, for the rows whose lead keys are
    // bound to its count '?', each row's lead key and its record id. Empty
    // where the lead key is the record id (a note's, a reference record's).
    virtual QString GetIdsOfLeadKeysSQL(int count) { return {}; }

    // The set's own database, else its context's; null without either.
    CDaoDatabase* OwnOrContextDatabase() const;

    // ---- record id
    void SetRecordID(qint32 id) { m_lRecordID = id; }
    qint32 GetRecordID() const { return m_lRecordID; }

    // ---- picture slots (numbered 1 to 4)
    // True when the file of picture 1 exists.
    bool HasImageFile();
    // The slot's picture, loaded from its file when the slot is empty; null
    // when no file exists there or the slot number is out of range.
    CImage* LoadImage(int slot);
    // Puts the file's picture into the first empty slot and saves it to that
    // slot's path. False when every slot is taken, the file cannot be read
    // (the slot stays free) or the save fails.
    bool AddImageFromPath(const QString& path);
    // Asks the user for a picture file and puts it into the first empty slot,
    // saved to that slot's path; false when nothing was chosen, all slots are
    // taken or the save fails.
    virtual bool AddImageFromFile();
    // Writes each changed picture to its slot's path and deletes the file of
    // a slot that was emptied; clears the changed flags. False when a
    // picture could not be written (failure says which and why): its file
    // stays as it was and its slot stays changed.
    bool SaveImages(QString* failure = nullptr);
    // Drops every loaded picture and loads slots 1 to 4 again.
    void ReloadImages();
    // Drops every loaded picture: LoadImage reads a slot's file again.
    void DropImages();
    int GetImageCount() const;
    // The picture of the n-th filled slot (1 first, counted in slot order);
    // null when fewer slots hold one.
    const CImage* GetNthImage(int picture) const;
    // The picture in a slot (null when empty or out of range); the slot
    // keeps its own reference.
    CImage* GetImage(int slot) const;
    std::shared_ptr<CImage> GetSharedImage(int slot) const;
    // Puts a picture object into a slot (null empties it) and sets the
    // slot's changed flag as given. The set shares ownership, so a picture
    // stays alive while any holder still uses it.
    void SetImage(int slot, std::shared_ptr<CImage> pImage, bool bChanged = true);
    bool IsImageChanged(int slot) const;
    void SetImageChanged(int slot, bool bChanged);

protected:
    // First slot index (0-based) without a picture, or -1.
    int FirstEmptySlot() const;
    // A picture file of this set was written or deleted.
    void TellPictureChanged();
    std::array<std::shared_ptr<CImage>, kImageSlots> m_Images;
    std::array<bool, kImageSlots> m_bImageChanged{false, false, false, false};

private:
    qint32 m_lRecordID = -1;
    // Null for a set made without a context.
    CAppContext* m_pContext = nullptr;
};

// Display text of a DAO field value.
QString VariantToText(const COleVariant& value);
// "TRUE" or "FALSE".
QString BoolText(bool value);
