// A report's pages drawn onto their output on a worker thread beside the
// window. The worker tells the pages it has begun and goes on; the window
// shows the latest of them once a turn in its progress window and reads its
// Cancel, which stops the worker at its next page. Once the last page is out the worker
// waits for the window to have shown every page: a Cancel up to then
// still abandons the output. Text drawn on a thread takes that thread's
// fonts, so the output is made, finished and let go on the worker alone.
#pragma once

#include <functional>

namespace rpt {

class COutputProgress;

class COutputBeside
{
public:
    explicit COutputBeside(COutputProgress& progress) : m_progress(progress) {}

    // draw(pagesDone) makes the output and draws its pages on the worker,
    // calling pagesDone(pages done) as each page begins and during its long
    // steps (false: the user cancelled, stop), and answers its result.
    // settle(keep) then runs on the same worker, keep false when the user
    // cancelled, whenever that was: it abandons the output or takes what
    // was written, and lets the output go. Answers draw's result, or
    // cancelled's when the user cancelled. Throws what the worker threw
    // (settle(false) has run).
    int Run(const std::function<int(const std::function<bool(int)>& pagesDone)>& draw,
            const std::function<void(bool keep)>& settle, int cancelled);

    // Called on the drawing thread as each page begins, with the pages done
    // (tests hold a page there).
    static void SetPageBegunHookForTests(std::function<void(int pages)> hook);

private:
    COutputProgress& m_progress;
};

} // namespace rpt
