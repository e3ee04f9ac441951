// Tokeniser and recursive-descent parser of the formula language, with the
// type checks that make a bad formula fail when the project is loaded rather
// than when a page is printed.
#include "reports/engine/formula.h"
#include "reports/engine/formulanode.h"

#include <QDate>

namespace rpt {

// Gives the message alone when position is negative; otherwise it appends a one-based position, so
// a failure at index 4 reads "... at position 5".
QString FormulaError::ToText() const
{
    if (position < 0)
        return message;
    return QStringLiteral("%1 at position %2").arg(message).arg(position + 1);
}

namespace {

// Token kinds from Lex(). End is returned both at the end of input and for a source of only
// blanks; Op covers every symbol in Lex's operator table.
enum class Tok { End, Number, String, Date, Name, LParen, RParen, Comma, Op };

// One lexed token. Only the field matching kind is filled: number for Number, date for Date; text
// holds the source spelling, or the unquoted content for String.
struct Token
{
    Tok kind = Tok::End;
    int pos = 0;
    QString text;
    double number = 0;
    QDate date;
};

// One row of the function table. The bounds count the sum range text of Sum and Count as an
// argument, so Sum(x, "Page") has two.
struct FuncSpec
{
    const char* name;
    FormulaFunc func;
    int minArgs;
    int maxArgs;
};

// Looked up by a linear scan in FindFunction. The '$' is part of the name because IsNameChar
// accepts it, so "Left$" and "Left" are different names.
const FuncSpec kFunctions[] = {
    {"IIF", FormulaFunc::IIf, 3, 3},
    {"SUM", FormulaFunc::Sum, 1, 2},
    {"COUNT", FormulaFunc::Count, 0, 2},
    {"CSTR$", FormulaFunc::CStr, 1, 2},
    {"STR$", FormulaFunc::Str, 1, 3},
    {"LOCCURR$", FormulaFunc::LocCurr, 1, 1},
    {"LOCCURRL$", FormulaFunc::LocCurrL, 1, 1},
    {"DATE$", FormulaFunc::DateStr, 1, 2},
    {"TODAY", FormulaFunc::Today, 0, 0},
    {"PAGE", FormulaFunc::Page, 0, 0},
    {"LASTPAGE", FormulaFunc::LastPage, 0, 0},
    {"TOTALPAGES", FormulaFunc::TotalPages, 0, 0},
    {"YEAR", FormulaFunc::Year, 1, 1},
    {"MONTH", FormulaFunc::Month, 1, 1},
    {"DAY", FormulaFunc::Day, 1, 1},
    {"LEFT$", FormulaFunc::Left, 2, 2},
    {"RIGHT$", FormulaFunc::Right, 2, 2},
    {"MID$", FormulaFunc::Mid, 2, 3},
    {"LEN", FormulaFunc::Len, 1, 1},
    {"TRIM$", FormulaFunc::Trim, 1, 1},
    {"UPPER$", FormulaFunc::Upper, 1, 1},
    {"LOWER$", FormulaFunc::Lower, 1, 1},
    {"EMPTY", FormulaFunc::Empty, 1, 1},
    {"VAL", FormulaFunc::Val, 1, 1},
    {"ROUND", FormulaFunc::Round, 1, 2},
    {"INT", FormulaFunc::Int, 1, 1},
    {"ABS", FormulaFunc::Abs, 1, 1},
    {"MAX", FormulaFunc::Max, 2, 2},
    {"MIN", FormulaFunc::Min, 2, 2},
};

// Matches case-insensitively by upper-casing the source name before comparing. Returns null for an
// unknown name, which ParseCall reports as "Unknown function".
const FuncSpec* FindFunction(const QString& name)
{
    const QByteArray upper = name.toUpper().toLatin1();
    for (const FuncSpec& f : kFunctions) {
        if (upper == f.name)
            return &f;
    }
    return nullptr;
}

// '@' may start a name as well as a letter or '_'; digits, '.' and '$' may only follow, as
// IsNameChar allows.
bool IsNameStart(QChar c)
{
    return c.isLetter() || c == QLatin1Char('_') || c == QLatin1Char('@');
}

bool IsNameChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('.') || c == QLatin1Char('@') ||
           c == QLatin1Char('$');
}

// Thrown inside the parser only; Parse() turns it into a FormulaError.
struct ParseFailure
{
    QString message;
    int position;
};

// Recursive-descent parser with one token of lookahead in m_tok. Each Parse* method starts on the
// first token of its construct and leaves m_tok on the first token after it. Type checks run as
// each node is built, so every node's type is final once returned.
class Parser
{
public:
    // Keeps references to the source and the environment, so a Parser must not outlive either;
    // Parse() keeps both alive for the whole call.
    Parser(const QString& src, const ParseEnv& env) : m_src(src), m_env(env) {}

    // Primes the lookahead, then demands that the whole input was used: "1 2" parses "1" and then
    // fails at "2".
    std::shared_ptr<FormulaNode> ParseAll()
    {
        Next();
        auto node = ParseOr();
        if (m_tok.kind != Tok::End)
            Fail(QStringLiteral("Unexpected \"%1\"").arg(m_tok.text), m_tok.pos);
        return node;
    }

    // Distinct plain names read, in order of first use; aggregate names are not added.
    QStringList names;
    // Set by TotalPages() and LastPage().
    bool usesPageCount = false;
    bool usesPageNumber = false; // Page(), TotalPages() or LastPage()
    // Set both by Sum/Count calls and by declared names that refer to an aggregate.
    bool usesAggregates = false;

private:
    // Unwinds the whole descent; only CFormula::Parse catches it.
    [[noreturn]] void Fail(const QString& msg, int pos) { throw ParseFailure{msg, pos}; }

    void Next() { m_tok = Lex(); }

    // Skips blanks, records the start index as the token position, then picks the token kind from
    // the first character. Every malformed token fails here rather than in the parser.
    Token Lex()
    {
        while (m_pos < m_src.size() && m_src[m_pos].isSpace())
            ++m_pos;
        Token t;
        t.pos = static_cast<int>(m_pos);
        if (m_pos >= m_src.size())
            return t;
        const QChar c = m_src[m_pos];
        if (c.isDigit() ||
            (c == QLatin1Char('.') && m_pos + 1 < m_src.size() && m_src[m_pos + 1].isDigit())) {
            qsizetype end = m_pos;
            while (end < m_src.size() && (m_src[end].isDigit() || m_src[end] == QLatin1Char('.')))
                ++end;
            t.text = m_src.mid(m_pos, end - m_pos);
            bool ok = false;
            t.number = t.text.toDouble(&ok);
            if (!ok)
                Fail(QStringLiteral("Bad number \"%1\"").arg(t.text), t.pos);
            t.kind = Tok::Number;
            m_pos = end;
            return t;
        }
        // Either quote character opens a text and only the same one closes it. Inside, a doubled
        // quote stands for one: 'It''s' gives It's.
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            qsizetype i = m_pos + 1;
            QString text;
            for (;;) {
                if (i >= m_src.size())
                    Fail(QStringLiteral("Text constant not closed"), t.pos);
                if (m_src[i] == c) {
                    if (i + 1 < m_src.size() && m_src[i + 1] == c) {
                        text += c;
                        i += 2;
                        continue;
                    }
                    break;
                }
                text += m_src[i++];
            }
            t.kind = Tok::String;
            t.text = text;
            // i is on the closing quote, so lexing resumes after it.
            m_pos = i + 1;
            return t;
        }
        // A date is the text between two '#' characters, with surrounding blanks trimmed and read
        // as an ISO date. An empty or non-ISO text fails with the expected form in the message.
        if (c == QLatin1Char('#')) {
            const qsizetype close = m_src.indexOf(QLatin1Char('#'), m_pos + 1);
            if (close < 0)
                Fail(QStringLiteral("Date constant not closed"), t.pos);
            t.text = m_src.mid(m_pos + 1, close - m_pos - 1).trimmed();
            t.date = QDate::fromString(t.text, Qt::ISODate);
            if (!t.date.isValid())
                Fail(QStringLiteral("Bad date \"%1\" (write #yyyy-mm-dd#)").arg(t.text), t.pos);
            t.kind = Tok::Date;
            m_pos = close + 1;
            return t;
        }
        // Reads the longest run of name characters. The minus extension below can then grow the
        // name piece by piece.
        if (IsNameStart(c)) {
            qsizetype end = m_pos;
            while (end < m_src.size() && IsNameChar(m_src[end]))
                ++end;
            QString name = m_src.mid(m_pos, end - m_pos);
            // Declared names may hold a minus ("Values.CH-CU"): take the
            // longer name only when it is declared.
            while (end + 1 < m_src.size() && m_src[end] == QLatin1Char('-') && IsNameStart(m_src[end + 1])) {
                // Each extension is taken only if the whole longer text is a declared name. With
                // "a-b-c" declared but "a-b" not, the loop stops at "a", and the input lexes as a
                // minus b minus c.
                qsizetype e2 = end + 1;
                while (e2 < m_src.size() && IsNameChar(m_src[e2]))
                    ++e2;
                const QString longer = m_src.mid(m_pos, e2 - m_pos);
                if (!m_env.names || !m_env.names->contains(longer))
                    break;
                name = longer;
                end = e2;
            }
            t.kind = Tok::Name;
            t.text = name;
            m_pos = end;
            return t;
        }
        // Brackets and commas become their own kinds. Their text is kept only for error messages.
        if (c == QLatin1Char('(') || c == QLatin1Char(')') || c == QLatin1Char(',')) {
            t.kind = c == QLatin1Char('(') ? Tok::LParen : c == QLatin1Char(')') ? Tok::RParen : Tok::Comma;
            t.text = c;
            ++m_pos;
            return t;
        }
        // Two-character operators come first so that "<=" is not read as "<" followed by "=". The
        // parser relies on this, since IsOp compares whole token texts.
        static const char* const kOps[] = {"<>", "<=", ">=", "=", "<", ">", "+", "-", "*", "/", "%"};
        for (const char* op : kOps) {
            const QString s = QString::fromLatin1(op);
            if (m_src.mid(m_pos, s.size()) == s) {
                t.kind = Tok::Op;
                t.text = s;
                m_pos += s.size();
                return t;
            }
        }
        // Fail never returns, so this function needs no return here.
        Fail(QStringLiteral("Unexpected character \"%1\"").arg(c), t.pos);
    }

    // Keywords (And, Or, Not) are ordinary name tokens compared without case. A name spelled like
    // one is therefore read as the operator wherever an operator may stand.
    bool IsKeyword(const char* kw) const
    {
        return m_tok.kind == Tok::Name && m_tok.text.compare(QLatin1String(kw), Qt::CaseInsensitive) == 0;
    }
    bool IsOp(const char* op) const { return m_tok.kind == Tok::Op && m_tok.text == QLatin1String(op); }

    static std::shared_ptr<FormulaNode> MakeBinary(FormulaOp op, int pos, std::shared_ptr<FormulaNode> l,
                                                   std::shared_ptr<FormulaNode> r, ValueType type)
    {
        auto n = std::make_shared<FormulaNode>();
        n->kind = FormulaNode::Kind::Binary;
        n->op = op;
        n->position = pos;
        n->type = type;
        n->args = {std::move(l), std::move(r)};
        return n;
    }

    // A Text requirement accepts any type IsTextLike allows; every other requirement needs the
    // exact type. The message names the construct, its wanted type and the type found.
    void Expect(ValueType want, ValueType got, int position, const QString& what)
    {
        const bool ok = want == ValueType::Text ? IsTextLike(got) : got == want;
        if (!ok)
            Fail(QStringLiteral("%1 needs a %2, not a %3").arg(what, ValueTypeName(want), ValueTypeName(got)),
                 position);
    }
    void Expect(ValueType want, const FormulaNode& n, const QString& what)
    {
        Expect(want, n.type, n.position, what);
    }

    // The operands and operators of one precedence level as they are read;
    // the value so far has the type and position a node of them would have.
    class Chain
    {
    public:
        // Collects one precedence level left to right. The first operand is always present, so
        // m_operands has one more entry than m_steps.
        explicit Chain(std::shared_ptr<FormulaNode> first) { m_operands.push_back(std::move(first)); }
        // Type of the value so far: the first operand's type until an operator is added, then the
        // result type of the last step. In "d - 7 - d2" this is Date after "- 7" and Number after
        // "- d2".
        ValueType Type() const { return m_steps.empty() ? m_operands[0]->type : m_steps.back().type; }
        // Errors about the left side point at the last operator read, or at the first operand when
        // there is none.
        int Position() const { return m_steps.empty() ? m_operands[0]->position : m_steps.back().position; }
        void Add(FormulaOp op, int position, std::shared_ptr<FormulaNode> right, ValueType type)
        {
            m_steps.push_back(ChainStep{op, type, position});
            m_operands.push_back(std::move(right));
        }
        // One operand as it is, one operator as a binary node, more as a chain.
        std::shared_ptr<FormulaNode> Node()
        {
            if (m_steps.empty())
                return m_operands[0];
            if (m_steps.size() == 1)
                return MakeBinary(m_steps[0].op, m_steps[0].position, m_operands[0], m_operands[1],
                                  m_steps[0].type);
            auto n = std::make_shared<FormulaNode>();
            n->kind = FormulaNode::Kind::Chain;
            // A chain node's op is its last operator; evaluation is meant to walk steps, and op
            // only matches a single binary node's op.
            n->op = m_steps.back().op;
            n->position = Position();
            n->type = Type();
            n->args = std::move(m_operands);
            n->steps = std::move(m_steps);
            return n;
        }

    private:
        std::vector<std::shared_ptr<FormulaNode>> m_operands;
        std::vector<ChainStep> m_steps;
    };

    // Nesting is bounded: a formula is outside input, and each level is a
    // call on the stack here and when it is evaluated.
    struct DepthGuard
    {
        // Counts live nesting levels and fails on entry past kMaxDepth. The destructor undoes the
        // count both on normal return and when Fail unwinds.
        DepthGuard(Parser& p, int pos) : parser(p)
        {
            if (++parser.m_depth > kMaxDepth)
                parser.Fail(QStringLiteral("The formula is nested too deeply"), pos);
        }
        ~DepthGuard() { --parser.m_depth; }
        Parser& parser;
    };
    // Only ParseOr, ParseNot and ParseUnary take a guard. Each bracket pair and each function
    // argument re-enters ParseOr and costs one level, as do each Not and each unary minus. The
    // top-level ParseOr is level 1, so 99 nested brackets pass and 100 fail.
    static constexpr int kMaxDepth = 100;

    // Lowest precedence. Operands are parsed before the left side is checked, so a bad left side
    // is reported only once the right side has parsed.
    std::shared_ptr<FormulaNode> ParseOr()
    {
        DepthGuard guard(*this, m_tok.pos);
        Chain chain(ParseAnd());
        while (IsKeyword("Or")) {
            const int pos = m_tok.pos;
            Next();
            auto right = ParseAnd();
            Expect(ValueType::Bool, chain.Type(), chain.Position(), QStringLiteral("Or"));
            Expect(ValueType::Bool, *right, QStringLiteral("Or"));
            chain.Add(FormulaOp::Or, pos, std::move(right), ValueType::Bool);
        }
        return chain.Node();
    }

    std::shared_ptr<FormulaNode> ParseAnd()
    {
        Chain chain(ParseNot());
        while (IsKeyword("And")) {
            const int pos = m_tok.pos;
            Next();
            auto right = ParseNot();
            Expect(ValueType::Bool, chain.Type(), chain.Position(), QStringLiteral("And"));
            Expect(ValueType::Bool, *right, QStringLiteral("And"));
            chain.Add(FormulaOp::And, pos, std::move(right), ValueType::Bool);
        }
        return chain.Node();
    }

    // Not binds looser than comparisons: "Not a = b" is Not (a = b). "Not Not x" nests by
    // recursion, each level guarded.
    std::shared_ptr<FormulaNode> ParseNot()
    {
        if (IsKeyword("Not")) {
            const int pos = m_tok.pos;
            DepthGuard guard(*this, pos);
            Next();
            auto operand = ParseNot();
            Expect(ValueType::Bool, *operand, QStringLiteral("Not"));
            auto n = std::make_shared<FormulaNode>();
            n->kind = FormulaNode::Kind::Unary;
            n->op = FormulaOp::Not;
            n->position = pos;
            n->type = ValueType::Bool;
            n->args = {operand};
            return n;
        }
        return ParseComparison();
    }

    // Folds every text-like type into class 0 so that they compare with each other. Other types
    // keep their own enum value.
    static int TypeClass(ValueType t) { return IsTextLike(t) ? 0 : static_cast<int>(t); }

    // Comparisons chain like the other levels, but each result is Bool. In "a = b = c" the second
    // step compares a Bool with c, so c must be Bool.
    std::shared_ptr<FormulaNode> ParseComparison()
    {
        Chain chain(ParseAdditive());
        static const std::pair<const char*, FormulaOp> kCmp[] = {
            {"=", FormulaOp::Eq}, {"<>", FormulaOp::Ne}, {"<", FormulaOp::Lt},
            {">", FormulaOp::Gt}, {"<=", FormulaOp::Le}, {">=", FormulaOp::Ge}};
        for (;;) {
            const std::pair<const char*, FormulaOp>* found = nullptr;
            // The lexer never merges operators, so at most one entry matches the current token.
            for (const auto& c : kCmp) {
                if (IsOp(c.first))
                    found = &c;
            }
            if (!found)
                return chain.Node();
            const int pos = m_tok.pos;
            Next();
            auto right = ParseAdditive();
            if (TypeClass(chain.Type()) != TypeClass(right->type))
                Fail(QStringLiteral("Cannot compare a %1 with a %2")
                         .arg(ValueTypeName(chain.Type()), ValueTypeName(right->type)),
                     pos);
            // Each comparison result is Bool whatever the operand types, so later steps see a Bool
            // left side.
            chain.Add(found->second, pos, std::move(right), ValueType::Bool);
        }
    }

    // The result type depends on both sides and the operator. Number±Number is Number; Text+Text
    // is Text; Date±Number is Date; Number+Date is Date; Date-Date is Number. Any other pairing
    // fails, including Number-Date and Text-Text.
    std::shared_ptr<FormulaNode> ParseAdditive()
    {
        Chain chain(ParseMultiplicative());
        while (IsOp("+") || IsOp("-")) {
            const bool plus = IsOp("+");
            const int pos = m_tok.pos;
            Next();
            auto right = ParseMultiplicative();
            const ValueType lt = chain.Type();
            const ValueType rt = right->type;
            ValueType result;
            if (lt == ValueType::Number && rt == ValueType::Number)
                result = ValueType::Number;
            else if (plus && IsTextLike(lt) && IsTextLike(rt))
                result = ValueType::Text;
            else if (lt == ValueType::Date && rt == ValueType::Number)
                result = ValueType::Date;
            else if (plus && lt == ValueType::Number && rt == ValueType::Date)
                result = ValueType::Date;
            else if (!plus && lt == ValueType::Date && rt == ValueType::Date)
                result = ValueType::Number;
            else
                Fail(QStringLiteral("Cannot %1 a %2 and a %3")
                         .arg(plus ? QStringLiteral("add") : QStringLiteral("subtract"), ValueTypeName(lt),
                              ValueTypeName(rt)),
                     pos);
            chain.Add(plus ? FormulaOp::Add : FormulaOp::Sub, pos, std::move(right), result);
        }
        return chain.Node();
    }

    // Every operand of *, / and % must be a Number, so the result is always a Number.
    std::shared_ptr<FormulaNode> ParseMultiplicative()
    {
        Chain chain(ParseUnary());
        while (IsOp("*") || IsOp("/") || IsOp("%")) {
            const FormulaOp op = IsOp("*") ? FormulaOp::Mul : IsOp("/") ? FormulaOp::Div : FormulaOp::Mod;
            const QString opText = m_tok.text;
            const int pos = m_tok.pos;
            Next();
            auto right = ParseUnary();
            Expect(ValueType::Number, chain.Type(), chain.Position(), QStringLiteral("\"%1\"").arg(opText));
            Expect(ValueType::Number, *right, QStringLiteral("\"%1\"").arg(opText));
            chain.Add(op, pos, std::move(right), ValueType::Number);
        }
        return chain.Node();
    }

    // Unary minus binds tighter than multiplication: "-a * b" is (-a) * b. It applies only to
    // numbers, so "-d" fails for a date.
    std::shared_ptr<FormulaNode> ParseUnary()
    {
        if (IsOp("-")) {
            const int pos = m_tok.pos;
            DepthGuard guard(*this, pos);
            Next();
            auto operand = ParseUnary();
            Expect(ValueType::Number, *operand, QStringLiteral("\"-\""));
            auto n = std::make_shared<FormulaNode>();
            n->kind = FormulaNode::Kind::Unary;
            n->op = FormulaOp::Neg;
            n->position = pos;
            n->type = ValueType::Number;
            n->args = {operand};
            return n;
        }
        return ParsePrimary();
    }

    // Leaf node holding a literal, typed by the literal's own value.
    std::shared_ptr<FormulaNode> Constant(const Token& t, const Value& v)
    {
        auto n = std::make_shared<FormulaNode>();
        n->kind = FormulaNode::Kind::Constant;
        n->position = t.pos;
        n->type = v.type;
        n->constant = v;
        return n;
    }

    // The lookahead token is copied into t first because Next() replaces m_tok before t is used.
    std::shared_ptr<FormulaNode> ParsePrimary()
    {
        const Token t = m_tok;
        switch (t.kind) {
        case Tok::Number:
            Next();
            return Constant(t, Value::FromNumber(t.number));
        case Tok::String:
            Next();
            return Constant(t, Value::FromText(t.text));
        case Tok::Date:
            Next();
            return Constant(t, Value::FromDate(t.date));
        case Tok::LParen: {
            Next();
            // A bracketed expression returns its inner node as is, so brackets leave no node and
            // keep no position of their own.
            auto inner = ParseOr();
            if (m_tok.kind != Tok::RParen)
                Fail(QStringLiteral("Missing \")\""), m_tok.pos);
            Next();
            return inner;
        }
        case Tok::Name:
            break;
        case Tok::End:
            Fail(QStringLiteral("Formula ends too early"), t.pos);
        default:
            Fail(QStringLiteral("Unexpected \"%1\"").arg(t.text), t.pos);
        }
        // True and False, in any case, are Bool constants before any name lookup, so a declared
        // name spelled the same cannot be reached.
        if (t.text.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0 ||
            t.text.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0) {
            Next();
            return Constant(t,
                            Value::FromBool(t.text.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0));
        }
        Next();
        // A name directly followed by '(' is always a function call, even when the same name is
        // also declared.
        if (m_tok.kind == Tok::LParen)
            return ParseCall(t);
        // Names are resolved while parsing; an undeclared name, or a missing name table, fails
        // here at load.
        const NameInfo* info = nullptr;
        if (m_env.names) {
            const auto it = m_env.names->constFind(t.text);
            if (it != m_env.names->constEnd())
                info = &*it;
        }
        if (!info)
            Fail(QStringLiteral("Unknown field or variable \"%1\"").arg(t.text), t.pos);
        auto n = std::make_shared<FormulaNode>();
        n->position = t.pos;
        n->type = info->type;
        // A declared name bound to an aggregate reads that aggregate's index and is always Number,
        // whatever its declared type. Only plain names get a slot and are recorded in names.
        if (info->aggregate >= 0) {
            n->kind = FormulaNode::Kind::Aggregate;
            n->aggregate = info->aggregate;
            n->type = ValueType::Number;
            usesAggregates = true;
        } else {
            n->kind = FormulaNode::Kind::Name;
            n->slot = info->slot;
            if (!names.contains(t.text))
                names.append(t.text);
        }
        return n;
    }

    // Case-insensitive match of the text constant that selects an aggregate's range; any other
    // text fails and lists the accepted words.
    AggScope ScopeFromText(const Token& t)
    {
        const QString s = t.text.toLower();
        if (s == QLatin1String("group"))
            return AggScope::Group;
        if (s == QLatin1String("page"))
            return AggScope::Page;
        if (s == QLatin1String("table"))
            return AggScope::Table;
        if (s == QLatin1String("report"))
            return AggScope::Report;
        Fail(QStringLiteral("Unknown sum range \"%1\" (Group, Page, Table or Report)").arg(t.text), t.pos);
    }

    // Parses the argument list, checks the count against the table, then builds either an
    // aggregate through MakeAggregate or a typed Call node through CheckCall.
    std::shared_ptr<FormulaNode> ParseCall(const Token& nameTok)
    {
        const FuncSpec* spec = FindFunction(nameTok.text);
        if (!spec)
            Fail(QStringLiteral("Unknown function \"%1\"").arg(nameTok.text), nameTok.pos);
        Next(); // (
        // Sum and Count take their range as a text constant instead of a parsed argument, so they
        // are handled apart from other calls.
        const bool aggregate = spec->func == FormulaFunc::Sum || spec->func == FormulaFunc::Count;
        std::vector<std::shared_ptr<FormulaNode>> args;
        AggScope scope = AggScope::Default;
        if (m_tok.kind != Tok::RParen) {
            for (;;) {
                // The sum range of Sum/Count is a text constant, read here.
                if (aggregate && !args.empty() && m_tok.kind == Tok::String) {
                    // After the first argument, a text constant is taken as the range, not as an
                    // argument.
                    scope = ScopeFromText(m_tok);
                    Next();
                } else if (aggregate && spec->func == FormulaFunc::Count && m_tok.kind == Tok::String &&
                           args.empty()) {
                    // Count's first argument may itself be the range, as in Count("Page"). A null
                    // placeholder is pushed so that args.size() still counts that position.
                    scope = ScopeFromText(m_tok);
                    Next();
                    args.push_back(nullptr);
                } else {
                    args.push_back(ParseOr());
                }
                if (m_tok.kind == Tok::Comma) {
                    Next();
                    continue;
                }
                break;
            }
        }
        if (m_tok.kind != Tok::RParen)
            Fail(QStringLiteral("Missing \")\" after the arguments of %1").arg(nameTok.text), m_tok.pos);
        // Adds one for a range read as text. Count("Page") counts as 2 (the placeholder plus the
        // range), Sum(x) as 1 and Sum(x, "Group") as 2.
        const int argCount =
            static_cast<int>(args.size()) + (aggregate && scope != AggScope::Default ? 1 : 0);
        if (argCount < spec->minArgs || argCount > spec->maxArgs)
            Fail(QStringLiteral("%1 takes %2 arguments")
                     .arg(nameTok.text,
                          spec->minArgs == spec->maxArgs
                              ? QString::number(spec->minArgs)
                              : QStringLiteral("%1 to %2").arg(spec->minArgs).arg(spec->maxArgs)),
                 nameTok.pos);
        Next(); // )
        // Only the first argument becomes the aggregate's operand; for Count("Page") that is the
        // null placeholder, so the aggregate has no operand.
        if (aggregate)
            return MakeAggregate(*spec, nameTok, args.empty() ? nullptr : args[0], scope);

        auto n = std::make_shared<FormulaNode>();
        n->kind = FormulaNode::Kind::Call;
        n->func = spec->func;
        n->position = nameTok.pos;
        n->args = args;
        n->type = CheckCall(*spec, nameTok, args);
        return n;
    }

    // Registers one aggregate definition in the environment's list and returns a Number node that
    // refers to it by index.
    std::shared_ptr<FormulaNode> MakeAggregate(const FuncSpec& spec, const Token& nameTok,
                                               std::shared_ptr<FormulaNode> arg, AggScope scope)
    {
        // An environment without an aggregate list forbids Sum and Count in this formula.
        if (!m_env.aggregates)
            Fail(QStringLiteral("%1 cannot be used here").arg(nameTok.text), nameTok.pos);
        if (spec.func == FormulaFunc::Sum && arg)
            Expect(ValueType::Number, *arg, nameTok.text);
        AggregateDef def;
        def.argument = arg;
        def.count = spec.func == FormulaFunc::Count;
        // A range not given in the formula takes the environment's default range.
        def.scope = scope == AggScope::Default ? m_env.defaultScope : scope;
        def.table = m_env.table;
        def.groupLevel = m_env.groupLevel;
        // A group range needs a group level from the environment; a negative level fails.
        if (def.scope == AggScope::Group && def.groupLevel < 0)
            Fail(QStringLiteral("A group sum needs a group line"), nameTok.pos);
        // The new index is the list size minus one. If a later part of the formula fails, Parse
        // cuts the list back to its earlier size, so no stray definition stays behind.
        m_env.aggregates->push_back(def);
        usesAggregates = true;
        auto n = std::make_shared<FormulaNode>();
        n->kind = FormulaNode::Kind::Aggregate;
        n->aggregate = static_cast<int>(m_env.aggregates->size()) - 1;
        n->position = nameTok.pos;
        n->type = ValueType::Number;
        if (arg)
            n->args = {arg};
        return n;
    }

    // Checks argument types per function and returns the call's result type. Counts are already
    // checked, so fixed positions such as a[1] exist; need() skips optional arguments that were
    // left out.
    ValueType CheckCall(const FuncSpec& spec, const Token& nameTok,
                        const std::vector<std::shared_ptr<FormulaNode>>& a)
    {
        const QString fn = nameTok.text;
        auto need = [&](size_t i, ValueType t) {
            if (i < a.size())
                Expect(t, *a[i], fn);
        };
        switch (spec.func) {
        case FormulaFunc::IIf: {
            need(0, ValueType::Bool);
            if (TypeClass(a[1]->type) != TypeClass(a[2]->type))
                Fail(QStringLiteral("IIf needs two results of one type, not a %1 and a %2")
                         .arg(ValueTypeName(a[1]->type), ValueTypeName(a[2]->type)),
                     a[2]->position);
            // Equal types keep their type; two differing text-like results give Text.
            return a[1]->type == a[2]->type ? a[1]->type
                                            : (IsTextLike(a[1]->type) ? ValueType::Text : a[1]->type);
        }
        case FormulaFunc::CStr:
            if (a.size() > 1) {
                need(0, ValueType::Number);
                need(1, ValueType::Text);
                // A constant format is tried once here by formatting zero, so a bad format fails
                // at load. A format computed from a field is not checked.
                if (a[1]->kind == FormulaNode::Kind::Constant) {
                    bool ok = false;
                    FormatPrintf(0, a[1]->constant.text, &ok);
                    if (!ok)
                        Fail(QStringLiteral("Bad number format \"%1\"").arg(a[1]->constant.text),
                             a[1]->position);
                }
            }
            return ValueType::Text;
        case FormulaFunc::Str:
            need(0, ValueType::Number);
            need(1, ValueType::Number);
            need(2, ValueType::Number);
            return ValueType::Text;
        case FormulaFunc::LocCurr:
        case FormulaFunc::LocCurrL:
            need(0, ValueType::Number);
            return ValueType::Text;
        case FormulaFunc::DateStr:
            need(0, ValueType::Date);
            need(1, ValueType::Text);
            return ValueType::Text;
        case FormulaFunc::Today:
            return ValueType::Date;
        case FormulaFunc::Page:
            usesPageNumber = true;
            return ValueType::Number;
        // LastPage and TotalPages need both the page count and the page number.
        case FormulaFunc::LastPage:
            usesPageCount = true;
            usesPageNumber = true;
            return ValueType::Bool;
        case FormulaFunc::TotalPages:
            usesPageCount = true;
            usesPageNumber = true;
            return ValueType::Number;
        case FormulaFunc::Year:
        case FormulaFunc::Month:
        case FormulaFunc::Day:
            need(0, ValueType::Date);
            return ValueType::Number;
        case FormulaFunc::Left:
        case FormulaFunc::Right:
            need(0, ValueType::Text);
            need(1, ValueType::Number);
            return ValueType::Text;
        case FormulaFunc::Mid:
            need(0, ValueType::Text);
            need(1, ValueType::Number);
            need(2, ValueType::Number);
            return ValueType::Text;
        case FormulaFunc::Len:
            need(0, ValueType::Text);
            return ValueType::Number;
        case FormulaFunc::Trim:
        case FormulaFunc::Upper:
        case FormulaFunc::Lower:
            need(0, ValueType::Text);
            return ValueType::Text;
        // Empty accepts an argument of any type.
        case FormulaFunc::Empty:
            return ValueType::Bool;
        case FormulaFunc::Val:
            need(0, ValueType::Text);
            return ValueType::Number;
        case FormulaFunc::Round:
            need(0, ValueType::Number);
            need(1, ValueType::Number);
            return ValueType::Number;
        case FormulaFunc::Int:
        case FormulaFunc::Abs:
            need(0, ValueType::Number);
            return ValueType::Number;
        case FormulaFunc::Max:
        case FormulaFunc::Min:
            // Both arguments must have the same type, and that type must be Number or Date; the
            // result has that type.
            if (a[0]->type != a[1]->type ||
                (a[0]->type != ValueType::Number && a[0]->type != ValueType::Date))
                Fail(QStringLiteral("%1 needs two numbers or two dates").arg(fn), nameTok.pos);
            return a[0]->type;
        // Sum and Count never reach here, because ParseCall sends them to MakeAggregate.
        case FormulaFunc::Sum:
        case FormulaFunc::Count:
            break;
        }
        return ValueType::Text;
    }

    const QString& m_src;
    const ParseEnv& m_env;
    // Index of the next character Lex() will read.
    qsizetype m_pos = 0;
    int m_depth = 0;
    // The one-token lookahead every Parse* method inspects.
    Token m_tok;
};

} // namespace

// Builds a CFormula from source. On success it carries the tree, result type, plain names and page
// or aggregate flags; on failure it fills *error and returns an empty CFormula.
CFormula CFormula::Parse(const QString& source, const ParseEnv& env, FormulaError* error)
{
    CFormula f;
    f.m_source = source;
    // Cleared first so a caller never sees an error left from an earlier parse.
    if (error)
        *error = FormulaError();
    // Blank source is not an error: the result keeps the source but has no root.
    if (source.trimmed().isEmpty())
        return f;
    // Records the aggregate list's size before parsing so a failure can remove definitions this
    // formula added.
    const size_t aggBefore = env.aggregates ? env.aggregates->size() : 0;
    Parser p(source, env);
    try {
        f.m_root = p.ParseAll();
    } catch (const ParseFailure& failure) {
        if (env.aggregates)
            env.aggregates->resize(aggBefore);
        if (error)
            *error = FormulaError{failure.message, failure.position};
        // Returns a default CFormula on failure, without the source text.
        return CFormula();
    }
    f.m_type = f.m_root->type;
    f.m_names = p.names;
    f.m_usesPageCount = p.usesPageCount;
    f.m_usesPageNumber = p.usesPageNumber;
    f.m_usesAggregates = p.usesAggregates;
    return f;
}

} // namespace rpt
