// The window shell as the application sees it, recording what it is asked
// to do to the windows.
#pragma once

#include "data/session/appinterfaces.h"

#include <QString>
#include <QStringList>

namespace testsupport {

class RecordingViews : public IAppViews
{
public:
    void ReleaseRecordsets() override {}
    void ReloadAll() override {}
    void UpdateAllViews(int) override {}
    void ShowHtml(const QString&) override {}
    bool IsViewByPaneActive() const override { return viewByActive; }
    bool IsDatabasePaneActive() const override { return false; }
    void EnableMainWindow(bool bEnable) override { calls << (bEnable ? "enable" : "disable"); }
    void RequeryActiveList() override { calls << "requery"; }
    void ResetViewByTree() override { calls << "reset view by"; }

    QStringList calls;
    bool viewByActive = false;
};

} // namespace testsupport
