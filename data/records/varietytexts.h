// The texts of a variety that the notes, the value rows and the varieties
// all show, listed once: each of those record sets binds them to its members
// of the same names.
#pragma once

#include "data/records/storedbinding.h"

#include <vector>

template <class Set> std::vector<storedbinding::Column<Set>> VarietyTexts()
{
    return {
        {"Date", &Set::m_Date},
        {"Variety", &Set::m_Variety},
        {"QtyPrinted", &Set::m_QtyPrinted},
        {"SerialNumbers", &Set::m_SerialNumbers},
        {"City", &Set::m_City},
        {"GovtSignatures", &Set::m_GovtSignatures},
        {"BankSignatures", &Set::m_BankSignatures},
        {"Signatures", &Set::m_Signatures},
        {"Series", &Set::m_Series},
        {"KLNum", &Set::m_KLNum},
        {"FRNum", &Set::m_FRNum},
        {"CharterNum", &Set::m_CharterNum},
        {"Rarity", &Set::m_Rarity},
        {"Bank", &Set::m_Bank},
        {"Printer", &Set::m_Printer},
        {"CatNum", &Set::m_CatNum},
        {"Seal", &Set::m_Seal},
        {"Color", &Set::m_Color},
        {"VarietyDenomination", &Set::m_VarietyDenomination},
        {"PickNum", &Set::m_PickNum},
        {"Type", &Set::m_Type},
        {"State", &Set::m_State},
        {"UseGraphic", &Set::m_UseGraphic},
    };
}
