// The list of a combo box as the data services fill and search it. The data
// library has no widgets; the dialogs hand their QComboBox in through
// QComboBoxList (services_qtcombo.h), tests may hand in any implementation.
#pragma once

#include <QString>
#include <QtGlobal>

class IComboList
{
public:
    virtual ~IComboList() = default;

    // Removes every entry.
    virtual void ResetContent() = 0;
    // Adds an entry (a sorting list decides its place); answers its index.
    virtual int AddString(const QString& text) = 0;
    virtual void SetItemData(int index, qint32 data) = 0;
    virtual qint32 GetItemData(int index) const = 0;
    // Index of the first entry after startAfter (-1: from the first entry)
    // whose whole text equals text, case ignored; -1 when there is none.
    virtual int FindStringExact(int startAfter, const QString& text) const = 0;
    virtual int GetCount() const = 0;
    virtual QString GetText(int index) const = 0;
};
