// The five reference lists a note names by key (dealers, customers, sets,
// locations, grading services) and the status list, as the note pages, the
// bulk change dialog and the reference record sets use them: filling a
// combo, adding a name, looking a name up, deleting records no note refers
// to. One per context (CAppContext::ReferenceLists); every database failure
// is reported inside the call and answered with its fallback.
#pragma once

#include "data/session/referencetables.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>

class CCollectionFile;
class CRunState;
class IComboList;

class CReferenceLists
{
public:
    CReferenceLists(CCollectionFile& file, CRunState& run);
    CReferenceLists(const CReferenceLists&) = delete;
    CReferenceLists& operator=(const CReferenceLists&) = delete;

    // Empties the combo and fills it with every record's name, its key as the
    // entry's data. False after a database error.
    bool Fill(ReferenceTable table, IComboList& combo);
    // Adds a record of that name; key receives its key (unchanged on failure).
    bool AddByName(ReferenceTable table, const QString& name, qint32& key);
    // Key of the entry with that text (case ignored), else of a record added
    // for it; -1 for an empty name or a failed add. The typed name joins the
    // combo either way.
    qint32 FindOrAdd(ReferenceTable table, const QString& name, IComboList& combo);
    // The record's name; "" when there is none.
    QString Name(ReferenceTable table, qint32 key);
    // Refused (with the count of referring notes) while any note refers to the record.
    bool Delete(ReferenceTable table, qint32 key, const QString& displayName);
    // Deletes the records of those keys that no note refers to, beside the
    // window in one transaction with its progress; the others stay and are
    // named, each with its number of notes, in one message. False after a
    // database error or a cancel (nothing deleted).
    bool DeleteUnreferenced(ReferenceTable table, const QList<qint32>& keys);
    // Asks whether to delete what displayName names; true unless the user said No.
    static bool ConfirmDelete(const QString& displayName);
    // Unless the View By page is shown, its tree reads its branches again
    // when next opened (after a reference record was added elsewhere).
    void RefreshViewByTree();

    // ---- the status list: the statuses of the notes outside the trash can,
    // each once whatever its case, then the built-in ones
    // Reads the list again and fills the combo with it.
    bool FillStatusCombo(IComboList& combo);
    // A text the combo does not show joins the list (not the combo).
    void AddNewStatus(const QString& text, IComboList& combo);
    const QStringList& StatusList() const { return m_statusList; }

private:
    bool LoadStatusList();
    void AddStatusText(const QString& text);

    CCollectionFile& m_file;
    CRunState& m_run;
    QStringList m_statusList;
};
