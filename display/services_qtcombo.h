// IComboList over a QComboBox. Header-only: only code that links Qt Widgets
// includes it (the data library itself never does).
#pragma once

#include "data/session/services_combo.h"

#include <QComboBox>

class QComboBoxList final : public IComboList
{
public:
    // bSorted: entries go in at their place in case-insensitive text order,
    // as a sorted combo box places them.
    explicit QComboBoxList(QComboBox& combo, bool bSorted = false) : m_combo(combo), m_bSorted(bSorted) {}

    void ResetContent() override { m_combo.clear(); }

    int AddString(const QString& text) override
    {
        int index = m_combo.count();
        if (m_bSorted) {
            index = 0;
            while (index < m_combo.count() &&
                   QString::compare(m_combo.itemText(index), text, Qt::CaseInsensitive) <= 0)
                ++index;
        }
        m_combo.insertItem(index, text);
        return index;
    }

    void SetItemData(int index, qint32 data) override { m_combo.setItemData(index, data); }

    qint32 GetItemData(int index) const override
    {
        const QVariant data = m_combo.itemData(index);
        return data.isValid() ? data.toInt() : 0;
    }

    int FindStringExact(int startAfter, const QString& text) const override
    {
        for (int i = startAfter < 0 ? 0 : startAfter + 1; i < m_combo.count(); ++i) {
            if (QString::compare(m_combo.itemText(i), text, Qt::CaseInsensitive) == 0)
                return i;
        }
        return -1;
    }

    int GetCount() const override { return m_combo.count(); }
    QString GetText(int index) const override { return m_combo.itemText(index); }

private:
    QComboBox& m_combo;
    bool m_bSorted;
};
