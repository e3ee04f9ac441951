// "Additional Info" of the note sheet: purchase and sale, the reference
// records (dealer, customer, grading service, location, three sets) chosen
// from combo boxes whose typed names become records, the status, serial
// numbers, signatures, comments, the bar code, two user fields and the US
// national bank data with its look-up by charter number.
#pragma once

#include "data/file/historyfile.h"
#include "data/records/notecolumns.h"
#include "notes/notesheetpages.h"
#include "platform/ui/propertysheet.h"
#include "platform/values/olecurrency.h"
#include "res/schema/storedfieldrows.h"

#include <QString>
#include <span>
#include <utility>
#include <vector>

class CLimitedTextEdit;
class COptionalDateCtrl;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

class CCoin2Page : public COVPropertyPage, public INoteSheetPage
{
    Q_OBJECT
public:
    // The width of a note's [BarCode].
    static constexpr int kBarCodeLength = storedfields::rows::FindNoteField("BarCode")->size;

    // The rows give the page's text boxes: each in its group by its place
    // (a test gives rows of its own).
    explicit CCoin2Page(ICoinSheetHost& host, QWidget* parent = nullptr,
                        std::span<const NoteColumnDef> rows = NoteColumnDefs());
    ~CCoin2Page() override;

    // ---- INoteSheetPage
    // In add mode a page already shown keeps what it shows for the next
    // note; in edit mode it shows the record.
    void SetItemSet(CCollectionItemsSet* pSet) override;
    // A dealer, customer, location, set or grading-service folder names the
    // new note's entry of that list.
    void ApplyFolderDefaults(const CCoinCollObject* pNode) override;

    // ---- COVPropertyPage
    bool OnInitDialog() override;
    bool OnSetActive() override;
    // Writes the boxes into the record; refuses money that is no amount.
    bool OnKillActive() override;
    // The boxes into the record, then the combo texts into record ids (a new
    // name becomes a new record of its list; an empty one clears it).
    void OnOK() override;

    // false: record -> boxes; true: boxes -> record (false when refused).
    bool DoDataExchange(bool bSave);
    // The names of HISTORY.TND beside the program, when the file exists. A
    // damaged file is reported and leaves the lists empty; the page opens
    // all the same. False only for a damaged file.
    bool LoadHistory() { return LoadHistory(m_strHistoryPath); }
    bool LoadHistory(const QString& path);
    // HISTORY.TND in the program's folder.
    static QString GetHistoryPath();
    // The file the page reads when it starts (another one in tests).
    void SetHistoryPath(const QString& path) { m_strHistoryPath = path; }
    const HistoryLists& GetHistory() const { return m_history; }

    // "Look&up Info": the charter number's city, state and bank.
    void OnLookupInfo();
    // The profit of the selling price over the cost, and its percentage.
    void ShowProfit();

    // The controls are built when the page is first shown or asked for.
    QComboBox* GetDealerCombo() { return Built(m_pDealer); }
    QComboBox* GetCustomerCombo() { return Built(m_pSoldTo); }
    QComboBox* GetGradingCombo() { return Built(m_pGradedBy); }
    QComboBox* GetLocationCombo() { return Built(m_pLocation); }
    QComboBox* GetStatusCombo() { return Built(m_pStatus); }
    QComboBox* GetSetCombo(int index) { return Built(m_pSets[index]); }
    COptionalDateCtrl* GetDateBought() { return Built(m_pDateBought); }
    COptionalDateCtrl* GetDateSold() { return Built(m_pDateSold); }
    QLineEdit* GetSellingPriceEdit() { return Built(m_pSellingPrice); }
    QLabel* GetProfitText() { return Built(m_pProfit); }
    QLabel* GetProfitPercentText() { return Built(m_pProfitPercent); }
    QLineEdit* GetSerialEdit(int index)
    {
        return BuiltBox(index == 0 ? NoteColumn::SerialNumber1 : NoteColumn::SerialNumber2);
    }
    CLimitedTextEdit* GetCommentsEdit() { return Built(m_pComments); }
    QCheckBox* GetWantCheck() { return Built(m_pWant); }
    QCheckBox* GetSellCheck() { return Built(m_pSell); }
    QLineEdit* GetCharterEdit() { return BuiltBox(NoteColumn::CharterNumber); }
    QPushButton* GetLookupButton() { return Built(m_pLookup); }
    QLineEdit* GetCityEdit() { return BuiltBox(NoteColumn::NationalCity); }
    QLineEdit* GetBankEdit() { return BuiltBox(NoteColumn::NationalBank); }
    QLabel* GetLookupResult() { return Built(m_pLookupResult); }
    QLineEdit* GetBarCodeEdit() { return BuiltBox(NoteColumn::BarCode); }
    QLineEdit* GetUserFieldEdit(int index)
    {
        return BuiltBox(index == 0 ? NoteColumn::UserField1 : NoteColumn::UserField2);
    }

    // Shown for the first time: the controls are built first.
    void setVisible(bool visible) override;
    // Before its controls exist: the room the built page took.
    QSize minimumSizeHint() const override;

private:
    void EnsureControls();
    // The control, once the controls are built (read after building).
    template <class Control> Control* Built(Control* const& control)
    {
        EnsureControls();
        return control;
    }
    // The box of a row's code once the controls are built; nullptr for none.
    QLineEdit* BuiltBox(NoteColumn code);
    void BuildControls();
    // The boxes the rows put in group, by their place, made in that order
    // (Tab's) with their limits and names.
    std::vector<std::pair<const NoteColumnDef*, QLineEdit*>> MakeBoxes(SheetGroup group, QWidget* parent);
    // The "National Bank Note" group: the look-up beside the first box.
    QGroupBox* BuildNationalGroup();
    // The group of the boxes the rows add after the page's own; nullptr
    // when they add none.
    QGroupBox* BuildMoreFields();
    void FillCombos();
    // Each combo shows the record's entry (or, for an id no entry has, the
    // record's own text).
    void SelectRecordEntries();
    void TakeComboIds();

    ICoinSheetHost& m_host;
    CCollectionItemsSet* m_pSet = nullptr;
    const CCoinCollObject* m_pNode = nullptr;
    bool m_bDefaultsPending = false;
    HistoryLists m_history;
    QString m_strHistoryPath = GetHistoryPath();
    // The profit shown in the profit text (taken into [Profit] when shown).
    COleCurrency m_profit;
    QString m_strProfitPercent;

    COptionalDateCtrl* m_pDateBought = nullptr;
    COptionalDateCtrl* m_pDateSold = nullptr;
    QComboBox* m_pDealer = nullptr;
    QComboBox* m_pSoldTo = nullptr;
    QComboBox* m_pGradedBy = nullptr;
    QComboBox* m_pStatus = nullptr;
    QComboBox* m_pLocation = nullptr;
    QComboBox* m_pSets[3] = {nullptr, nullptr, nullptr};
    QLineEdit* m_pSellingPrice = nullptr;
    QLabel* m_pProfit = nullptr;
    QLabel* m_pProfitPercent = nullptr;
    CLimitedTextEdit* m_pComments = nullptr;
    QCheckBox* m_pWant = nullptr;
    QCheckBox* m_pSell = nullptr;
    QPushButton* m_pLookup = nullptr;
    QLabel* m_pLookupResult = nullptr;
    std::span<const NoteColumnDef> m_rows;
    // Every text box the rows give, each with its row.
    std::vector<std::pair<const NoteColumnDef*, QLineEdit*>> m_boxes;
    bool m_bControlsBuilt = false;
};
