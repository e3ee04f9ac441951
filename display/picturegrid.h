// The record page's band of pictures: up to four of a record's pictures laid
// out in the upper half of a printed page.
#pragma once

class CRecordPrinter;
class IPrintPage;

// Prints the printer's record's pictures from top down to half the page's height
// (inches, over the content width): one fills the band, two stand side by
// side, three and four fill two rows (a third alone spans the width). False,
// and nothing printed, for a record without pictures.
bool PrintPictureGrid(CRecordPrinter& printer, IPrintPage* p, double top, double width, double height);
