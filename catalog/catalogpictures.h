// The catalogue pictures of types and varieties: showing one side in a
// picture control, writing a picture to a record's own file, and clearing a
// record's own file. Every path written or deleted here lies inside the
// catalogue pictures folder; names from the database pass through
// SafePathComponent.
#pragma once

#include "data/session/folders.h"

#include <QImage>
#include <QString>
#include <QtGlobal>
#include <memory>

class CAppContext;
class CAppSettings;
class CImage;
class CPictureChanges;
class CScanStatic;
class CVarietiesSet;

namespace catalogpictures {

// Side suffixes: the face and the back.
QString SideSuffix(int side);

// A type's own picture of a side: <pictures>/<country>/<TypeID>.jpg, or
// (2).jpg for the back.
QString TypePictureFile(const CAppContext& context, qint32 typeId, const QString& country, int side);
// A variety's own picture of a side, named by its stem ([UseGraphic]);
// empty for an empty stem (the variety then shows its type's picture).
QString VarietyPictureFile(const CAppContext& context, const QString& country, const QString& stem, int side);

// The picture a variety shows for a side: its own (named by its stem),
// else its type's; the placeholder with bFound false when neither is there.
// The same found through settings alone (a copy of the window's folders,
// picturefolders::CopyOf, for a page written beside the window).
QString VarietyShownPicture(CAppSettings& settings, bool& bFound, const QString& country, const QString& stem,
                            qint32 typeId, int side);
QString VarietyShownPicture(const CAppContext& context, bool& bFound, const QString& country,
                            const QString& stem, qint32 typeId, int side);

// Whether path lies inside context's catalogue pictures folder.
bool IsInsidePicturesFolder(const CAppContext& context, const QString& path);

// Writes the picture, creating the folder: a picture read from a file and
// not edited keeps that file's bytes, anything else is encoded in the
// format of the path's extension (JPEG at high quality). False for an empty
// picture, a path outside the pictures folder or a failed write. Each file
// written or deleted here is told to the context's picture changes, whose
// lists show these pictures for notes without their own.
bool WritePicture(CAppContext& context, const CImage& picture, const QString& path);
// A picture made in the program (pasted, scanned): encoded as above.
bool WritePicture(CAppContext& context, const QImage& picture, const QString& path);

// Deletes a type's own file of a side (never a picture shown in its place:
// the country's picture or the placeholder). True when no own file is left.
bool ClearTypePicture(CAppContext& context, qint32 typeId, const QString& country, int side);
// Deletes a variety's own file of a side unless another variety of the
// same country names the same stem; true when the file went or was absent.
// bShared tells that the file was kept for another variety.
bool ClearVarietyPicture(CAppContext& context, qint32 varietyId, const QString& country, const QString& stem,
                         int side, bool* bShared = nullptr);
// Whether another variety of the country names the stem.
bool IsStemShared(const CAppContext& context, qint32 varietyId, const QString& country, const QString& stem);

} // namespace catalogpictures

// Shows the type's picture of a side in the control (cleared when the type
// has none); false after a reported database error.
bool ShowTypePicture(const CAppContext& context, qint32 typeId, bool bReverse, CScanStatic& control);
// Shows the variety's catalogue picture of a side; the control is cleared
// when no path results. The pictures are those of the variety's context.
bool ShowVarietyPicture(CVarietiesSet& variety, bool bReverse, CScanStatic& control);
// Gives the picture to the control (no file name) and repaints it.
bool SetPictureImage(std::shared_ptr<CImage> pImage, CScanStatic& control);
