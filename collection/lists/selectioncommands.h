// The commands on a list's selected records: cloning notes, a note of each
// selected value row's variety in the collection for new notes (Quick Add),
// a picture or an attachment for many records, the bulk change of the
// selected notes' properties. Each runs as one job beside the window
// (collection/model/notebatchwork): its progress, its Cancel, its failure
// reported by the command's one guard; the list is then told what changed.
#pragma once

#include <QList>
#include <QtGlobal>
#include <functional>
#include <memory>

class CAppContext;
class CAttachmentsSet;
class CDisplayRecord;
class CHintObject;
class QWidget;

// What the commands need of the list they act on.
class ISelectedRecords
{
public:
    virtual ~ISelectedRecords() = default;
    // The set the list shows (null: none) and the list's kind.
    virtual CDisplayRecord* RowsSet() const = 0;
    virtual int ListKind() const = 0;
    virtual int SelectedCount() const = 0;
    // The records of the selected rows in row order: a notes list's from its
    // keys in memory, another list's read row by row (the set put back).
    // Throws what the set throws.
    virtual QList<qint32> SelectedIds() = 0;
    // The rows read again, the same records selected; throws.
    virtual void ReloadKeepingSelection() = 0;
    // Redrawing off while the rows change, and on again (with a repaint).
    virtual void SetRedraw(bool on) = 0;
    // The rows may show other records now: the painting reads them again.
    virtual void RowsChanged() = 0;
    // These records' pictures changed: their thumbnails are made again.
    virtual void PicturesChanged(const QList<qint32>& ids) = 0;
    // The other views are told.
    virtual void Tell(int hint, const CHintObject& object) = 0;
    // The window a dialog opens over.
    virtual QWidget* DialogParent() = 0;
};

class CSelectionCommands
{
public:
    // The attachment dialog for a new attachment: the record to copy into
    // each row, or null after Cancel (none: not offered).
    using ChooseAttachment = std::function<std::unique_ptr<CAttachmentsSet>(QWidget* parent)>;
    // The bulk change's dialog and change on the list's selected notes
    // (none: not offered).
    using ChangeProperties = std::function<void()>;

    CSelectionCommands(CAppContext& context, ISelectedRecords& list, ChooseAttachment chooseAttachment,
                       ChangeProperties changeProperties = {});

    // One more note with the same fields, pictures, notebook items and
    // attachments per selected note of a notes list; the clones join the
    // list and the notes cloned stay selected.
    bool CanClone() const;
    void Clone();
    // One note of quantity 1 of the variety of each of the rows (the
    // selected rows, in their order) in the collection for new notes; false
    // when none could be added (no such collection, a failure, a Cancel).
    // A value list's varieties are read from its keys beside the window.
    bool QuickAdd(const QList<int>& rows);
    // A chosen picture into the first free picture slot of each selected
    // note (a note with four pictures is skipped).
    bool CanAddImage() const;
    void AddImage();
    // One attachment, as the dialog fills it, for every selected row.
    bool CanAddAttachment() const;
    void AddAttachment();
    // The bulk change, once something is selected.
    void ChangeSelectedProperties();

private:
    CAppContext& m_context;
    ISelectedRecords& m_list;
    ChooseAttachment m_chooseAttachment;
    ChangeProperties m_changeProperties;
};
