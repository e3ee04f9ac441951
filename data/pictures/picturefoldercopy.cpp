/*
 * Builds new settings that carry only the notes and catalogue picture folders read from the given
 * settings.
 */
#include "data/pictures/picturefoldercopy.h"

#include "data/session/appsettings.h"

namespace picturefolders {

std::unique_ptr<CAppSettings> CopyOf(CAppSettings& settings)
{
    auto folders = std::make_unique<CAppSettings>();
    folders->UseImagesDirectory(settings.GetImagesDirectory());
    folders->UseCatalogImagesDirectory(settings.GetCatalogImagesFolder());
    return folders;
}

} // namespace picturefolders
