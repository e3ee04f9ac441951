// A small catalogue for the catalogue's tests: three collections (the trash
// can and the want list among them), note types in "Côte d'Ivoire" and the
// United States, varieties whose catalogue numbers are "1234*", "A/B", ".."
// and one with an apostrophe, notes with notebook items and attachments, a
// value table listed in [ValueTables], attachments of types and varieties,
// the column model, a temporary pictures folder and scripted questions.
#pragma once

#include "catalog/cataloghooks.h"
#include "collection/columns/headermgr.h"
#include "collection/model/collectionmgr.h"
#include "platform/dao/dao.h"
#include "platform/ui/scriptedprompts.h"
#include "support/fixtures.h"
#include "support/testsession.h"

#include <QDir>
#include <QImage>
#include <QList>
#include <QString>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace catalogtest {

constexpr qint32 kTrash = 1;
constexpr qint32 kWantList = 2;
constexpr qint32 kMine = 3;

constexpr qint32 kIvoryType = 100;  // Côte d'Ivoire, 500 Francs
constexpr qint32 kDollarType = 101; // United States, 1 Dollar d'<b>Argent</b>
constexpr qint32 kFiveType = 102;   // United States, 5 Dollars l'<b>Or</b>

constexpr qint32 kStar = 1000;       // FR "1234*"
constexpr qint32 kSlash = 1001;      // FR "A/B"
constexpr qint32 kDots = 1002;       // FR ".."
constexpr qint32 kApostrophe = 1003; // Pick "O'Neil"
constexpr qint32 kNumberless = 1004; // no catalogue number at all
constexpr qint32 kDollar1 = 1100;    // FR "1900"
constexpr qint32 kDollar2 = 1101;    // FR "1901"

// The attachments pane as a test sees it: rows of the [Attachments] table,
// a "dialog" whose answer the test sets, and a record of what was asked.
class FakeAttachmentsPane : public IAttachmentsPane
{
public:
    explicit FakeAttachmentsPane(QWidget* parent);
    ~FakeAttachmentsPane() override;

    QWidget* GetWidget() override { return m_pWidget; }
    bool Fill(qint32 parentId, qint32 attachmentType) override;
    void Refresh() override { Fill(parentId, attachmentType); }
    qint32 AddNew() override;
    bool EditSelected() override { return false; }
    bool DeleteSelected() override;
    bool OpenSelected() override { return true; }
    bool HasSelection() const override { return selected >= 0 && selected < rows.size(); }
    void SetSelectionChangedHandler(std::function<void()> handler) override
    {
        onSelection = std::move(handler);
    }
    void SetActivatedHandler(std::function<void()> handler) override { onActivated = std::move(handler); }

    qint32 parentId = 0;
    qint32 attachmentType = -1;
    QList<qint32> rows;
    int selected = -1;
    std::function<void()> onSelection;
    std::function<void()> onActivated;

    // What the next AddNew stores (its description); empty: cancelled.
    static QString& NextDescription();
    static QList<FakeAttachmentsPane*>& Live();

private:
    QWidget* m_pWidget;
};

class CatalogDb : public testsupport::AppDatabaseTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    static QList<qint32> Column(const QString& sql) { return testsupport::IntColumn(*Db(), sql); }
    static qint32 Scalar(const QString& sql);
    static QString Text(const QString& sql) { return testsupport::QueryText(*Db(), sql); }
    // The catalogue pictures folder (a trailing '/').
    static QString PicturesFolder();
    // Writes a small picture file below the pictures folder.
    static QString MakePicture(const QString& relativePath, QColor color = QColor(30, 90, 60));
    // A picture that looks like a note.
    static QImage NotePicture(int width, int height, QColor ink);
    // A packed DIB (24-bit, bottom-up) of a picture.
    static QByteArray PackedDib(const QImage& picture);
    // Reopens the collection file for a fresh application (as a restart).
    void Reopen();
    // What the sheets and pages are made with: no scanner, the fake pane.
    static CatalogHooks Hooks();

    CHeaderMgrFactory columns;
    ScopedScriptedPrompts prompts;
};

} // namespace catalogtest
