// A table definition: the fields and indexes of one table.
#pragma once

#include "platform/dao/daoconst.h"
#include "platform/dao/daoinfo.h"

#include <QList>
#include <QString>

class CDaoDatabase;

class CDaoTableDef
{
public:
    explicit CDaoTableDef(CDaoDatabase* pDatabase);
    virtual ~CDaoTableDef();
    CDaoTableDef(const CDaoTableDef&) = delete;
    CDaoTableDef& operator=(const CDaoTableDef&) = delete;

    // Opens the definition of an existing table (3265 when there is none).
    virtual void Open(const QString& lpszName);
    // Starts a new table; fields and indexes added before Append are
    // created with it.
    virtual void Create(const QString& lpszName, qint32 lAttributes = 0, const QString& lpszSrcTable = {},
                        const QString& lpszConnect = {});
    // Creates the new table in the database (3010 when the name is taken).
    virtual void Append();
    virtual void Close();

    bool IsOpen() const { return m_bOpen; }
    bool CanUpdate() const { return true; }
    QString GetName() const { return m_strName; }
    void SetName(const QString& lpszName);
    qint32 GetAttributes() const;
    QString GetConnect() const { return {}; }
    qint32 GetRecordCount();

    void CreateField(const QString& lpszName, short nType, qint32 lSize, qint32 lAttributes = 0);
    void CreateField(CDaoFieldInfo& fieldinfo);
    void DeleteField(const QString& lpszName);
    void DeleteField(int nIndex);
    short GetFieldCount();
    void GetFieldInfo(int nIndex, CDaoFieldInfo& fieldinfo, unsigned dwInfoOptions = AFX_DAO_PRIMARY_INFO);
    void GetFieldInfo(const QString& lpszName, CDaoFieldInfo& fieldinfo,
                      unsigned dwInfoOptions = AFX_DAO_PRIMARY_INFO);

    void CreateIndex(CDaoIndexInfo& indexinfo);
    void DeleteIndex(const QString& lpszName);
    void DeleteIndex(int nIndex);
    short GetIndexCount();
    void GetIndexInfo(int nIndex, CDaoIndexInfo& indexinfo, unsigned dwInfoOptions = AFX_DAO_PRIMARY_INFO);
    void GetIndexInfo(const QString& lpszName, CDaoIndexInfo& indexinfo,
                      unsigned dwInfoOptions = AFX_DAO_PRIMARY_INFO);

    CDaoDatabase* m_pDatabase = nullptr;

private:
    void CheckOpen() const;

    QString m_strName;
    qint32 m_lAttributes = 0;
    bool m_bOpen = false;
    bool m_bNew = false; // created, not yet appended
    QList<CDaoFieldInfo> m_newFields;
    QList<CDaoIndexInfo> m_newIndexes;
};
