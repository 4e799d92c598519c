#include "Vantry.h"
#include "NumberText.h"
#include "VantryRules.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>
#include <memory>

// The editor child. It hands its key and focus notifications to the control first; the control
// then lets it apply the key that is left.
class VantryEdit : public QLineEdit {
  public:
    VantryEdit(Vantry* owner) : QLineEdit(owner), m_owner(owner) {}

    // The control is going away: from now on this is a plain editor (it may still receive a
    // focus-out while its parent is destroyed).
    void detach() { m_owner = nullptr; }

    // The numeric field was just entered by a mouse click. That click only brings the focus in: the
    // press, drag and release that follow are not let through to place the caret, so the
    // whole-field selection made on entering stays for the first key to replace, as after Tab.
    void enteredByClick() { m_enteringClick = true; }

    // Applies a key as the plain editor would, holding typed text to the control's MaxLength
    // (text assigned by the control itself is never cut).
    void applyKey(QKeyEvent* event) {
        const int limit = m_owner->MaxLength();
        const QString typed = event->text();
        const bool inserts = !typed.isEmpty() && typed.at(0).isPrint() &&
                             !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
        if (inserts && limit > 0 && text().size() - selectedText().size() >= limit) {
            Fennic::Refuse(m_owner, Vantry::WidthReason(limit));
            event->accept();
            return;
        }
        QLineEdit::keyPressEvent(event);
    }

  protected:
    void mousePressEvent(QMouseEvent* event) override {
        if (m_enteringClick && event->button() == Qt::LeftButton) {
            m_enteringClick = false;
            m_swallowingClick = true;
            event->accept();
            return;
        }
        m_enteringClick = false;
        QLineEdit::mousePressEvent(event);
    }
    void mouseMoveEvent(QMouseEvent* event) override {
        if (m_swallowingClick)
            event->accept();
        else
            QLineEdit::mouseMoveEvent(event);
    }
    void mouseReleaseEvent(QMouseEvent* event) override {
        if (m_swallowingClick) {
            m_swallowingClick = false;
            event->accept();
            return;
        }
        QLineEdit::mouseReleaseEvent(event);
    }
    void keyPressEvent(QKeyEvent* event) override {
        m_enteringClick = false;
        if (m_owner)
            m_owner->baseKeyPress(event);
        else
            QLineEdit::keyPressEvent(event);
    }
    void keyReleaseEvent(QKeyEvent* event) override {
        if (m_owner) m_owner->baseKeyRelease(event);
        QLineEdit::keyReleaseEvent(event);
    }
    void focusInEvent(QFocusEvent* event) override {
        QLineEdit::focusInEvent(event);
        if (m_owner) m_owner->baseFocusIn(event);
    }
    void focusOutEvent(QFocusEvent* event) override {
        m_enteringClick = m_swallowingClick = false;
        QLineEdit::focusOutEvent(event);
        if (m_owner) m_owner->baseFocusOut(event);
    }

  private:
    Vantry* m_owner;
    bool m_enteringClick = false;
    bool m_swallowingClick = false;
};

namespace {

// Windows virtual-key codes, which the host's key handlers compare against.
struct KeyCodePair {
    int qtKey;
    short code;
};
constexpr KeyCodePair keyCodes[] = {
    {Qt::Key_Backspace, 8},    {Qt::Key_Tab, 9},
    {Qt::Key_Backtab, 9},      {Qt::Key_Return, 13},
    {Qt::Key_Enter, 13},       {Qt::Key_Shift, 16},
    {Qt::Key_Control, 17},     {Qt::Key_Alt, 18},
    {Qt::Key_Pause, 19},       {Qt::Key_CapsLock, 20},
    {Qt::Key_Escape, 27},      {Qt::Key_Space, 32},
    {Qt::Key_PageUp, 33},      {Qt::Key_PageDown, 34},
    {Qt::Key_End, 35},         {Qt::Key_Home, 36},
    {Qt::Key_Left, 37},        {Qt::Key_Up, 38},
    {Qt::Key_Right, 39},       {Qt::Key_Down, 40},
    {Qt::Key_Insert, 45},      {Qt::Key_Delete, 46},
    {Qt::Key_Semicolon, 186},  {Qt::Key_Equal, 187},
    {Qt::Key_Comma, 188},      {Qt::Key_Minus, 189},
    {Qt::Key_Period, 190},     {Qt::Key_Slash, 191},
    {Qt::Key_QuoteLeft, 192},  {Qt::Key_BracketLeft, 219},
    {Qt::Key_Backslash, 220},  {Qt::Key_BracketRight, 221},
    {Qt::Key_Apostrophe, 222},
};

short keyCodeFromQt(int key) {
    if ((key >= Qt::Key_0 && key <= Qt::Key_9) || (key >= Qt::Key_A && key <= Qt::Key_Z)) return short(key);
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24) return short(112 + key - Qt::Key_F1);
    for (const auto& pair : keyCodes)
        if (pair.qtKey == key) return pair.code;
    return 0;
}

int qtKeyFromKeyCode(short code) {
    if ((code >= '0' && code <= '9') || (code >= 'A' && code <= 'Z')) return code;
    if (code >= 112 && code <= 135) return Qt::Key_F1 + code - 112;
    for (const auto& pair : keyCodes)
        if (pair.code == code) return pair.qtKey;
    return Qt::Key_unknown;
}

short shiftMask(Qt::KeyboardModifiers modifiers) {
    return short(((modifiers & Qt::ShiftModifier) ? 1 : 0) | ((modifiers & Qt::ControlModifier) ? 2 : 0) |
                 ((modifiers & Qt::AltModifier) ? 4 : 0));
}

Qt::KeyboardModifiers modifiersFromShift(short shift) {
    Qt::KeyboardModifiers modifiers;
    if (shift & 1) modifiers |= Qt::ShiftModifier;
    if (shift & 2) modifiers |= Qt::ControlModifier;
    if (shift & 4) modifiers |= Qt::AltModifier;
    return modifiers;
}

// The key a handler put in place of the pressed one.
std::unique_ptr<QKeyEvent> keyEventFromCode(short code, short shift) {
    const int key = qtKeyFromKeyCode(code);
    QString text;
    if (code == 8)
        text = QStringLiteral("\b");
    else if (code == 13)
        text = QStringLiteral("\r");
    else if (code == 32 || (code >= '0' && code <= '9'))
        text = QChar(code);
    else if (code >= 'A' && code <= 'Z')
        text = (shift & 1) ? QChar(code) : QChar(code).toLower();
    return std::make_unique<QKeyEvent>(QEvent::KeyPress, key, modifiersFromShift(shift), text);
}

// The character of a key press as the key-press notification sees it: Backspace 8, Enter 13, a
// printable character; 0 for keys that are not characters. Control chords and Escape are left to
// the editor (clipboard, undo) instead of being typed into the field.
short characterOf(const QKeyEvent& event) {
    if (event.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return 0;
    if (event.key() == Qt::Key_Backspace) return 8;
    if (event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter) return 13;
    const QString text = event.text();
    if (text.size() == 1 && text.at(0).isPrint()) return short(text.at(0).unicode());
    return 0;
}

std::unique_ptr<QKeyEvent> keyEventFromCharacter(short k, Qt::KeyboardModifiers modifiers) {
    const QChar ch = QChar(ushort(k));
    if (k == 8) return std::make_unique<QKeyEvent>(QEvent::KeyPress, Qt::Key_Backspace, modifiers, "\b");
    if (k == 13) return std::make_unique<QKeyEvent>(QEvent::KeyPress, Qt::Key_Return, modifiers, "\r");
    const int key = ch.unicode() < 128 ? ch.toUpper().unicode() : int(Qt::Key_unknown);
    return std::make_unique<QKeyEvent>(QEvent::KeyPress, key, modifiers, QString(ch));
}

QChar charOf(short k) {
    return QChar(ushort(k));
}

QString trimmedRight(const QString& text) {
    qsizetype n = text.size();
    while (n > 0 && text[n - 1] == u' ')
        --n;
    return text.left(n);
}

} // namespace

Vantry::Vantry(QWidget* parent) : QWidget(parent), txtBase(new VantryEdit(this)) {
    txtBase->setObjectName(QStringLiteral("txtBase"));
    QFont designFont(QStringLiteral("Courier New"), 9);
    designFont.setStyleHint(QFont::TypeWriter);
    txtBase->setFont(designFont);
    setFocusProxy(txtBase);
    setFocusPolicy(txtBase->focusPolicy());
    connect(txtBase, &QLineEdit::textChanged, this, &Vantry::baseTextChanged);
    resize(85, 29); // the design size, 1275 x 435 twips
    txtBase->setGeometry(rect());
    // One line high whatever room a layout offers (a maximised window); as wide as it is given.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

QSize Vantry::sizeHint() const {
    return txtBase->sizeHint().expandedTo(minimumSize());
}

QSize Vantry::minimumSizeHint() const {
    return txtBase->minimumSizeHint();
}

Vantry::~Vantry() {
    disconnect(txtBase, nullptr, this, nullptr);
    txtBase->detach();
}

QString Vantry::Text() const {
    return txtBase->text();
}

void Vantry::SetText(const QString& text) {
    txtBase->setText(text);
    txtBase->setCursorPosition(0);
}

QColor Vantry::ForeColor() const {
    return txtBase->palette().color(QPalette::Active, QPalette::Text);
}

void Vantry::SetForeColor(const QColor& color) {
    SetForeColorValue(quint32(color.red()) | quint32(color.green()) << 8 | quint32(color.blue()) << 16);
}

void Vantry::SetForeColorValue(quint32 value) {
    m_foreColor = value;
    QPalette palette = txtBase->palette();
    QColor color;
    if (value & 0x80000000u) // a system colour: the editor's own text colour
        color = QApplication::palette(txtBase).color(QPalette::Active, QPalette::Text);
    else
        color = QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
    palette.setColor(QPalette::Active, QPalette::Text, color);
    palette.setColor(QPalette::Inactive, QPalette::Text, color);
    txtBase->setPalette(palette);
}

int Vantry::SelLength() const {
    return int(txtBase->selectionLength());
}

void Vantry::SetSelLength(int length) {
    const int start = SelStart();
    const int size = int(txtBase->text().size());
    length = qBound(0, length, size - start);
    if (length == 0)
        txtBase->setCursorPosition(start);
    else
        txtBase->setSelection(start, length);
}

int Vantry::SelStart() const {
    return txtBase->hasSelectedText() ? txtBase->selectionStart() : txtBase->cursorPosition();
}

void Vantry::SetSelStart(int start) {
    txtBase->setCursorPosition(qBound(0, start, int(txtBase->text().size())));
}

QString Vantry::SelText() const {
    return txtBase->selectedText();
}

void Vantry::SetSelText(const QString& text) {
    txtBase->insert(text);
}

void Vantry::SetMaxLength(int length) {
    m_maxLength = qMax(0, length);
}

short Vantry::BorderStyle() const {
    return txtBase->hasFrame() ? 1 : 0;
}

QFont Vantry::Font() const {
    return txtBase->font();
}

void Vantry::SetFont(const QFont& font) {
    txtBase->setFont(font);
}

bool Vantry::Enabled() const {
    return txtBase->isEnabled();
}

void Vantry::SetEnabled(bool enabled) {
    txtBase->setEnabled(enabled);
}

void Vantry::Refresh() {
    txtBase->update();
}

bool Vantry::Valid_Date(const QString& d) const {
    return Fennic::IsDate(d);
}

QFont Vantry::ambientFont() const {
    return parentWidget() ? parentWidget()->font() : QApplication::font();
}

void Vantry::InitProperties() {
    m_decimals = 0;
    m_style = txtTEXT;
    SetText(QStringLiteral(" "));
    m_justify = txtLeft;
    m_autoTab = false;
    SetFont(ambientFont());
}

namespace {

// Reads a definition key by key; the n-th read of a key takes its n-th occurrence, or its last one
// when there are fewer.
class DefinitionReader {
  public:
    explicit DefinitionReader(const Fennic::Definition& definition) : m_definition(definition) {}
    QVariant read(const QString& key, const QVariant& fallback) {
        const int wanted = m_reads[key]++;
        QVariant found = fallback;
        int seen = 0;
        for (const auto& [k, value] : m_definition) {
            if (k != key) continue;
            found = value;
            if (seen++ == wanted) break;
        }
        return found;
    }

  private:
    const Fennic::Definition& m_definition;
    QHash<QString, int> m_reads;
};

QFont fontFrom(const QVariant& value, const QFont& fallback) {
    if (value.canConvert<QFont>() && value.metaType().id() == QMetaType::QFont) return value.value<QFont>();
    QFont font = fallback;
    if (value.metaType().id() == QMetaType::QString && font.fromString(value.toString())) return font;
    return fallback;
}

} // namespace

void Vantry::ReadProperties(const Fennic::Definition& definition) {
    DefinitionReader r(definition);
    SetText(r.read("Text", QString()).toString());
    SetForeColorValue(r.read("ForeColor", SystemWindowText).toUInt());
    SetSelLength(r.read("SelLength", 0).toInt());
    SetSelStart(r.read("SelStart", 0).toInt());
    // "SelText" is the selected part of the stored Text, which is already in place; inserting it
    // again would duplicate it.
    r.read("SelText", QString());
    SetMaxLength(r.read("MaxLength", 0).toInt());
    m_decimals = short(r.read("Decimals", 0).toInt());
    m_style = txtSTYLE(r.read("Style", 0).toInt());
    m_justify = txtJustify(r.read("Justify", 0).toInt());
    SetFont(fontFrom(r.read("Font", QVariant()), ambientFont()));
    SetAutoTab(r.read("AutoTab", false).toBool());
    SetEnabled(r.read("Enabled", true).toBool());
    m_autoTab = r.read("AutoTab", 0).toInt() != 0;
}

Fennic::Definition Vantry::WriteProperties() const {
    Fennic::Definition d;
    auto put = [&d](const char* key, const QVariant& value, bool isDefault) {
        if (!isDefault) d.append({QString::fromLatin1(key), value});
    };
    put("Text", Text(), Text().isEmpty());
    put("ForeColor", m_foreColor, m_foreColor == SystemWindowText);
    put("SelLength", SelLength(), SelLength() == 0);
    put("SelStart", SelStart(), SelStart() == 0);
    put("SelText", SelText(), SelText().isEmpty());
    put("MaxLength", m_maxLength, m_maxLength == 0);
    put("Decimals", QVariant::fromValue<short>(m_decimals), m_decimals == 0);
    put("Style", int(m_style), m_style == 0);
    put("Justify", int(m_justify), m_justify == 0);
    put("Font", Font(), Font() == ambientFont());
    put("AutoTab", m_autoTab, !m_autoTab);
    put("Enabled", Enabled(), Enabled());
    put("AutoTab", QVariant::fromValue<short>(m_autoTab ? -1 : 0), !m_autoTab);
    return d;
}

void Vantry::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    txtBase->setGeometry(rect());
}

void Vantry::sendTab() {
    // Posted, so the move happens once the current key has been handled.
    QCoreApplication::postEvent(txtBase, new QKeyEvent(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier));
}

void Vantry::baseKeyPress(QKeyEvent* event) {
    const short pressedCode = keyCodeFromQt(event->key());
    const short pressedShift = shiftMask(event->modifiers());
    short code = pressedCode, shift = pressedShift;
    if (code == 46 && m_style == txtDATE) { // Delete clears the date back to the mask
        SetText(Fennic::DateMask);
        code = 0;
    }
    emit KeyDown(&code, &shift);
    if (code == 0 && pressedCode != 0) {
        event->accept();
        return;
    }

    std::unique_ptr<QKeyEvent> replacement;
    QKeyEvent* key = event;
    if (code != pressedCode || shift != pressedShift) {
        replacement = keyEventFromCode(code, shift);
        key = replacement.get();
    }

    const short typed = characterOf(*key);
    if (typed != 0) {
        short k = characterKey(typed);
        emit KeyPress(&k);
        if (k == 0) {
            event->accept();
            return;
        }
        if (k != typed) {
            replacement = keyEventFromCharacter(k, key->modifiers());
            key = replacement.get();
        }
    }
    txtBase->applyKey(key);
    event->setAccepted(key->isAccepted());
}

void Vantry::baseKeyRelease(QKeyEvent* event) {
    short code = keyCodeFromQt(event->key());
    short shift = shiftMask(event->modifiers());
    emit KeyUp(&code, &shift);
}

// The control's own handling of a character key; returns the key left for the host and editor.
short Vantry::characterKey(short k) {
    if (k == 13) return k; // Enter goes to the host untouched and keeps the fresh-focus state

    const QString before = Text();
    if (m_freshFocus && SelStart() == 0 && SelLength() > 0 && m_style != txtDATE) {
        // The first key after entering the field replaces the old content.
        SetSelText(QString());
        SetSelStart(0);
    }
    m_freshFocus = false;

    const int c = SelStart();
    QString s = Text();
    if (s.size() < c + 1) s = s.leftJustified(c + 1, u' ');
    if (k == 8 && m_style != txtDATE) return k;

    switch (m_style) {
    case txtTEXT:
    case txtTEXTcap: {
        const bool cap = m_style == txtTEXTcap;
        const int w = (!cap && m_maxLength == 0) ? 255 : m_maxLength;
        if (k == '.')
            s[c] = u'.';
        else
            s.insert(c, cap ? charOf(k).toUpper() : charOf(k));
        // A key that takes the text past the width is refused (the blanks that pad the field make
        // room); a stored text already wider than the field may still be edited.
        const qsizetype length = trimmedRight(s).size();
        if (w > 0 && length > w && length > trimmedRight(before).size()) {
            Fennic::Refuse(this, WidthReason(w));
            return 0;
        }
        SetText(s);
        SetSelStart(c + 1);
        // An upper-case field without a width is never full.
        if (SelStart() >= w && (!cap || w > 0)) {
            if (m_autoTab)
                sendTab();
            else if (!cap)
                Fennic::Beep();
        }
        return 0;
    }
    case txtNUMERIC: {
        const int w = m_maxLength == 0 ? 10 : m_maxLength;
        const bool allowed = (k >= '0' && k <= '9') || k == '.' || k == '-';
        if (!allowed) {
            Fennic::Refuse(this,
                           QStringLiteral("Only digits, a point and a minus sign go in a number field."));
            return 0;
        }
        if (k == '.' && Text().contains(u'.')) {
            Fennic::Refuse(this, QStringLiteral("The number already has its decimal point."));
            return 0;
        }
        if (Text().size() > w) {
            Fennic::Refuse(this, WidthReason(w));
            return 0;
        }
        s[c] = charOf(k); // overtype
        if (!NumberText::FitsField(NumberText::Val(s), w, m_decimals)) {
            Fennic::Refuse(this, DigitsReason(w, m_decimals));
            return 0;
        }
        SetText(s);
        SetSelStart(c + 1);
        if (m_autoTab && c + 1 >= w) sendTab(); // the field is full
        return 0;
    }
    case txtDATE: {
        if (k == 8 || k == 37) {
            if (c > 0) SetSelStart(c - 1);
        } else if (k == 39) {
            if (c < 10) SetSelStart(c == 2 || c == 5 ? c + 2 : c + 1);
        } else if (k >= '0' && k <= '9') {
            int at = c;
            if (at == 2 || at == 5) {
                ++at;
                if (s.size() < at + 1) s = s.leftJustified(at + 1, u' ');
            }
            s[at] = charOf(k);
            SetText(s);
            const int next = at + 1;
            SetSelStart(next == 2 || next == 5 ? next + 1 : next);
        } else if (k == '.') {
            SetText(Fennic::DateMask);
            Refresh();
        } else {
            Fennic::Refuse(this, QStringLiteral("Only digits go in a date (month/day/year)."));
        }
        if (m_autoTab && SelStart() == 10) sendTab();
        return 0;
    }
    default:
        return k;
    }
}

void Vantry::baseTextChanged() {
    // One-shot: the first change of the text brings it into the form of the style in force.
    if (m_normalized) return;
    m_normalized = true;
    const QString text = Text();
    if (m_style == txtNUMERIC) {
        SetText(NumberText::FormatPattern(
            NumberText::Val(text),
            NumberText::NumericPattern(m_maxLength == 0 ? 10 : m_maxLength, m_decimals)));
    } else if (m_style == txtDATE) {
        if (text.size() < 2)
            SetText(Fennic::DateMask);
        else if (const auto date = Fennic::ParseDate(text))
            SetText(Fennic::FormatDate(*date));
    }
}

void Vantry::baseFocusIn(QFocusEvent* event) {
    if (m_inField) return; // back from another window: the field was never left
    m_inField = true;
    if (m_style == txtDATE && Text().trimmed().isEmpty()) SetText(Fennic::DateMask);
    SetSelStart(0);
    SetSelLength(m_maxLength);
    m_freshFocus = true;
    m_enteredText = Text();
    // A number is retyped whole, so the click that enters a numeric field keeps the selection;
    // in a text field the click puts the caret where it lands, to fix one letter.
    if (event->reason() == Qt::MouseFocusReason && m_style == txtNUMERIC) txtBase->enteredByClick();
    emit GotFocus();
}

void Vantry::baseFocusOut(QFocusEvent* event) {
    // Switching to another window or opening a popup does not leave the field.
    if (event->reason() == Qt::ActiveWindowFocusReason || event->reason() == Qt::PopupFocusReason) return;
    if (!m_inField) return;
    m_inField = false;
    if (!leaveField()) {
        QPointer<QLineEdit> base = txtBase;
        QTimer::singleShot(0, base, [base] { base->setFocus(Qt::OtherFocusReason); });
        return;
    }
    emit LostFocus();
}

bool Vantry::FinishEntry() {
    if (!m_inField) return true;
    return leaveField();
}

// Formats and aligns the content as the field is left. Returns false when an invalid date keeps
// the focus in the field.
bool Vantry::leaveField() {
    int w = m_maxLength;
    QString s;
    switch (m_style) {
    case txtNUMERIC:
        if (w == 0) w = 10;
        if (!NumberText::FitsField(NumberText::Val(Text()), w, m_decimals)) {
            // A stored value wider than the field may be passed over as it is shown; a typed or
            // pasted one is refused rather than cut to another number.
            if (Text() == m_enteredText) {
                m_freshFocus = false;
                return true;
            }
            Fennic::ShowMessage(window(),
                                QStringLiteral("%1 does not fit this field. %2")
                                    .arg(Text().trimmed(), DigitsReason(w, m_decimals)),
                                QStringLiteral("Number Entry"));
            return false;
        }
        s = NumberText::FormatPattern(NumberText::Val(Text()), NumberText::NumericPattern(w, m_decimals));
        break;
    case txtDATE: {
        const QString trimmed = Text().trimmed();
        if (!Fennic::IsDate(Text()) && !trimmed.isEmpty() && trimmed != QStringLiteral("/  /")) {
            Fennic::ShowMessage(window(), QStringLiteral("Invalid Date"), QStringLiteral("Date Entry"));
            return false; // no alignment, and the field stays freshly focused
        }
        s = Text();
        break;
    }
    case txtTEXT:
    case txtTEXTcap:
        if (w == 0) w = 255;
        s = Text();
        break;
    default:
        // Formatting is off for any other style: the content stays as typed.
        m_freshFocus = false;
        return true;
    }
    if (const auto aligned = Fennic::Align(s, m_justify, w, m_maxLength, m_style == txtDATE))
        SetText(*aligned);
    m_freshFocus = false;
    return true;
}

QString Vantry::WidthReason(int width) {
    return QStringLiteral("This field takes at most %1 characters.").arg(width);
}

QString Vantry::DigitsReason(int width, int decimals) {
    const int digits = NumberText::IntegerDigits(width, decimals);
    if (decimals > 0) return QStringLiteral("It takes at most %1 digits before the point.").arg(digits);
    return QStringLiteral("It takes at most %1 digits.").arg(digits);
}
