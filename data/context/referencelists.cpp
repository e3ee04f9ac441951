/*
 * Serves the five reference lists and the status list to the note forms through IComboList. Each
 * method that reads the database runs its work inside ReportFailures on m_file, which reports a
 * failure and answers the fallback it is given. Describe(table) supplies the table's name and key
 * columns. Records are read with CDaoRecordset on OpenDb(m_file), while a bulk delete goes to
 * referencedeletion::RunBeside under a SliceProgress dialog. LoadStatusList rebuilds m_statusList,
 * which FillStatusCombo and StatusList then hand out.
 */
#include "data/context/referencelists.h"

#include "data/context/referencedeletion.h"
#include "data/file/collectionfile.h"
#include "data/session/appinterfaces.h"
#include "data/session/runstate.h"
#include "data/session/services_combo.h"
#include "data/statements/notestatements.h"
#include "data/statements/referencestatements.h"
#include "data/statements/services_db.h"
#include "data/work/keyslices.h"
#include "data/work/sliceprogress.h"
#include "platform/dao/daoconst.h"
#include "platform/dao/daodatabase.h"
#include "platform/dao/daorecordset.h"
#include "platform/ui/progressdlg.h"
#include "platform/ui/prompt.h"
#include "res/stringids.h"
#include "res/strings.h"

#include <QHash>

using services::OpenDb;
using services::VarLong;
using services::VarText;

CReferenceLists::CReferenceLists(CCollectionFile& file, CRunState& run) : m_file(file), m_run(run) {}

// The combo is emptied before the read, so a failure partway through leaves the entries read so
// far in it, and the call answers false.
bool CReferenceLists::Fill(ReferenceTable table, IComboList& combo)
{
    const ReferenceDescription& list = Describe(table);
    combo.ResetContent();
    return ReportFailures(m_file, false, [&] {
        CDaoRecordset set(&OpenDb(m_file));
        set.Open(dbOpenDynaset, referencestatements::WholeTableSql(list));
        const QString name = QLatin1String(list.nameColumn);
        const QString key = QLatin1String(list.keyColumn);
        for (; !set.IsEOF(); set.MoveNext()) {
            const int index = combo.AddString(VarText(set.GetFieldValue(name)));
            combo.SetItemData(index, VarLong(set.GetFieldValue(key)));
        }
        set.Close();
        return true;
    });
}

// Update leaves the recordset off the new row, so it moves to the last-modified bookmark to read
// the key the database gave it. key is written only after Close, so any failure before that leaves
// it as the caller passed it.
bool CReferenceLists::AddByName(ReferenceTable table, const QString& name, qint32& key)
{
    const ReferenceDescription& list = Describe(table);
    return ReportFailures(m_file, false, [&] {
        CDaoRecordset set(&OpenDb(m_file));
        set.Open(dbOpenDynaset, referencestatements::WholeTableSql(list));
        set.AddNew();
        set.SetFieldValue(QLatin1String(list.nameColumn), COleVariant(name));
        set.Update();
        set.SetBookmark(set.GetLastModifiedBookmark());
        const qint32 newKey = VarLong(set.GetFieldValue(QLatin1String(list.keyColumn)));
        set.Close();
        key = newKey;
        return true;
    });
}

// FindStringExact(-1, …) searches the whole list from the start. For example, "Smith" typed, not
// found, and the add failing gives a new entry "Smith" whose data is -1, and the call answers -1.
qint32 CReferenceLists::FindOrAdd(ReferenceTable table, const QString& name, IComboList& combo)
{
    if (name.isEmpty())
        return -1;
    const int found = combo.FindStringExact(-1, name);
    if (found >= 0)
        return combo.GetItemData(found);
    qint32 key = -1;
    if (!AddByName(table, name, key))
        key = -1;
    // The typed name stays in the list even when the add failed (key -1).
    const int index = combo.AddString(name);
    combo.SetItemData(index, key);
    return key;
}

QString CReferenceLists::Name(ReferenceTable table, qint32 key)
{
    return ReportFailures(m_file, QString(),
                          [&] { return referencestatements::Name(OpenDb(m_file), Describe(table), key); });
}

// The referring notes are counted before the delete on the same connection. A count of 3 shows "…
// referenced by 3 Coin record(s)" and answers false, with nothing deleted.
bool CReferenceLists::Delete(ReferenceTable table, qint32 key, const QString& displayName)
{
    const ReferenceDescription& list = Describe(table);
    return ReportFailures(m_file, false, [&] {
        CDaoDatabase& db = OpenDb(m_file);
        // Notes in every collection count, the trash can and the want list included.
        const qint32 count = referencestatements::ReferringNoteCount(db, list, key);
        if (count >= 1) {
            AfxMessageBox(QString::asprintf("%s cannot be deleted as it is referenced by %ld Coin record(s)",
                                            qUtf8Printable(displayName), long(count)),
                          MB_OK);
            return false;
        }
        referencestatements::Delete(db, list, {key});
        return true;
    });
}

// An empty key list answers true without showing a dialog or touching the database.
bool CReferenceLists::DeleteUnreferenced(ReferenceTable table, const QList<qint32>& keys)
{
    if (keys.isEmpty())
        return true;
    // A key given twice is taken once beside the window, where the refused
    // records are named in the order the keys first came.
    referencedeletion::Outcome outcome;
    const bool ran = ReportFailures(m_file, false, [&] {
        // The bar's range is the number of keys as given, with each step moving it one key. Step
        // answering false (the user's cancel) makes RunBeside roll everything back.
        SliceProgress progress(0, DefaultSlicePacing().showAfterMs, [&keys](CProgressDlg& dlg) {
            dlg.SetRange(0, int(keys.size()));
            dlg.SetStep(1);
        });
        outcome = referencedeletion::RunBeside(m_file, OpenDb(m_file), Describe(table), keys,
                                               [&progress](qint32 done) { return progress.Step(int(done)); });
        // The dialog is closed before the work's failure is rethrown, so the error report does not
        // appear beneath it. Rethrowing inside ReportFailures reports the failure like any other
        // and makes ran false.
        progress.Close();
        if (outcome.failure)
            std::rethrow_exception(outcome.failure);
        return true;
    });
    // A cancel answers false without a message, and the refused records are named only after a run
    // that finished.
    if (!ran || outcome.cancelled)
        return false;
    if (!outcome.refused.isEmpty())
        AfxMessageBoxOfLines(outcome.refused, MB_OK);
    return true;
}

// Any answer other than No counts as consent.
bool CReferenceLists::ConfirmDelete(const QString& displayName)
{
    QString message;
    AfxFormatString1(message, str::kDeleteQuestion, displayName);
    return AfxMessageBox(message, MB_YESNO) != IDNO;
}

// Without views (no main window), nothing happens.
void CReferenceLists::RefreshViewByTree()
{
    IAppViews* pViews = m_run.GetViews();
    if (pViews && !pViews->IsViewByPaneActive())
        pViews->ResetViewByTree();
}

// The built-in statuses are added even after a failed read, so the list is never empty. The answer
// only tells whether the database read worked.
bool CReferenceLists::LoadStatusList()
{
    m_statusList.clear();
    const bool loaded = ReportFailures(m_file, false, [&] {
        CDaoDatabase& db = OpenDb(m_file);
        for (const QString& status : notestatements::StatusesOutside(db, services::TrashCanId(m_file, db)))
            AddStatusText(status);
        return true;
    });
    // A note's status that differs from a built-in only by case keeps the note's spelling, and the
    // built-in is skipped.
    for (const char* builtIn : {"Out for Grading", "Needs Grading", "Waiting for Delivery"})
        AddStatusText(QString::fromLatin1(builtIn));
    return loaded;
}

// The first spelling of a text wins; empty texts are never kept.
void CReferenceLists::AddStatusText(const QString& text)
{
    if (text.isEmpty() || m_statusList.contains(text, Qt::CaseInsensitive))
        return;
    m_statusList.append(text);
}

// Answers true even when the read failed, since that failure was already reported inside
// LoadStatusList.
bool CReferenceLists::FillStatusCombo(IComboList& combo)
{
    combo.ResetContent();
    LoadStatusList();
    for (const QString& status : std::as_const(m_statusList))
        combo.AddString(status);
    return true;
}

void CReferenceLists::AddNewStatus(const QString& text, IComboList& combo)
{
    if (text.isEmpty())
        return;
    // The combo is only checked, not changed. AddStatusText still skips a text already in the list
    // under another case.
    if (combo.FindStringExact(-1, text) < 0)
        AddStatusText(text);
}
