// A notes list whose move or copy shows the progress window whose Cancel
// lands inside the change's first write (tests/collection/model/test_heldcancel.h).
#pragma once

#include "collection/lists/coinlistview.h"
#include "tests/collection/model/test_heldcancel.h"

#include <memory>
#include <utility>

namespace testsupport {

// A notes list whose move or copy shows that window.
class HeldCancelList : public CCoinListView
{
public:
    HeldCancelList(CAppContext& context, HoldInsideStatement& hold, ListHooks hooks = {})
        : CCoinListView(context, std::move(hooks)), m_hold(hold)
    {
    }
    std::unique_ptr<IProgressDialog> CreateProgress(int) override
    {
        return std::make_unique<HeldCancelProgress>(m_hold, pressed);
    }
    bool pressed = false;

private:
    HoldInsideStatement& m_hold;
};

} // namespace testsupport
