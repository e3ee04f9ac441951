// The whole process's C locale set as a user's environment sets it (Qt's
// application object calls setlocale(LC_ALL, "") at start), for one test's
// scope. A locale the system lacks is a failure of the test's set-up, never
// a skip: tools/setup.sh's test mode generates the ones the tests name.
#pragma once

#include <clocale>
#include <string>

class ScopedProcessLocale
{
public:
    explicit ScopedProcessLocale(const char* name) : m_previous(std::setlocale(LC_ALL, nullptr))
    {
        m_set = std::setlocale(LC_ALL, name) != nullptr;
    }
    ~ScopedProcessLocale() { std::setlocale(LC_ALL, m_previous.c_str()); }
    ScopedProcessLocale(const ScopedProcessLocale&) = delete;
    ScopedProcessLocale& operator=(const ScopedProcessLocale&) = delete;

    // False when the system has no such locale.
    bool IsSet() const { return m_set; }

private:
    std::string m_previous;
    bool m_set = false;
};
