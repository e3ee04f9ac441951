// CDibView: the picture pane of the main window. It shows the pictures of
// the record selected in the list (up to four cells), or the record's
// placeholder picture (turned over by a click), or a short text; and it
// forwards the user's picture commands to the record, which owns the files.
//
// The document's update hints arrive through OnUpdate.
#pragma once

#include "data/session/view.h"
#include "display/recordprinter.h"
#include "images/heldpictures.h"
#include "res/commands.h"

#include <QFrame>
#include <QRect>
#include <QString>
#include <array>
#include <functional>
#include <memory>
#include <utility>

class CDisplayRecord;
class CImage;
class CPrintInfo;
class IPrintEngine;
class IPrintPage;
class QImage;
class QMenu;
class QPainter;

class CDibView : public QFrame, public CView
{
    Q_OBJECT

public:
    // Command ids of the context menu.
    enum : int {
        ID_OPEN_IMAGE = 32883,
        ID_EDIT_IMAGE = 32882,
        ID_FILE_PRINT = cmd::ID_FILE_PRINT,
        ID_FILE_PRINT_PREVIEW = cmd::ID_FILE_PRINT_PREVIEW,
        ID_ADD_IMAGE = cmd::ID_ADD_IMAGE,
        ID_DELETE_IMAGE = 32880,
        ID_SAVE_IMAGE_AS = 32879,
        ID_COPY_IMAGE = cmd::ID_EDIT_COPY,
        ID_PASTE_IMAGE = cmd::ID_EDIT_PASTE,
    };
    static constexpr int kCells = 4;

    // The collection file the program has open, which a picture is never
    // saved into.
    using OpenCollectionSource = std::function<QString()>;
    // Prints on the page engine given (none: it does not print).
    explicit CDibView(IPrintEngine* pPrintEngine = nullptr, OpenCollectionSource openCollection = {},
                      QWidget* parent = nullptr);
    ~CDibView() override;

    // The update hints: 1 show the record (ignored for a node or nothing),
    // 2 clear, 8 draw again, 10 stop and 11 resume redrawing; others are
    // ignored. bNodeHint says the hint object is a folder node.
    void OnUpdateHint(int lHint, CDisplayRecord* pRecord, bool bNodeHint);
    // The document's hints: a record set as hint object is the record shown.
    void OnUpdate(CView* pSender, int lHint, const CHintObject& hint) override;
    CDisplayRecord* GetRecord() const { return m_pRecord; }
    // Who makes the printer of the record shown (MakeRecordPrinter unless
    // given): its extra print heads the pictures' page, its record page is
    // page 1 of the numbered print.
    void SetRecordPrinterMaker(RecordPrinterMaker maker) { m_makePrinter = std::move(maker); }

    void LayoutCells(int n);
    // The picture of the cell at the point and its picture number (0 none).
    CImage* HitTest(const QPoint& point, int& number) const;
    void GetCellRectAt(const QPoint& point, QRect& rect);
    int GetCellCount() const { return m_nCells; }
    QRect GetCellRect(int index) const { return m_rcCell[size_t(index)]; }
    QRect GetHoverRect() const { return m_rcHover; }
    QString GetCaption() const { return m_strCaption; }
    // Both placeholder sides hold a picture: the view shows a hand and turns over.
    bool CanTurnOver() const;
    // The placeholder side on show: true for the front.
    bool ShowsFront() const;

    // ---- the user's requests, also reached from the mouse and the menu
    void OpenPictureFile(const QPoint& point, const QString& verb);
    void CopyPictureToClipboard(const QPoint& point);
    // Builds the context menu for a point with its items' enable states.
    std::unique_ptr<QMenu> BuildContextMenu();
    void RunCommand(int id, const QPoint& point);
    // Files dropped on the view: each into the record's next free slot.
    void DropFiles(const QStringList& paths);
    // Draws what the view shows into a page rectangle: its cells, each fitted.
    void PrintView(QPainter& painter, const QRect& page);
    // Prints the view's page on the page engine: the record's own extra
    // print, then the cells over the page's content column.
    void PrintPage(IPrintPage* pPage, CPrintInfo* pInfo);
    // Print and Print Preview of the pane: the shown record's own page first
    // (what the note is), then the page of its pictures; without a record
    // the pictures alone.
    unsigned GetPrintPageCount() const;
    void PrintNumberedPage(IPrintPage* pPage, CPrintInfo* pInfo);

    // Turns a picture file's bytes into its picture (tests count the
    // decodes); an empty decoder restores the plain one.
    void SetPictureDecoder(CHeldPictures::Decoder decode) { m_heldPictures.SetDecoder(std::move(decode)); }

    // Told of the picture under the mouse (null when it leaves).
    void SetHoverHandler(std::function<void(CImage*)> handler) { m_onHover = std::move(handler); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // Shows the context menu at a point of the view and runs its choice.
    void ShowContextMenu(const QPoint& point, const QPoint& globalPoint);
    void OnDraw(QPainter& painter, const QRect& client);
    void DrawPicture(QPainter& painter, const QRect& target, const CImage& picture);
    void ClearView();
    void ResetHover();
    void LoadRecord();
    void DropRecord();
    // The record set still stands on the record shown.
    bool RecordStillShown() const;
    static std::array<QRect, kCells> Layout(const QRect& client, int n);
    // Lays the pictures out over a page rectangle and hands each, fitted, to draw.
    void PrintCells(const QRect& page, const std::function<void(const QImage&, const QRect&)>& draw);
    void PrintOrPreview(bool preview);

    IPrintEngine* m_pPrintEngine = nullptr;
    OpenCollectionSource m_openCollection;
    RecordPrinterMaker m_makePrinter = MakeRecordPrinter;
    QRect m_rcHover;
    CImage* m_pShownImage = nullptr;
    std::unique_ptr<CImage> m_pFrontImage;
    std::unique_ptr<CImage> m_pBackImage;
    bool m_bTracking = false;
    QString m_strCaption;
    CDisplayRecord* m_pRecord = nullptr;
    qint32 m_nRecordId = 0;
    // The pictures last read for the record and its placeholder, decoded
    // again only when a file changed.
    CHeldPictures m_heldPictures;
    std::array<std::shared_ptr<CImage>, kCells> m_pCellImage;
    std::array<int, kCells> m_nCellNumber{0, 0, 0, 0};
    std::array<QRect, kCells> m_rcCell;
    int m_nCells = 0;
    std::function<void(CImage*)> m_onHover;
};
