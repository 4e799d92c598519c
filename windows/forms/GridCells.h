#pragma once
// The typed cells of the master-data grids (QTableWidget): drop-down cells that show a text
// and carry a hidden key, number cells with a range and a fixed number of decimals, check-box
// cells and date cells that may hold no date.
#include "engine/app/PickLists.h"
#include "engine/core/Hours.h"
#include "engine/core/Money.h"

#include <QDate>
#include <QStyledItemDelegate>
#include <QVariant>
#include <optional>

class QComboBox;
class QTableWidget;
class DatePicker;

namespace GridCells {

// A drop-down in cell (row, col) filled with rows (text shown, key in Qt::UserRole), nothing
// chosen. The combo's object name is "<grid>_<col>_<row>" so tests and scripts can find it.
QComboBox* SetComboCell(QTableWidget* grid, int row, int col, const PickLists::Rows& rows);
// A drop-down of fixed texts whose keys are their positions plus one.
QComboBox* SetCodeCell(QTableWidget* grid, int row, int col, const QStringList& texts);
QComboBox* ComboCell(const QTableWidget* grid, int row, int col);
// Chooses the item with that key; false (and nothing chosen) when no item has it.
bool SelectKey(QComboBox* combo, const QVariant& key);
// The chosen item's key; an invalid QVariant when nothing is chosen.
QVariant ChosenKey(const QComboBox* combo);

// A date cell (a DatePicker that may be empty).
DatePicker* SetDateCell(QTableWidget* grid, int row, int col, const QDate& date);
// The cell's date; an invalid QDate for an empty cell.
QDate DateCell(const QTableWidget* grid, int row, int col);

// A check-box cell.
void SetCheckCell(QTableWidget* grid, int row, int col, bool checked);
bool CheckCell(const QTableWidget* grid, int row, int col);

// A number cell; an empty cell reads as 0. SetNumberCell with an invalid value empties it.
void SetNumberCell(QTableWidget* grid, int row, int col, const QVariant& value);
double NumberCell(const QTableWidget* grid, int row, int col);
bool IsEmptyCell(const QTableWidget* grid, int row, int col);
// A number cell of an amount or of hours: it holds the exact decimal, and an amount or hours
// reach the window's code only as Money and Hours. nullopt empties the cell; an empty cell
// reads as 0.
void SetMoneyCell(QTableWidget* grid, int row, int col, std::optional<Money> amount);
Money MoneyCell(const QTableWidget* grid, int row, int col);
void SetHoursCell(QTableWidget* grid, int row, int col, std::optional<Hours> hours);
Hours HoursCell(const QTableWidget* grid, int row, int col);
// The text a cell shows (through its column's delegate: a number cell with its decimals).
QString CellText(const QTableWidget* grid, int row, int col);

// Edits and shows a column's numbers: right-aligned, decimals fixed, typed values kept in
// [minimum, maximum].
class NumberDelegate : public QStyledItemDelegate {
  public:
    NumberDelegate(int decimals, double minimum, double maximum, QObject* parent);
    QString displayText(const QVariant& value, const QLocale& locale) const override;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;

  private:
    int decimals_;
    double minimum_;
    double maximum_;
};

} // namespace GridCells
