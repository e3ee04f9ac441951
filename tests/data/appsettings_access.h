// Test access to the folders the settings keep, which the shell's start-up
// fills in the program.
#pragma once

#include "data/session/appsettings.h"

#include <QString>

class CAppSettingsTestAccess
{
public:
    static void SetDataDir(CAppSettings& settings, const QString& dir) { settings.m_strDataDir = dir; }
    static QString DataDir(const CAppSettings& settings) { return settings.m_strDataDir; }
    static void SetCatalogImagesDir(CAppSettings& settings, const QString& dir)
    {
        settings.m_strCatalogImagesDir = dir;
    }
    static QString CatalogImagesDir(const CAppSettings& settings) { return settings.m_strCatalogImagesDir; }
    static void SetImagesDir(CAppSettings& settings, const QString& dir) { settings.m_strImagesDir = dir; }
};
