// INSERT, UPDATE, DELETE, PARAMETERS and the DDL statements.
#include "platform/jetsql/jettranslator.h"

#include <algorithm>

namespace jet::detail {

namespace {

// The type a PARAMETERS declaration gives its value; Unknown for a type the
// value is taken in as it comes (Value, Binary ...).
ValueType parameterType(const QString& word)
{
    // Built once, on first use, by the lambda. Keys are upper case, so "money" finds Currency; an
    // unlisted word such as VALUE gives Unknown.
    static const QHash<QString, ValueType> types = [] {
        QHash<QString, ValueType> h;
        const auto add = [&h](ValueType type, std::initializer_list<const char*> words) {
            for (const char* w : words)
                h.insert(QLatin1String(w), type);
        };
        add(ValueType::Boolean, {"BIT", "BOOLEAN", "LOGICAL", "LOGICAL1", "YESNO"});
        add(ValueType::Byte, {"BYTE", "INTEGER1", "TINYINT"});
        add(ValueType::Integer, {"SHORT", "SMALLINT", "INTEGER2"});
        add(ValueType::Long, {"LONG", "INT", "INTEGER", "INTEGER4", "COUNTER", "AUTOINCREMENT"});
        add(ValueType::Currency, {"CURRENCY", "MONEY"});
        add(ValueType::Single, {"SINGLE", "FLOAT4", "IEEESINGLE", "REAL"});
        add(ValueType::Double, {"DOUBLE", "FLOAT", "FLOAT8", "IEEEDOUBLE", "NUMBER", "NUMERIC"});
        add(ValueType::Date, {"DATETIME", "DATE", "TIME", "TIMESTAMP"});
        add(ValueType::Text,
            {"TEXT", "CHAR", "VARCHAR", "ALPHANUMERIC", "STRING", "MEMO", "LONGTEXT", "NOTE", "LONGCHAR"});
        return h;
    }();
    return types.value(word.toUpper(), ValueType::Unknown);
}

} // namespace

// Each '!' or '.' and the name after it are appended as their token texts. A form reference thus
// becomes one parameter name, not a table and column.
QString Translator::parameterName()
{
    // [Forms]![Main]![MinQty]: a control of a form, named whole.
    QString name = takeName("a parameter name");
    while ((peek().isSymbol("!") || peek().isSymbol(".")) &&
           (peek(1).kind == TokenKind::Name || peek(1).kind == TokenKind::Word)) {
        name += take().text;
        name += take().text;
    }
    return name;
}

// Names are keyed in upper case, so a second declaration differing only in case is refused. An
// optional size in parentheses is read and dropped. The list must end with ';', and parameterCount
// becomes the number of names held.
void Translator::parameters()
{
    // PARAMETERS [name] type [, ...];  Each name becomes ?n in declaration order.
    do {
        const QString name = parameterName();
        if (m_parameters.contains(name.toUpper()))
            fail(QStringLiteral("parameter %1 declared twice").arg(name));
        if (peek().kind != TokenKind::Word)
            fail(QStringLiteral("expected a parameter type"));
        const ValueType type = parameterType(take().text);
        // A saved query read inside another takes its numbers from the reader, so the same name
        // declared in both shares one placeholder.
        if (m_outer) {
            // A saved query's parameters are asked for as its reader's.
            m_parameters.insert(name.toUpper(), m_outer->declareParameter(name, type));
            // Copies the reader's type list, so this translator's types line up with the numbers
            // the reader gave out.
            m_parameterTypes = m_outer->m_parameterTypes;
        } else {
            // The argument is evaluated before the insert, so the first name gets 1, the second 2,
            // in declaration order.
            m_parameters.insert(name.toUpper(), m_parameters.size() + 1);
            m_parameterTypes << type;
        }
        if (acceptSymbol("(")) {
            if (take().kind != TokenKind::Number)
                fail(QStringLiteral("expected a size"));
            expectSymbol(")");
        }
    } while (acceptSymbol(","));
    expectSymbol(";");
    m_out.parameterCount = m_parameters.size();
}

// Case-insensitive lookup in the table's columns. An unknown column comes back with only its name
// and type Unknown, which hasColumn reads as absent.
ColumnInfo Translator::storedColumn(const QString& table, const QString& schema, const QString& column)
{
    ScopeTable t;
    t.name = table;
    t.schema = schema;
    for (const ColumnInfo& c : columnsOf(t)) {
        if (c.name.compare(column, Qt::CaseInsensitive) == 0)
            return c;
    }
    return ColumnInfo{column};
}

// An empty column list means every column of the table in its order. Otherwise there is one entry
// per listed name, in the listed order, with unknown names typed Unknown.
QList<ColumnInfo> Translator::storedColumns(const QString& table, const QString& schema,
                                            const QStringList& columns)
{
    if (columns.isEmpty()) {
        ScopeTable t;
        t.name = table;
        t.schema = schema;
        return columnsOf(t);
    }
    QList<ColumnInfo> stored;
    for (const QString& c : columns)
        stored << storedColumn(table, schema, c);
    return stored;
}

void Translator::insertStatement()
{
    expectWord("INTO");
    TableName target = tableName();
    markWritten(target.schema);
    m_out.kind = StatementKind::Insert;
    m_out.table = target.name;
    QString sql = QLatin1String("INSERT INTO ") + target.sql;
    QStringList columns;
    // A '(' followed by SELECT opens a parenthesised source query, not a column list.
    if (peek().isSymbol("(") && !peek(1).isWord("SELECT")) {
        take();
        do
            columns.append(takeColumnName());
        while (acceptSymbol(","));
        expectSymbol(")");
        QStringList quoted;
        for (const QString& c : std::as_const(columns))
            quoted.append(sqliteName(c));
        sql += QLatin1String(" (") + quoted.join(QLatin1String(", ")) + u')';
    }
    // Values are stored as the columns they go to hold them.
    const QList<ColumnInfo> targets = storedColumns(target.name, target.schema, columns);
    QList<ValueType> types;
    for (const ColumnInfo& c : targets)
        types << c.type;
    // Where the table's columns are known, each named must be one of them,
    // and as many values must come as there are fields to take them.
    const QList<ColumnInfo> tableColumns = storedColumns(target.name, target.schema, {});
    // When the table's columns cannot be learned, neither the name check nor the count check
    // applies.
    const bool known = !tableColumns.isEmpty();
    for (const QString& name : std::as_const(columns)) {
        if (known && std::none_of(tableColumns.cbegin(), tableColumns.cend(), [&](const ColumnInfo& c) {
                return c.name.compare(name, Qt::CaseInsensitive) == 0;
            }))
            throw SqlError(3127,
                           QStringLiteral("The INSERT INTO statement contains the following unknown field "
                                          "name: '%1'. Make sure you have typed the name correctly, and "
                                          "try the operation again.")
                               .arg(name));
    }
    // A negative count skips the check. With a known table, INSERT INTO T (a, b) VALUES (1) has 1
    // value for 2 targets and throws 3346.
    const auto checkCount = [&](qsizetype values) {
        if (known && values >= 0 && values != targets.size())
            throw SqlError(3346,
                           QStringLiteral("Number of query values and destination fields are not the same."));
    };
    if (acceptWord("VALUES")) {
        expectSymbol("(");
        QStringList values;
        do {
            const Expr e = expr();
            // value() gives an Unknown default past the end, so a surplus value is read and kept
            // as written until checkCount refuses it.
            values.append(stored(e, targets.value(values.size())).sql);
        } while (acceptSymbol(","));
        checkCount(values.size());
        sql += QLatin1String(" VALUES (") + values.join(QLatin1String(", ")) + u')';
        expectSymbol(")");
    } else if (peek().isWord("SELECT") || peek().isSymbol("(")) {
        const bool parenthesised = acceptSymbol("(");
        SelectParts parts;
        // Points at this call's list, so it has meaning only while the select() call below runs.
        m_storedTargets = &targets;
        sql += u' ' + select(&parts, false, &types);
        const bool starHidesFields = std::any_of(parts.resultColumns.cbegin(), parts.resultColumns.cend(),
                                                 [](const ResultColumn& c) { return c.star; });
        // A star's column count is not known here, so the count check is skipped for it.
        checkCount(starHidesFields ? -1 : parts.resultColumns.size());
        if (parenthesised)
            expectSymbol(")");
    } else {
        fail(QStringLiteral("expected VALUES or SELECT"));
    }
    m_out.sql = sql;
}

bool Translator::hasColumn(const TableName& table, const QString& column)
{
    return storedColumn(table.name, table.schema, column).type != ValueType::Unknown;
}

void Translator::updateStatement()
{
    // UPDATE T SET ... or UPDATE A INNER JOIN B ON c SET ... The SET may
    // name the columns of any one table of the join: that table becomes
    // SQLite's UPDATE target and the others its FROM, the join conditions
    // part of its WHERE.
    struct Source
    {
        TableName table;
        QString alias;
    };
    QList<Source> sources;
    sources << Source{tableName(), QString()};
    sources[0].alias = sources[0].table.name;
    // The alias is AS name, or a bare name that is not SET; without one the table's own name is
    // the qualifier.
    if (acceptWord("AS") || (isNameToken(peek()) && !peek().isWord("SET")))
        sources[0].alias = takeName("an alias");
    QList<TableRef> scope = {TableRef{sources[0].table.name, sources[0].alias, sources[0].table.schema, {}}};
    QStringList joinConditions;
    while (acceptWord("INNER")) {
        expectWord("JOIN");
        Source other{tableName(), QString()};
        other.alias = other.table.name;
        if (acceptWord("AS") || (isNameToken(peek()) && !peek().isWord("ON")))
            other.alias = takeName("an alias");
        // Each ON sees the tables joined so far, the new one included.
        scope << TableRef{other.table.name, other.alias, other.table.schema, {}};
        sources << other;
        if (!acceptWord("ON"))
            throw SqlError(3135, QStringLiteral("Syntax error in JOIN operation."));
        pushScope(scope);
        // m_joinOn is set only while the ON condition is read.
        m_joinOn = true;
        // The condition is kept at AND precedence because it is later joined to the others and to
        // the WHERE with AND.
        joinConditions.append(condition(expr(), kAnd));
        m_joinOn = false;
        popScope();
    }
    if (peek().isWord("LEFT") || peek().isWord("RIGHT")) {
        // TODO: UPDATE over an outer join; SQLite's UPDATE ... FROM has no
        // outer form, and no statement of the program needs one.
        fail(QStringLiteral("UPDATE over an outer join is not supported"));
    }
    expectWord("SET");
    m_out.kind = StatementKind::Update;
    pushScope(scope);
    int target = -1;
    QStringList assignments;
    do {
        QString column = takeName("a column name");
        int owner = -1;
        if (peek().isSymbol(".") || peek().isSymbol("!")) {
            // The qualifier is matched against each table's name or alias, and the first match
            // wins.
            for (int k = 0; k < sources.size() && owner < 0; ++k) {
                if (column.compare(sources[k].table.name, Qt::CaseInsensitive) == 0 ||
                    column.compare(sources[k].alias, Qt::CaseInsensitive) == 0)
                    owner = k;
            }
            if (owner < 0)
                fail(QStringLiteral("%1 is not a table of the statement").arg(column));
            take();
            const Token& part = take();
            if (part.kind != TokenKind::Name && part.kind != TokenKind::Word)
                fail(QStringLiteral("expected a column name"));
            column = part.text;
        } else {
            // An unqualified column belongs to the first table whose known columns include it.
            // When none do, or no columns are known, it goes to the first table.
            for (int k = 0; k < sources.size() && owner < 0; ++k) {
                if (hasColumn(sources[k].table, column))
                    owner = k;
            }
            if (owner < 0)
                owner = 0;
        }
        // TODO: columns of two tables in one SET; SQLite changes one table
        // per statement, and no statement of the program needs it.
        if (target >= 0 && owner != target)
            fail(QStringLiteral("only columns of one table can be set"));
        target = owner;
        expectSymbol("=");
        const Expr value = expr();
        // The value is converted to the stored type of the column it goes to.
        assignments << sqliteName(column) + QLatin1String(" = ") +
                           stored(value, storedColumn(sources[owner].table.name, sources[owner].table.schema,
                                                      column))
                               .sql;
    } while (acceptSymbol(","));

    // target is set, because the SET loop runs at least once.
    const Source& updated = sources.at(target);
    markWritten(updated.table.schema);
    m_out.table = updated.table.name;
    // UPDATE A INNER JOIN B ON A.k = B.k SET B.x = 1 becomes UPDATE <B> SET "x" = 1 FROM <A> WHERE
    // <the ON condition>.
    QString sql = QLatin1String("UPDATE ") + updated.table.sql;
    if (updated.alias != updated.table.name)
        sql += QLatin1String(" AS ") + sqliteName(updated.alias);
    sql += QLatin1String(" SET ") + assignments.join(QLatin1String(", "));
    QStringList others;
    for (int k = 0; k < sources.size(); ++k) {
        if (k == target)
            continue;
        others << sources[k].table.sql;
        if (sources[k].alias != sources[k].table.name)
            others.last() += QLatin1String(" AS ") + sqliteName(sources[k].alias);
    }
    if (!others.isEmpty())
        sql += QLatin1String(" FROM ") + others.join(QLatin1String(", "));
    QStringList conditions = joinConditions;
    if (acceptWord("WHERE"))
        conditions.append(others.isEmpty() ? condition(whereClause()) : condition(whereClause(), kAnd));
    if (!conditions.isEmpty())
        sql += QLatin1String(" WHERE ") + conditions.join(QLatin1String(" AND "));
    popScope();
    m_out.sql = sql;
}

void Translator::deleteStatement()
{
    // DELETE [*] FROM T, DELETE T.* FROM T, DELETE FROM T.
    if (acceptSymbol("*")) {
    } else if (!peek().isWord("FROM")) {
        // The table named before FROM, with its optional .* or !*, is read and discarded; only the
        // table after FROM is deleted from.
        const QString named = takeName("a table name");
        if (acceptSymbol(".") || acceptSymbol("!"))
            expectSymbol("*");
        Q_UNUSED(named);
    }
    expectWord("FROM");
    TableName target = tableName();
    markWritten(target.schema);
    if (peek().isWord("INNER") || peek().isWord("LEFT") || peek().isWord("RIGHT") || peek().isSymbol(",")) {
        // TODO: DELETE over a join; the program deletes by key or condition.
        fail(QStringLiteral("DELETE over a join is not supported"));
    }
    m_out.kind = StatementKind::Delete;
    m_out.table = target.name;
    QString sql = QLatin1String("DELETE FROM ") + target.sql;
    // The target is its own alias, since this form takes none.
    pushScope({TableRef{target.name, target.name, target.schema, {}}});
    if (acceptWord("WHERE"))
        sql += QLatin1String(" WHERE ") + condition(whereClause());
    popScope();
    m_out.sql = sql;
}

// Reads a type word and its optional size and returns the SQLite column type. For an unknown word
// the reader steps back one token so the failure points at the type word itself.
ColumnType Translator::columnType(bool inAlter)
{
    if (peek().kind != TokenKind::Word)
        fail(QStringLiteral("expected a field type"));
    const QString word = take().text.toUpper();
    int size = -1;
    // Reads (n) or (n, m). n is kept only where a size is allowed; the second number,
    // AUTOINCREMENT's step, is checked and dropped.
    auto readSize = [&](bool allowed) {
        if (!peek().isSymbol("("))
            return;
        take();
        const Token& n = take();
        if (n.kind != TokenKind::Number)
            fail(QStringLiteral("expected a size"));
        if (allowed)
            size = n.text.toInt();
        if (acceptSymbol(",")) { // AUTOINCREMENT(seed, step)
            if (take().kind != TokenKind::Number)
                fail(QStringLiteral("expected a number"));
        }
        expectSymbol(")");
    };

    ColumnType type;
    if (word == u"AUTOINCREMENT" || word == u"COUNTER") {
        readSize(false);
        // SQLite's ADD COLUMN cannot add a PRIMARY KEY column, so an AutoNumber is refused in
        // ALTER.
        if (inAlter)
            fail(QStringLiteral("an AutoNumber field cannot be added to an existing table"));
        type.sql = QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT");
        type.autoIncrement = true;
        return type;
    }
    if (word == u"TEXT" || word == u"VARCHAR" || word == u"CHAR" || word == u"ALPHANUMERIC") {
        readSize(true);
        // No size means 255. So TEXT(50) gives TEXT(50) COLLATE JETTEXT, TEXT gives TEXT(255)
        // COLLATE JETTEXT, and TEXT(0) or TEXT(300) fails.
        if (size == 0 || size > 255)
            fail(QStringLiteral("a text field holds 1 to 255 characters"));
        type.sql = QStringLiteral("TEXT(%1) COLLATE %2")
                       .arg(size < 0 ? 255 : size)
                       .arg(QLatin1String(kTextCollation));
        type.text = true;
        return type;
    }
    if (word == u"MEMO" || word == u"LONGTEXT" || word == u"NOTE") {
        type.sql = QStringLiteral("LONGTEXT COLLATE ") + QLatin1String(kTextCollation);
        type.text = true;
        return type;
    }
    if (word == u"YESNO" || word == u"BIT" || word == u"LOGICAL" || word == u"BOOLEAN") {
        // A Yes/No field is never Null; a new row holds 0.
        type.sql = QStringLiteral("YESNO NOT NULL DEFAULT 0");
        type.yesNo = true;
        return type;
    }
    struct Simple
    {
        const char* jet;
        const char* sqlite;
    };
    // These words map to fixed declared type names. Any size given for them is read and ignored.
    static const Simple simple[] = {
        {"LONG", "INTEGER4"},         {"INTEGER", "INTEGER4"},   {"INT", "INTEGER4"},
        {"INTEGER4", "INTEGER4"},     {"SHORT", "SMALLINT"},     {"SMALLINT", "SMALLINT"},
        {"INTEGER2", "SMALLINT"},     {"BYTE", "BYTE"},          {"TINYINT", "BYTE"},
        {"INTEGER1", "BYTE"},         {"SINGLE", "SINGLE"},      {"REAL", "SINGLE"},
        {"FLOAT4", "SINGLE"},         {"IEEESINGLE", "SINGLE"},  {"DOUBLE", "DOUBLE"},
        {"FLOAT", "DOUBLE"},          {"FLOAT8", "DOUBLE"},      {"NUMBER", "DOUBLE"},
        {"NUMERIC", "DOUBLE"},        {"IEEEDOUBLE", "DOUBLE"},  {"CURRENCY", "CURRENCY"},
        {"MONEY", "CURRENCY"},        {"DATETIME", "DATETIME"},  {"DATE", "DATETIME"},
        {"TIME", "DATETIME"},         {"TIMESTAMP", "DATETIME"}, {"OLEOBJECT", "LONGBINARY"},
        {"LONGBINARY", "LONGBINARY"}, {"GENERAL", "LONGBINARY"}, {"IMAGE", "LONGBINARY"},
        {"BINARY", "LONGBINARY"},
    };
    for (const Simple& s : simple) {
        if (word == QLatin1String(s.jet)) {
            readSize(false);
            type.sql = QLatin1String(s.sqlite);
            return type;
        }
    }
    m_i -= 1;
    fail(QStringLiteral("unknown field type"));
}

// The name and type come first, then any number of constraints. autoIncrement is only ever set to
// true, so the caller learns whether any column so far was an AutoNumber.
QString Translator::columnDefinition(bool inAlter, bool* autoIncrement)
{
    const QString name = takeName("a field name");
    const ColumnType type = columnType(inAlter);
    if (type.autoIncrement)
        *autoIncrement = true;
    QString sql = sqliteName(name) + u' ' + type.sql;
    // Yes/No and AutoNumber fields already carry their own rule against Null, so NOT NULL is not
    // written for them again.
    bool notNull = type.yesNo || type.autoIncrement;
    for (;;) {
        // A constraint may be named: CONSTRAINT name PRIMARY KEY ...
        const bool named = acceptWord("CONSTRAINT");
        // A named constraint may only be NOT NULL, PRIMARY KEY, UNIQUE or REFERENCES. A bare NULL
        // and WITH COMPRESSION are accepted only unnamed, and are dropped.
        if (named)
            takeName("a constraint name");
        if (acceptWord("NOT")) {
            expectWord("NULL");
            if (!notNull)
                sql += QLatin1String(" NOT NULL");
            notNull = true;
        } else if (!named && acceptWord("NULL")) {
        } else if (!named && peek().isWord("WITH") &&
                   (peek(1).isWord("COMPRESSION") || peek(1).isWord("COMP"))) {
            take();
            take();
        } else if (acceptWord("PRIMARY")) {
            expectWord("KEY");
            // An AutoNumber is already the key, so PRIMARY KEY and UNIQUE are not repeated for it.
            if (!type.autoIncrement)
                sql += QLatin1String(" PRIMARY KEY");
        } else if (acceptWord("UNIQUE")) {
            if (!type.autoIncrement)
                sql += QLatin1String(" UNIQUE");
        } else if (named && acceptWord("REFERENCES")) {
            sql += QLatin1String(" REFERENCES ") + sqliteName(takeName("a table name"));
            if (acceptSymbol("(")) {
                sql += QLatin1String(" (") + sqliteName(takeName("a field name")) + u')';
                expectSymbol(")");
            }
        } else if (named) {
            fail(QStringLiteral("expected PRIMARY KEY, UNIQUE, NOT NULL or REFERENCES"));
        } else {
            // Any other token ends the definition and is left for the caller, normally ',' or ')'.
            return sql;
        }
    }
}

// Turns (a DESC, b) into ("a" DESC, "b"), keeping each ASC or DESC as written.
QString Translator::indexColumns()
{
    expectSymbol("(");
    QString cols;
    do {
        if (!cols.isEmpty())
            cols += QLatin1String(", ");
        cols += sqliteName(takeName("a field name"));
        if (acceptWord("DESC"))
            cols += QLatin1String(" DESC");
        else if (acceptWord("ASC"))
            cols += QLatin1String(" ASC");
    } while (acceptSymbol(","));
    expectSymbol(")");
    return u'(' + cols + u')';
}

void Translator::createStatement()
{
    if (acceptWord("TABLE")) {
        const QString name = takeName("a table name");
        m_out.kind = StatementKind::CreateTable;
        m_out.table = name;
        expectSymbol("(");
        QStringList items;
        bool autoIncrement = false;
        do {
            if (acceptWord("CONSTRAINT")) {
                takeName("a constraint name");
                QString kind;
                if (acceptWord("PRIMARY")) {
                    // autoIncrement covers only the columns defined before this constraint.
                    expectWord("KEY");
                    // An AutoNumber field is the key already; a second
                    // primary key becomes a unique constraint.
                    kind = autoIncrement ? QStringLiteral("UNIQUE ") : QStringLiteral("PRIMARY KEY ");
                } else if (acceptWord("UNIQUE")) {
                    kind = QStringLiteral("UNIQUE ");
                } else if (acceptWord("FOREIGN")) {
                    expectWord("KEY");
                    const QString cols = indexColumns();
                    expectWord("REFERENCES");
                    QString ref = sqliteName(takeName("a table name"));
                    if (peek().isSymbol("("))
                        ref += u' ' + indexColumns();
                    items.append(QLatin1String("FOREIGN KEY ") + cols + QLatin1String(" REFERENCES ") + ref);
                    // continue inside do-while jumps to the condition, so a following ',' still
                    // carries the list on.
                    continue;
                } else {
                    fail(QStringLiteral("expected PRIMARY KEY, UNIQUE or FOREIGN KEY"));
                }
                items.append(kind + indexColumns());
            } else {
                items.append(columnDefinition(false, &autoIncrement));
            }
        } while (acceptSymbol(","));
        expectSymbol(")");
        m_out.sql = QLatin1String("CREATE TABLE ") + sqliteName(name) + QLatin1String(" (") +
                    items.join(QLatin1String(", ")) + u')';
        return;
    }
    // CREATE [UNIQUE] INDEX name ON table (cols) [WITH ...]. The SQLite index is called
    // table.index, so an index PrimaryKey on Notes becomes "Notes.PrimaryKey".
    bool unique = acceptWord("UNIQUE");
    expectWord("INDEX");
    const QString index = takeName("an index name");
    expectWord("ON");
    const QString table = takeName("a table name");
    const QString cols = indexColumns();
    if (acceptWord("WITH")) {
        // WITH PRIMARY makes the index unique; any further words after WITH are read as more
        // options.
        do {
            if (acceptWord("PRIMARY")) {
                unique = true;
            } else if (acceptWord("DISALLOW") || acceptWord("IGNORE")) {
                // SQLite has no null rules on an index; the column's own
                // NOT NULL (or none) stands.
                expectWord("NULL");
            } else {
                fail(QStringLiteral("expected PRIMARY, DISALLOW NULL or IGNORE NULL"));
            }
        } while (peek().kind == TokenKind::Word && !atEnd());
    }
    m_out.kind = StatementKind::CreateIndex;
    m_out.table = table;
    m_out.indexName = index;
    m_out.sql = QLatin1String(unique ? "CREATE UNIQUE INDEX " : "CREATE INDEX ") +
                sqliteName(table + u'.' + index) + QLatin1String(" ON ") + sqliteName(table) + u' ' + cols;
}

// DROP INDEX uses the same table.index name that CREATE INDEX gave.
void Translator::dropStatement()
{
    if (acceptWord("TABLE")) {
        const QString name = takeName("a table name");
        m_out.kind = StatementKind::DropTable;
        m_out.table = name;
        m_out.sql = QLatin1String("DROP TABLE ") + sqliteName(name);
        return;
    }
    expectWord("INDEX");
    const QString index = takeName("an index name");
    expectWord("ON");
    const QString table = takeName("a table name");
    m_out.kind = StatementKind::DropIndex;
    m_out.table = table;
    m_out.indexName = index;
    m_out.sql = QLatin1String("DROP INDEX ") + sqliteName(table + u'.' + index);
}

void Translator::alterStatement()
{
    expectWord("TABLE");
    const QString table = takeName("a table name");
    m_out.table = table;
    // ADD CONSTRAINT becomes an index on the table named table.constraint, and ADD [COLUMN]
    // becomes SQLite's ADD COLUMN.
    if (acceptWord("ADD")) {
        if (acceptWord("CONSTRAINT")) {
            const QString name = takeName("a constraint name");
            bool unique = false;
            if (acceptWord("PRIMARY")) {
                expectWord("KEY");
                // PRIMARY KEY and UNIQUE both give a unique index; the table's own primary key is
                // not changed.
                unique = true;
            } else if (acceptWord("UNIQUE")) {
                unique = true;
            } else {
                fail(QStringLiteral("expected PRIMARY KEY or UNIQUE"));
            }
            m_out.kind = StatementKind::CreateIndex;
            m_out.indexName = name;
            m_out.sql = QLatin1String(unique ? "CREATE UNIQUE INDEX " : "CREATE INDEX ") +
                        sqliteName(table + u'.' + name) + QLatin1String(" ON ") + sqliteName(table) + u' ' +
                        indexColumns();
            return;
        }
        acceptWord("COLUMN");
        bool autoIncrement = false;
        // inAlter is true, so an AutoNumber field is refused here.
        const QString def = columnDefinition(true, &autoIncrement);
        m_out.kind = StatementKind::AlterTable;
        m_out.sql = QLatin1String("ALTER TABLE ") + sqliteName(table) + QLatin1String(" ADD COLUMN ") + def;
        return;
    }
    if (acceptWord("DROP")) {
        // DROP CONSTRAINT removes the index that ADD CONSTRAINT or CREATE INDEX named
        // table.constraint.
        if (acceptWord("CONSTRAINT")) {
            const QString name = takeName("a constraint name");
            m_out.kind = StatementKind::DropIndex;
            m_out.indexName = name;
            m_out.sql = QLatin1String("DROP INDEX ") + sqliteName(table + u'.' + name);
            return;
        }
        acceptWord("COLUMN");
        const QString column = takeName("a field name");
        m_out.kind = StatementKind::AlterTable;
        m_out.sql = QLatin1String("ALTER TABLE ") + sqliteName(table) + QLatin1String(" DROP COLUMN ") +
                    sqliteName(column);
        return;
    }
    // TODO: ALTER COLUMN; SQLite cannot change a column in place, and the
    // program changes fields by adding and dropping them.
    fail(QStringLiteral("expected ADD or DROP (changing a field is not supported)"));
}

} // namespace jet::detail
