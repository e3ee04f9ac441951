// Jet SQL to SQLite SQL: a small recursive-descent parser over the tokens of
// jettokens, one pass, linear in the number of tokens.
#include "platform/jetsql/jetsql.h"

#include "platform/jetsql/jetdates.h"
#include "platform/jetsql/jettranslator.h"

namespace jet {
namespace detail {

// Doubles every single quote and wraps the result in single quotes, so It's becomes 'It''s';
// quoteText hands its values here.
QString literalText(const QString& value)
{
    QString s = value;
    s.replace(u'\'', QLatin1String("''"));
    return u'\'' + s + u'\'';
}

// Seventeen significant digits in 'g' form are enough for the text to read back as the same
// double.
QString serialText(double serial)
{
    return QString::number(serial, 'g', 17);
}

// Puts e's SQL in parentheses only when its precedence is below what the surrounding operator
// needs, so a low-precedence OR expression placed under a higher-precedence operator comes out as
// (a OR b).
QString wrap(const Expr& e, int needed)
{
    return e.prec < needed ? u'(' + e.sql + u')' : e.sql;
}

// SQLite gives 1 for a true comparison while Jet's True is -1, so the value form negates the
// condition. The bare condition and its precedence are kept beside it for places that only test
// truth.
Expr truth(const QString& condition, int prec)
{
    Expr e(QLatin1String("-(") + condition + u')', kUnary, ValueType::Boolean);
    e.cond = condition;
    e.condPrec = prec;
    return e;
}

// Prefers the bare condition kept by truth(), so a WHERE or ON reads "a = b" rather than "-(a =
// b)". Any other expression falls back to its own SQL. Both take parentheses by the same
// precedence rule as wrap.
QString condition(const Expr& e, int needed)
{
    if (e.cond.isEmpty())
        return wrap(e, needed);
    return e.condPrec < needed ? u'(' + e.cond + u')' : e.cond;
}

// A slash, backslash or semicolon anywhere, or one of the listed extensions in any case, counts as
// a file. So "Data.MDB" and "Excel 8.0;DATABASE=x" both do.
bool looksLikeFile(const QString& qualifier)
{
    if (qualifier.contains(u'/') || qualifier.contains(u'\\') || qualifier.contains(u';'))
        return true;
    const QString lower = qualifier.toLower();
    return lower.endsWith(QLatin1String(".mdb")) || lower.endsWith(QLatin1String(".accdb")) ||
           lower.endsWith(QLatin1String(".db")) || lower.endsWith(QLatin1String(".sqlite"));
}

// Rewrites TABLE A into SELECT * FROM A. The three tokens are copies of the TABLE token, so each
// keeps its kind and position apart from the changed fields.
QList<Token> statementTokens(const QString& jetSql)
{
    QList<Token> tokens = tokenize(jetSql, true);
    // TABLE A, where a SELECT may start, is SELECT * FROM A.
    for (qsizetype i = 0; i + 1 < tokens.size(); ++i) {
        if (!tokens.at(i).isWord("TABLE"))
            continue;
        const Token* before = i > 0 ? &tokens.at(i - 1) : nullptr;
        // One opening parenthesis is looked through, so "UNION (TABLE A" is rewritten too.
        if (before && before->isSymbol("(") && i > 1)
            before = &tokens.at(i - 2);
        const bool starts = !before || before->isSymbol(";") || before->isWord("UNION") ||
                            (before->isWord("ALL") && i > 1 && tokens.at(i - 2).isWord("UNION"));
        const TokenKind next = tokens.at(i + 1).kind;
        // Only a statement start followed by a name qualifies, so in "CREATE TABLE x" the word
        // before is CREATE and nothing changes.
        if (!starts || (next != TokenKind::Name && next != TokenKind::Word))
            continue;
        Token select = tokens.at(i);
        select.text = QStringLiteral("SELECT");
        Token star = tokens.at(i);
        star.kind = TokenKind::Symbol;
        star.text = QStringLiteral("*");
        Token from = tokens.at(i);
        from.text = QStringLiteral("FROM");
        tokens[i] = select;
        tokens.insert(i + 1, star);
        tokens.insert(i + 2, from);
        // Steps past the inserted '*' and FROM; the loop's ++i then lands on the table name.
        i += 2;
    }
    return tokens;
}

// SELECT is only peeked because select() reads its own keyword; every other keyword is taken
// before its handler runs. After the body come the unclosed-literal check, the optional WITH
// OWNERACCESS OPTION, one optional ';', and then the text must be at its end.
void Translator::statement()
{
    if (acceptWord("PARAMETERS"))
        parameters();
    const Token& first = peek();
    if (first.isWord("SELECT")) {
        m_out.kind = StatementKind::Select;
        m_out.sql = select(&m_out.select, true);
    } else if (acceptWord("INSERT")) {
        insertStatement();
    } else if (acceptWord("UPDATE")) {
        updateStatement();
    } else if (acceptWord("DELETE")) {
        deleteStatement();
    } else if (acceptWord("CREATE")) {
        createStatement();
    } else if (acceptWord("DROP")) {
        dropStatement();
    } else if (acceptWord("ALTER")) {
        alterStatement();
    } else if (acceptWord("TRANSFORM")) {
        transformStatement();
    } else if (first.kind == TokenKind::End) {
        // An empty text gets the generic failure. Any other first word gets Jet's 3129.
        fail(QStringLiteral("expected SELECT, INSERT, UPDATE, DELETE, CREATE, DROP or ALTER"));
    } else {
        throw SqlError(3129,
                       QStringLiteral("Invalid SQL statement; expected 'DELETE', 'INSERT', 'PROCEDURE', "
                                      "'SELECT', or 'UPDATE'."));
    }
    // A text literal left open where no expression was read (a file name,
    // an alias) spoils the statement as well.
    for (const Token& t : m_t) {
        // Scans every token, not just those still unread, and quotes the source from the open
        // literal's position onward.
        if (t.kind == TokenKind::String && !t.closed)
            throw SqlError(
                3075,
                QStringLiteral("Syntax error in string in query expression '%1'.").arg(m_source.mid(t.pos)));
    }
    // Access ends a query run with its owner's rights so; one file has one
    // owner, so it reads as the query alone.
    if (peek().isWord("WITH") && peek(1).isWord("OWNERACCESS") && peek(2).isWord("OPTION")) {
        take();
        take();
        take();
    }
    acceptSymbol(";");
    // Anything after the one accepted ';', even a second statement, is 3142.
    if (peek().kind != TokenKind::End)
        throw SqlError(3142, QStringLiteral("Characters found after end of SQL statement."));
}

// Reads one expression against the options' tables, or an empty scope without options, and insists
// on the end of the text. The condition form is returned, so "[ID] = 12" comes out as a bare
// comparison, not its -1/0 value form.
QString Translator::expressionOnly()
{
    pushScope(m_options ? m_options->tables : QList<TableRef>());
    const Expr e = expr();
    extraParenthesis(0);
    if (peek().kind != TokenKind::End)
        fail(QStringLiteral("unexpected text after the expression"));
    popScope();
    return condition(e);
}

} // namespace detail

using detail::Translator;

Translation translate(const QString& jetSql)
{
    const QList<Token> tokens = detail::statementTokens(jetSql);
    Translation out;
    // Without options the translator gets no options pointer, so no column types or callbacks are
    // known.
    Translator(jetSql, tokens, out).statement();
    return out;
}

Translation translate(const QString& jetSql, const TranslateOptions& options)
{
    return translate(jetSql, options, nullptr);
}

Translation translate(const QString& jetSql, const TranslateOptions& options, int* missingNames)
{
    const QList<Token> tokens = detail::statementTokens(jetSql);
    Translation out;
    Translator translator(jetSql, tokens, out, &options);
    translator.statement();
    // Reached only when statement() did not throw; on an error missingNames is left as it was.
    if (missingNames)
        *missingNames = translator.missingNames();
    return out;
}

// The text is only tokenized, so its length or errors past the first words do not matter. A text
// that fails to tokenize is Other.
StatementKind statementKind(const QString& jetSql)
{
    QList<Token> tokens;
    try {
        tokens = tokenize(jetSql, true);
    } catch (const SqlError&) {
        return StatementKind::Other;
    }
    qsizetype i = 0;
    // Relies on the token list ending with an End token, which stops every scan below.
    if (tokens.at(i).isWord("PARAMETERS")) {
        // Skips the PARAMETERS declarations through their ';'; leading parentheses are skipped
        // next.
        while (tokens.at(i).kind != TokenKind::End && !tokens.at(i).isSymbol(";"))
            ++i;
        if (tokens.at(i).kind != TokenKind::End)
            ++i;
    }
    while (tokens.at(i).isSymbol("("))
        ++i;
    const Token& first = tokens.at(i);
    if (first.isWord("SELECT")) {
        // INTO before the FROM of the outermost SELECT makes a table.
        int depth = 0;
        // Parentheses are counted so an INTO inside a subquery is ignored. "SELECT a INTO T FROM
        // S" gives SelectInto, while "SELECT a FROM S" stops at FROM as Select.
        for (qsizetype k = i + 1; tokens.at(k).kind != TokenKind::End; ++k) {
            const Token& t = tokens.at(k);
            if (t.isSymbol("("))
                ++depth;
            else if (t.isSymbol(")"))
                --depth;
            else if (depth == 0 && t.isWord("INTO"))
                return StatementKind::SelectInto;
            else if (depth == 0 && t.isWord("FROM"))
                break;
        }
        return StatementKind::Select;
    }
    if (first.isWord("TRANSFORM"))
        return StatementKind::Select;
    static const std::pair<const char*, StatementKind> kinds[] = {
        {"INSERT", StatementKind::Insert},  {"UPDATE", StatementKind::Update},
        {"DELETE", StatementKind::Delete},  {"CREATE", StatementKind::CreateTable},
        {"DROP", StatementKind::DropTable}, {"ALTER", StatementKind::AlterTable},
    };
    // The remaining kinds are decided by the first word alone.
    for (const auto& [word, kind] : kinds) {
        if (first.isWord(word))
            return kind;
    }
    return StatementKind::Other;
}

QString translateExpression(const QString& jetExpr)
{
    return translateExpression(jetExpr, TranslateOptions());
}

QString translateExpression(const QString& jetExpr, const TranslateOptions& options, int* parameterCount)
{
    const QList<Token> tokens = tokenize(jetExpr, true);
    if (tokens.first().kind == TokenKind::End)
        throw SqlError(3000, QStringLiteral("Syntax error: empty expression."));
    Translation out;
    Translator translator(jetExpr, tokens, out, &options);
    QString sql;
    try {
        sql = translator.expressionOnly();
    } catch (const SqlError& e) {
        // Outside a Find, and for every other code, the error passes on unchanged.
        if (!options.findCriteria || (e.code() != 3000 && e.code() != 3075))
            throw;
        // Jet names no query expression in a Find: "Syntax error in string
        // in expression."
        const qsizetype at = e.message().indexOf(QLatin1String(" in query expression '"));
        // Cuts the quoted expression off the message, so "Syntax error in string in query
        // expression 'x'." becomes "Syntax error in string in expression."
        throw SqlError(3077, at < 0 ? QStringLiteral("Syntax error in expression.")
                                    : e.message().left(at) + QLatin1String(" in expression."));
    }
    // Checked after a successful translation: in a Find the first unknown name is 3070 instead of
    // a parameter.
    if (options.findCriteria && !translator.firstMissing().isEmpty())
        throw SqlError(3070, detail::unknownName(translator.firstMissing()));
    if (parameterCount)
        *parameterCount = out.parameterCount;
    return sql;
}

QString quoteText(const QString& value)
{
    return detail::literalText(value);
}

// Doubles ']' and brackets the name: a]b becomes [a]]b].
QString quoteName(const QString& name)
{
    QString s = name;
    s.replace(u']', QLatin1String("]]"));
    return u'[' + s + u']';
}

QString dateLiteral(double oleDate)
{
    return formatDateLiteral(oleDate);
}

// Doubles '"' and wraps in double quotes: say "x" becomes "say ""x""".
QString sqliteName(const QString& name)
{
    QString s = name;
    s.replace(u'"', QLatin1String("\"\""));
    return u'"' + s + u'"';
}

} // namespace jet
