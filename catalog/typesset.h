// CTypesSet: the record set of [Types], one row per note type (country,
// denomination, type name), the parent of the varieties. Everything that
// needs a type's names, list columns, sort order, grade mask or catalogue
// pictures reads it through this class.
#pragma once

#include "data/records/tableset.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>

class CAppContext;
class CColumnInfo;
class QListWidget;

class CTypesSet : public CTableSetOf<CDaoRecordset>
{
public:
    // Codes the type's column list never keeps (the national-bank location
    // columns).
    static constexpr quint8 kNationalCity = 69;
    static constexpr quint8 kNationalBank = 70;
    static constexpr quint8 kNationalState = 76;

    // Null: the set opens the application's database file when opened;
    // context answers the columns, the picture folder and the statements.
    CTypesSet(CAppContext& context, CDaoDatabase* pDatabase);
    // A detached value copy, never opened, of every bound value but
    // PictureID (the manager hands a just-saved type to the tree this way).
    CTypesSet(const CTypesSet& other);
    CTypesSet& operator=(const CTypesSet&) = delete;

    void DoFieldExchange(CDaoFieldExchange* pFX) override;

    // ---- one type (each reports its own database errors)
    // Opens the set on the type's row; false when there is none (the set
    // stays open). With bEdit the row is put in Edit.
    bool OpenType(qint32 typeId, bool bEdit);
    // Opens the set on the type's row, at its end when there is none; throws
    // CDaoException* on failure (the caller's guard reports it).
    void OpenOnType(qint32 typeId);
    // The set must be closed; it is closed again afterwards.
    bool GetTypeNames(qint32 typeId, QString& country, QString& denomination, QString& description);
    // The type's name, with " (" years ")" when asked and known; empty for
    // an id without a row.
    QString LookupTypeTitle(qint32 typeId, bool bWithYears);
    // The same from the current row, the years always added when known.
    QString GetTypeTitle() const;
    // <catalogue pictures>/<subfolder>/<TypeID><suffix>; the subfolder is
    // created (the file is neither made nor tested).
    QString GetPicturePath(const QString& subfolder, const QString& suffix) const;

    // ---- grade mask
    // The type's mask as its lists read it (grades::ReadableMask); the
    // bound member takes the default mask when the stored one is too short
    // (the row is not changed). Opens the set on the type when it is closed
    // and leaves it open. False when the type has no row.
    bool GetGradesToShow(qint32 typeId, QString& mask);
    // The eleven grades, each checked when the mask shows it (an empty mask
    // becomes the default first).
    void FillGradesList(QListWidget* pList);
    // The mask from the list's check marks; answers the item count.
    int SetGradesToShowFromList(QListWidget* pList);

    // ---- list columns and sorting
    // The 21 columns a type may show (title, code as item data).
    bool FillAvailableColumns(QListWidget* pList);
    // The type's columns into the order list (the catalogue list's columns
    // stand in for an empty list), each checked in the check list.
    bool FillShownColumns(QListWidget* pOrder, QListWidget* pCheckList);
    // ColumnsToShow from the list's item data, in order; answers the count.
    int SetColumnsFromList(QListWidget* pList);
    // Writes ColumnsToShow (without 69, 70, 76), SortColumn and
    // SortDescending to the type's row; false when there is no such row.
    bool WriteColumnSettings();
    // The sort column (0, stored, when the type has none yet) and whether
    // it sorts ascending (read before a first column is stored).
    void GetSort(qint32& column, bool& bAscending);
    // The same column again toggles the direction, another one sorts
    // ascending; then the settings are written.
    bool SetSortColumn(qint32 column);
    bool ToggleSortOrder();
    // The column the type's lists sort on: its own column at SortColumn, or
    // past them the kind-3 column at the position after its own; null for a
    // type without own columns or a position past the end.
    CColumnInfo* GetSortColumnInfo();

    // ---- deleting parts of the catalogue (through the application's
    // delete services, which ask nothing here)
    bool DeleteCountry(const QString& country);
    bool DeleteDenomination(const QString& country, const QString& denomination);

    // The 21 codes a type may show, in the order the fields page lists them.
    static const QList<int>& OfferedColumnCodes();
    // SortColumn with a null column read as "none".
    qint32 GetSortColumnValue() const;

    // ---- bound fields
    qint32 m_TypeID = 0;
    QString m_YearsPrinted;
    QString m_Description;
    QString m_Series_Letters;
    qint32 m_Group = 0;
    QString m_FaceDesign;
    QString m_BackDesign;
    QString m_eBayID;
    QString m_Imprint;
    QString m_Denomination;
    QString m_Country;
    qint32 m_CollectibleType = 0;
    QString m_Keywords;
    bool m_SearchDescriptions = true;
    QString m_Designer;
    qint32 m_TypeWeight = 0;
    qint32 m_DenomWeight = 0;
    qint32 m_PictureID = 0;
    qint32 m_SortColumn = -1;
    bool m_AddedByUser = false;
    bool m_SortDescending = false;
    QString m_GradesToShow;
    QByteArray m_ColumnsToShow;

private:
    CAppContext& m_context;
};
