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

// One operator of a chain and the type of the value up to it.
struct ChainStep
{
    FormulaOp op = FormulaOp::Add;
    ValueType type = ValueType::Number;
    int position = 0;
};

struct FormulaNode
{
    // A chain is a run of operators of one precedence ("1 + 2 - 3 + ..."),
    // args its operands and steps its operators, evaluated from the left:
    // flat, so that a long run is no deeper than one operator.
    enum class Kind { Constant, Name, Unary, Binary, Call, Aggregate, Chain };

    Kind kind = Kind::Constant;
    int position = 0;
    ValueType type = ValueType::Text;
    Value constant;
    int slot = -1;
    FormulaOp op = FormulaOp::Add;
    FormulaFunc func = FormulaFunc::IIf;
    int aggregate = -1;
    std::vector<std::shared_ptr<FormulaNode>> args;
    std::vector<ChainStep> steps;
};

} // namespace rpt
