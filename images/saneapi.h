// SANE, the scanner access library, loaded at run time ("libsane.so.1"), and
// one open scanner with its options read and set by name.
#pragma once

#include <QLibrary>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <sane/sane.h>

// The library's entry points; null members until Load succeeds.
class SaneApi
{
public:
    ~SaneApi();

    // Loads the library and resolves every entry point; null when the
    // library or one of its functions is missing.
    static std::unique_ptr<SaneApi> Load(const QString& libraryName);

    decltype(&::sane_init) init = nullptr;
    decltype(&::sane_exit) exit = nullptr;
    decltype(&::sane_get_devices) get_devices = nullptr;
    decltype(&::sane_open) open = nullptr;
    decltype(&::sane_close) close = nullptr;
    decltype(&::sane_get_option_descriptor) get_option_descriptor = nullptr;
    decltype(&::sane_control_option) control_option = nullptr;
    decltype(&::sane_get_parameters) get_parameters = nullptr;
    decltype(&::sane_start) start = nullptr;
    decltype(&::sane_read) read = nullptr;
    decltype(&::sane_cancel) cancel = nullptr;
    decltype(&::sane_strstatus) strstatus = nullptr;

private:
    SaneApi() = default;
    QLibrary m_library;
};

struct SaneDeviceInfo
{
    QString name; // what sane_open takes
    QString vendor;
    QString model;
    QString type;
    QString Description() const;
};

// An open device; closes it when destroyed.
class SaneDevice
{
public:
    SaneDevice(SaneApi& api, SANE_Handle handle) : m_api(api), m_handle(handle) {}
    ~SaneDevice();
    SaneDevice(const SaneDevice&) = delete;
    SaneDevice& operator=(const SaneDevice&) = delete;

    SANE_Handle Handle() const { return m_handle; }

    // The option's index, or -1 when the device has no active option of that name.
    int FindOption(const QString& name) const;
    // The value as a double (numbers, fixed-point numbers, booleans) or a
    // string; invalid when the option is missing.
    QVariant GetOption(const QString& name) const;
    // Sets the value; false when the option is missing or refuses it.
    bool SetOption(const QString& name, const QVariant& value);
    // A string option's choices.
    QStringList StringChoices(const QString& name) const;
    // A numeric option's range (or its list's bounds); false without one.
    bool NumericRange(const QString& name, double& minimum, double& maximum) const;

private:
    SaneApi& m_api;
    SANE_Handle m_handle;
};
