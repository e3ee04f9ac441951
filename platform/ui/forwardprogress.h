// The rule every bar of long work follows: it shows the work done over the
// work known so far, the work known only grows, and it never shows a value
// lower than one it showed before. Work in stages (a report laid out, then
// written) carries on from where the bar stands: a new stage fills what is
// left of it.
#pragma once

#include <QtGlobal>

class ForwardProgress
{
public:
    // Positions run 0..kScale (tenths of a percent).
    static constexpr int kScale = 1000;

    // done of known units of the current stage; answers the position to show.
    int Advance(qint64 done, qint64 known);
    // The next stage: its units fill what is left above the position shown.
    void NextStage();
    // Shows at least position from now on (the stage before ran elsewhere).
    void StartAt(int position);
    // The work is complete.
    int Finish();
    int Shown() const { return m_shown; }
    // The whole percent of a position, truncated.
    static int Percent(int position) { return position * 100 / kScale; }

private:
    int m_floor = 0;
    int m_shown = 0;
    qint64 m_done = 0;
    qint64 m_known = 0;
};
