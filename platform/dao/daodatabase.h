// An open collection database file (SQLite underneath).
#pragma once

#include "platform/dao/daoconst.h"
#include "platform/dao/daoinfo.h"

#include <QList>
#include <QString>
#include <memory>

class CDaoWorkspace;
class CDaoRecordset;
class CDaoTableDef;
class CDaoQueryDef;

namespace dao {
class Connection;
}

class CDaoDatabase
{
public:
    explicit CDaoDatabase(CDaoWorkspace* pWorkspace = nullptr);
    virtual ~CDaoDatabase();
    CDaoDatabase(const CDaoDatabase&) = delete;
    CDaoDatabase& operator=(const CDaoDatabase&) = delete;

    // Opens an existing file. lpszConnect is ";PWD=<password>" or empty.
    // Errors: 3024 missing file, 3044 missing folder, 3049 not a database or
    // damaged, 3031 wrong password.
    virtual void Open(const QString& lpszName, bool bExclusive = false, bool bReadOnly = false,
                      const QString& lpszConnect = {});
    // Creates a new, empty file (3204 when it exists). A ";PWD=..." part of
    // lpszLocale sets the file's password; pageBytes its page size (0:
    // SQLite's).
    virtual void Create(const QString& lpszName,
                        const QString& lpszLocale = QString::fromLatin1(dbLangGeneral), int dwOptions = 0,
                        int pageBytes = 0);
    // Closes the database and every record set, table and query definition
    // still open on it.
    virtual void Close();

    bool IsOpen() const;
    bool CanUpdate() const;
    QString GetName() const { return m_strName; }
    QString GetConnect() const;
    // Reads every page of the file: true when damage is found (or the
    // database is not open). Slow on a big file.
    bool IsFileDamaged() const;
    qint32 GetRecordsAffected() const { return m_lRecordsAffected; }

    // Runs one action statement of the program's own (not a SELECT: 3065).
    void Execute(const QString& lpszSQL, int nOptions = dbFailOnError);

    // Table definitions, in name order, system tables included.
    short GetTableDefCount();
    void GetTableDefInfo(int nIndex, CDaoTableDefInfo& tabledefinfo,
                         unsigned dwInfoOptions = AFX_DAO_PRIMARY_INFO);
    void GetTableDefInfo(const QString& lpszName, CDaoTableDefInfo& tabledefinfo,
                         unsigned dwInfoOptions = AFX_DAO_PRIMARY_INFO);
    void DeleteTableDef(const QString& lpszName);

    // Saved queries, in name order.
    short GetQueryDefCount();
    void GetQueryDefInfo(int nIndex, CDaoQueryDefInfo& querydefinfo,
                         unsigned dwInfoOptions = AFX_DAO_PRIMARY_INFO);
    void GetQueryDefInfo(const QString& lpszName, CDaoQueryDefInfo& querydefinfo,
                         unsigned dwInfoOptions = AFX_DAO_PRIMARY_INFO);
    void DeleteQueryDef(const QString& lpszName);

    // Changes the database password: oldPassword must match (3031).
    // An empty newPassword removes the password.
    void NewPassword(const QString& oldPassword, const QString& newPassword);
    void SetPassword(const QString& oldPassword, const QString& newPassword)
    {
        NewPassword(oldPassword, newPassword);
    }

    CDaoWorkspace* m_pWorkspace = nullptr;

    // The layer's connection (for the other DAO classes).
    std::shared_ptr<dao::Connection> connection() const;
    dao::Connection& checkedConnection() const;

private:
    friend class CDaoRecordset;
    friend class CDaoTableDef;
    friend class CDaoQueryDef;
    void Register(CDaoRecordset* p) { m_recordsets.append(p); }
    void Unregister(CDaoRecordset* p) { m_recordsets.removeAll(p); }
    void Register(CDaoTableDef* p) { m_tabledefs.append(p); }
    void Unregister(CDaoTableDef* p) { m_tabledefs.removeAll(p); }
    void Register(CDaoQueryDef* p) { m_querydefs.append(p); }
    void Unregister(CDaoQueryDef* p) { m_querydefs.removeAll(p); }

    // The saved queries' names in order: a list reads each saved query by
    // its place, and the names are read again only once the file changed.
    const QStringList& QueryDefNames();
    struct NamesRead
    {
        QStringList names;
        qint64 dataVersion = -1; // the file's as they were read (others' commits)
        qint64 changes = -1;     // and the connection's own changes
        bool kept = false;
    };
    NamesRead m_queryDefNames;

    std::shared_ptr<dao::Connection> m_conn;
    QString m_strName;
    QString m_strConnect;
    qint32 m_lRecordsAffected = 0;
    QList<CDaoRecordset*> m_recordsets;
    QList<CDaoTableDef*> m_tabledefs;
    QList<CDaoQueryDef*> m_querydefs;
};
