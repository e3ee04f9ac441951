/*
 * A one-line formula editor with checking and completion, plus a dialog built around it.
 * CFormulaEdit keeps a context (declarations, sum variables, whether sums are allowed) and an
 * expectation. Every edit rechecks the text through CheckFormula, tints the field, sets the
 * tooltip, and emits ValidityChanged only when validity flips. Completion words are the declared
 * names, sum variables and function names, shown in a QCompleter popup at the cursor for the word
 * being typed. Return or losing focus commits: invalid text emits Refused and changed valid text
 * emits Committed. CFormulaDialog puts the edit beside name and function lists that insert at the
 * cursor, and enables OK only while the formula is valid.
 */
#include "reports/designer/formulaedit.h"

#include "platform/ui/buttontexts.h"
#include "platform/ui/dialoghelp.h"
#include "reports/engine/compiledproject.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QStringListModel>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace rpt {

namespace {

// Full signatures fill the dialog's function list; completion and insertion use only the part up
// to and including "(".
const char* const kSignatures[] = {
    "IIf(condition, a, b)",
    "Sum(number, range)",
    "Count(value, range)",
    "CStr$(value, format)",
    "Str$(number, width, decimals)",
    "LocCurr$(number)",
    "LocCurrL$(number)",
    "Date$(date, format)",
    "Today()",
    "Page()",
    "TotalPages()",
    "LastPage()",
    "Year(date)",
    "Month(date)",
    "Day(date)",
    "Left$(text, n)",
    "Right$(text, n)",
    "Mid$(text, start, n)",
    "Len(text)",
    "Trim$(text)",
    "Upper$(text)",
    "Lower$(text)",
    "Empty(value)",
    "Val(text)",
    "Round(number, decimals)",
    "Int(number)",
    "Abs(number)",
    "Max(a, b)",
    "Min(a, b)",
};

bool IsWordChar(QChar c)
{
    // '.' keeps "Orders.Date" together as one word and '$' keeps names such as "Str$" whole, so
    // completion sees them as one prefix.
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('.') || c == QLatin1Char('$') ||
           c == QLatin1Char('@');
}

QString FunctionName(const QString& signature)
{
    // "Str$(number, width, decimals)" gives "Str$("; a text without '(' gives an empty string,
    // because indexOf returns -1 and left(0) is empty.
    return signature.left(signature.indexOf(QLatin1Char('(')) + 1);
}

} // namespace

QStringList FormulaFunctionSignatures()
{
    QStringList out;
    for (const char* s : kSignatures)
        out.append(QLatin1String(s));
    return out;
}

CFormulaEdit::CFormulaEdit(QWidget* parent) : QLineEdit(parent)
{
    m_completions = new QStringListModel(this);
    m_completer = new QCompleter(m_completions, this);
    m_completer->setWidget(this);
    m_completer->setCompletionMode(QCompleter::PopupCompletion);
    m_completer->setCaseSensitivity(Qt::CaseInsensitive);
    m_completer->setFilterMode(Qt::MatchContains);
    connect(m_completer, QOverload<const QString&>::of(&QCompleter::activated), this,
            &CFormulaEdit::InsertCompletion);
    connect(this, &QLineEdit::textEdited, this, [this] {
        Validate();
        ShowCompletions(false);
    });
    connect(this, &QLineEdit::returnPressed, this, &CFormulaEdit::Commit);
    setClearButtonEnabled(false);
    setPlaceholderText(QStringLiteral("Formula"));
}

void CFormulaEdit::SetContext(const FormulaContext& context)
{
    m_context = context;
    UpdateCompletions();
    Validate();
}

void CFormulaEdit::SetFormula(const QString& text)
{
    m_committed = text;
    if (this->text() != text)
        setText(text);
    Validate();
}

void CFormulaEdit::UpdateCompletions()
{
    QStringList words;
    if (m_context.decl) {
        for (const DeclaredName& n : m_context.decl->Names())
            words.append(n.name);
    }
    // Rebuilt on each SetContext; removeDuplicates keeps a single entry for a word that comes from
    // more than one source.
    words.append(m_context.sumVariables);
    for (const char* s : kSignatures) {
        const QString name = FunctionName(QLatin1String(s));
        // Sums belong to tables and list pages.
        if (!m_context.withSums && (name == QLatin1String("Sum(") || name == QLatin1String("Count(")))
            continue;
        words.append(name);
    }
    words.removeDuplicates();
    m_completions->setStringList(words);
}

// Static; position is always written, and stays -1 when there is no error. Without declarations
// every text passes and type is left untouched. For a condition, an empty text is accepted, but a
// valid non-boolean result is refused at position 0 (reported as 1).
QString CFormulaEdit::Check(const QString& text, const FormulaContext& context, Expect expect, int* position,
                            ValueType* type)
{
    *position = -1;
    if (!context.decl)
        return QString();
    ValueType t = ValueType::Text;
    const FormulaError e = CheckFormula(text, *context.decl, context.withSums, &t, context.sumVariables);
    if (type)
        *type = t;
    if (e.IsError()) {
        *position = e.position;
        return e.ToText();
    }
    if (expect == Expect::Condition && !text.trimmed().isEmpty() && t != ValueType::Bool) {
        *position = 0;
        return QStringLiteral("The condition must be true or false, not a %1 at position 1")
            .arg(ValueTypeName(t));
    }
    return QString();
}

void CFormulaEdit::Validate()
{
    // Read before rechecking, so ValidityChanged fires only when validity actually flips.
    const bool wasValid = IsValid();
    int position = -1;
    m_errorText = Check(text(), m_context, m_expect, &position, &m_type);
    m_errorPosition = position;
    QPalette pal = palette();
    // Invalid text gets a light red base; valid text returns to the application's default base
    // colour.
    pal.setColor(QPalette::Base, IsValid() ? QPalette().color(QPalette::Base) : QColor(255, 220, 220));
    setPalette(pal);
    setToolTip(IsValid() ? QStringLiteral("Result: %1").arg(ValueTypeName(m_type)) : m_errorText);
    if (wasValid != IsValid())
        emit ValidityChanged(IsValid());
}

void CFormulaEdit::Commit()
{
    // Revalidates first, because setText changes the text without textEdited and so skips the
    // check on edit.
    Validate();
    if (!IsValid()) {
        emit Refused(m_errorText);
        return;
    }
    // Unchanged text emits nothing, so a focus loss right after Return does not commit a second
    // time.
    if (text() == m_committed)
        return;
    m_committed = text();
    emit Committed(m_committed);
}

int CFormulaEdit::WordStart() const
{
    const QString t = text();
    int i = cursorPosition();
    // Walks back from the cursor over word characters to find where the current word starts.
    while (i > 0 && IsWordChar(t[i - 1]))
        --i;
    // Inside a text constant nothing is completed.
    const int quotes =
        static_cast<int>(t.left(i).count(QLatin1Char('"')) + t.left(i).count(QLatin1Char('\'')));
    return quotes % 2 == 0 ? i : -1;
}

void CFormulaEdit::ShowCompletions(bool always)
{
    const int start = WordStart();
    if (start < 0) {
        m_completer->popup()->hide();
        return;
    }
    const QString prefix = text().mid(start, cursorPosition() - start);
    // Ctrl+Space passes always, so an empty prefix still lists every word; plain typing needs at
    // least one character.
    if (prefix.isEmpty() && !always) {
        m_completer->popup()->hide();
        return;
    }
    m_completer->setCompletionPrefix(prefix);
    if (m_completer->completionCount() == 0) {
        m_completer->popup()->hide();
        return;
    }
    QRect r = cursorRect();
    // Popup width is the widest entry plus a scroll bar, anchored at the cursor.
    r.setWidth(m_completer->popup()->sizeHintForColumn(0) +
               m_completer->popup()->verticalScrollBar()->sizeHint().width());
    m_completer->complete(r);
}

void CFormulaEdit::InsertCompletion(const QString& completion)
{
    const int start = WordStart();
    if (start < 0)
        return;
    const QString t = text();
    const int end = cursorPosition();
    // Replaces from the word start to the cursor and keeps the text after it; "Su" completed with
    // "Sum(" leaves the cursor just after "(".
    setText(t.left(start) + completion + t.mid(end));
    setCursorPosition(start + static_cast<int>(completion.size()));
    // setText does not emit textEdited, so the check is run here.
    Validate();
}

void CFormulaEdit::keyPressEvent(QKeyEvent* event)
{
    // While the popup is open these keys are ignored here, so Return picks a completion instead of
    // committing and Tab does not move focus.
    if (m_completer->popup()->isVisible()) {
        switch (event->key()) {
        case Qt::Key_Enter:
        case Qt::Key_Return:
        case Qt::Key_Escape:
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
            event->ignore();
            return;
        default:
            break;
        }
    }
    if (event->key() == Qt::Key_Space && (event->modifiers() & Qt::ControlModifier)) {
        ShowCompletions(true);
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void CFormulaEdit::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    // Focus moving into the completion popup does not commit; any other focus loss does.
    if (event->reason() != Qt::PopupFocusReason && !m_completer->popup()->isVisible())
        Commit();
}

CFormulaDialog::CFormulaDialog(QWidget* parent, const QString& title, const QString& formula,
                               const FormulaContext& context, CFormulaEdit::Expect expect)
    : QDialog(parent)
{
    AddHelpKey(this, HelpContext::DesignerFormula);
    setWindowTitle(title);
    auto* layout = new QVBoxLayout(this);
    auto* label = new QLabel(QStringLiteral("&Formula:"), this);
    m_edit = new CFormulaEdit(this);
    m_edit->setAccessibleName(QStringLiteral("Formula"));
    // The expectation is set before the calls that validate, so the first check already applies
    // it.
    m_edit->SetExpect(expect);
    m_edit->SetContext(context);
    m_edit->SetFormula(formula);
    m_edit->setMinimumWidth(480);
    label->setBuddy(m_edit);
    layout->addWidget(label);
    layout->addWidget(m_edit);
    m_status = new QLabel(this);
    m_status->setWordWrap(true);
    m_status->setAccessibleName(QStringLiteral("Formula check"));
    layout->addWidget(m_status);

    auto* row = new QHBoxLayout;
    auto* namesBox = new QVBoxLayout;
    auto* namesLabel = new QLabel(QStringLiteral("&Names:"), this);
    m_names = new QTreeWidget(this);
    m_names->setAccessibleName(QStringLiteral("Names"));
    m_names->setHeaderLabels({QStringLiteral("Name"), QStringLiteral("Type")});
    m_names->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    namesLabel->setBuddy(m_names);
    QHash<QString, QTreeWidgetItem*> groups;
    // Group rows are only enabled, not selectable, and hold no UserRole name, so activating one
    // inserts nothing.
    auto group = [&](const QString& title) {
        QTreeWidgetItem*& g = groups[title];
        if (!g) {
            g = new QTreeWidgetItem(m_names, {title});
            g->setFlags(Qt::ItemIsEnabled);
        }
        return g;
    };
    if (context.decl) {
        for (const DeclaredName& n : context.decl->Names()) {
            const QString table = n.tablePart();
            auto* item = new QTreeWidgetItem(group(table.isEmpty() ? QStringLiteral("Variables") : table),
                                             {n.name, ValueTypeName(n.type())});
            item->setData(0, Qt::UserRole, n.name);
        }
    }
    for (const QString& s : context.sumVariables) {
        auto* item =
            new QTreeWidgetItem(group(QStringLiteral("Sum variables")), {s, QStringLiteral("number")});
        item->setData(0, Qt::UserRole, s);
    }
    namesBox->addWidget(namesLabel);
    namesBox->addWidget(m_names);
    row->addLayout(namesBox, 2);
    auto* funcBox = new QVBoxLayout;
    auto* funcLabel = new QLabel(QStringLiteral("F&unctions:"), this);
    auto* functions = new QListWidget(this);
    functions->setAccessibleName(QStringLiteral("Functions"));
    funcLabel->setBuddy(functions);
    for (const QString& s : FormulaFunctionSignatures()) {
        // Sum and Count are left out when sums are not allowed, the same rule the completions
        // follow.
        if (!context.withSums &&
            (s.startsWith(QLatin1String("Sum(")) || s.startsWith(QLatin1String("Count("))))
            continue;
        functions->addItem(s);
    }
    funcBox->addWidget(funcLabel);
    funcBox->addWidget(functions);
    row->addLayout(funcBox, 1);
    layout->addLayout(row, 1);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    UsePlainStandardButtonTexts(*buttons);
    layout->addWidget(buttons);
    // Enter also triggers accepted; an invalid formula keeps the dialog open.
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        if (m_edit->IsValid())
            accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // QLineEdit::insert replaces any selection and does not emit textEdited, so the check runs
    // explicitly, and focus returns to the edit.
    auto insert = [this](const QString& text) {
        m_edit->insert(text);
        m_edit->Validate();
        m_edit->setFocus();
    };
    connect(m_names, &QTreeWidget::itemActivated, this, [insert](QTreeWidgetItem* item) {
        const QString name = item->data(0, Qt::UserRole).toString();
        if (!name.isEmpty())
            insert(name);
    });
    connect(functions, &QListWidget::itemActivated, this,
            [insert](QListWidgetItem* item) { insert(FunctionName(item->text())); });
    connect(m_edit, &QLineEdit::textChanged, this, &CFormulaDialog::UpdateState);
    connect(m_edit, &CFormulaEdit::ValidityChanged, this, &CFormulaDialog::UpdateState);
    UpdateState();
    resize(640, 460);
}

QString CFormulaDialog::Formula() const
{
    return m_edit->text();
}

void CFormulaDialog::UpdateState()
{
    // Also reached after a programmatic text change that the edit did not check itself, so it
    // checks again before showing the result type or the error.
    m_edit->Validate();
    m_status->setText(m_edit->IsValid()
                          ? QStringLiteral("The formula gives a %1.").arg(ValueTypeName(m_edit->ResultType()))
                          : m_edit->ErrorText());
    if (auto* box = findChild<QDialogButtonBox*>())
        box->button(QDialogButtonBox::Ok)->setEnabled(m_edit->IsValid());
}

} // namespace rpt
