/*
 * Builds the file paths of type and variety pictures under the catalogue pictures folder, writes
 * and deletes those files, and loads pictures into CScanStatic controls. Every write or delete
 * first passes IsInsidePicturesFolder, which compares cleaned absolute paths against the folder
 * from the settings. Each change to a file is followed by a notice to the context's picture
 * changes. A variety's file is removed only when no other variety of the country names the same
 * stem, checked in the database.
 */
#include "catalog/catalogpictures.h"

#include "catalog/picturestatements.h"
#include "catalog/typesset.h"
#include "catalog/varietiesset.h"
#include "data/context/appcontext.h"
#include "data/context/dataservices.h"
#include "data/pictures/picturechanges.h"
#include "data/records/displayrecord.h"
#include "data/session/appsettings.h"
#include "data/session/folders.h"
#include "data/session/guarded.h"
#include "data/session/picturefolders.h"
#include "data/statements/services_db.h"
#include "data/statements/typestatements.h"
#include "images/scanstatic.h"
#include "platform/dao/dao.h"
#include "platform/jetsql/jetsql.h"
#include "platform/ui/waitcursor.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace catalogpictures {

namespace {

QString PicturesRoot(const CAppContext& context)
{
    // Absolute and cleaned, so IsInsidePicturesFolder compares both sides in one form.
    return QDir::cleanPath(QFileInfo(context.Settings().GetCatalogImagesFolder()).absoluteFilePath());
}

QString CountryFolder(const CAppContext& context, const QString& country)
{
    return QDir(PicturesRoot(context)).filePath(SafePathComponent(country));
}

} // namespace

QString SideSuffix(int side)
{
    // Only side 1 means the back; any other value gives the face suffix, built on an empty base
    // name so only the suffix is returned.
    return picturefolders::SideFileName(QString(), side == 1);
}

QString TypePictureFile(const CAppContext& context, qint32 typeId, const QString& country, int side)
{
    // For type 1234 and side 0 this is <root>/<safe country>/1234 followed by the face suffix.
    return QDir(CountryFolder(context, country)).filePath(QString::number(typeId) + SideSuffix(side));
}

QString VarietyPictureFile(const CAppContext& context, const QString& country, const QString& stem, int side)
{
    // An empty result counts in RemoveInside as nothing to remove.
    if (stem.isEmpty())
        return {};
    return QDir(CountryFolder(context, country)).filePath(SafePathComponent(stem) + SideSuffix(side));
}

QString VarietyShownPicture(const CAppContext& context, bool& bFound, const QString& country,
                            const QString& stem, qint32 typeId, int side)
{
    return VarietyShownPicture(context.Settings(), bFound, country, stem, typeId, side);
}

QString VarietyShownPicture(CAppSettings& settings, bool& bFound, const QString& country, const QString& stem,
                            qint32 typeId, int side)
{
    const QString path = settings.GetVarietyImagePath(bFound, country, side, stem, typeId);
    // With no stem there is no own picture to prefer, so the first lookup's result stands as it
    // is.
    if (bFound || stem.isEmpty())
        return path;
    // The fallback call overwrites bFound with the type picture's result.
    return settings.GetCatalogImagePath(bFound, typeId, side == 1, country);
}

bool IsInsidePicturesFolder(const CAppContext& context, const QString& path)
{
    if (path.isEmpty())
        return false;
    // The trailing slash stops a sibling such as <root>2/x from matching, and the root itself does
    // not count as inside.
    const QString root = PicturesRoot(context) + u'/';
    // Cleaning resolves ".." segments before the comparison, so such a path cannot pass while
    // pointing outside the root.
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath()).startsWith(root);
}

bool WritePicture(CAppContext& context, const CImage& picture, const QString& path)
{
    if (picture.IsNull() || !IsInsidePicturesFolder(context, path))
        return false;
    // Creates any missing country folder first; a failure ends the write.
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    const bool written = picture.Save(path);
    // Notes without pictures of their own show this one in the lists.
    context.PictureChanges().Tell();
    return written;
}

bool WritePicture(CAppContext& context, const QImage& picture, const QString& path)
{
    return WritePicture(context, CImage(picture), path);
}

namespace {

bool RemoveInside(CAppContext& context, const QString& path)
{
    // Empty paths, paths outside the folder and missing files all count as done, and no change is
    // announced for them.
    if (path.isEmpty() || !IsInsidePicturesFolder(context, path) || !QFileInfo(path).isFile())
        return true;
    const bool removed = QFile::remove(path);
    context.PictureChanges().Tell();
    return removed;
}

} // namespace

bool ClearTypePicture(CAppContext& context, qint32 typeId, const QString& country, int side)
{
    return RemoveInside(context, TypePictureFile(context, typeId, country, side));
}

bool IsStemShared(const CAppContext& context, qint32 varietyId, const QString& country, const QString& stem)
{
    if (stem.isEmpty())
        return false;
    // Unknown: keep the file rather than take another variety's picture.
    return ReportFailures(DaoReport::Own, true, [&] {
        const bool shared = picturestatements::StemSharedByAnotherVariety(services::OpenDb(context.File()),
                                                                          varietyId, country, stem);
        return shared;
    });
}

bool ClearVarietyPicture(CAppContext& context, qint32 varietyId, const QString& country, const QString& stem,
                         int side, bool* bShared)
{
    // The database check runs before any file is touched, and its answer reaches the caller even
    // when the file is kept.
    const bool shared = IsStemShared(context, varietyId, country, stem);
    if (bShared)
        *bShared = shared;
    if (shared)
        return true;
    return RemoveInside(context, VarietyPictureFile(context, country, stem, side));
}

} // namespace catalogpictures

bool ShowTypePicture(const CAppContext& context, qint32 typeId, bool bReverse, CScanStatic& control)
{
    CWaitCursor wait;
    // Database failures are reported and give false; the control is left as it was before the
    // failure.
    return ReportFailures(DaoReport::Own, false, [&] {
        const std::optional<QString> country =
            typestatements::Country(services::OpenDb(context.File()), typeId);
        // Cleared before the lookup of the picture path, so a type without a country leaves the
        // control empty.
        control.ClearPicture();
        if (country) {
            bool found = false;
            const QString path = context.Settings().GetCatalogImagePath(found, typeId, bReverse, *country);
            control.LoadPicture(path);
            control.SetFileName(QString());
            control.repaint();
        }
        return true;
    });
}

bool ShowVarietyPicture(CVarietiesSet& variety, bool bReverse, CScanStatic& control)
{
    CWaitCursor wait;
    control.ClearPicture();
    QString country;
    // Side 1 is the back and the variety's stem is [UseGraphic]; the lookup falls back through the
    // settings' own rules.
    variety.Context().DataServices().GetTypeCountry(country, variety.m_TypeID);
    bool found = false;
    const QString path = variety.Context().Settings().GetVarietyImagePath(
        found, country, bReverse ? 1 : 0, variety.m_UseGraphic, variety.m_TypeID);
    // An empty path leaves nothing loaded: the picture data is emptied and the control erased.
    if (path.isEmpty()) {
        control.SetDib(QByteArray());
        control.EraseImage();
        return true;
    }
    control.LoadPicture(path);
    control.SetFileName(QString());
    control.repaint();
    return true;
}

bool SetPictureImage(std::shared_ptr<CImage> pImage, CScanStatic& control)
{
    // The image is moved in; the control is given no file name here.
    control.SetImage(std::move(pImage));
    control.repaint();
    return true;
}
