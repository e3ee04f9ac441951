/*
 * Sends CPasswordStore's read, write and delete calls to a keyring backend, by default one built
 * on QtKeychain. Each static call uses the backend installed through SetBackend, or the shared
 * default when none is, files the entry under the fixed service name, and copies the backend's
 * error text out only when the caller passed somewhere to put it. The default backend runs each
 * QtKeychain job to its end in a local event loop and maps its error codes onto the four Result
 * values.
 */
#include "platform/keyring/passwordstore.h"

#include <QEventLoop>
#include <qt6keychain/keychain.h>

namespace {

// QtKeychain's jobs report asynchronously; each call here waits for its
// job in a local event loop.
class QtKeychainBackend : public IKeyringBackend
{
public:
    // The secret is left untouched unless the job reports Ok.
    Result Read(const QString& service, const QString& key, QString& secret, QString& error) override
    {
        QKeychain::ReadPasswordJob job(service);
        job.setKey(key);
        const Result result = Run(job, error);
        if (result == Result::Ok)
            secret = job.textData();
        return result;
    }

    Result Write(const QString& service, const QString& key, const QString& secret, QString& error) override
    {
        QKeychain::WritePasswordJob job(service);
        job.setKey(key);
        job.setTextData(secret);
        return Run(job, error);
    }

    // An entry that was not there counts as removed, so deleting twice still answers Ok.
    Result Remove(const QString& service, const QString& key, QString& error) override
    {
        QKeychain::DeletePasswordJob job(service);
        job.setKey(key);
        const Result result = Run(job, error);
        return result == Result::NotFound ? Result::Ok : result;
    }

private:
    // The job lives on the caller's stack, so it must not delete itself when it finishes.
    static Result Run(QKeychain::Job& job, QString& error)
    {
        job.setAutoDelete(false);
        // Never the plain-text store QtKeychain can fall back to.
        job.setInsecureFallback(false);
        QEventLoop loop;
        // Connected before start, so a job that finishes at once still ends the loop.
        QObject::connect(&job, &QKeychain::Job::finished, &loop, &QEventLoop::quit);
        job.start();
        // Other events, such as the keyring's replies, are handled while waiting, but user input
        // is not.
        loop.exec(QEventLoop::ExcludeUserInputEvents);
        // The job's text is kept for every result but Ok, where it is cleared.
        error = job.errorString();
        switch (job.error()) {
        case QKeychain::NoError:
            error.clear();
            return Result::Ok;
        case QKeychain::EntryNotFound:
            return Result::NotFound;
        // Each of these three means no keyring the program can use, which the caller treats as
        // asking for the password each time.
        case QKeychain::NoBackendAvailable:
        case QKeychain::NotImplemented:
        case QKeychain::AccessDeniedByUser:
            return Result::NoKeyring;
        default:
            return Result::Failed;
        }
    }
};

QtKeychainBackend& DefaultBackend()
{
    // Made on first use and shared by every call that has no backend installed.
    static QtKeychainBackend backend;
    return backend;
}

// Not owned; null means the default backend.
IKeyringBackend* g_backend = nullptr;

QString Service()
{
    return QString::fromLatin1(CPasswordStore::kService);
}

} // namespace

IKeyringBackend& CPasswordStore::Backend()
{
    return g_backend ? *g_backend : DefaultBackend();
}

IKeyringBackend* CPasswordStore::SetBackend(IKeyringBackend* backend)
{
    IKeyringBackend* previous = g_backend;
    g_backend = backend;
    return previous;
}

// The backend always gets a local string, so a caller may pass no error pointer.
CPasswordStore::Result CPasswordStore::ReadPassword(const QString& key, QString& password, QString* error)
{
    QString text;
    const Result result = Backend().Read(Service(), key, password, text);
    if (error)
        *error = text;
    return result;
}

CPasswordStore::Result CPasswordStore::WritePassword(const QString& key, const QString& password,
                                                     QString* error)
{
    QString text;
    const Result result = Backend().Write(Service(), key, password, text);
    if (error)
        *error = text;
    return result;
}

CPasswordStore::Result CPasswordStore::DeletePassword(const QString& key, QString* error)
{
    QString text;
    const Result result = Backend().Remove(Service(), key, text);
    if (error)
        *error = text;
    return result;
}
