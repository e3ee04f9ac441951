// The shell a start-up test runs: made on first use for the application
// object of the moment, and always dropped before that object is replaced.
#pragma once

#include "app/shell.h"
#include "data/collectapp.h"

#include <memory>

class ShellOfTheTest
{
protected:
    CShell& Shell()
    {
        if (!m_shell)
            m_shell = std::make_unique<CShell>(theApp());
        return *m_shell;
    }
    // Drops the shell alone, without its exit steps.
    void DropShell() { m_shell.reset(); }
    // A fresh application object, and with it a fresh shell.
    void ResetAppAndShell()
    {
        m_shell.reset();
        ResetTheApp();
    }

private:
    std::unique_ptr<CShell> m_shell;
};
