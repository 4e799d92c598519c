// Typing into a grid's number cell.
#include "windows/forms/GridCells.h"

#include "Fennic.h"

#include <QAbstractSpinBox>
#include <QLineEdit>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

// Digits past the cell's range are not taken silently: each one beeps and says why.
TEST(GridCells, NumberCellRefusesDigitsPastItsRangeAloud) {
    QTableWidget grid(1, 1);
    // Two decimals in the range ±99999999.99, so at most eight digits before the point.
    auto* delegate = new GridCells::NumberDelegate(2, -99999999.99, 99999999.99, &grid);
    grid.setItemDelegateForColumn(0, delegate);
    const QModelIndex cell = grid.model()->index(0, 0);
    std::unique_ptr<QWidget> editor(delegate->createEditor(grid.viewport(), {}, cell));
    delegate->setEditorData(editor.get(), cell);

    int beeps = 0;
    QStringList reasons;
    // The handlers count beeps and collect refusal texts instead of sounding or showing them. They
    // are reset below so that later code never calls lambdas that hold these locals.
    Fennic::SetBeepHandler([&] { ++beeps; });
    Fennic::SetRefusalHandler([&](QWidget*, const QString& reason) { reasons << reason; });
    // Twelve digits: the first eight fill the integer part, so "9", "0", "1" and "2" are each
    // refused, giving 4 beeps.
    QTest::keyClicks(editor.get(), "123456789012");
    Fennic::SetBeepHandler(nullptr);
    Fennic::SetRefusalHandler(nullptr);

    EXPECT_EQ(editor->findChild<QLineEdit*>()->text(), "12345678");
    EXPECT_EQ(beeps, 4);
    ASSERT_EQ(reasons.size(), 4);
    EXPECT_EQ(reasons[0],
              "\"9\" is not taken: this column takes numbers from -99999999.99 to 99999999.99 with "
              "at most 2 decimals.");
    // Writing back formats the value with both decimals: 12345678 becomes "12345678.00".
    delegate->setModelData(editor.get(), grid.model(), cell);
    EXPECT_EQ(GridCells::CellText(&grid, 0, 0), "12345678.00");
}
