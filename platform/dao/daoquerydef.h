// A query definition. A named one is kept in the file (MSysQueryDefs) and
// runs only as one read-only SELECT; an unnamed one is temporary and runs
// the program's own statement.
#pragma once

#include "platform/dao/daoconst.h"

#include <QString>

class CDaoDatabase;

class CDaoQueryDef
{
public:
    explicit CDaoQueryDef(CDaoDatabase* pDatabase);
    virtual ~CDaoQueryDef();
    CDaoQueryDef(const CDaoQueryDef&) = delete;
    CDaoQueryDef& operator=(const CDaoQueryDef&) = delete;

    // An empty name makes a temporary query definition.
    virtual void Create(const QString& lpszName = {}, const QString& lpszSQL = {});
    // Stores a named query definition (3012 when the name is taken).
    virtual void Append();
    // Opens a stored query definition (3265 when there is none).
    virtual void Open(const QString& lpszName = {});
    virtual void Close();
    bool IsOpen() const { return m_bOpen; }

    // Runs the statement: a temporary definition runs the program's action
    // statement; a stored one cannot be executed (it is a SELECT).
    virtual void Execute(int nOptions = dbFailOnError);

    QString GetName() const { return m_strName; }
    void SetName(const QString& lpszName);
    QString GetSQL() const { return m_strSQL; }
    void SetSQL(const QString& lpszSQL);
    short GetType() const;
    bool GetReturnsRecords() const;
    QString GetConnect() const { return {}; }
    qint32 GetRecordsAffected() const { return m_lRecordsAffected; }
    bool IsStored() const { return m_bStored; }

    CDaoDatabase* m_pDatabase = nullptr;

private:
    void CheckOpen() const;

    QString m_strName;
    QString m_strSQL;
    bool m_bOpen = false;
    bool m_bTemporary = false;
    bool m_bStored = false;
    qint32 m_lRecordsAffected = 0;
};
