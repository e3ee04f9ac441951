// The program's window over theApp()'s run, with a new document, shown at a
// known size.
#pragma once

#include "app/collectapp.h"
#include "app/collectdoc.h"
#include "app/mainframe.h"

#include <QApplication>
#include <gtest/gtest.h>
#include <memory>

namespace testsupport {

inline void MakeShownMainFrame(std::unique_ptr<CCollectDoc>& doc, std::unique_ptr<CMainFrame>& frame)
{
    doc = std::make_unique<CCollectDoc>();
    doc->OnNewDocument();
    frame = std::make_unique<CMainFrame>(theApp().Context());
    ASSERT_TRUE(frame->Create(doc.get()));
    frame->resize(1000, 760);
    frame->show();
    QApplication::processEvents();
}

} // namespace testsupport
