// The parsed tree of a formula, shared by the parser and the evaluator.
#pragma once

#include "reports/engine/formula.h"

#include <memory>
#include <vector>

namespace rpt {

enum class FormulaOp { Neg, Not, Add, Sub, Mul, Div, Mod, Eq, Ne, Lt, Gt, Le, Ge, And, Or };

enum class FormulaFunc {
    IIf,
    Sum,
    Count,
    CStr,
    Str,
    LocCurr,
    LocCurrL,
    DateStr,
    Today,
    Page,
    LastPage,
    TotalPages,
    Year,
    Month,
    Day,
    Left,
    Right,
    Mid,
    Len,
    Trim,
    Upper,
    Lower,
    Empty,
    Val,
    Round,
    Int,
    Abs,
    Max,
    Min,
};

struct FormulaNode
{
    enum class Kind { Constant, Name, Unary, Binary, Call, Aggregate };

    Kind kind = Kind::Constant;
    int position = 0;
    ValueType type = ValueType::Text;
    Value constant;
    int slot = -1;
    FormulaOp op = FormulaOp::Add;
    FormulaFunc func = FormulaFunc::IIf;
    int aggregate = -1;
    std::vector<std::shared_ptr<FormulaNode>> args;
};

} // namespace rpt
