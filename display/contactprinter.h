// A contact on the page engine: the record page the details view prints
// (the name between two rules, a customer's pictures, five tables of
// fields) and the block of tables the list printing prints per record.
#pragma once

#include "display/recordprinter.h"

class CContactSet;

class CContactPrinter : public CRecordPrinter
{
public:
    // bOwnPictures: the contact's page shows its own pictures (customers).
    CContactPrinter(CContactSet& contact, bool bOwnPictures);

    void DefinePrintColumns(IPrintPage* pPage, CPrintInfo* pInfo) override;
    void DefineDetailColumns(IPrintPage* pPage, double topRow) override;
    void PrintImage(int picture, IPrintPage* pPage, double top, double left, double bottom,
                    double right) override;
    // The contact's pictures from the values' folders.
    void UseBesideValues(PrintBesideValues& values) override;

private:
    CContactSet& m_contact;
    bool m_bOwnPictures;
};
