// Passwords of the program (the Internet backup account's) in the desktop
// keyring, through QtKeychain. Nothing is ever written to the settings or
// to any file: without a keyring the caller asks for the password each time
// it needs it.
//
// The keyring is reached through a replaceable backend so the callers'
// logic can be tested without one.
#pragma once

#include <QString>

class IKeyringBackend
{
public:
    enum class Result {
        Ok,
        NotFound,  // the keyring has no entry for the key
        NoKeyring, // no keyring service answers, or the user refused access
        Failed,    // the keyring answered with an error
    };

    virtual ~IKeyringBackend() = default;
    virtual Result Read(const QString& service, const QString& key, QString& secret, QString& error) = 0;
    virtual Result Write(const QString& service, const QString& key, const QString& secret,
                         QString& error) = 0;
    virtual Result Remove(const QString& service, const QString& key, QString& error) = 0;
};

class CPasswordStore
{
public:
    using Result = IKeyringBackend::Result;

    // The service name the entries are filed under in the keyring.
    static constexpr const char* kService = "Marrowdale";

    // Each waits for the keyring (which may ask the user to unlock it).
    static Result ReadPassword(const QString& key, QString& password, QString* error = nullptr);
    static Result WritePassword(const QString& key, const QString& password, QString* error = nullptr);
    // Removing an entry that is not there counts as done.
    static Result DeletePassword(const QString& key, QString* error = nullptr);

    // The backend in use: the one installed last, else QtKeychain's.
    static IKeyringBackend& Backend();
    // Installs a backend (not owned); null returns to QtKeychain's. Answers
    // the one installed before.
    static IKeyringBackend* SetBackend(IKeyringBackend* backend);
};

// Installs a backend for the lifetime of the object.
class ScopedKeyringBackend
{
public:
    explicit ScopedKeyringBackend(IKeyringBackend& backend) : m_previous(CPasswordStore::SetBackend(&backend))
    {
    }
    ~ScopedKeyringBackend() { CPasswordStore::SetBackend(m_previous); }
    ScopedKeyringBackend(const ScopedKeyringBackend&) = delete;
    ScopedKeyringBackend& operator=(const ScopedKeyringBackend&) = delete;

private:
    IKeyringBackend* m_previous;
};
