// The page of a variety: its picture, the auction searches, the type's and
// the variety's attachments and its catalogue data. The page is written as
// UTF-8 and says so; every text from the file is escaped.
#pragma once

#include "display/recordpage.h"

#include <QString>

class CVarietiesSet;

class CVarietyPage : public CRecordPage
{
public:
    CVarietyPage(CVarietiesSet& variety, const PageLook& look);

    // The page <documents>/Marrowdale/HTML/<VarietyID>.htm; html gets the page.
    QString WriteHtmlFile(QString& html) override;
    // The face picture's link; unused != 0 puts it in a table cell.
    QString GetImagesHtml(int width, int unused, int maxPicture, bool bFileNamesOnly) override;

    // The picture beside the window is looked up in a copy of the window's
    // folders.
    void TakeBesideValues(BesideValues& values) override;

    QString GetPictureHtml();
    QString GetEbayLinksHtml();

private:
    CVarietiesSet& m_variety;
};
