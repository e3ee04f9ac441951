// A note on the page engine: the whole record page (title, pictures, seven
// field tables, purchase, sale and comments boxes), the block of field tables
// the list printing prints per note, the summary paragraph, and the note's
// own and its catalogue pictures.
#pragma once

#include "display/recordprinter.h"

class CCollectionItemsSet;

class CNotePrinter : public CRecordPrinter
{
public:
    explicit CNotePrinter(CCollectionItemsSet& note);

    void DefinePrintColumns(IPrintPage* pPage, CPrintInfo* pInfo) override;
    // The title table and the seven field tables from topRow down.
    void DefineDetailColumns(IPrintPage* pPage, double topRow) override;
    void PrintSummary(IPrintPage* pPage, IPrintRegion* pRegion) override;
    void PrintImage(int picture, IPrintPage* pPage, double top, double left, double bottom,
                    double right) override;
    // The catalogue's front picture, the back one beside it, fitted into
    // the rectangle.
    void PrintDetails(IPrintPage* pPage, double top, double left, double bottom, double right) override;
    // The note's pictures from the values' folders and cache, its sets'
    // names read on its own connection once a job.
    void UseBesideValues(PrintBesideValues& values) override;

private:
    CCollectionItemsSet& m_note;
};
