/*
 * Keeps one read-only database open in a private workspace. It is reused while the path, connect
 * string and the file's device and inode stay the same; otherwise Open closes it and reopens.
 */
#include "platform/dao/daoreaderfile.h"

#include "platform/dao/daodatabase.h"
#include "platform/dao/daoexception.h"
#include "platform/dao/daoworkspace.h"

#include <QFile>
#include <sys/stat.h>

CDaoReaderFile::CDaoReaderFile() = default;

CDaoReaderFile::~CDaoReaderFile()
{
    Close();
}

CDaoReaderFile::Identity CDaoReaderFile::IdentityOf(const QString& path)
{
    struct stat info
    {
    };
    // A failed stat gives an invalid identity, which never compares equal, so the next Open
    // reopens.
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return {};
    return {info.st_dev, info.st_ino, true};
}

bool CDaoReaderFile::Serves(const QString& path, const QString& connect) const
{
    return m_db && m_db->IsOpen() && m_path == path && m_connect == connect && m_identity == IdentityOf(path);
}

CDaoDatabase& CDaoReaderFile::Open(const QString& path, const QString& connect, bool* opened)
{
    if (opened)
        *opened = false;
    if (Serves(path, connect))
        return *m_db;
    Close();
    m_workspace = std::make_unique<CDaoWorkspace>();
    m_db = std::make_unique<CDaoDatabase>(m_workspace.get());
    // On failure both objects are released before rethrowing, so Serves reports false afterwards.
    try {
        m_db->Open(path, false, true, connect);
    } catch (...) {
        m_db.reset();
        m_workspace.reset();
        throw;
    }
    m_path = path;
    m_connect = connect;
    m_identity = IdentityOf(path);
    if (opened)
        *opened = true;
    return *m_db;
}

void CDaoReaderFile::Close()
{
    if (m_db && m_db->IsOpen()) {
        try {
            m_db->Close();
        } catch (CDaoException* e) {
            e->Delete();
        }
    }
    m_db.reset();
    m_workspace.reset();
}
