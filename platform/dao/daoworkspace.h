// The DAO workspace: the session that owns open databases, their
// transactions, and the file-level operations compaction and repair.
#pragma once

#include "platform/dao/daoconst.h"

#include <QList>
#include <QString>

class CDaoDatabase;

class CDaoWorkspace
{
public:
    CDaoWorkspace();
    virtual ~CDaoWorkspace();
    CDaoWorkspace(const CDaoWorkspace&) = delete;
    CDaoWorkspace& operator=(const CDaoWorkspace&) = delete;

    // Opens the default workspace (the name is accepted and kept).
    virtual void Open(const QString& lpszName = {});
    virtual void Create(const QString& lpszName, const QString& lpszUserName, const QString& lpszPassword);
    virtual void Close();
    bool IsOpen() const { return m_bOpen; }
    QString GetName() const { return m_strName; }

    // Transactions over every database open in this workspace.
    void BeginTrans();
    void CommitTrans();
    void Rollback();

    // Writes a compacted copy of src to dst. The source file is opened
    // read-only and never changed; dst must not exist (3204). password is a
    // ";PWD=..." connect string checked against the source.
    static void CompactDatabase(const QString& lpszSrcName, const QString& lpszDestName,
                                const QString& lpszLocale = QString::fromLatin1(dbLangGeneral),
                                int nOptions = 0, const QString& lpszPassword = {});
    // Recovers what can be read of a damaged file into a verified copy and
    // puts the copy in its place; the damaged file is kept next to it as
    // "<name>.damaged". A healthy file is left as it is.
    static void RepairDatabase(const QString& lpszName);

    // The workspace used by databases opened without one.
    static CDaoWorkspace* Default();

private:
    friend class CDaoDatabase;
    void Register(CDaoDatabase* db);
    void Unregister(CDaoDatabase* db);

    QString m_strName;
    bool m_bOpen = false;
    QList<CDaoDatabase*> m_databases;
};
