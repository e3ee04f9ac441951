// The list headers work for the run their column model belongs to: the
// thumbnails setting and a type's own columns come from that run, and a
// click on a type's column stores the sort in that run's file.
#include "collection/columns/headermgr.h"
#include "collection/lists/listheader.h"
#include "data/context/appcontext.h"
#include "data/statements/boundsql.h"
#include "platform/ui/scriptedprompts.h"
#include "support/fixtures.h"
#include "support/secondrun.h"
#include "support/testsession.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariant>
#include <gtest/gtest.h>
#include <optional>

namespace {

// File A (theSession()'s) and file B (the second run's) hold type 2 with other
// column lists (SetColumns): A shows the grade, B the quantity and the grade
// sorted on the grade.
const char* const kRowsA[] = {
    "INSERT INTO [Types] ([TypeID], [Country], [Denomination], [Description], [SortColumn]) "
    "VALUES (2, 'Austria', '5 Kronen', 'Eagle', 0)",
};
// B's type 2 is stored sorted on position 1 while A's is on 0, which is what lets the sort test
// tell a change to B from one to A.
const char* const kRowsB[] = {
    "INSERT INTO [Types] ([TypeID], [Country], [Denomination], [Description], [SortColumn]) "
    "VALUES (2, 'Bolivia', '10 Bolivianos', 'Condor', 1)",
};

// Expects exactly one updated row, so type 2 must already exist in db; an ASSERT only leaves this
// helper, hence callers wrap it in ASSERT_NO_FATAL_FAILURE.
void SetColumnsOfType2(CDaoDatabase& db, const QByteArray& codes)
{
    ASSERT_EQ(boundsql::Execute(db,
                                QStringLiteral("UPDATE [Types] SET [ColumnsToShow] = ? WHERE [TypeID] = 2"),
                                {QVariant(codes)}),
              1);
}

// The tests compare this to plain integers, a comparison an empty optional never passes.
std::optional<qint32> SortColumnOfType2(CDaoDatabase& db)
{
    return testsupport::QueryLong(db, QStringLiteral("SELECT [SortColumn] FROM [Types] WHERE [TypeID] = 2"));
}

// A header that keeps the codes of its columns in order.
class CodesHeader : public IListHeader
{
public:
    void SetRedraw(bool) override {}
    int GetColumnCount() const override { return int(codes.size()); }
    // Rejects an out-of-range index and removes the format at the same index, keeping formats
    // parallel to codes.
    bool DeleteColumn(int index) override
    {
        if (index < 0 || index >= codes.size())
            return false;
        codes.removeAt(index);
        formats.removeAt(index);
        return true;
    }
    bool InsertColumn(int position, const QString&, int, int code, Qt::Alignment) override
    {
        // Clamps the position into 0..size, so a position past the end appends; formats gets a
        // zero entry at the same place so both lists stay parallel.
        position = qBound(0, position, int(codes.size()));
        codes.insert(position, code);
        formats.insert(position, 0);
        return true;
    }
    // Past the last column both width and code read -1.
    int GetColumnWidth(int index) const override { return index < codes.size() ? 50 : -1; }
    int GetColumnCode(int index) const override { return index < codes.size() ? codes.at(index) : -1; }
    QString GetColumnTitle(int) const override { return {}; }
    void SetColumnTitle(int, const QString&) override {}
    int GetHeaderItemFormat(int index) const override
    {
        return index < formats.size() ? formats.at(index) : 0;
    }
    // Out-of-range indexes are ignored, so a sort arrow set on a column that does not exist
    // changes nothing.
    void SetHeaderItemFormatBits(int index, int format) override
    {
        if (index >= 0 && index < formats.size())
            formats[index] = format;
    }

    QList<int> codes;
    QList<int> formats;
};

class HeaderContextTest : public testsupport::SecondRunTest
{
protected:
    void SetUp() override
    {
        // Order matters: the base setup first, then both runs started with their own Types rows,
        // and only then can the column lists be written into each file.
        ASSERT_NO_FATAL_FAILURE(SecondRunTest::SetUp());
        ASSERT_NO_FATAL_FAILURE(StartBothRuns(kRowsA, kRowsB));
        ASSERT_NO_FATAL_FAILURE(SetColumnsOfType2(*Db(), QByteArray("\x05", 1)));
        // B's list holds two codes, the two the sort test expects at the head of the header; A's
        // holds one.
        ASSERT_NO_FATAL_FAILURE(SetColumnsOfType2(*other.File().GetDatabase(), QByteArray("\x12\x05", 2)));
        testsupport::FailOnUnscripted(m_prompts);
    }

    ScopedScriptedPrompts m_prompts;
};

TEST_F(HeaderContextTest, TheThumbnailsSettingIsTheModelsRuns)
{
    struct Case
    {
        const char* what;
        bool thumbnailsA;
        bool thumbnailsB;
    } const cases[] = {
        {"shown in the model's run only", false, true},
        {"shown in the other run only", true, false},
    };
    // Built on the second run's context, so every header built below must follow thumbnailsB; the
    // two cases flip which run has thumbnails on, so a header that read A's setting would fail one
    // of them.
    CHeaderMgr mgr(other.Context());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        theSession().Settings().SetShowThumbnails(c.thumbnailsA);
        other.Settings().SetShowThumbnails(c.thumbnailsB);
        // A picture column counts only when it is the header's first code.
        const auto picture = [](const CodesHeader& header) {
            return !header.codes.isEmpty() && header.codes.first() == kPictureColumnCode;
        };
        CodesHeader notes;
        CListHeaders(mgr).BuildNotesHeader(&notes, kKindCollection, false, true);
        EXPECT_EQ(picture(notes), c.thumbnailsB);
        CodesHeader values;
        CListHeaders(mgr).ShowValueListHeader(kKindValueCountry, &values, 0, false);
        EXPECT_EQ(picture(values), c.thumbnailsB);
        CodesHeader type;
        int own = 0;
        // Builds type 2's columns from B's row; own receives a count this test does not check.
        ASSERT_TRUE(CListHeaders(mgr).BuildTypeColumns(2, &type, own, false));
        EXPECT_EQ(picture(type), c.thumbnailsB);
    }
}

TEST_F(HeaderContextTest, ATypesColumnsAreReadAndItsSortStoredInTheModelsFile)
{
    theSession().Settings().SetShowThumbnails(false);
    other.Settings().SetShowThumbnails(false);
    CHeaderMgr mgr(other.Context());
    CodesHeader header;
    int columns = 0;
    int sortPosition = -1;
    // Type 2 in B has two columns of its own, listed first, and its stored sort on position 1
    // shows as an up arrow on the second column.
    CListHeaders(mgr).ShowTypeHeader(2, &header, columns, sortPosition, false);
    ASSERT_EQ(columns, 2);
    EXPECT_EQ(header.codes.mid(0, 2), (QList<int>{18, 5}));
    EXPECT_TRUE(header.GetHeaderItemFormat(1) & hdf::kSortUp);

    // A click on the quantity sorts the type on it, in B's row only.
    ASSERT_NE(CListHeaders(mgr).OnTypeHeaderClick(&header, 2, 0), nullptr);
    // After the click on position 0, B's SortColumn goes from 1 to 0; A's was 0 from the start, so
    // this step alone cannot show A was left alone.
    EXPECT_EQ(SortColumnOfType2(*other.File().GetDatabase()), 0);
    EXPECT_EQ(SortColumnOfType2(*Db()), 0);
    // Clicking position 1 sets B back to 1 while A stays 0, which shows the click wrote only to
    // the model's file.
    ASSERT_NE(CListHeaders(mgr).OnTypeHeaderClick(&header, 2, 1), nullptr);
    EXPECT_EQ(SortColumnOfType2(*other.File().GetDatabase()), 1);
    EXPECT_EQ(SortColumnOfType2(*Db()), 0);
}

TEST_F(HeaderContextTest, AModelOfNoRunShowsNoPictureAndReadsNoTypeRow)
{
    theSession().Settings().SetShowThumbnails(true);
    // A manager with no run context: even with thumbnails on in theSession, its notes header must
    // not start with a picture column.
    CHeaderMgr standalone;
    CodesHeader notes;
    CListHeaders(standalone).BuildNotesHeader(&notes, kKindCollection, false, true);
    EXPECT_TRUE(notes.codes.isEmpty() || notes.codes.first() != kPictureColumnCode);
    // The failed type read raises this message, so its OK answer is scripted before
    // BuildTypeColumns runs.
    m_prompts.AnswerMessage(IDOK, QStringLiteral("Show Header failed"));
    CodesHeader type;
    int own = 0;
    EXPECT_FALSE(CListHeaders(standalone).BuildTypeColumns(2, &type, own, false));
    // A failed build leaves the header without any column.
    EXPECT_TRUE(type.codes.isEmpty());
}

} // namespace
