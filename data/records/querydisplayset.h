// A saved query as a record of the lists: the saved-queries list, the
// details view and the delete command treat it like any other record. The
// holder is never opened; it carries the query's id, name and statement.
#pragma once

#include "data/records/displayrecord.h"

#include <QList>
#include <QString>
#include <memory>
#include <optional>

class CAppContext;

namespace savedqueries {
class IQueryEditor;
}

class CQueryDisplaySet : public CDisplayRecord
{
public:
    // Column codes of the saved-queries list.
    static constexpr quint16 kCodeName = 68;
    static constexpr quint16 kCodeSql = 22;

    // Properties on a query opens pEditor (none: nothing is edited); its
    // pictures are told to the context.
    explicit CQueryDisplaySet(CAppContext& context, savedqueries::IQueryEditor* pEditor = nullptr,
                              CDaoDatabase* pDatabase = nullptr);
    ~CQueryDisplaySet() override;

    QString GetDefaultSQL() override;

    qint32 GetID() override { return m_nId; }
    QString GetFieldText(quint16 columnCode) override;
    QString GetDisplayName() override { return m_strName; }
    void EditRecord() override;
    bool DeleteRecords(const QList<qint32>& ids) override { return true; }
    // Deletes the query of this name with its attachments.
    bool CanDeleteSelection() override;
    // By name (68) or statement (22), case-sensitively; every other code
    // compares equal, so a sort on it keeps a strict weak ordering.
    int CompareByColumn(CDisplayRecord* pOther, quint16 columnCode, int direction) override;
    // images folder/Query_<name>(<slot>).jpg, the name made one safe path
    // component.
    QString GetImagePath(int slot) override;

    // Takes the query at a position of the file's order; false (holder
    // emptied) when there is none or it cannot be read.
    bool LoadAt(int index);
    // LoadAt for a walk over the list's rows: a position that cannot be read
    // throws "No current record." (3021).
    void MoveToRow(int index);
    void SetQuery(qint32 id, const QString& name, const QString& sql);
    void CopyFrom(const CQueryDisplaySet& other) { SetQuery(other.m_nId, other.m_strName, other.m_strSQL); }
    QString GetName() const { return m_strName; }
    QString GetSQL() const { return m_strSQL; }
    // A holder for rows read beside the window, made on its thread: its
    // pictures are in the folder the settings name now, and it reads
    // neither the settings nor the window's connection.
    std::unique_ptr<CQueryDisplaySet> NewHolderBeside();

    // The text of a column of the query at a position (68 name, 22 SQL);
    // empty for any other code or when it cannot be read.
    static QString GetQueryColumnText(CAppContext& context, int index, int columnCode);
    // Deletes the queries at those positions (names taken first, so
    // adjacent rows go together); answers the number of queries left, or
    // -1 after a reported error (nothing deleted).
    static int DeleteQueriesAt(CAppContext& context, const QList<int>& rows);

private:
    CAppContext& m_context;
    savedqueries::IQueryEditor* m_pEditor = nullptr;
    qint32 m_nId = 0;
    QString m_strName;
    QString m_strSQL;
    // Set: the pictures folder of a holder beside the window.
    std::optional<QString> m_picturesFolder;
};
