/*
 * Maps stage-relative work to a bar position. Within a stage, done over known scales the span from
 * m_floor up to kScale, and each new stage raises the floor to the position shown.
 */
#include "platform/ui/forwardprogress.h"

#include <algorithm>

int ForwardProgress::Advance(qint64 done, qint64 known)
{
    // Work done past the work known makes it known.
    m_done = std::max(m_done, std::max<qint64>(done, 0));
    m_known = std::max(m_known, std::max(known, m_done));
    if (m_known > 0) {
        const qint64 span = kScale - m_floor;
        // For example, floor 400 with 30 of 60 done gives 400 + 600 * 30 / 60 = 700.
        const int position = m_floor + static_cast<int>(span * m_done / m_known);
        m_shown = std::clamp(std::max(m_shown, position), 0, kScale);
    }
    return m_shown;
}

void ForwardProgress::NextStage()
{
    m_floor = m_shown;
    m_done = 0;
    m_known = 0;
}

void ForwardProgress::StartAt(int position)
{
    m_shown = std::clamp(std::max(m_shown, position), 0, kScale);
    NextStage();
}

int ForwardProgress::Finish()
{
    m_shown = kScale;
    NextStage();
    return m_shown;
}
