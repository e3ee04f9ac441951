// The Totals dialog of the Show Totals command: the number of notes (pieces)
// and the cost, value and sales totals of the selected notes of the active
// list and of all its notes.
#pragma once

#include "collection/lists/notetotals.h"

#include <QDialog>
#include <QString>

class CAppContext;
class CMDListView;
class QLabel;

class CTotalsDlg : public QDialog
{
    Q_OBJECT
public:
    // Computes the totals of the list (null: none) before showing them, as
    // Compute does.
    CTotalsDlg(CAppContext& context, CMDListView* pList, QWidget* parent = nullptr);
    // Shows totals computed already.
    CTotalsDlg(const NoteTotals& selected, const NoteTotals& all, QWidget* parent = nullptr);
    ~CTotalsDlg() override;

    // The totals of a list: its selected rows and all its rows. A list of
    // anything but notes, or a database error (reported), gives zeros. Sums
    // the rows the list holds now: keys still read beside the window are not
    // waited for (the command goes through ComputeBeside).
    static void Compute(CMDListView* pList, NoteTotals& selected, NoteTotals& all);
    // The same, with the list's statement summed beside the window thread
    // (progress over parent, with Cancel); a list summed row by row first
    // waits for keys still read beside the window (progress "Totals", with
    // Cancel). False when the user cancelled either (selected and all are
    // then zeros).
    static bool ComputeBeside(CAppContext& context, CMDListView* pList, QWidget* parent, NoteTotals& selected,
                              NoteTotals& all);

    const NoteTotals& GetAllTotals() const { return m_all; }
    // The eight texts by their old control ids: 158 160 159 161 for the
    // selection, 162 164 163 165 for the list (count, cost, value, sales).
    QString GetText(int controlId) const;

private:
    QLabel* AddRow(class QFormLayout* form, const char* caption, int controlId);
    void FillTexts();

    NoteTotals m_selected;
    NoteTotals m_all;
    QList<QPair<int, QLabel*>> m_texts;
};

// Show Totals (cmd::ID_SHOW_TOTALS): the dialog for the list, modally, once
// its totals are in; nothing when the user cancels their computation.
void ShowTotals(CAppContext& context, CMDListView* pList, QWidget* parent);
