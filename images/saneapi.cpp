/*
 * Loads the SANE library at run time and wraps one opened device so that its options can be found,
 * read, set and bounded by name. SaneApi::Load fills every function pointer or returns null.
 * SaneDevice calls through those pointers with its handle and closes the handle when destroyed, so
 * the SaneApi must outlive every SaneDevice built on it. Each option accessor first looks the name
 * up with FindOption, then fetches the descriptor again by that index.
 */
#include "images/saneapi.h"

#include <cstring>
#include <vector>

SaneApi::~SaneApi()
{
    // The function pointers point into this library, so none of them may be called after the
    // unload.
    m_library.unload();
}

std::unique_ptr<SaneApi> SaneApi::Load(const QString& libraryName)
{
    std::unique_ptr<SaneApi> api(new SaneApi);
    api->m_library.setFileName(libraryName);
    if (!api->m_library.load())
        return nullptr;
    // The untyped symbol address is cast to the member's own pointer type, deduced from the
    // member; the result tells whether the symbol was found.
    const auto resolve = [&api](auto& member, const char* symbol) {
        member = reinterpret_cast<std::remove_reference_t<decltype(member)>>(api->m_library.resolve(symbol));
        return member != nullptr;
    };
    // The && chain stops at the first missing symbol; the partly filled object is then dropped,
    // and its destructor unloads the library.
    const bool all = resolve(api->init, "sane_init") && resolve(api->exit, "sane_exit") &&
                     resolve(api->get_devices, "sane_get_devices") && resolve(api->open, "sane_open") &&
                     resolve(api->close, "sane_close") &&
                     resolve(api->get_option_descriptor, "sane_get_option_descriptor") &&
                     resolve(api->control_option, "sane_control_option") &&
                     resolve(api->get_parameters, "sane_get_parameters") &&
                     resolve(api->start, "sane_start") && resolve(api->read, "sane_read") &&
                     resolve(api->cancel, "sane_cancel") && resolve(api->strstatus, "sane_strstatus");
    if (!all)
        return nullptr;
    return api;
}

QString SaneDeviceInfo::Description() const
{
    // Example: vendor "Foo", model "Bar" and name "test:0" give "Foo Bar (test:0)"; with vendor
    // and model both empty, only the name is returned.
    const QString label = (vendor + QLatin1Char(' ') + model).trimmed();
    return label.isEmpty() ? name : label + QStringLiteral(" (") + name + QLatin1Char(')');
}

SaneDevice::~SaneDevice()
{
    if (m_handle)
        m_api.close(m_handle);
}

int SaneDevice::FindOption(const QString& name) const
{
    const QByteArray wanted = name.toLatin1();
    // Index 0 is skipped, since SANE keeps the option count there. The walk ends when the backend
    // returns no descriptor, so an unknown name costs one call per option; an inactive option with
    // the name is passed over and the search goes on.
    for (SANE_Int i = 1;; ++i) {
        const SANE_Option_Descriptor* d = m_api.get_option_descriptor(m_handle, i);
        if (!d)
            return -1;
        if (d->name && wanted == d->name && !(d->cap & SANE_CAP_INACTIVE))
            return i;
    }
}

QVariant SaneDevice::GetOption(const QString& name) const
{
    const int index = FindOption(name);
    if (index < 0)
        return {};
    const SANE_Option_Descriptor* d = m_api.get_option_descriptor(m_handle, index);
    if (!d || d->size <= 0)
        return {};
    // The extra zero byte keeps a string terminated even when the value fills the option's whole
    // size.
    std::vector<char> buffer(size_t(d->size) + 1, '\0');
    if (m_api.control_option(m_handle, index, SANE_ACTION_GET_VALUE, buffer.data(), nullptr) !=
        SANE_STATUS_GOOD)
        return {};
    SANE_Word word = 0;
    // Numeric and boolean types use the first word only; qMin keeps the copy inside the buffer
    // when the option is shorter than a word.
    std::memcpy(&word, buffer.data(), qMin<size_t>(sizeof word, buffer.size()));
    switch (d->type) {
    case SANE_TYPE_BOOL:
    case SANE_TYPE_INT:
        return double(word);
    case SANE_TYPE_FIXED:
        // SANE_UNFIX turns the 16.16 fixed-point word into a double, e.g. 0x00018000 becomes 1.5.
        return SANE_UNFIX(word);
    case SANE_TYPE_STRING:
        return QString::fromLatin1(buffer.data());
    default:
        return {};
    }
}

bool SaneDevice::SetOption(const QString& name, const QVariant& value)
{
    const int index = FindOption(name);
    if (index < 0)
        return false;
    const SANE_Option_Descriptor* d = m_api.get_option_descriptor(m_handle, index);
    // Only options that software may set are tried; any other option fails here without a call to
    // the backend.
    if (!d || !(d->cap & SANE_CAP_SOFT_SELECT))
        return false;
    // The backend reports side effects of the set in info, such as other options having changed;
    // nothing here reads it.
    SANE_Int info = 0;
    switch (d->type) {
    case SANE_TYPE_BOOL:
    case SANE_TYPE_INT: {
        // Integers and booleans are rounded, e.g. 299.6 becomes 300.
        SANE_Word word = SANE_Word(qRound(value.toDouble()));
        return m_api.control_option(m_handle, index, SANE_ACTION_SET_VALUE, &word, &info) == SANE_STATUS_GOOD;
    }
    case SANE_TYPE_FIXED: {
        SANE_Word word = SANE_FIX(value.toDouble());
        return m_api.control_option(m_handle, index, SANE_ACTION_SET_VALUE, &word, &info) == SANE_STATUS_GOOD;
    }
    case SANE_TYPE_STRING: {
        QByteArray text = value.toString().toLatin1();
        // The text plus its terminating zero must fit the option's size, so a text of exactly size
        // bytes is refused.
        if (text.size() >= d->size)
            return false;
        std::vector<char> buffer(size_t(d->size), '\0');
        std::memcpy(buffer.data(), text.constData(), size_t(text.size()));
        return m_api.control_option(m_handle, index, SANE_ACTION_SET_VALUE, buffer.data(), &info) ==
               SANE_STATUS_GOOD;
    }
    default:
        return false;
    }
}

QStringList SaneDevice::StringChoices(const QString& name) const
{
    const int index = FindOption(name);
    QStringList choices;
    if (index < 0)
        return choices;
    const SANE_Option_Descriptor* d = m_api.get_option_descriptor(m_handle, index);
    if (d && d->constraint_type == SANE_CONSTRAINT_STRING_LIST)
        for (const SANE_String_Const* s = d->constraint.string_list; s && *s; ++s)
            choices << QString::fromLatin1(*s);
    return choices;
}

bool SaneDevice::NumericRange(const QString& name, double& minimum, double& maximum) const
{
    const int index = FindOption(name);
    if (index < 0)
        return false;
    const SANE_Option_Descriptor* d = m_api.get_option_descriptor(m_handle, index);
    if (!d)
        return false;
    // Fixed-point words convert through SANE_UNFIX, all other types as plain integers.
    const auto value = [d](SANE_Word w) { return d->type == SANE_TYPE_FIXED ? SANE_UNFIX(w) : double(w); };
    if (d->constraint_type == SANE_CONSTRAINT_RANGE && d->constraint.range) {
        minimum = value(d->constraint.range->min);
        maximum = value(d->constraint.range->max);
        return true;
    }
    // The list's first word is the count of the values that follow, so the values sit at indices 1
    // through count, and an empty list gives no range. Example: {3, 75, 300, 150} gives minimum 75
    // and maximum 300.
    if (d->constraint_type == SANE_CONSTRAINT_WORD_LIST && d->constraint.word_list &&
        d->constraint.word_list[0] > 0) {
        minimum = maximum = value(d->constraint.word_list[1]);
        for (SANE_Int i = 1; i <= d->constraint.word_list[0]; ++i) {
            minimum = qMin(minimum, value(d->constraint.word_list[i]));
            maximum = qMax(maximum, value(d->constraint.word_list[i]));
        }
        return true;
    }
    return false;
}
