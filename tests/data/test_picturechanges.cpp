// Picture changes are told to the context whose record set wrote the file,
// and only to listeners still subscribed.
#include "data/context/appcontext.h"
#include "data/pictures/picturechanges.h"
#include "data/records/collectionitemsset.h"
#include "data/records/contactsets.h"
#include "data/records/namedlistsets.h"
#include "data/records/querydisplayset.h"
#include "support/testdb.h"
#include "support/testsession.h"
#include "tests/data/appsettings_access.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

using testsupport::TempHome;

class PictureChangesTest : public TempHome
{
protected:
    void SetUp() override
    {
        TempHome::SetUp();
        m_folder = QDir(home().home()).filePath(QStringLiteral("Pictures"));
        ASSERT_TRUE(QDir().mkpath(m_folder));
    }

    // Notes and most lists keep their pictures in the images folder;
    // grading services in the catalogue's. Each set reads the folders of
    // its own context's session.
    void UsePictureFolder(ITestSession& app) const
    {
        CAppSettingsTestAccess::SetImagesDir(app.Settings(), m_folder);
        CAppSettingsTestAccess::SetCatalogImagesDir(app.Settings(), m_folder);
    }

    static std::shared_ptr<CImage> Picture()
    {
        QImage image(12, 8, QImage::Format_RGB32);
        image.fill(Qt::darkGreen);
        return std::make_shared<CImage>(image);
    }

private:
    QString m_folder;
};

// Each kind of record set with picture slots, made on a context and put on
// a record of its own.
using SetMaker = std::function<std::unique_ptr<CDisplayRecord>(CAppContext&)>;

template <class T> SetMaker Contact(qint32 key)
{
    return [key](CAppContext& context) {
        auto pSet = std::make_unique<T>(context, nullptr);
        pSet->m_lKey = key;
        return pSet;
    };
}

template <class T> SetMaker Named(qint32 id)
{
    return [id](CAppContext& context) {
        auto pSet = std::make_unique<T>(context, nullptr);
        pSet->m_lId = id;
        return pSet;
    };
}

TEST_F(PictureChangesTest, APictureIsToldOnlyToTheContextOfTheSetThatWroteIt)
{
    const struct
    {
        const char* kind;
        SetMaker make;
    } kinds[] = {
        {"note",
         [](CAppContext& context) {
             auto pSet = std::make_unique<CCollectionItemsSet>(context, nullptr);
             pSet->m_ID = 7;
             return pSet;
         }},
        {"saved query",
         [](CAppContext& context) {
             auto pSet = std::make_unique<CQueryDisplaySet>(context);
             pSet->SetQuery(1, QStringLiteral("Large notes"), QStringLiteral("SELECT 1"));
             return pSet;
         }},
        {"customer", Contact<CCustomersSet>(3)},
        {"dealer", Contact<CDealersSet>(4)},
        {"grading service", Contact<CGradingServicesSet>(5)},
        {"set", Named<CSetsSet>(8)},
    };
    for (const auto& k : kinds) {
        SCOPED_TRACE(k.kind);
        TestSession first;
        TestSession second;
        UsePictureFolder(first);
        UsePictureFolder(second);
        int toldFirst = 0;
        int toldSecond = 0;
        const auto listeningFirst = first.Context().PictureChanges().Subscribe([&] { ++toldFirst; });
        const auto listeningSecond = second.Context().PictureChanges().Subscribe([&] { ++toldSecond; });

        // Written through the first context's set.
        const std::unique_ptr<CDisplayRecord> pWriter = k.make(first.Context());
        const QString path = pWriter->GetImagePath(1);
        ASSERT_FALSE(path.isEmpty());
        pWriter->SetImage(1, Picture(), true);
        EXPECT_TRUE(pWriter->SaveImages());
        EXPECT_TRUE(QFileInfo::exists(path));
        EXPECT_EQ(toldFirst, 1);
        EXPECT_EQ(toldSecond, 0);

        // Deleted through the second's.
        const std::unique_ptr<CDisplayRecord> pRemover = k.make(second.Context());
        ASSERT_EQ(pRemover->GetImagePath(1), path);
        pRemover->RemoveImage(pRemover->LoadImage(1));
        EXPECT_FALSE(QFileInfo::exists(path));
        EXPECT_EQ(toldFirst, 1);
        EXPECT_EQ(toldSecond, 1);
    }
}

// A listener is called while its subscription lives, whichever of the two
// goes first, and whatever the listeners do to the subscriptions while told.
TEST(PictureChanges, OnlyListenersStillSubscribedAreCalled)
{
    auto changes = std::make_unique<CPictureChanges>();
    int kept = 0;
    int dropped = 0;
    int moved = 0;
    int selfDropped = 0;
    CPictureChanges::CSubscription keep = changes->Subscribe([&] { ++kept; });
    CPictureChanges::CSubscription drop = changes->Subscribe([&] { ++dropped; });
    CPictureChanges::CSubscription self;
    self = changes->Subscribe([&] {
        ++selfDropped;
        self.Reset();
        // Dropped by an earlier listener while told: not called.
        drop.Reset();
    });
    CPictureChanges::CSubscription source = changes->Subscribe([&] { ++moved; });
    CPictureChanges::CSubscription target = std::move(source);
    EXPECT_EQ(changes->ListenerCount(), 4);

    changes->Tell();
    EXPECT_EQ(kept, 1);
    EXPECT_EQ(dropped, 1);
    EXPECT_EQ(selfDropped, 1);
    EXPECT_EQ(moved, 1);
    EXPECT_EQ(changes->ListenerCount(), 2);

    // The moved-from one removes nothing; the one moved to still listens.
    source.Reset();
    changes->Tell();
    EXPECT_EQ(kept, 2);
    EXPECT_EQ(dropped, 1);
    EXPECT_EQ(selfDropped, 1);
    EXPECT_EQ(moved, 2);

    target = CPictureChanges::CSubscription();
    changes->Tell();
    EXPECT_EQ(moved, 2);
    EXPECT_EQ(kept, 3);
    EXPECT_EQ(changes->ListenerCount(), 1);

    // The notifier gone first: the subscription left behind is harmless.
    changes.reset();
    keep.Reset();
    EXPECT_EQ(kept, 3);
}

} // namespace
