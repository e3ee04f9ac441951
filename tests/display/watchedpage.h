// A record page that tells on which row, set and thread each picture strip
// is asked for, and writes no strip: an export asks one page for every row
// of its set.
#pragma once

#include "display/recordpage.h"

#include <functional>
#include <utility>

namespace testsupport {

class WatchedPage : public CRecordPage
{
public:
    WatchedPage(CDisplayRecord& record, const PageLook& look, std::function<void(CDisplayRecord&)> asked)
        : CRecordPage(record, look), m_asked(std::move(asked))
    {
    }
    QString GetImagesHtml(int, int, int, bool) override
    {
        m_asked(Record());
        return {};
    }

private:
    std::function<void(CDisplayRecord&)> m_asked;
};

} // namespace testsupport
