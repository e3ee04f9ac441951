// The progress window of a move or copy whose Cancel lands inside the
// change's first write every time, not by timing: the write waits inside its
// run (HoldInsideStatement); the first look at the window once it waits
// answers Cancel, which interrupts the writer; the next look, made after
// that interrupt, lets the write go on into it.
#pragma once

#include "collection/model/collection.h"
#include "tests/support/holdinside.h"

#include <QString>

namespace testsupport {

class HeldCancelProgress : public IProgressDialog
{
public:
    // pressed turns true when Cancel is answered.
    HeldCancelProgress(HoldInsideStatement& hold, bool& pressed) : m_hold(hold), m_pressed(pressed) {}
    bool IsWindow() const override { return true; }
    void SetRange(int, int) override {}
    void SetStatus(const QString&) override {}
    int StepIt() override { return 0; }
    int SetPos(int) override { return 0; }
    bool IsCancelled() const override
    {
        if (!m_pressed) {
            m_pressed = m_hold.Inside();
            return m_pressed;
        }
        m_hold.Release(false);
        return true;
    }
    void DestroyWindow() override {}

private:
    HoldInsideStatement& m_hold;
    bool& m_pressed;
};

} // namespace testsupport
