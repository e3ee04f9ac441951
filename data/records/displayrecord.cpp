/*
 * Gives every record set four picture slots and turns DAO field values into display text. Slot
 * numbers 1 to 4 map to indexes 0 to 3 of m_Images, whose shared pictures stay alive while another
 * holder uses them, and m_bImageChanged marks the slots SaveImages must write or delete. LoadImage
 * reads a slot's file only when the slot is empty, so DropImages or ReloadImages is what makes a
 * later read see the disk again. The add and paste methods fill the first empty slot and save at
 * once; most file writes and deletes are told to the context's picture changes.
 */
#include "data/records/displayrecord.h"

#include "data/context/appcontext.h"
#include "data/file/collectionfile.h"
#include "data/pictures/picturechanges.h"
#include "data/pictures/pictures.h"
#include "data/pictures/picturewrite.h"
#include "data/values/money.h"
#include "platform/core/regularfile.h"
#include "platform/dao/daodatabase.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <optional>

// ---- CDisplayRecord

CDisplayRecord::CDisplayRecord(CDaoDatabase* pDatabase) : CDaoRecordset(pDatabase) {}

// Delegates first so the database is stored, then records the context that Open, GetDefaultDBName
// and TellPictureChanged fall back on.
CDisplayRecord::CDisplayRecord(CAppContext& context, CDaoDatabase* pDatabase) : CDisplayRecord(pDatabase)
{
    m_pContext = &context;
}

// The slots share their pictures: a picture the note sheet still holds stays
// alive after the set is gone.
CDisplayRecord::~CDisplayRecord() = default;

void CDisplayRecord::Open(int nOpenType, const QString& lpszSQL, int nOptions)
{
    // Borrows the context's database only when the set has none of its own and that database is
    // open; otherwise the base Open runs with whatever m_pDatabase holds.
    if (!m_pDatabase && m_pContext) {
        CDaoDatabase* pDatabase = m_pContext->Database();
        if (pDatabase && pDatabase->IsOpen())
            m_pDatabase = pDatabase;
    }
    CDaoRecordset::Open(nOpenType, lpszSQL, nOptions);
}

QString CDisplayRecord::GetKeyColumnSQL()
{
    // -1 asks the subclass for its key column; a column named Id gives "[Id]", and a set without
    // one gives an empty string rather than "[]".
    const QString name = GetFieldName(-1);
    return name.isEmpty() ? QString() : u'[' + name + u']';
}

CDaoDatabase* CDisplayRecord::OwnOrContextDatabase() const
{
    // The set's own database wins whether or not it is open.
    if (m_pDatabase)
        return m_pDatabase;
    return m_pContext ? m_pContext->Database() : nullptr;
}

QString CDisplayRecord::GetDefaultDBName()
{
    return m_pContext ? m_pContext->File().GetDatabasePath() : QString();
}

bool CDisplayRecord::PasteImageFromClipboard()
{
    const QImage image = ClipboardImage();
    if (image.isNull())
        return false;
    // The index is 0-based while paths are numbered from 1: with slots 1 and 2 filled, index 2 is
    // saved to GetImagePath(3).
    const int index = FirstEmptySlot();
    if (index < 0)
        return false;
    // The picture is put into the slot before saving, so after a failed save it is held in memory
    // without a file.
    auto picture = std::make_shared<CImage>(image);
    m_Images[index] = picture;
    return picture->Save(GetImagePath(index + 1));
}

void CDisplayRecord::RemoveImage(CImage* pImage)
{
    if (!pImage)
        return;
    // Matches by object identity, not by content; a picture held in no slot changes nothing.
    for (int index = 0; index < kImageSlots; ++index) {
        if (m_Images[index].get() != pImage)
            continue;
        m_Images[index].reset();
        const QString path = GetImagePath(index + 1);
        // The slot is emptied either way, but the change is told only when a file was actually
        // removed.
        if (!path.isEmpty() && QFile::exists(path) && QFile::remove(path))
            TellPictureChanged();
        return;
    }
}

void CDisplayRecord::TellPictureChanged()
{
    if (m_pContext)
        m_pContext->PictureChanges().Tell();
}

bool CDisplayRecord::HasImageFile()
{
    // Only slot 1 is checked; pictures in slots 2 to 4 do not count here.
    const QString path = GetImagePath(1);
    return !path.isEmpty() && QFile::exists(path);
}

CImage* CDisplayRecord::LoadImage(int slot)
{
    if (slot < 1 || slot > kImageSlots)
        return nullptr;
    const QString path = GetImagePath(slot);
    if (path.isEmpty() || !QFile::exists(path))
        return nullptr;
    // A reference into the array, so the new picture stays in the slot; a held picture is returned
    // without reading the file again.
    auto& held = m_Images[slot - 1];
    if (!held) {
        held = std::make_shared<CImage>();
        held->Load(path);
    }
    return held.get();
}

bool CDisplayRecord::AddImageFromPath(const QString& path)
{
    const int index = FirstEmptySlot();
    if (index < 0)
        return false;
    auto picture = std::make_shared<CImage>();
    // A file that cannot be read leaves the slot free.
    if (!picture->Load(path))
        return false;
    m_Images[index] = picture;
    const bool saved = picture->Save(GetImagePath(index + 1));
    TellPictureChanged();
    return saved;
}

bool CDisplayRecord::AddImageFromFile()
{
    // Owns the chosen picture; a copy goes into the slot and this one is freed on return.
    std::unique_ptr<CImage> chosen(LoadImageFromFile());
    if (!chosen || chosen->IsNull())
        return false;
    // The free slot is checked only after the user has chosen a file, so with all four slots taken
    // the choice is dropped and the result is false.
    const int index = FirstEmptySlot();
    if (index < 0)
        return false;
    // The file's picture as it was read: written with the file's own bytes.
    auto picture = std::make_shared<CImage>(*chosen);
    m_Images[index] = picture;
    const bool saved = picture->Save(GetImagePath(index + 1));
    TellPictureChanged();
    return saved;
}

bool CDisplayRecord::SaveImages(QString* failure)
{
    bool touched = false;
    bool saved = true;
    for (int index = 0; index < kImageSlots; ++index) {
        if (!m_bImageChanged[index])
            continue;
        touched = true;
        const QString path = GetImagePath(index + 1);
        // A held picture is written; an empty flagged slot has its file deleted.
        if (m_Images[index]) {
            QString reason;
            if (!m_Images[index]->Save(path, &reason)) {
                // Only the first failure's message is kept; later failures still make the result
                // false.
                if (failure && saved)
                    *failure = QStringLiteral("The picture could not be saved to %1: %2.")
                                   .arg(QDir::toNativeSeparators(path), reason);
                saved = false;
                // Skipping the flag reset leaves the slot changed, so a later SaveImages tries it
                // again.
                continue;
            }
        } else if (!path.isEmpty() && QFile::exists(path)) {
            // Only a slot the user emptied loses its file; a slot that was
            // merely never loaded keeps it.
            QFile::remove(path);
        }
        m_bImageChanged[index] = false;
    }
    // Told once for the whole pass, whenever any slot was flagged, even if nothing was written.
    if (touched)
        TellPictureChanged();
    return saved;
}

void CDisplayRecord::DropImages()
{
    for (int index = 0; index < kImageSlots; ++index) {
        m_Images[index].reset();
        // The flags belonged to the pictures just dropped; left set, they
        // would make SaveImages rewrite or delete the files of this row.
        m_bImageChanged[index] = false;
    }
}

void CDisplayRecord::ReloadImages()
{
    // Dropping first makes LoadImage read every file instead of returning the pictures it holds.
    DropImages();
    for (int slot = 1; slot <= kImageSlots; ++slot)
        LoadImage(slot);
}

const CImage* CDisplayRecord::GetNthImage(int picture) const
{
    int seen = 0;
    for (int slot = 1; slot <= kImageSlots; ++slot) {
        const CImage* image = GetImage(slot);
        // The short circuit counts only held, non-null pictures: with slot 1 empty and slots 2 and
        // 3 filled, picture 2 is slot 3.
        if (image && !image->IsNull() && ++seen == picture)
            return image;
    }
    return nullptr;
}

int CDisplayRecord::GetImageCount() const
{
    int count = 0;
    // Counts every held slot, including a held picture that IsNull, which GetNthImage skips.
    for (const auto& picture : m_Images)
        if (picture)
            ++count;
    return count;
}

CImage* CDisplayRecord::GetImage(int slot) const
{
    if (slot < 1 || slot > kImageSlots)
        return nullptr;
    return m_Images[slot - 1].get();
}

std::shared_ptr<CImage> CDisplayRecord::GetSharedImage(int slot) const
{
    if (slot < 1 || slot > kImageSlots)
        return {};
    return m_Images[slot - 1];
}

void CDisplayRecord::SetImage(int slot, std::shared_ptr<CImage> pImage, bool bChanged)
{
    if (slot < 1 || slot > kImageSlots)
        return;
    // Setting null with bChanged true makes the next SaveImages delete the slot's file.
    m_Images[slot - 1] = std::move(pImage);
    m_bImageChanged[slot - 1] = bChanged;
}

bool CDisplayRecord::IsImageChanged(int slot) const
{
    if (slot < 1 || slot > kImageSlots)
        return false;
    return m_bImageChanged[slot - 1];
}

void CDisplayRecord::SetImageChanged(int slot, bool bChanged)
{
    if (slot < 1 || slot > kImageSlots)
        return;
    m_bImageChanged[slot - 1] = bChanged;
}

int CDisplayRecord::FirstEmptySlot() const
{
    for (int index = 0; index < kImageSlots; ++index)
        if (!m_Images[index])
            return index;
    return -1;
}

// ---- value to text

namespace {

// Names only the exact base types listed; any other value, including one with VT_ARRAY or VT_BYREF
// set, gives an empty string.
QString VarTypeName(VARTYPE type)
{
    switch (type) {
    case VT_EMPTY:
        return QStringLiteral("VT_EMPTY");
    case VT_NULL:
        return QStringLiteral("VT_NULL");
    case VT_I2:
        return QStringLiteral("VT_I2");
    case VT_I4:
        return QStringLiteral("VT_I4");
    case VT_R4:
        return QStringLiteral("VT_R4");
    case VT_R8:
        return QStringLiteral("VT_R8");
    case VT_CY:
        return QStringLiteral("VT_CY");
    case VT_DATE:
        return QStringLiteral("VT_DATE");
    case VT_BSTR:
        return QStringLiteral("VT_BSTR");
    case VT_DISPATCH:
        return QStringLiteral("VT_DISPATCH");
    case VT_ERROR:
        return QStringLiteral("VT_ERROR");
    case VT_BOOL:
        return QStringLiteral("VT_BOOL");
    case VT_VARIANT:
        return QStringLiteral("VT_VARIANT");
    case VT_UNKNOWN:
        return QStringLiteral("VT_UNKNOWN");
    case VT_I1:
        return QStringLiteral("VT_I1");
    case VT_UI1:
        return QStringLiteral("VT_UI1");
    case VT_UI2:
        return QStringLiteral("VT_UI2");
    case VT_UI4:
        return QStringLiteral("VT_UI4");
    case VT_I8:
        return QStringLiteral("VT_I8");
    case VT_UI8:
        return QStringLiteral("VT_UI8");
    case VT_INT:
        return QStringLiteral("VT_INT");
    case VT_UINT:
        return QStringLiteral("VT_UINT");
    case VT_VOID:
        return QStringLiteral("VT_VOID");
    case VT_HRESULT:
        return QStringLiteral("VT_HRESULT");
    case VT_PTR:
        return QStringLiteral("VT_PTR");
    case VT_SAFEARRAY:
        return QStringLiteral("VT_SAFEARRAY");
    case VT_CARRAY:
        return QStringLiteral("VT_CARRAY");
    case VT_USERDEFINED:
        return QStringLiteral("VT_USERDEFINED");
    case VT_LPSTR:
        return QStringLiteral("VT_LPSTR");
    case VT_LPWSTR:
        return QStringLiteral("VT_LPWSTR");
    case VT_FILETIME:
        return QStringLiteral("VT_FILETIME");
    case VT_BLOB:
        return QStringLiteral("VT_BLOB");
    case VT_STREAM:
        return QStringLiteral("VT_STREAM");
    case VT_STORAGE:
        return QStringLiteral("VT_STORAGE");
    case VT_STREAMED_OBJECT:
        return QStringLiteral("VT_STREAMED_OBJECT");
    case VT_STORED_OBJECT:
        return QStringLiteral("VT_STORED_OBJECT");
    case VT_BLOB_OBJECT:
        return QStringLiteral("VT_BLOB_OBJECT");
    case VT_CF:
        return QStringLiteral("VT_CF");
    case VT_CLSID:
        return QStringLiteral("VT_CLSID");
    default:
        return {};
    }
}

} // namespace

QString BoolText(bool value)
{
    return value ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
}

QString VariantToText(const COleVariant& value)
{
    // This starting text stays only for a type the switch does not handle and VarTypeName does not
    // name.
    QString text = QStringLiteral("Fish");
    switch (value.vt) {
    case VT_EMPTY:
    case VT_NULL:
        text.clear();
        break;
    case VT_I2:
        // VT_I2 is 16 bits wide, hence %hd.
        text = QString::asprintf("%hd", value.iVal);
        break;
    case VT_I4:
        text = QString::asprintf("%d", value.lVal);
        break;
    case VT_R4:
        // Floats are widened and shown in exponent form: 1.5 gives "1.500000e+00".
        text = QString::asprintf("%e", static_cast<double>(value.fltVal));
        break;
    case VT_R8:
        text = QString::asprintf("%e", value.dblVal);
        break;
    case VT_CY:
        text = Money(COleCurrency(value.cyVal)).PlainText();
        break;
    case VT_DATE: {
        const COleDateTime date(value.date);
        // Two-digit month, day and year separated by spaces.
        text = date.Format(QStringLiteral("%m %d %y"));
        break;
    }
    case VT_BSTR:
        text = value.bstrVal;
        break;
    case VT_BOOL:
        // Any value other than VARIANT_FALSE counts as true; returning here skips the flag check
        // below.
        return BoolText(value.boolVal != VARIANT_FALSE);
    case VT_UI1:
        // A byte shows as two hex digits: 10 gives "0x0A".
        text = QString::asprintf("0x%02hX", static_cast<unsigned short>(value.bVal));
        break;
    default:
        // Types the program never stores show their name.
        if (const QString name = VarTypeName(value.vt); !name.isEmpty())
            text = name;
        break;
    }

    const bool isArray = (value.vt & VT_ARRAY) != 0;
    const bool isByRef = (value.vt & VT_BYREF) != 0;
    if (isArray || isByRef) {
        // The flags describe the whole value: what the switch made of the
        // flagged type ("Fish") is dropped.
        text = isArray ? QStringLiteral("Array of ") : QString();
        if (isByRef)
            text += QStringLiteral("Pointer to ");
        // The mask strips the flags; a base type VarTypeName does not name leaves only the prefix.
        text += VarTypeName(value.vt & VT_TYPEMASK);
    }
    return text;
}
