// The TWAIN protocol's codes and records (version 1.6) as the scanner layer
// speaks them: triplets of data group, data argument type and message, the
// return and condition codes, and the records the triplets carry.
#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

using TW_UINT16 = quint16;
using TW_UINT32 = quint32;
using TW_INT16 = qint16;
using TW_INT32 = qint32;
using TW_BOOL = quint16;

// Data groups.
inline constexpr TW_UINT32 DG_CONTROL = 0x0001;
// Image records such as layout, image info and the three transfers travel under this group; the
// control group carries capabilities, events, identities and transfer bookkeeping.
inline constexpr TW_UINT32 DG_IMAGE = 0x0002;

// Data argument types.
inline constexpr TW_UINT16 DAT_CAPABILITY = 0x0001;
// Carries a TW_EVENT while the source is enabled, offering it each platform event.
inline constexpr TW_UINT16 DAT_EVENT = 0x0002;
inline constexpr TW_UINT16 DAT_IDENTITY = 0x0003;
inline constexpr TW_UINT16 DAT_PARENT = 0x0004;
inline constexpr TW_UINT16 DAT_PENDINGXFERS = 0x0005;
inline constexpr TW_UINT16 DAT_SETUPMEMXFER = 0x0006;
inline constexpr TW_UINT16 DAT_SETUPFILEXFER = 0x0007;
inline constexpr TW_UINT16 DAT_STATUS = 0x0008;
inline constexpr TW_UINT16 DAT_USERINTERFACE = 0x0009;
inline constexpr TW_UINT16 DAT_IMAGEINFO = 0x0101;
inline constexpr TW_UINT16 DAT_IMAGELAYOUT = 0x0102;
inline constexpr TW_UINT16 DAT_IMAGEMEMXFER = 0x0103;
inline constexpr TW_UINT16 DAT_IMAGENATIVEXFER = 0x0104;
inline constexpr TW_UINT16 DAT_IMAGEFILEXFER = 0x0105;

// Messages.
inline constexpr TW_UINT16 MSG_NULL = 0x0000;
inline constexpr TW_UINT16 MSG_GET = 0x0001;
inline constexpr TW_UINT16 MSG_GETCURRENT = 0x0002;
inline constexpr TW_UINT16 MSG_GETDEFAULT = 0x0003;
inline constexpr TW_UINT16 MSG_SET = 0x0006;
inline constexpr TW_UINT16 MSG_RESET = 0x0007;
// These two are not requests. The source hands them back in TW_EVENT::TWMessage: a picture is
// ready, or the user asked to close.
inline constexpr TW_UINT16 MSG_XFERREADY = 0x0101;
inline constexpr TW_UINT16 MSG_CLOSEDSREQ = 0x0102;
inline constexpr TW_UINT16 MSG_OPENDSM = 0x0301;
inline constexpr TW_UINT16 MSG_CLOSEDSM = 0x0302;
inline constexpr TW_UINT16 MSG_OPENDS = 0x0401;
inline constexpr TW_UINT16 MSG_CLOSEDS = 0x0402;
inline constexpr TW_UINT16 MSG_USERSELECT = 0x0403;
inline constexpr TW_UINT16 MSG_DISABLEDS = 0x0501;
inline constexpr TW_UINT16 MSG_ENABLEDS = 0x0502;
inline constexpr TW_UINT16 MSG_PROCESSEVENT = 0x0601;
inline constexpr TW_UINT16 MSG_ENDXFER = 0x0701;

// Return codes.
inline constexpr TW_UINT16 TWRC_SUCCESS = 0;
inline constexpr TW_UINT16 TWRC_FAILURE = 1;
inline constexpr TW_UINT16 TWRC_CHECKSTATUS = 2;
inline constexpr TW_UINT16 TWRC_CANCEL = 3;
// The answer to MSG_PROCESSEVENT: whether the source took the event or it belongs to the program.
inline constexpr TW_UINT16 TWRC_DSEVENT = 4;
inline constexpr TW_UINT16 TWRC_NOTDSEVENT = 5;
inline constexpr TW_UINT16 TWRC_XFERDONE = 6;

// Condition codes.
inline constexpr TW_UINT16 TWCC_SUCCESS = 0;
inline constexpr TW_UINT16 TWCC_BUMMER = 1;
inline constexpr TW_UINT16 TWCC_LOWMEMORY = 2;
inline constexpr TW_UINT16 TWCC_NODS = 3;
inline constexpr TW_UINT16 TWCC_OPERATIONERROR = 5;
inline constexpr TW_UINT16 TWCC_BADCAP = 6;
inline constexpr TW_UINT16 TWCC_BADPROTOCOL = 9;
inline constexpr TW_UINT16 TWCC_BADVALUE = 10;
inline constexpr TW_UINT16 TWCC_SEQERROR = 11;

// Capabilities and their values.
inline constexpr TW_UINT16 CAP_XFERCOUNT = 0x0001;
inline constexpr TW_UINT16 ICAP_PIXELTYPE = 0x0101;
inline constexpr TW_UINT16 ICAP_UNITS = 0x0102;
inline constexpr TW_UINT16 ICAP_XFERMECH = 0x0103;
inline constexpr TW_UINT16 ICAP_BRIGHTNESS = 0x1101;
inline constexpr TW_UINT16 ICAP_CONTRAST = 0x1103;
inline constexpr TW_UINT16 ICAP_XRESOLUTION = 0x1118;
// Values of ICAP_PIXELTYPE.
inline constexpr TW_UINT16 TWPT_BW = 0;
inline constexpr TW_UINT16 TWPT_GRAY = 1;
inline constexpr TW_UINT16 TWPT_RGB = 2;
// Values of ICAP_UNITS; the layout's edges and sizes are in these units.
inline constexpr TW_UINT16 TWUN_INCHES = 0;
inline constexpr TW_UINT16 TWUN_CENTIMETERS = 1;
// Values of ICAP_XFERMECH and m_nXferMech. A native transfer hands a whole packed DIB to OnImage,
// a memory transfer delivers strips, and a file transfer writes to the file named in
// TW_SETUPFILEXFER.
inline constexpr TW_UINT16 TWSX_NATIVE = 0;
inline constexpr TW_UINT16 TWSX_FILE = 1;
inline constexpr TW_UINT16 TWSX_MEMORY = 2;
// Values of TW_SETUPFILEXFER::Format.
inline constexpr TW_UINT16 TWFF_BMP = 2;
inline constexpr TW_UINT16 TWFF_JFIF = 4;
// Values of TW_CAPABILITY::ConType.
inline constexpr TW_UINT16 TWON_ONEVALUE = 5;
inline constexpr TW_UINT16 TWON_ENUMERATION = 4;
// Item types numbered 0 to 12 without gaps, the range TwainItemSize answers for.
inline constexpr TW_UINT16 TWTY_INT8 = 0;
inline constexpr TW_UINT16 TWTY_INT16 = 1;
inline constexpr TW_UINT16 TWTY_INT32 = 2;
inline constexpr TW_UINT16 TWTY_UINT8 = 3;
inline constexpr TW_UINT16 TWTY_UINT16 = 4;
inline constexpr TW_UINT16 TWTY_UINT32 = 5;
inline constexpr TW_UINT16 TWTY_BOOL = 6;
// A TW_FIX32 item: a 16-bit whole part and a 16-bit fraction, 4 bytes in all.
inline constexpr TW_UINT16 TWTY_FIX32 = 7;
inline constexpr TW_UINT16 TWTY_FRAME = 8;
inline constexpr TW_UINT16 TWTY_STR32 = 9;
inline constexpr TW_UINT16 TWTY_STR64 = 10;
inline constexpr TW_UINT16 TWTY_STR128 = 11;
inline constexpr TW_UINT16 TWTY_STR255 = 12;
// Memory buffer flags.
inline constexpr TW_UINT32 TWMF_APPOWNS = 0x0001;
inline constexpr TW_UINT32 TWMF_POINTER = 0x0008;

// The fraction counts 65536ths, so 1.5 is Whole 1 and Frac 32768.
struct TW_FIX32
{
    TW_INT16 Whole = 0;
    TW_UINT16 Frac = 0;
};

struct TW_VERSION
{
    TW_UINT16 MajorNum = 0;
    TW_UINT16 MinorNum = 0;
    TW_UINT16 Language = 0;
    TW_UINT16 Country = 0;
    QString Info;
};

// Identifies the program (m_AppId) or a source in identity triplets.
struct TW_IDENTITY
{
    TW_UINT32 Id = 0;
    TW_VERSION Version;
    TW_UINT16 ProtocolMajor = 0;
    TW_UINT16 ProtocolMinor = 0;
    TW_UINT32 SupportedGroups = 0;
    QString Manufacturer;
    QString ProductFamily;
    QString ProductName; // a scanner: the SANE device name
};

// Goes with the enable and disable triplets. ShowUI and ModalUI are TW_BOOL: zero is false,
// anything else true.
struct TW_USERINTERFACE
{
    TW_BOOL ShowUI = 0;
    TW_BOOL ModalUI = 0;
    void* hParent = nullptr; // the owner window (QWidget*)
};

// Count is how many pictures still wait after a transfer ends or is cancelled.
struct TW_PENDINGXFERS
{
    TW_UINT16 Count = 0;
    TW_UINT32 EOJ = 0;
};

struct TW_STATUS
{
    TW_UINT16 ConditionCode = 0;
};

struct TW_EVENT
{
    void* pEvent = nullptr;
    TW_UINT16 TWMessage = MSG_NULL;
};

// Each edge is a TW_FIX32 in the current units. A width is Right minus Left, e.g. 9.5 minus 1
// gives 8.5.
struct TW_FRAME
{
    TW_FIX32 Left, Top, Right, Bottom;
};

struct TW_IMAGELAYOUT
{
    TW_FRAME Frame;
    TW_UINT32 DocumentNumber = 0;
    TW_UINT32 PageNumber = 0;
    TW_UINT32 FrameNumber = 0;
};

// ImageLength is the height in rows. BitsPerSample holds one entry per sample, e.g. RGB has 3
// samples of 8 bits and BitsPerPixel 24.
struct TW_IMAGEINFO
{
    TW_FIX32 XResolution, YResolution;
    TW_INT32 ImageWidth = 0;
    TW_INT32 ImageLength = 0;
    TW_INT16 SamplesPerPixel = 0;
    TW_INT16 BitsPerSample[8] = {0, 0, 0, 0, 0, 0, 0, 0};
    TW_INT16 BitsPerPixel = 0;
    TW_BOOL Planar = 0;
    TW_INT16 PixelType = 0;
    TW_UINT16 Compression = 0;
};

// Buffer sizes in bytes that AllocateBuffer works from.
struct TW_SETUPMEMXFER
{
    TW_UINT32 MinBufSize = 0;
    TW_UINT32 MaxBufSize = 0;
    TW_UINT32 Preferred = 0;
};

struct TW_MEMORY
{
    TW_UINT32 Flags = 0;
    TW_UINT32 Length = 0;
    uchar* TheMem = nullptr;
};

// One strip: Rows rows of BytesPerRow bytes starting at row YOffset, with BytesWritten bytes
// valid, e.g. 100 rows of 300 bytes give 30000.
struct TW_IMAGEMEMXFER
{
    TW_UINT16 Compression = 0;
    TW_UINT32 BytesPerRow = 0;
    TW_UINT32 Columns = 0;
    TW_UINT32 Rows = 0;
    TW_UINT32 XOffset = 0;
    TW_UINT32 YOffset = 0;
    TW_UINT32 BytesWritten = 0;
    TW_MEMORY Memory;
};

struct TW_SETUPFILEXFER
{
    QString FileName;
    TW_UINT16 Format = TWFF_BMP;
    TW_INT16 VRefNum = 0;
};

// A capability and its container: a one-value container is 6 bytes, the
// item type and a 32-bit value; an enumeration carries its items after its
// type, count, current and default indexes.
struct TW_CAPABILITY
{
    TW_UINT16 Cap = 0;
    TW_UINT16 ConType = 0;
    QByteArray hContainer;
};

// Fixed-point values and resolutions.
double Fix32ToDouble(const TW_FIX32& fix);
TW_FIX32 DoubleToFix32(double value);
// Dots per inch to dots per metre.
TW_INT32 DpiToDpm(double dpi);
// Item sizes by type 0 to 12; 0 for an unknown type.
int TwainItemSize(TW_UINT16 itemType);
// Equal types, or integer types of the same size.
bool TwainItemTypesCompatible(TW_UINT16 a, TW_UINT16 b);
