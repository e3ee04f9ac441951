// A stretch during which a list's selection changes are the view's own doing
// and must not move its selection set.
#pragma once

class SilentSelection
{
public:
    explicit SilentSelection(bool& flag) : m_flag(flag), m_old(flag) { m_flag = true; }
    ~SilentSelection() { m_flag = m_old; }
    SilentSelection(const SilentSelection&) = delete;
    SilentSelection& operator=(const SilentSelection&) = delete;

private:
    bool& m_flag;
    bool m_old;
};
