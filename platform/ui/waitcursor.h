// The wait cursor for the lifetime of the object, over the whole program's
// windows. Nested ones stack; without a GUI application (tools, tests on the
// core application) it does nothing.
#pragma once

class CWaitCursor
{
public:
    CWaitCursor();
    ~CWaitCursor();
    CWaitCursor(const CWaitCursor&) = delete;
    CWaitCursor& operator=(const CWaitCursor&) = delete;

private:
    bool m_active = false;
};
