#include "reports/engine/outputtargets.h"

#include "platform/core/wholefile.h"
#include "reports/engine/paintersink.h"
#include "reports/engine/reportjob.h"
#include "reports/engine/structuredsinks.h"

#include <QFile>
#include <QPdfWriter>
#include <QPrinter>

namespace rpt {

const char* const kTargetPrinter = "PRN";
const char* const kTargetPreview = "PRV";
const char* const kTargetPdf = "PDF";
const char* const kTargetHtml = "HTML";
const char* const kTargetXlsx = "XLS";
const char* const kTargetJpeg = "PICTURE_JPEG";
const char* const kTargetBmp = "PICTURE_BMP";
const char* const kTargetPng = "PICTURE_PNG";
const char* const kTargetTiff = "PICTURE_TIFF";
const char* const kTargetMultiTiff = "PICTURE_MULTITIFF";

namespace {

// The painter sinks draw on a device they do not own: these hold it. The
// holder is the first base, so the device is made before the sink and
// outlives it.
struct PrinterHolder
{
    QPrinter printer{QPrinter::HighResolution};
};

class CPrinterSink : private PrinterHolder, public CPainterSink
{
public:
    explicit CPrinterSink(const SinkRequest& r) : CPainterSink(&printer)
    {
        if (!r.printerName.isEmpty())
            printer.setPrinterName(r.printerName);
        printer.setFullPage(true);
        printer.setDocName(r.title);
        if (r.copies > 0)
            printer.setCopyCount(r.copies);
    }
    bool IsValid() const { return printer.isValid(); }
    void Abandon() override
    {
        printer.abort();
        CPainterSink::Abandon();
    }
};

// The writer writes through a whole file of the sink's own: the writer
// itself would not tell a failed write (the disk full) from a written one.
struct PdfHolder
{
    explicit PdfHolder(const QString& path) : file(path), writer(file.Device()) {}
    CWholeFile file;
    QPdfWriter writer;
};

class CPdfSink : private PdfHolder, public CPainterSink
{
public:
    CPdfSink(const SinkRequest& r) : PdfHolder(r.file), CPainterSink(&writer), m_file(r.file)
    {
        writer.setResolution(600);
        writer.setTitle(r.title);
        writer.setCreator(QStringLiteral("Marrowdale"));
    }
    bool BeginPage(int page, const PageSetup& setup) override
    {
        // The file is made with the first page: a report without pages
        // leaves none.
        if (!file.IsOpen() && !file.Open(&m_cause))
            return false;
        return CPainterSink::BeginPage(page, setup);
    }
    bool Finish() override
    {
        bool ok = CPainterSink::Finish();
        if (!file.IsOpen())
            return ok;
        if (!ok)
            file.Discard();
        else if (!file.Commit(&m_cause))
            ok = false;
        else
            m_written = QStringList{m_file};
        return ok;
    }
    QString ErrorText() const override { return m_cause.isEmpty() ? CPainterSink::ErrorText() : m_cause; }
    QStringList WrittenFiles() const override { return m_written; }
    void Abandon() override
    {
        CPainterSink::Abandon();
        file.Discard();
    }

private:
    QString m_file;
    QString m_cause;
    QStringList m_written;
};

std::unique_ptr<IRenderSink> MakePrinter(const SinkRequest& r, QString* error)
{
    auto sink = std::make_unique<CPrinterSink>(r);
    if (sink->IsValid())
        return sink;
    *error = QStringLiteral("No printer is available");
    return nullptr;
}

std::unique_ptr<IRenderSink> MakePdf(const SinkRequest& r, QString*)
{
    return std::make_unique<CPdfSink>(r);
}

std::unique_ptr<IRenderSink> MakeHtml(const SinkRequest& r, QString*)
{
    return std::make_unique<CHtmlSink>(r.file, r.title, r.kind);
}

std::unique_ptr<IRenderSink> MakeWorkbook(const SinkRequest& r, QString*)
{
    return std::make_unique<CXlsxSink>(r.file, r.title, r.kind);
}

// Pages as picture files in Qt's format of that name.
template <const char* Format> std::unique_ptr<IRenderSink> MakePictures(const SinkRequest& r, QString*)
{
    return std::make_unique<CImageSink>(r.file, QByteArray(Format), r.dpi, r.bitsPerPixel);
}

constexpr char kJpeg[] = "JPEG";
constexpr char kBmp[] = "BMP";
constexpr char kPng[] = "PNG";
constexpr char kTiff[] = "TIFF";

constexpr unsigned kOffered = kTargetInDialog;
constexpr unsigned kOfferedTrueColour = kTargetInDialog | kTargetTrueColour;

} // namespace

const QList<OutputTarget>& OutputTargets()
{
    static const QList<OutputTarget> targets = {
        {kTargetPrinter, {"Printer", nullptr, nullptr}, kOffered, MakePrinter},
        {kTargetPreview, {"Preview", nullptr, nullptr}, kOffered, nullptr},
        {kTargetPdf, {"PDF document", "PDF Files (*.pdf)|*.pdf||", "pdf"}, kOfferedTrueColour, MakePdf},
        {kTargetHtml, output::kHtmlFile, kOfferedTrueColour, MakeHtml},
        {kTargetXlsx, output::kWorkbookFile, kOfferedTrueColour, MakeWorkbook},
        {kTargetJpeg,
         {"JPEG pictures", "JPEG Pictures (*.jpg)|*.jpg||", "jpg"},
         kOfferedTrueColour,
         MakePictures<kJpeg>},
        {kTargetBmp,
         {"BMP pictures", "Bitmaps (*.bmp)|*.bmp||", "bmp"},
         kOfferedTrueColour,
         MakePictures<kBmp>},
        {kTargetPng, {"PNG pictures", "PNG Pictures (*.png)|*.png||", "png"}, kOffered, MakePictures<kPng>},
        {kTargetTiff,
         {"TIFF pictures", "TIFF Pictures (*.tif)|*.tif||", "tif"},
         kOfferedTrueColour,
         MakePictures<kTiff>},
        // Programs that ask for one multi-page TIFF get the TIFF pages.
        {kTargetMultiTiff,
         {"TIFF pictures", "TIFF Pictures (*.tif)|*.tif||", "tif"},
         kTargetTrueColour,
         MakePictures<kTiff>},
        // Asked for by the report commands, but there is no metafile writer.
        {"PICTURE_EMF", {"EMF pictures", "Metafiles (*.emf)|*.emf||", "emf"}, kTargetTrueColour, nullptr},
    };
    return targets;
}

const OutputTarget* FindOutputTarget(const QString& id)
{
    for (const OutputTarget& t : OutputTargets()) {
        if (id == QLatin1String(t.id))
            return &t;
    }
    return nullptr;
}

QString TargetRefusedText(const QString& id)
{
    return QStringLiteral("The output \"%1\" is not offered").arg(id);
}

} // namespace rpt
