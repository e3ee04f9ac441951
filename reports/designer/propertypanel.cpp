/*
 * Builds and runs the property pane of the report designer, which shows and edits the single
 * selected object or the report container. Build creates every editor group once and connects each
 * editor's signal to Edit, EditParagraph, EditFrame or PickColor. Each of these copies the
 * project, changes the copy and hands it to the document as one named step. Refresh reads the
 * document back into the widgets, shows only the groups and rows that fit the object's type, and
 * sets m_updating while it runs so that its own setValue calls create no steps. m_paragraph is the
 * paragraph the text editors work on, and Refresh clamps it to the current object's list.
 */
#include "reports/designer/propertypanel.h"

#include "platform/ui/typedcombo.h"
#include "reports/designer/designeredits.h"
#include "reports/designer/formulaedit.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFontComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace rpt {

namespace {

// The field codes that go into an edit's step key. They start at 1 because 0 marks steps that
// change structure, such as adding, removing or moving a paragraph, and those pass no field.
enum Field {
    kName = 1,
    kLeft,
    kTop,
    kWidth,
    kHeight,
    kCondition,
    kParagraphs,
    kParaContents,
    kFamily,
    kSize,
    kBold,
    kItalic,
    kUnderline,
    kTextColor,
    kAlign,
    kWrap,
    kPenWidth,
    kPenColor,
    kFilled,
    kFillColor,
    kRadius,
    kContents,
    kKeepAspect,
    kSymbology,
    kShowText,
};

// Shows a colour on a button as a 16×16 swatch plus its name. An invalid colour shows white and
// the text "none", which Refresh uses for an unfilled shape.
void ShowColor(QPushButton* button, const QColor& color)
{
    QPixmap pm(16, 16);
    pm.fill(color.isValid() ? color : QColor(Qt::white));
    button->setIcon(QIcon(pm));
    button->setText(color.isValid() ? color.name() : QStringLiteral("none"));
}

QCheckBox* Check(QWidget* parent, const QString& text)
{
    auto* box = new QCheckBox(text, parent);
    return box;
}

} // namespace

// Spin box for lengths shown in millimetres, ranging from 0 to maxMm in steps of 0.5 with one
// decimal. Keyboard tracking is off, so valueChanged fires when typing ends rather than on each
// keystroke, and each firing becomes one document step.
QDoubleSpinBox* MakeMmSpin(QWidget* parent, const QString& accessibleName, double maxMm)
{
    auto* spin = new QDoubleSpinBox(parent);
    spin->setRange(0, maxMm);
    spin->setDecimals(1);
    spin->setSingleStep(0.5);
    spin->setSuffix(QStringLiteral(" mm"));
    spin->setAccessibleName(accessibleName);
    spin->setKeyboardTracking(false);
    return spin;
}

// Converts millimetres to the project's unit of 1/1000 mm, rounded to the nearest unit. For
// example, 12.3456 mm becomes 12346 and 0.5 mm becomes 500. Refresh divides by 1000.0 to go back.
qint32 MmToUnits(double mm)
{
    return static_cast<qint32>(qRound(mm * 1000.0));
}

// Build must run before Refresh, because Refresh writes into every widget that Build creates.
CPropertyPanel::CPropertyPanel(CDesignerDocument* doc, QWidget* parent) : QWidget(parent), m_doc(doc)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    m_heading = new QLabel(this);
    m_heading->setWordWrap(true);
    layout->addWidget(m_heading);
    layout->addWidget(Build());
    m_error = new QLabel(this);
    m_error->setWordWrap(true);
    m_error->setAccessibleName(QStringLiteral("Formula fault"));
    // The fault label is coloured dark red through its palette so that ShowError's text stands
    // out.
    QPalette pal = m_error->palette();
    pal.setColor(QPalette::WindowText, QColor(180, 0, 0));
    m_error->setPalette(pal);
    layout->addWidget(m_error);
    layout->addStretch();
    Refresh();
}

// Creates one group box per property kind, namely object, frame, text, pen and contents, and wires
// every editor. Refresh decides later which groups are visible. The returned host widget is owned
// by the panel.
QWidget* CPropertyPanel::Build()
{
    auto* host = new QWidget(this);
    auto* v = new QVBoxLayout(host);
    v->setContentsMargins(0, 0, 0, 0);

    m_objectBox = new QGroupBox(QStringLiteral("Object"), host);
    auto* of = new QFormLayout(m_objectBox);
    m_name = new QLineEdit(m_objectBox);
    m_name->setAccessibleName(QStringLiteral("Name"));
    of->addRow(QStringLiteral("&Name:"), m_name);
    m_condition = new CFormulaEdit(m_objectBox);
    m_condition->SetExpect(CFormulaEdit::Expect::Condition);
    m_condition->setAccessibleName(QStringLiteral("Condition"));
    m_condition->setPlaceholderText(QStringLiteral("always printed"));
    of->addRow(QStringLiteral("Con&dition:"), m_condition);
    v->addWidget(m_objectBox);

    m_frameBox = new QGroupBox(QStringLiteral("Position and size"), host);
    auto* ff = new QFormLayout(m_frameBox);
    m_left = MakeMmSpin(m_frameBox, QStringLiteral("Left"));
    m_top = MakeMmSpin(m_frameBox, QStringLiteral("Top"));
    m_width = MakeMmSpin(m_frameBox, QStringLiteral("Width"));
    m_height = MakeMmSpin(m_frameBox, QStringLiteral("Height"));
    ff->addRow(QStringLiteral("&Left:"), m_left);
    ff->addRow(QStringLiteral("&Top:"), m_top);
    ff->addRow(QStringLiteral("&Width:"), m_width);
    ff->addRow(QStringLiteral("&Height:"), m_height);
    m_containerHint =
        new QLabel(QStringLiteral("The tables of the container are edited in the Table pane."), m_frameBox);
    m_containerHint->setWordWrap(true);
    ff->addRow(m_containerHint);
    v->addWidget(m_frameBox);

    m_textBox = new QGroupBox(QStringLiteral("Text"), host);
    auto* tf = new QFormLayout(m_textBox);
    auto* paraRow = new QHBoxLayout;
    m_paragraphs = new QListWidget(m_textBox);
    m_paragraphs->setAccessibleName(QStringLiteral("Paragraphs"));
    m_paragraphs->setMaximumHeight(90);
    paraRow->addWidget(m_paragraphs, 1);
    auto* paraButtons = new QVBoxLayout;
    // Makes one paragraph-list tool button that uses a theme icon and falls back to its text. The
    // name serves as both the tool tip and the accessible name.
    auto button = [this](const QString& text, const QString& icon, const QString& name) {
        auto* b = new QToolButton(m_textBox);
        b->setIcon(QIcon::fromTheme(icon));
        b->setText(text);
        b->setToolTip(name);
        b->setAccessibleName(name);
        return b;
    };
    auto* addPara = button(QStringLiteral("+"), QStringLiteral("list-add"), QStringLiteral("Add paragraph"));
    auto* removePara =
        button(QStringLiteral("-"), QStringLiteral("list-remove"), QStringLiteral("Remove paragraph"));
    auto* upPara = button(QStringLiteral("^"), QStringLiteral("go-up"), QStringLiteral("Move paragraph up"));
    auto* downPara =
        button(QStringLiteral("v"), QStringLiteral("go-down"), QStringLiteral("Move paragraph down"));
    for (auto* b : {addPara, removePara, upPara, downPara})
        paraButtons->addWidget(b);
    paraRow->addLayout(paraButtons);
    auto* parasLabel = new QLabel(QStringLiteral("&Paragraphs:"), m_textBox);
    parasLabel->setBuddy(m_paragraphs);
    tf->addRow(parasLabel, paraRow);
    auto* contentsRow = new QHBoxLayout;
    m_paraContents = new CFormulaEdit(m_textBox);
    m_paraContents->setAccessibleName(QStringLiteral("Paragraph formula"));
    auto* paraDialog = new QToolButton(m_textBox);
    paraDialog->setText(QStringLiteral("..."));
    paraDialog->setToolTip(QStringLiteral("Edit the formula"));
    paraDialog->setAccessibleName(QStringLiteral("Edit the paragraph formula"));
    contentsRow->addWidget(m_paraContents, 1);
    contentsRow->addWidget(paraDialog);
    auto* paraLabel = new QLabel(QStringLiteral("&Formula:"), m_textBox);
    paraLabel->setBuddy(m_paraContents);
    tf->addRow(paraLabel, contentsRow);
    m_family = new QFontComboBox(m_textBox);
    m_family->setAccessibleName(QStringLiteral("Font"));
    // A font is taken when the typed text names a family; any other text
    // gives way to the font the paragraph keeps.
    MakeTypedCombo(*m_family);
    // MatchFixedString compares without regard to case. Typed text that matches no family is
    // replaced by the family of the combo's current font, so no edit step is made for it.
    connect(m_family->lineEdit(), &QLineEdit::editingFinished, this, [this] {
        if (m_family->findText(m_family->currentText(), Qt::MatchFixedString) < 0)
            m_family->setEditText(m_family->currentFont().family());
    });
    tf->addRow(QStringLiteral("F&ont:"), m_family);
    m_size = new QDoubleSpinBox(m_textBox);
    // Font sizes are limited to 4–144 pt, and keyboard tracking is off so that each finished value
    // becomes a single step.
    m_size->setRange(4, 144);
    m_size->setDecimals(1);
    m_size->setSuffix(QStringLiteral(" pt"));
    m_size->setAccessibleName(QStringLiteral("Font size"));
    m_size->setKeyboardTracking(false);
    tf->addRow(QStringLiteral("&Size:"), m_size);
    auto* styles = new QHBoxLayout;
    m_bold = Check(m_textBox, QStringLiteral("&Bold"));
    m_italic = Check(m_textBox, QStringLiteral("&Italic"));
    m_underline = Check(m_textBox, QStringLiteral("&Underline"));
    styles->addWidget(m_bold);
    styles->addWidget(m_italic);
    styles->addWidget(m_underline);
    tf->addRow(QString(), styles);
    m_textColor = new QPushButton(m_textBox);
    m_textColor->setAccessibleName(QStringLiteral("Text colour"));
    tf->addRow(QStringLiteral("Colour:"), m_textColor);
    m_align = new QComboBox(m_textBox);
    m_align->addItems({QStringLiteral("Left"), QStringLiteral("Centre"), QStringLiteral("Right")});
    m_align->setAccessibleName(QStringLiteral("Alignment"));
    tf->addRow(QStringLiteral("&Alignment:"), m_align);
    m_wrap = Check(m_textBox, QStringLiteral("&Wrap into several lines"));
    tf->addRow(QString(), m_wrap);
    v->addWidget(m_textBox);

    m_penBox = new QGroupBox(QStringLiteral("Line and filling"), host);
    auto* pf = new QFormLayout(m_penBox);
    // Line width is capped at 20 mm and uses two decimals with steps of 0.1 mm, which is finer
    // than the other length spins.
    m_penWidth = MakeMmSpin(m_penBox, QStringLiteral("Line width"), 20);
    m_penWidth->setDecimals(2);
    m_penWidth->setSingleStep(0.1);
    pf->addRow(QStringLiteral("Line &width:"), m_penWidth);
    m_penColor = new QPushButton(m_penBox);
    m_penColor->setAccessibleName(QStringLiteral("Line colour"));
    pf->addRow(QStringLiteral("Line colour:"), m_penColor);
    m_filled = Check(m_penBox, QStringLiteral("&Filled"));
    pf->addRow(QString(), m_filled);
    m_fillColor = new QPushButton(m_penBox);
    m_fillColor->setAccessibleName(QStringLiteral("Fill colour"));
    pf->addRow(QStringLiteral("Fill colour:"), m_fillColor);
    m_radius = MakeMmSpin(m_penBox, QStringLiteral("Corner radius"), 100);
    pf->addRow(QStringLiteral("Corner &radius:"), m_radius);
    v->addWidget(m_penBox);

    m_contentsBox = new QGroupBox(QStringLiteral("Contents"), host);
    auto* cf = new QFormLayout(m_contentsBox);
    auto* cRow = new QHBoxLayout;
    m_contents = new CFormulaEdit(m_contentsBox);
    m_contents->setAccessibleName(QStringLiteral("Contents formula"));
    auto* cDialog = new QToolButton(m_contentsBox);
    cDialog->setText(QStringLiteral("..."));
    cDialog->setToolTip(QStringLiteral("Edit the formula"));
    cDialog->setAccessibleName(QStringLiteral("Edit the contents formula"));
    cRow->addWidget(m_contents, 1);
    cRow->addWidget(cDialog);
    auto* contentsLabel = new QLabel(QStringLiteral("F&ormula:"), m_contentsBox);
    contentsLabel->setBuddy(m_contents);
    cf->addRow(contentsLabel, cRow);
    m_keepAspect = Check(m_contentsBox, QStringLiteral("&Keep the picture's proportions"));
    cf->addRow(QString(), m_keepAspect);
    m_symbology = new QComboBox(m_contentsBox);
    m_symbology->addItems({QStringLiteral("Code 128"), QStringLiteral("Code 39")});
    m_symbology->setAccessibleName(QStringLiteral("Bar code type"));
    cf->addRow(QStringLiteral("&Bar code:"), m_symbology);
    m_showText = Check(m_contentsBox, QStringLiteral("Show the &text below the bars"));
    cf->addRow(QString(), m_showText);
    v->addWidget(m_contentsBox);

    // Wiring.
    connect(m_name, &QLineEdit::editingFinished, this, [this] {
        // Reads the text when editing finishes, so one rename is one step. The field code lets
        // repeated renames of the same object share a key.
        const QString name = m_name->text();
        Edit(QStringLiteral("Rename"), kName, [name](ReportObject& o) { o.name = name; });
    });
    // All four frame spins go through EditFrame, which reads all four values at once rather than
    // only the one that changed.
    for (QDoubleSpinBox* spin : {m_left, m_top, m_width, m_height})
        connect(spin, &QDoubleSpinBox::valueChanged, this, [this] { EditFrame(); });
    BindFormula(m_condition, QStringLiteral("Condition"), kCondition,
                [](ReportObject& o, const QString& f) { o.condition = f; });
    BindFormula(m_contents, QStringLiteral("Contents"), kContents,
                [](ReportObject& o, const QString& f) { o.contents = f; });
    // The paragraph formula goes through EditParagraph rather than BindFormula, so it changes only
    // the paragraph at m_paragraph.
    connect(m_paraContents, &CFormulaEdit::Committed, this, [this](const QString& f) {
        EditParagraph(QStringLiteral("Paragraph"), kParaContents, [f](Paragraph& p) { p.contents = f; });
    });
    connect(m_paraContents, &CFormulaEdit::Refused, this, &CPropertyPanel::ShowError);
    // Opens the formula dialog with the document's declarations and sum settings. On acceptance
    // the result is written into the edit and committed through it, so it follows the same
    // Committed/Refused path as typed input.
    auto openDialog = [this](CFormulaEdit* edit, const QString& title) {
        FormulaContext ctx{&m_doc->Declarations(), m_doc->SumsAllowed(), m_doc->SumVariableNames()};
        CFormulaDialog dlg(this, title, edit->text(), ctx);
        if (dlg.exec() == QDialog::Accepted) {
            edit->setText(dlg.Formula());
            edit->Commit();
        }
    };
    connect(paraDialog, &QToolButton::clicked, this,
            [this, openDialog] { openDialog(m_paraContents, QStringLiteral("Paragraph Formula")); });
    connect(cDialog, &QToolButton::clicked, this,
            [this, openDialog] { openDialog(m_contents, QStringLiteral("Contents Formula")); });
    connect(m_paragraphs, &QListWidget::currentRowChanged, this, [this](int row) {
        // A row change that Refresh makes itself, or a cleared list giving −1, must not move
        // m_paragraph. Otherwise Refresh would call itself again.
        if (m_updating || row < 0)
            return;
        m_paragraph = row;
        Refresh();
    });
    connect(addPara, &QToolButton::clicked, this, [this] {
        // Inserts after the current paragraph. The new paragraph copies the previous one's font,
        // alignment and wrap, and its contents are replaced by the literal 'Text'. For example,
        // with 3 paragraphs and m_paragraph 1, at is 2 and paragraph 1 is copied. In an empty list
        // at is 0, so value(-1) gives a default Paragraph.
        ReportObject o;
        if (!Current(&o))
            return;
        const int at = qMin(m_paragraph + 1, static_cast<int>(o.paragraphs.size()));
        Edit(QStringLiteral("Add Paragraph"), 0, [at](ReportObject& obj) {
            Paragraph p = obj.paragraphs.value(at - 1);
            p.contents = QStringLiteral("'Text'");
            obj.paragraphs.insert(at, p);
        });
        m_paragraph = at;
        Refresh();
    });
    connect(removePara, &QToolButton::clicked, this, [this] {
        // The index is captured before Edit runs, since Refresh can change m_paragraph. Afterwards
        // the selection moves to the paragraph before the removed one, or stays at 0.
        const int at = m_paragraph;
        Edit(QStringLiteral("Remove Paragraph"), 0, [at](ReportObject& obj) {
            if (at >= 0 && at < obj.paragraphs.size())
                obj.paragraphs.removeAt(at);
        });
        m_paragraph = qMax(0, at - 1);
        Refresh();
    });
    connect(upPara, &QToolButton::clicked, this, [this] { MoveParagraph(-1); });
    connect(downPara, &QToolButton::clicked, this, [this] { MoveParagraph(1); });
    // An entry chosen or typed whole; the text typed on the way is no font.
    connect(m_family, &QComboBox::currentIndexChanged, this, [this](int index) {
        // Index −1 occurs while the combo's text matches no entry, and no font is set for it.
        if (index < 0)
            return;
        const QString family = m_family->itemText(index);
        EditParagraph(QStringLiteral("Font"), kFamily, [family](Paragraph& p) { p.font.family = family; });
    });
    connect(m_size, &QDoubleSpinBox::valueChanged, this, [this](double v) {
        EditParagraph(QStringLiteral("Font Size"), kSize, [v](Paragraph& p) { p.font.pointSize = v; });
    });
    connect(m_bold, &QCheckBox::toggled, this, [this](bool on) {
        EditParagraph(QStringLiteral("Bold"), kBold, [on](Paragraph& p) { p.font.bold = on; });
    });
    connect(m_italic, &QCheckBox::toggled, this, [this](bool on) {
        EditParagraph(QStringLiteral("Italic"), kItalic, [on](Paragraph& p) { p.font.italic = on; });
    });
    connect(m_underline, &QCheckBox::toggled, this, [this](bool on) {
        EditParagraph(QStringLiteral("Underline"), kUnderline, [on](Paragraph& p) { p.font.underline = on; });
    });
    connect(m_textColor, &QPushButton::clicked, this, [this] {
        ReportObject o;
        // Without a valid paragraph no dialog opens. The dialog starts from the paragraph's
        // current colour, and cancelling it returns an invalid colour, so nothing is changed.
        if (!Current(&o) || m_paragraph >= o.paragraphs.size())
            return;
        const QColor c =
            QColorDialog::getColor(o.paragraphs[m_paragraph].font.color, this, QStringLiteral("Text Colour"));
        if (c.isValid())
            EditParagraph(QStringLiteral("Text Colour"), kTextColor, [c](Paragraph& p) { p.font.color = c; });
    });
    connect(m_align, &QComboBox::currentIndexChanged, this, [this](int i) {
        // The combo index is cast directly to HAlign, so the order Left, Centre, Right must follow
        // HAlign's values. Refresh casts back the same way.
        EditParagraph(QStringLiteral("Alignment"), kAlign,
                      [i](Paragraph& p) { p.align = static_cast<HAlign>(i); });
    });
    connect(m_wrap, &QCheckBox::toggled, this, [this](bool on) {
        EditParagraph(QStringLiteral("Wrap"), kWrap, [on](Paragraph& p) { p.wrap = on; });
    });
    connect(m_penWidth, &QDoubleSpinBox::valueChanged, this, [this](double v) {
        // Spin values in millimetres are stored as 1/1000 mm, so 0.25 mm becomes 250.
        Edit(QStringLiteral("Line Width"), kPenWidth, [v](ReportObject& o) { o.pen.width = MmToUnits(v); });
    });
    connect(m_penColor, &QPushButton::clicked, this, [this] {
        PickColor(
            QStringLiteral("Line Colour"), kPenColor, [](const ReportObject& o) { return o.pen.color; },
            [](ReportObject& o, const QColor& c) { o.pen.color = c; });
    });
    connect(m_filled, &QCheckBox::toggled, this, [this](bool on) {
        Edit(QStringLiteral("Filling"), kFilled, [on](ReportObject& o) { o.filled = on; });
    });
    connect(m_fillColor, &QPushButton::clicked, this, [this] {
        PickColor(
            QStringLiteral("Fill Colour"), kFillColor, [](const ReportObject& o) { return o.fillColor; },
            [](ReportObject& o, const QColor& c) { o.fillColor = c; });
    });
    connect(m_radius, &QDoubleSpinBox::valueChanged, this, [this](double v) {
        Edit(QStringLiteral("Corner Radius"), kRadius,
             [v](ReportObject& o) { o.cornerRadius = MmToUnits(v); });
    });
    connect(m_keepAspect, &QCheckBox::toggled, this, [this](bool on) {
        Edit(QStringLiteral("Proportions"), kKeepAspect, [on](ReportObject& o) { o.keepAspect = on; });
    });
    connect(m_symbology, &QComboBox::currentIndexChanged, this, [this](int i) {
        Edit(QStringLiteral("Bar Code Type"), kSymbology,
             [i](ReportObject& o) { o.symbology = i == 1 ? Symbology::Code39 : Symbology::Code128; });
    });
    connect(m_showText, &QCheckBox::toggled, this, [this](bool on) {
        Edit(QStringLiteral("Bar Code Text"), kShowText, [on](ReportObject& o) { o.showBarcodeText = on; });
    });
    return host;
}

// Connects a formula edit to a field of the object. A committed formula becomes one step, and a
// refused one only shows its fault. The inner lambda can capture f and formula by reference
// because Edit calls it before returning.
void CPropertyPanel::BindFormula(CFormulaEdit* edit, const QString& text, int field,
                                 const std::function<void(ReportObject&, const QString&)>& f)
{
    connect(edit, &CFormulaEdit::Committed, this, [this, text, field, f](const QString& formula) {
        Edit(text, field, [&f, &formula](ReportObject& o) { f(o, formula); });
    });
    connect(edit, &CFormulaEdit::Refused, this, &CPropertyPanel::ShowError);
}

void CPropertyPanel::PickColor(const QString& text, int field,
                               const std::function<QColor(const ReportObject&)>& get,
                               const std::function<void(ReportObject&, const QColor&)>& set)
{
    // Reads the current colour from a copy of the object, so the dialog starts from the stored
    // value. Nothing happens without a single non-container selection or when the dialog is
    // cancelled.
    ReportObject o;
    if (!Current(&o))
        return;
    const QColor c = QColorDialog::getColor(get(o), this, text);
    if (c.isValid())
        Edit(text, field, [&set, c](ReportObject& obj) { set(obj, c); });
}

QString CPropertyPanel::ErrorText() const
{
    return m_error->text();
}

void CPropertyPanel::ShowError(const QString& text)
{
    // An empty text clears the label. Any other text is shown after the prefix "Not taken: ".
    m_error->setText(text.isEmpty() ? QString() : QStringLiteral("Not taken: %1").arg(text));
}

// Copies the selected object into out. It fails for an empty or multiple selection, for the
// container, and for a reference that no longer points into the project.
bool CPropertyPanel::Current(ReportObject* out) const
{
    const Selection& s = m_doc->CurrentSelection();
    if (s.size() != 1 || s.first().IsContainer() || !IsValidRef(m_doc->Project(), s.first()))
        return false;
    *out = m_doc->Project().objects[s.first().index];
    return true;
}

void CPropertyPanel::Edit(const QString& text, int field, const std::function<void(ReportObject&)>& f)
{
    // Refresh writes into the editors while m_updating is set, and those writes must not turn into
    // steps.
    if (m_updating)
        return;
    const Selection& s = m_doc->CurrentSelection();
    if (s.size() != 1 || s.first().IsContainer() || !IsValidRef(m_doc->Project(), s.first()))
        return;
    // The whole project is copied and changed, then passed to Change together with the selection
    // and key. The document is never changed in place.
    CReportProject p = m_doc->Project();
    f(p.objects[s.first().index]);
    // A successful edit clears any earlier refused-formula fault.
    ShowError(QString());
    // Field 0 gives key 0. Otherwise the key combines object, paragraph and field. For example,
    // object 2, paragraph 1 and kSize (10) give 0x1000000 + 8192 + 64 + 10.
    const int key = field == 0 ? 0 : 0x1000000 + s.first().index * 4096 + m_paragraph * 64 + field;
    m_doc->Change(p, text, s, key);
}

void CPropertyPanel::EditParagraph(const QString& text, int field, const std::function<void(Paragraph&)>& f)
{
    // The paragraph index is taken now. An out-of-range index leaves the object unchanged, but the
    // step is still submitted.
    const int at = m_paragraph;
    Edit(text, field, [&f, at](ReportObject& o) {
        if (at >= 0 && at < o.paragraphs.size())
            f(o.paragraphs[at]);
    });
}

void CPropertyPanel::MoveParagraph(int delta)
{
    const int from = m_paragraph;
    const int to = from + delta;
    ReportObject o;
    // Moving past either end does nothing. For example, with 3 paragraphs, moving paragraph 2 by
    // +1 gives to = 3 and returns.
    if (!Current(&o) || to < 0 || to >= o.paragraphs.size())
        return;
    Edit(QStringLiteral("Move Paragraph"), 0,
         [from, to](ReportObject& obj) { obj.paragraphs.move(from, to); });
    // The selection follows the moved paragraph so that it stays the one being edited.
    m_paragraph = to;
    Refresh();
}

void CPropertyPanel::EditFrame()
{
    if (m_updating)
        return;
    const Selection& s = m_doc->CurrentSelection();
    // Unlike Edit, this accepts the container, whose frame is the only thing it sets.
    if (s.size() != 1 || !IsValidRef(m_doc->Project(), s.first()))
        return;
    CReportProject p = m_doc->Project();
    // An object's spins show it relative to ObjectOrigin, so the frame is moved back into absolute
    // units. The container's spins are already absolute.
    QRect f(MmToUnits(m_left->value()), MmToUnits(m_top->value()), MmToUnits(m_width->value()),
            MmToUnits(m_height->value()));
    if (!s.first().IsContainer())
        f.translate(ObjectOrigin(p));
    else if (f.isEmpty() || f.right() >= p.page.Width() || f.bottom() >= p.page.Height()) {
        // The container must keep a size and stay on the paper.
        ShowError(QStringLiteral("The container must lie on the paper"));
        // Refresh puts the stored frame back into the spins, so the refused values do not stay on
        // screen.
        Refresh();
        return;
    }
    SetItemFrame(&p, s.first(), f);
    ShowError(QString());
    // Frame steps use their own key range. The container takes 4095 and an object takes its own
    // index.
    const int key = 0x2000000 + (s.first().IsContainer() ? 4095 : s.first().index);
    m_doc->Change(p, QStringLiteral("Position"), s, key);
}

void CPropertyPanel::Refresh()
{
    // Every setValue, setChecked and setCurrentIndex below emits the same signals the user would.
    // m_updating keeps Edit, EditFrame and the row handler from acting on them until the end.
    m_updating = true;
    const CReportProject& p = m_doc->Project();
    const Selection& s = m_doc->CurrentSelection();
    const bool single = s.size() == 1 && IsValidRef(p, s.first());
    const bool container = single && s.first().IsContainer();
    // With no single object, a default ReportObject stands in so that the type tests below are
    // simply false.
    const ReportObject o = single && !container ? p.objects[s.first().index] : ReportObject();
    using T = ReportObject::Type;
    if (!single)
        m_heading->setText(s.isEmpty() ? QStringLiteral("Nothing is selected.")
                                       : QStringLiteral("%1 objects are selected.").arg(s.size()));
    else
        m_heading->setText(container ? QStringLiteral("Report container") : QString());
    m_objectBox->setVisible(single && !container);
    m_frameBox->setVisible(single);
    m_containerHint->setVisible(container);
    m_textBox->setVisible(single && !container && o.type == T::Text);
    m_penBox->setVisible(single && !container && (o.type == T::Line || o.type == T::Rectangle));
    m_contentsBox->setVisible(single && !container &&
                              (o.type == T::Picture || o.type == T::Barcode || o.type == T::Html));
    // The formula editors receive the current declarations and sum settings, which they presumably
    // use to check formulas.
    const FormulaContext ctx{&m_doc->Declarations(), m_doc->SumsAllowed(), m_doc->SumVariableNames()};
    for (CFormulaEdit* e : {m_condition, m_paraContents, m_contents})
        e->SetContext(ctx);
    if (single) {
        // Objects are shown relative to ObjectOrigin and the container at its absolute position,
        // which mirrors EditFrame.
        const QRect f = ItemFrame(p, s.first()).translated(container ? QPoint() : -ObjectOrigin(p));
        m_left->setValue(f.left() / 1000.0);
        m_top->setValue(f.top() / 1000.0);
        m_width->setValue(f.width() / 1000.0);
        m_height->setValue(f.height() / 1000.0);
    }
    if (single && !container) {
        m_name->setText(o.name);
        m_condition->SetFormula(o.condition);
        m_paragraphs->clear();
        for (const Paragraph& para : o.paragraphs)
            m_paragraphs->addItem(para.contents.isEmpty() ? QStringLiteral("(empty)") : para.contents);
        // Clamps to the list's range. For example, with 3 paragraphs, m_paragraph 5 becomes 2. An
        // empty list gives 0, with no list row selected and a default paragraph shown.
        m_paragraph = qBound(0, m_paragraph, qMax(0, static_cast<int>(o.paragraphs.size()) - 1));
        m_paragraphs->setCurrentRow(o.paragraphs.isEmpty() ? -1 : m_paragraph);
        const Paragraph para = o.paragraphs.value(m_paragraph);
        const bool hasPara = !o.paragraphs.isEmpty();
        // The paragraph editors are disabled when the object has no paragraphs, because
        // EditParagraph would have nothing to change.
        for (QWidget* w : std::initializer_list<QWidget*>{m_paraContents, m_family, m_size, m_bold, m_italic,
                                                          m_underline, m_textColor, m_align, m_wrap})
            w->setEnabled(hasPara);
        m_paraContents->SetFormula(para.contents);
        // A paragraph without a family shows a fixed default family. Only a later change in the
        // combo writes a family.
        m_family->setCurrentFont(
            QFont(para.font.family.isEmpty() ? QStringLiteral("DejaVu Sans") : para.font.family));
        m_size->setValue(para.font.pointSize);
        m_bold->setChecked(para.font.bold);
        m_italic->setChecked(para.font.italic);
        m_underline->setChecked(para.font.underline);
        ShowColor(m_textColor, para.font.color);
        m_align->setCurrentIndex(static_cast<int>(para.align));
        m_wrap->setChecked(para.wrap);
        m_penWidth->setValue(o.pen.width / 1000.0);
        ShowColor(m_penColor, o.pen.color);
        m_filled->setChecked(o.filled);
        // An unfilled shape shows its fill colour as "none", and the fill button is disabled, even
        // though the stored fillColor is kept.
        ShowColor(m_fillColor, o.filled ? o.fillColor : QColor());
        m_fillColor->setEnabled(o.filled);
        auto* pen = static_cast<QFormLayout*>(m_penBox->layout());
        auto* contents = static_cast<QFormLayout*>(m_contentsBox->layout());
        // Filling and corner radius apply only to rectangles, so a line shows only its width and
        // colour.
        pen->setRowVisible(m_filled, o.type == T::Rectangle);
        pen->setRowVisible(m_fillColor, o.type == T::Rectangle);
        pen->setRowVisible(m_radius, o.type == T::Rectangle);
        m_radius->setValue(o.cornerRadius / 1000.0);
        m_contents->SetFormula(o.contents);
        contents->setRowVisible(m_keepAspect, o.type == T::Picture);
        m_keepAspect->setChecked(o.keepAspect);
        contents->setRowVisible(m_symbology, o.type == T::Barcode);
        m_symbology->setCurrentIndex(o.symbology == Symbology::Code39 ? 1 : 0);
        contents->setRowVisible(m_showText, o.type == T::Barcode);
        m_showText->setChecked(o.showBarcodeText);
    }
    m_updating = false;
}

} // namespace rpt
