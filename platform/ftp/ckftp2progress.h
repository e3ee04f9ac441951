// The progress callback of CkFtp2: a transfer reports into it and asks it
// whether to stop. Everything runs on the thread that called CkFtp2.
#pragma once

class CkFtp2Progress
{
public:
    virtual ~CkFtp2Progress() = default;

    // The part of the current upload or download done, 0 to 100, called when
    // it changes. Setting *abort stops the transfer.
    virtual void PercentDone(int pctDone, bool* abort) {}
    // Called about every HeartbeatMs while a call runs, also while the
    // server is silent. Setting *abort stops the call.
    virtual void AbortCheck(bool* abort) {}
};
