// The pages of a value table's row: the "Values" block, the auction
// searches, the details page and the page file, and the row's catalogue
// picture. Every text from the file is escaped; the page file is UTF-8 and
// says so.
#pragma once

#include "display/recordpage.h"

#include <QString>

class CValueItemsSet;

class CValueRowPage : public CRecordPage
{
public:
    CValueRowPage(CValueItemsSet& row, const PageLook& look);

    void GetHtmlPage(IHtmlView* pView) override;
    // The page <documents>/Marrowdale/HTML/CV_<VarietyID>.htm (UTF-8).
    QString WriteHtmlFile(QString& html) override;
    QString GetImagesHtml(int width, int unused, int maxPicture, bool bFileNamesOnly) override;
    void TakeBesideValues(BesideValues& values) override;

    // The row's prices, four grades to a table row; empty without any.
    QString GetGradeValuesHtml();
    QString GetSearchLinksHtml();
    QString GetPictureHtml();

private:
    // The row's shown picture: beside the window through the folders taken
    // on it, else through the row's context.
    QString ShownPicture();

    CValueItemsSet& m_row;
};
