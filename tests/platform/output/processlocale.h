// The whole process's C locale set as a user's environment sets it (Qt's
// application object calls setlocale(LC_ALL, "") at start), for one test's
// scope. A locale the system lacks is a failure of the test's set-up, never
// a skip: tools/setup.sh's test mode generates the ones the tests name.
#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <clocale>
#include <gtest/gtest.h>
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

// Runs a Python script on path in the locale named (LC_ALL) and puts what it
// printed in out; a run that fails fails the calling test.
inline void RunPythonInLocale(const char* locale, const QString& script, const QString& path,
                              std::string& out)
{
    QProcess py;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LC_ALL"), QLatin1String(locale));
    py.setProcessEnvironment(env);
    py.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), script, path});
    ASSERT_TRUE(py.waitForFinished(60000));
    ASSERT_EQ(py.exitCode(), 0) << py.readAllStandardError().toStdString();
    out = QString::fromUtf8(py.readAllStandardOutput()).toStdString();
}
