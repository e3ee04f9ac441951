// What the rows of a report read beside the window take from the window:
// taken on its thread as a loop starts, before the worker reads a row. The
// worker then reads its rows, their own connection and these values, and
// none of the window's settings, even when they change while it runs.
#pragma once

#include "display/recordpage.h"

class CAppSettings;
class CPicturePathCache;

namespace reports {

class CReportBeside
{
public:
    // Runs on the window's thread.
    explicit CReportBeside(CAppSettings& windowSettings);
    ~CReportBeside();
    CReportBeside(const CReportBeside&) = delete;
    CReportBeside& operator=(const CReportBeside&) = delete;

    // The look of the note pages a row prints.
    const PageLook& Look() const { return m_look; }
    // What those pages take: the money settings, the picture folders and
    // the cache, the set names read so far.
    const BesideValues& PageValues() const { return m_values; }
    // The copy of the picture folders, where every row finds its pictures.
    CAppSettings& Pictures() const { return *m_values.pictureSettings; }
    CPicturePathCache& PicturePaths() const { return *m_values.picturePaths; }

    // Points a note's set at the copy and the cache: its pictures, loaded
    // or named, come from the folders taken from the window.
    void UseFoldersIn(CDisplayRecord& set) const;

private:
    PageLook m_look;
    BesideValues m_values;
};

} // namespace reports
