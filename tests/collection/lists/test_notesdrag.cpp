// The mark a notes drag carries, driven without a list: only the data of the
// drag under way is its own.
#include "collection/lists/notesdrag.h"

#include <QCoreApplication>
#include <QMimeData>
#include <QString>
#include <gtest/gtest.h>
#include <memory>

namespace {

std::unique_ptr<QMimeData> Carrying(const QByteArray& payload)
{
    auto data = std::make_unique<QMimeData>();
    data->setData(QString::fromLatin1(kNotesDragMimeType), payload);
    return data;
}

TEST(NotesDragMark, OnlyTheDataOfTheDragUnderWayIsItsOwn)
{
    CNotesDragMark mark;
    // No drag yet: not even data of an empty mark.
    EXPECT_FALSE(mark.Carries(Carrying(QByteArray()).get()));
    EXPECT_FALSE(mark.Carries(nullptr));

    const std::unique_ptr<QMimeData> first(mark.Start());
    ASSERT_TRUE(first);
    const QByteArray payload = first->data(QString::fromLatin1(kNotesDragMimeType));
    // The mark names this process.
    EXPECT_TRUE(payload.startsWith(QByteArray("pid ") +
                                   QByteArray::number(QCoreApplication::applicationPid()) + " drag "));
    EXPECT_TRUE(mark.Carries(first.get()));
    // The same bytes made elsewhere are its own too; other bytes, or the
    // same under another type, are not.
    EXPECT_TRUE(mark.Carries(Carrying(payload).get()));
    EXPECT_FALSE(mark.Carries(Carrying(payload + "0").get()));
    QMimeData text;
    text.setData(QStringLiteral("text/plain"), payload);
    EXPECT_FALSE(mark.Carries(&text));

    // Another list's drag, and this list's next one, carry marks of their own.
    CNotesDragMark other;
    const std::unique_ptr<QMimeData> others(other.Start());
    EXPECT_FALSE(mark.Carries(others.get()));
    const std::unique_ptr<QMimeData> second(mark.Start());
    EXPECT_FALSE(mark.Carries(first.get()));
    EXPECT_TRUE(mark.Carries(second.get()));

    // An ended drag's data is no longer its own.
    mark.End();
    EXPECT_FALSE(mark.Carries(second.get()));
    EXPECT_FALSE(mark.Carries(Carrying(QByteArray()).get()));
    EXPECT_TRUE(other.Carries(others.get()));
}

} // namespace
