// Data services over the five reference lists (dealers, customers, sets,
// locations, grading services), the status list, the delete confirmation and
// the small look-ups the note form and the lists share.

#include "data/collectapp.h"
#include "data/notestatements.h"
#include "data/referencestatements.h"
#include "data/services_combo.h"
#include "data/services_db.h"
#include "data/typestatements.h"
#include "platform/dao/daoconst.h"
#include "platform/dao/daodatabase.h"
#include "platform/dao/daorecordset.h"
#include "platform/ui/prompt.h"
#include "res/stringids.h"
#include "res/strings.h"

#include <QHash>
#include <limits>

using services::OpenDb;
using services::VarLong;
using services::VarText;

namespace {

using referencestatements::ReferenceList;

const ReferenceList& ListOf(CCollectApp::ReferenceTable table)
{
    switch (table) {
    case CCollectApp::ReferenceTable::Dealers:
        return referencestatements::Dealers();
    case CCollectApp::ReferenceTable::Customers:
        return referencestatements::Customers();
    case CCollectApp::ReferenceTable::Sets:
        return referencestatements::Sets();
    case CCollectApp::ReferenceTable::Locations:
        return referencestatements::Locations();
    case CCollectApp::ReferenceTable::GradingServices:
        break;
    }
    return referencestatements::GradingServices();
}

bool FillCombo(CCollectApp& app, const ReferenceList& list, IComboList& combo)
{
    combo.ResetContent();
    return ReportFailures(app, false, [&] {
        CDaoRecordset set(&OpenDb(app));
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

bool AddByName(CCollectApp& app, const ReferenceList& list, const QString& name, qint32& key)
{
    return ReportFailures(app, false, [&] {
        CDaoRecordset set(&OpenDb(app));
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

qint32 FindOrAdd(const QString& name, IComboList& combo,
                 const std::function<bool(const QString&, qint32&)>& add)
{
    if (name.isEmpty())
        return -1;
    const int found = combo.FindStringExact(-1, name);
    if (found >= 0)
        return combo.GetItemData(found);
    qint32 key = -1;
    if (!add(name, key))
        key = -1;
    // The typed name stays in the list even when the add failed (key -1).
    const int index = combo.AddString(name);
    combo.SetItemData(index, key);
    return key;
}

// Deletes the record unless a note (in any collection, the trash can and the
// want list included) refers to it.
bool DeleteReferenced(CCollectApp& app, const ReferenceList& list, qint32 key, const QString& displayName)
{
    return ReportFailures(app, false, [&] {
        CDaoDatabase& db = OpenDb(app);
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

QString NameOfKey(CCollectApp& app, const ReferenceList& list, qint32 key)
{
    return ReportFailures(app, QString(), [&] { return referencestatements::Name(OpenDb(app), list, key); });
}

// The first collection that is neither the trash can nor (with
// skipWantList) the want list, in id order; 0 when there is none.
qint32 FirstOrdinaryCollection(CDaoDatabase& db, qint32 trashId, qint32 wantId, bool skipWantList)
{
    CDaoRecordset set(&db);
    set.Open(dbOpenSnapshot,
             QStringLiteral("SELECT [CollectionID] FROM [Collections] ORDER BY [CollectionID]"),
             dbReadOnly | dbForwardOnly);
    qint32 result = 0;
    for (; !set.IsEOF(); set.MoveNext()) {
        const qint32 id = VarLong(set.GetFieldValue(0));
        if (id == trashId || (skipWantList && id == wantId))
            continue;
        result = id;
        break;
    }
    set.Close();
    return result;
}

qint32 ChooseCollectionForNewNotes(CCollectApp& app, bool skipWantList)
{
    return ReportFailures(app, qint32(0), [&] {
        CDaoDatabase& db = OpenDb(app);
        const qint32 trashId = services::TrashCanId(app, db);
        const qint32 wantId = services::WantListId(app, db);
        const qint32 current = app.Run().GetCurrentCollectionID();
        if (current > 0 && current != trashId && !(skipWantList && current == wantId))
            return current;
        const qint32 first = skipWantList ? app.FindFirstOrdinaryCollection()
                                          : FirstOrdinaryCollection(db, trashId, wantId, false);
        if (first > 0 && first != trashId)
            return first;
        AfxMessageBox(
            QStringLiteral("Items will be added to the 'Deleted Items' folder as no other collections "
                           "are defined.  Create A New Collection"),
            MB_OK);
        return trashId;
    });
}

} // namespace

bool CCollectApp::FillDealersCombo(IComboList& combo)
{
    return FillCombo(*this, referencestatements::Dealers(), combo);
}
bool CCollectApp::FillCustomersCombo(IComboList& combo)
{
    return FillCombo(*this, referencestatements::Customers(), combo);
}
bool CCollectApp::FillSetsCombo(IComboList& combo)
{
    return FillCombo(*this, referencestatements::Sets(), combo);
}
bool CCollectApp::FillLocationsCombo(IComboList& combo)
{
    return FillCombo(*this, referencestatements::Locations(), combo);
}
bool CCollectApp::FillGradingServicesCombo(IComboList& combo)
{
    return FillCombo(*this, referencestatements::GradingServices(), combo);
}

bool CCollectApp::AddDealerByName(const QString& name, qint32& key)
{
    return AddByName(*this, referencestatements::Dealers(), name, key);
}
bool CCollectApp::AddCustomerByName(const QString& name, qint32& key)
{
    return AddByName(*this, referencestatements::Customers(), name, key);
}
bool CCollectApp::AddSetByName(const QString& name, qint32& key)
{
    return AddByName(*this, referencestatements::Sets(), name, key);
}
bool CCollectApp::AddLocationByName(const QString& name, qint32& key)
{
    return AddByName(*this, referencestatements::Locations(), name, key);
}
bool CCollectApp::AddGradingServiceByName(const QString& name, qint32& key)
{
    return AddByName(*this, referencestatements::GradingServices(), name, key);
}

qint32 CCollectApp::FindOrAddDealer(const QString& name, IComboList& combo)
{
    return FindOrAdd(name, combo, [this](const QString& n, qint32& k) { return AddDealerByName(n, k); });
}
qint32 CCollectApp::FindOrAddCustomer(const QString& name, IComboList& combo)
{
    return FindOrAdd(name, combo, [this](const QString& n, qint32& k) { return AddCustomerByName(n, k); });
}
qint32 CCollectApp::FindOrAddSet(const QString& name, IComboList& combo)
{
    return FindOrAdd(name, combo, [this](const QString& n, qint32& k) { return AddSetByName(n, k); });
}
qint32 CCollectApp::FindOrAddLocation(const QString& name, IComboList& combo)
{
    return FindOrAdd(name, combo, [this](const QString& n, qint32& k) { return AddLocationByName(n, k); });
}
qint32 CCollectApp::FindOrAddGradingService(const QString& name, IComboList& combo)
{
    return FindOrAdd(name, combo,
                     [this](const QString& n, qint32& k) { return AddGradingServiceByName(n, k); });
}

QString CCollectApp::GetSetName(qint32 setKey)
{
    return NameOfKey(*this, referencestatements::Sets(), setKey);
}

QString CCollectApp::GetLocationName(qint32 locationKey)
{
    return NameOfKey(*this, referencestatements::Locations(), locationKey);
}

bool CCollectApp::DeleteDealer(qint32 key, const QString& displayName)
{
    return DeleteReferenced(*this, referencestatements::Dealers(), key, displayName);
}
bool CCollectApp::DeleteCustomer(qint32 key, const QString& displayName)
{
    return DeleteReferenced(*this, referencestatements::Customers(), key, displayName);
}
bool CCollectApp::DeleteLocation(qint32 key, const QString& displayName)
{
    return DeleteReferenced(*this, referencestatements::Locations(), key, displayName);
}
bool CCollectApp::DeleteGradingService(qint32 key, const QString& displayName)
{
    return DeleteReferenced(*this, referencestatements::GradingServices(), key, displayName);
}
bool CCollectApp::DeleteSet(qint32 setKey, const QString& displayName)
{
    return DeleteReferenced(*this, referencestatements::Sets(), setKey, displayName);
}

bool CCollectApp::DeleteUnreferenced(ReferenceTable table, const QList<qint32>& keys)
{
    QList<qint32> unique;
    for (qint32 key : keys) {
        if (!unique.contains(key))
            unique.append(key);
    }
    if (unique.isEmpty())
        return true;
    const ReferenceList& list = ListOf(table);
    return ReportFailures(*this, false, [&] {
        CDaoDatabase& db = OpenDb(*this);
        const QHash<qint32, qint32> counts = referencestatements::ReferringNoteCounts(db, list, unique);
        QStringList refused;
        QList<qint32> free;
        if (!counts.isEmpty()) {
            const QHash<qint32, QString> names = referencestatements::Names(db, list, unique);
            for (qint32 key : std::as_const(unique)) {
                const qint32 count = counts.value(key);
                if (count == 0) {
                    free.append(key);
                    continue;
                }
                refused << QStringLiteral("%1 cannot be deleted as it is referenced by %2 Coin record(s)")
                               .arg(names.value(key), QString::number(count));
            }
        } else {
            free = unique;
        }
        referencestatements::Delete(db, list, free);
        if (!refused.isEmpty())
            AfxMessageBox(refused.join(QLatin1Char('\n')), MB_OK);
        return true;
    });
}

bool CCollectApp::LoadStatusList()
{
    m_StatusList.clear();
    const bool loaded = ReportFailures(*this, false, [&] {
        CDaoDatabase& db = OpenDb(*this);
        for (const QString& status : notestatements::StatusesOutside(db, services::TrashCanId(*this, db)))
            AddStatusText(status);
        return true;
    });
    for (const char* builtIn : {"Out for Grading", "Needs Grading", "Waiting for Delivery"})
        AddStatusText(QString::fromLatin1(builtIn));
    return loaded;
}

void CCollectApp::AddStatusText(const QString& text)
{
    if (text.isEmpty() || m_StatusList.contains(text, Qt::CaseInsensitive))
        return;
    m_StatusList.append(text);
}

bool CCollectApp::FillStatusCombo(IComboList& combo)
{
    combo.ResetContent();
    LoadStatusList();
    for (const QString& status : std::as_const(m_StatusList))
        combo.AddString(status);
    return true;
}

void CCollectApp::AddNewStatus(const QString& text, IComboList& combo)
{
    if (text.isEmpty())
        return;
    if (combo.FindStringExact(-1, text) < 0)
        AddStatusText(text);
}

bool CCollectApp::ConfirmDelete(const QString& displayName)
{
    QString message;
    AfxFormatString1(message, str::kDeleteQuestion, displayName);
    return AfxMessageBox(message, MB_YESNO) != IDNO;
}

void CCollectApp::GetTypeCountry(QString& country, qint32 typeId)
{
    country = ReportFailures(
        *this, QString(), [&] { return typestatements::Country(OpenDb(*this), typeId).value_or(QString()); });
}

qint32 CCollectApp::FindFirstOrdinaryCollection()
{
    qint32 trashId = GetTrashCanID();
    const qint32 first = ReportFailures(*this, qint32(0), [&] {
        CDaoDatabase& db = OpenDb(*this);
        trashId = services::TrashCanId(*this, db);
        return FirstOrdinaryCollection(db, trashId, services::WantListId(*this, db), true);
    });
    return first > 0 ? first : trashId;
}

qint32 CCollectApp::GetCollectionForNewNotes()
{
    return ChooseCollectionForNewNotes(*this, true);
}

qint32 CCollectApp::GetTargetCollectionID()
{
    return ChooseCollectionForNewNotes(*this, false);
}
