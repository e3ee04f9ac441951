// The title the list print dialog opens with is the listed folder's title,
// also for a folder of all records, which has a caption but no name.
#include "collection/model/referencenodes.h"
#include "display/printing.h"
#include "tests/collection/lists/test_listview_fixture.h"

#include <QString>

using namespace listtest;

namespace {

// A list print dialog that keeps the title it is given and is never confirmed.
class TitleDialog : public IListPrintDialog
{
public:
    explicit TitleDialog(QString* pTitle) : m_pTitle(pTitle) {}
    bool DoModal(QPrinter&, CPrintInfo&) override { return false; }
    void SetTitle(const QString& title) override { *m_pTitle = title; }
    QString GetTitle() const override { return *m_pTitle; }
    bool GetShowTotals() const override { return false; }
    bool GetSelectedOnly() const override { return false; }
    bool IsCatalogFormat() const override { return false; }
    bool IsTableFormat() const override { return true; }
    bool IsDetailedFormat() const override { return false; }

private:
    QString* m_pTitle;
};

class TitleEngine : public IPrintEngine
{
public:
    std::unique_ptr<IPrintPage> CreatePage(const QRect&, CDC*, int) override { return nullptr; }
    int GetDeviceCaps(CDC*, int) const override { return 0; }
    std::unique_ptr<IListPrintDialog> CreateListPrintDialog(bool, int, int) override
    {
        title = QStringLiteral("(not set)");
        return std::make_unique<TitleDialog>(&title);
    }
    void Print(IPrintView*, const QString&) override {}
    bool PrintPreview(IPrintView*) override { return false; }
    QString title;
};

class ListPrintTitle : public ListFixture
{
protected:
    void CompleteHooks() override { hooks.printEngine = &engine; }
    TitleEngine engine;
};

} // namespace

TEST_F(ListPrintTitle, TheDialogOpensWithTheListedFoldersTitle)
{
    CDealer allDealers(-1);
    CDealer oneDealer(7, QStringLiteral("Able Notes"));
    const struct
    {
        CCoinCollObject* node;
        const char* title;
    } kCases[] = {
        {other.get(), "Bulk"},
        {&allDealers, "All Dealers"},
        {&oneDealer, "Able Notes"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.title);
        doc->SetCurrentObject(c.node);
        CPrintInfo info;
        EXPECT_FALSE(view->OnPreparePrinting(&info));
        EXPECT_EQ(engine.title, QString::fromLatin1(c.title));
    }
    doc->SetCurrentObject(other.get());
}
