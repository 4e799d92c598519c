#pragma once
// Vantry: the formatted single-line entry field of the payroll windows (numbers, codes, names,
// dates). Its only child is the editor txtBase; the control filters keystrokes, keeps an overtype
// numeric mode and a fixed date mask, formats and aligns the content when the field is left, and
// moves on to the next field when this one is full.
#include "Fennic.h"
#include "fennic_global.h"

#include <QColor>
#include <QFont>
#include <QWidget>

class QFocusEvent;
class QKeyEvent;
class VantryEdit;

class FENNIC_EXPORT Vantry : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString Text READ Text WRITE SetText)
    Q_PROPERTY(QColor ForeColor READ ForeColor WRITE SetForeColor)
    Q_PROPERTY(int SelLength READ SelLength WRITE SetSelLength)
    Q_PROPERTY(int SelStart READ SelStart WRITE SetSelStart)
    Q_PROPERTY(QString SelText READ SelText WRITE SetSelText)
    Q_PROPERTY(int MaxLength READ MaxLength WRITE SetMaxLength)
    Q_PROPERTY(short Decimals READ Decimals WRITE SetDecimals)
    Q_PROPERTY(txtSTYLE STYLE READ STYLE WRITE SetSTYLE)
    Q_PROPERTY(short BorderStyle READ BorderStyle)
    Q_PROPERTY(txtJustify Justify READ Justify WRITE SetJustify)
    Q_PROPERTY(QFont Font READ Font WRITE SetFont)
    Q_PROPERTY(bool Enabled READ Enabled WRITE SetEnabled)
    Q_PROPERTY(bool AutoTab READ AutoTab WRITE SetAutoTab)

  public:
    // Any other value turns the keystroke filtering and the formatting off.
    enum txtSTYLE { txtTEXT = 0, txtNUMERIC = 1, txtDATE = 2, txtTEXTcap = 3 };
    Q_ENUM(txtSTYLE)
    enum txtJustify { txtLeft = 0, txtRight = 1, txtCenter = 2 };
    Q_ENUM(txtJustify)

    // The system window-text colour as a stored colour value.
    static constexpr quint32 SystemWindowText = 0x80000008u;

    // A bare control: empty text, every setting at its default. Use InitProperties for a new
    // instance or ReadProperties to load a stored one.
    explicit Vantry(QWidget* parent = nullptr);
    ~Vantry() override;

    QString Text() const;
    void SetText(const QString& text); // the caret goes to the start, as after any assignment
    QColor ForeColor() const;
    void SetForeColor(const QColor& color);
    quint32 ForeColorValue() const { return m_foreColor; } // stored form: 0x00BBGGRR or system colour
    void SetForeColorValue(quint32 value);
    int SelLength() const;
    void SetSelLength(int length);
    int SelStart() const;
    void SetSelStart(int start);
    QString SelText() const;
    void SetSelText(const QString& text);
    int MaxLength() const { return m_maxLength; }
    void SetMaxLength(int length);
    short Decimals() const { return m_decimals; }
    void SetDecimals(short decimals) { m_decimals = decimals; }
    txtSTYLE STYLE() const { return m_style; }
    void SetSTYLE(txtSTYLE style) { m_style = style; }
    short BorderStyle() const;
    txtJustify Justify() const { return m_justify; }
    void SetJustify(txtJustify justify) { m_justify = justify; }
    QFont Font() const;
    void SetFont(const QFont& font);
    bool Enabled() const;
    void SetEnabled(bool enabled);
    bool AutoTab() const { return m_autoTab; }
    void SetAutoTab(bool autoTab) { m_autoTab = autoTab; }

    Q_INVOKABLE void Refresh();
    // True when `d` reads as a month/day/year date.
    Q_INVOKABLE bool Valid_Date(const QString& d) const;

    // New-instance settings: Text " ", the container's font, the design size.
    void InitProperties();
    // Loads a stored definition, key by key in the stored order (Text before Style).
    void ReadProperties(const Fennic::Definition& definition);
    // The stored definition, in the same order; settings at their default are left out.
    Fennic::Definition WriteProperties() const;

    // Runs the rules of leaving the field (formatting, the date check) while the focus stays,
    // as a save started from the keyboard needs; false when the entry is an invalid date,
    // which has been said.
    bool FinishEntry();

    // The reasons given when input does not fit: "This field takes at most 9 characters.",
    // "It takes at most 6 digits before the point."
    static QString WidthReason(int width);
    static QString DigitsReason(int width, int decimals);

  signals:
    // Raised for every character key after the control's own handling; 0 when the control used
    // the key. The editor then applies the key the handler leaves (0: none).
    void KeyPress(short* KeyAscii);
    // Raised for every key press with the Windows virtual-key code and the shift mask
    // (1 Shift, 2 Ctrl, 4 Alt). The editor applies the key the handler leaves (0: none).
    void KeyDown(short* KeyCode, short* Shift);
    void KeyUp(short* KeyCode, short* Shift);
    // The field was entered / left, raised after the control's own handling (so a handler of
    // LostFocus reads the formatted text). LostFocus is not raised when an invalid date keeps the
    // focus in the field.
    void GotFocus();
    void LostFocus();

  protected:
    void resizeEvent(QResizeEvent* event) override;

  public:
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

  private:
    friend class VantryEdit;
    void baseKeyPress(QKeyEvent* event);
    void baseKeyRelease(QKeyEvent* event);
    void baseFocusIn(QFocusEvent* event);
    void baseFocusOut(QFocusEvent* event);
    void baseTextChanged();
    short characterKey(short k);
    bool leaveField();
    void sendTab();
    QFont ambientFont() const;

    VantryEdit* txtBase;
    quint32 m_foreColor = SystemWindowText;
    int m_maxLength = 0;
    short m_decimals = 0;
    txtSTYLE m_style = txtTEXT;
    txtJustify m_justify = txtLeft;
    bool m_autoTab = false;
    bool m_freshFocus = false;
    bool m_normalized = false;
    bool m_inField = false;
    QString m_enteredText; // the text as the field was entered
};
