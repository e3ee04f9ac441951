// The catalogue picture of a value row: the one its notes show, and the
// picture pasted for its variety.
#include "catalog/catalogpictures.h"
#include "catalog/valueitemsset.h"
#include "catalog/varietyhtml.h"
#include "data/context/appcontext.h"
#include "data/pictures/pictures.h"
#include "data/pictures/picturewrite.h"
#include "data/session/appsettings.h"
#include "data/session/document.h"
#include "data/session/folders.h"
#include "data/session/view.h"

#include <QDir>
#include <QImage>

QString CValueItemsSet::GetNoImageName(bool& bFound, const QString&, bool bReverse)
{
    // As a note of the variety: its own picture, else its type's.
    return catalogpictures::VarietyShownPicture(m_context, bFound, m_Country, m_UseGraphic, m_TypeID,
                                                bReverse ? 1 : 0);
}

QString CValueItemsSet::GetVarietyPicturePath(const QString& country, const QString& extension) const
{
    const QString folder =
        QDir(m_context.Settings().GetCatalogImagesFolder()).filePath(SafePathComponent(country));
    QDir().mkpath(folder);
    return QDir(folder).filePath(QStringLiteral("V") + QString::number(m_VarietyID) + extension);
}

bool CValueItemsSet::SetUseGraphic(const QString& name, qint32 varietyId)
{
    const bool written = varietyhtml::StoreUseGraphic(m_context.Database(), varietyId, name);
    if (written)
        m_UseGraphic = name;
    return written;
}

bool CValueItemsSet::PasteImageFromClipboard()
{
    const QImage image = ClipboardImage();
    if (image.isNull())
        return false;
    const QString name = QStringLiteral("V") + QString::number(m_VarietyID);
    const QString path = GetVarietyPicturePath(m_Country, QStringLiteral(".jpg"));
    SetUseGraphic(name, m_VarietyID);
    const bool saved = picturewrite::WriteEncoded(image, path);
    // Notes without pictures of their own show this one in the lists.
    TellPictureChanged();
    if (!saved)
        return false;
    if (CDocument* pDoc = m_context.Document())
        pDoc->UpdateAllViews(nullptr, kHintRedrawDetails);
    return true;
}
