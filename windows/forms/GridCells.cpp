/*
 * Builds and reads the typed cells of QTableWidget grids. Drop-down and date cells are widgets
 * placed in the cell and reused on later calls when the cell already holds one of that type.
 * Check, number, money and hours cells are plain QTableWidgetItems, created on demand by Item.
 * Number-like values live in Qt::EditRole, with money and hours kept as plain decimal text and
 * parsed back, so an empty or unparsable cell reads as a default value. NumberDelegate supplies a
 * column's display text, its right alignment and a spin-box editor, and NumberEditor reports keys
 * that the editor refuses through Fennic::Refuse.
 */
#include "windows/forms/GridCells.h"

#include "windows/forms/DatePicker.h"
#include "windows/forms/PickListControls.h"

#include "Fennic.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QTableWidget>
#include <algorithm>

namespace GridCells {

QComboBox* SetComboCell(QTableWidget* grid, int row, int col, const PickLists::Rows& rows) {
    auto* combo = ComboCell(grid, row, col);
    // A combo already in the cell is refilled through FillList rather than replaced, so
    // connections made on it are kept.
    if (!combo) {
        combo = new QComboBox;
        // The column comes before the row: a grid "grdRates" at column 2, row 5 gives
        // "grdRates_2_5".
        combo->setObjectName(QStringLiteral("%1_%2_%3").arg(grid->objectName()).arg(col).arg(row));
        combo->setFrame(false);
        grid->setCellWidget(row, col, combo);
    }
    TolvarGlobal::FillList(combo, rows);
    // The column widens to the longest name it offers.
    grid->setColumnWidth(col, std::max(grid->columnWidth(col), combo->sizeHint().width()));
    return combo;
}

QComboBox* SetCodeCell(QTableWidget* grid, int row, int col, const QStringList& texts) {
    PickLists::Rows rows;
    for (int i = 0; i < texts.size(); ++i)
        rows << PickLists::Row{texts[i], i + 1};
    return SetComboCell(grid, row, col, rows);
}

QComboBox* ComboCell(const QTableWidget* grid, int row, int col) {
    return qobject_cast<QComboBox*>(grid->cellWidget(row, col));
}

bool SelectKey(QComboBox* combo, const QVariant& key) {
    if (!combo) return false;
    int found = -1;
    for (int i = 0; i < combo->count() && found < 0; ++i)
        if (combo->itemData(i).toString() == key.toString()) found = i;
    combo->setCurrentIndex(found);
    return found >= 0;
}

QVariant ChosenKey(const QComboBox* combo) {
    if (!combo || combo->currentIndex() < 0) return {};
    return combo->currentData();
}

DatePicker* SetDateCell(QTableWidget* grid, int row, int col, const QDate& date) {
    auto* picker = qobject_cast<DatePicker*>(grid->cellWidget(row, col));
    if (!picker) {
        picker = new DatePicker;
        picker->setObjectName(QStringLiteral("%1_%2_%3").arg(grid->objectName()).arg(col).arg(row));
        picker->setFrame(false);
        grid->setCellWidget(row, col, picker);
    }
    // An invalid date is passed as a null QVariant.
    picker->SetValue(date.isValid() ? QVariant(date) : QVariant());
    return picker;
}

QDate DateCell(const QTableWidget* grid, int row, int col) {
    auto* picker = qobject_cast<DatePicker*>(grid->cellWidget(row, col));
    if (!picker) return {};
    // A null value converts to an invalid QDate, which is the empty result.
    return picker->Value().toDate();
}

namespace {
QTableWidgetItem* Item(QTableWidget* grid, int row, int col) {
    QTableWidgetItem* item = grid->item(row, col);
    if (!item) {
        item = new QTableWidgetItem;
        // setItem hands ownership of the new item to the grid.
        grid->setItem(row, col, item);
    }
    return item;
}
} // namespace

void SetCheckCell(QTableWidget* grid, int row, int col, bool checked) {
    QTableWidgetItem* item = Item(grid, row, col);
    // These flags replace any earlier ones and leave out Qt::ItemIsEditable, so only the check box
    // can be toggled and the cell's text cannot be edited.
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

bool CheckCell(const QTableWidget* grid, int row, int col) {
    const QTableWidgetItem* item = grid->item(row, col);
    // A missing or partially checked item reads as false.
    return item && item->checkState() == Qt::Checked;
}

void SetNumberCell(QTableWidget* grid, int row, int col, const QVariant& value) {
    // Every valid value is stored as a double, so text that is not a number is stored as 0.
    Item(grid, row, col)->setData(Qt::EditRole, value.isValid() ? QVariant(value.toDouble()) : QVariant());
}

double NumberCell(const QTableWidget* grid, int row, int col) {
    const QTableWidgetItem* item = grid->item(row, col);
    return item ? item->data(Qt::EditRole).toDouble() : 0.0;
}

void SetMoneyCell(QTableWidget* grid, int row, int col, std::optional<Money> amount) {
    // The amount is stored as text rather than a double, which keeps the decimal exact.
    Item(grid, row, col)->setData(Qt::EditRole, amount ? QVariant(amount->ToPlainString()) : QVariant());
}

Money MoneyCell(const QTableWidget* grid, int row, int col) {
    const QTableWidgetItem* item = grid->item(row, col);
    // An empty cell and text that Money::Parse rejects both read as a default-constructed Money.
    return item ? Money::Parse(item->data(Qt::EditRole).toString()).value_or(Money()) : Money();
}

void SetHoursCell(QTableWidget* grid, int row, int col, std::optional<Hours> hours) {
    Item(grid, row, col)->setData(Qt::EditRole, hours ? QVariant(hours->ToPlainString()) : QVariant());
}

Hours HoursCell(const QTableWidget* grid, int row, int col) {
    const QTableWidgetItem* item = grid->item(row, col);
    return item ? Hours::Parse(item->data(Qt::EditRole).toString()).value_or(Hours()) : Hours();
}

bool IsEmptyCell(const QTableWidget* grid, int row, int col) {
    const QTableWidgetItem* item = grid->item(row, col);
    // A missing item, an unset value and text of blanks alone all count as empty.
    return !item || !item->data(Qt::EditRole).isValid() ||
           item->data(Qt::EditRole).toString().trimmed().isEmpty();
}

QString CellText(const QTableWidget* grid, int row, int col) {
    const QTableWidgetItem* item = grid->item(row, col);
    if (!item) return {};
    // Only a QStyledItemDelegate set on the column supplies the display text: with NumberDelegate
    // at 2 decimals, 2.5 shows as "2.50". Without one, the item's own text is returned.
    if (auto* delegate = qobject_cast<QStyledItemDelegate*>(grid->itemDelegateForColumn(col)))
        return delegate->displayText(item->data(Qt::DisplayRole), grid->locale());
    return item->text();
}

NumberDelegate::NumberDelegate(int decimals, double minimum, double maximum, QObject* parent)
    : QStyledItemDelegate(parent), decimals_(decimals), minimum_(minimum), maximum_(maximum) {}

QString NumberDelegate::displayText(const QVariant& value, const QLocale&) const {
    if (!value.isValid() || value.toString().isEmpty()) return {};
    return QString::number(value.toDouble(), 'f', decimals_);
}

namespace {
// A number cell's editor: a key the range or the decimals do not let in is refused aloud
// instead of vanishing.
class NumberEditor : public QDoubleSpinBox {
  public:
    using QDoubleSpinBox::QDoubleSpinBox;

  protected:
    void keyPressEvent(QKeyEvent* event) override {
        const QString before = lineEdit()->text();
        // Typing a character over the same selected character leaves the text unchanged even
        // though the key was taken, so it must not count as refused.
        const bool retyped = lineEdit()->selectedText() == event->text(); // the same digit over itself
        const bool typing = !event->text().isEmpty() && event->text().at(0).isPrint() &&
                            !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
        QDoubleSpinBox::keyPressEvent(event);
        // A printable key pressed without Control or Alt that leaves the text unchanged was turned
        // away by the spin box, for example a letter or a third decimal in a 2-decimal column.
        if (typing && !retyped && lineEdit()->text() == before)
            Fennic::Refuse(this,
                           QStringLiteral("\"%1\" is not taken: this column takes numbers from %2 to %3 "
                                          "with at most %4 decimals.")
                               .arg(event->text(), QString::number(minimum(), 'f', decimals()),
                                    QString::number(maximum(), 'f', decimals()))
                               .arg(decimals()));
    }
};
} // namespace

QWidget* NumberDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&,
                                      const QModelIndex&) const {
    auto* box = new NumberEditor(parent);
    box->setObjectName(QStringLiteral("NumberEditor"));
    box->setDecimals(decimals_);
    box->setRange(minimum_, maximum_);
    box->setButtonSymbols(QAbstractSpinBox::NoButtons);
    box->setAlignment(Qt::AlignRight);
    box->setFrame(false);
    // The C locale fixes '.' as the decimal point whatever the system locale is, and group
    // separators are turned off.
    box->setLocale(QLocale::c());
    box->setGroupSeparatorShown(false);
    return box;
}

void NumberDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
    auto* box = static_cast<QDoubleSpinBox*>(editor);
    box->setValue(index.data(Qt::EditRole).toDouble());
    // Selecting the whole text lets the first key typed replace the old value.
    box->selectAll();
}

void NumberDelegate::setModelData(QWidget* editor, QAbstractItemModel* model,
                                  const QModelIndex& index) const {
    auto* box = static_cast<QDoubleSpinBox*>(editor);
    // interpretText takes in text the user is still typing before value() is read.
    box->interpretText();
    // The decimal as typed (the box keeps its value to the column's decimals), so an amount or
    // hours read from the cell are exactly what the clerk sees.
    model->setData(index, QString::number(box->value(), 'f', decimals_), Qt::EditRole);
}

void NumberDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const {
    QStyledItemDelegate::initStyleOption(option, index);
    // The alignment is set after the base fill, so every cell in the column is right-aligned and
    // vertically centred, whatever alignment the item itself carries.
    option->displayAlignment = Qt::AlignRight | Qt::AlignVCenter;
}

} // namespace GridCells
