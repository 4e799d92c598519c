#pragma once
// frmPayTransactions ("PR Transactions for:"): one employee's pay transactions of the run in a
// grid, changed, added and deleted, and saved as a whole. Opened modally from the transaction
// list, which is written again into its viewer when the window closes.
#include "engine/reports/PayTransactionEntry.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QPushButton;
class QTableWidget;
class QTableWidgetItem;

class frmPayTransactions : public QDialog {
    Q_OBJECT
  public:
    explicit frmPayTransactions(QWidget* parent = nullptr);

    // Loads the employee's transactions (employee number 0: an empty window).
    void SetEmployee(qint64 employeeNumber);
    void HideAdjustments();

    void Cmd_Click(int index); // 0 SAVE, 1 DELETE, 2 EXIT
    // The grid's rows as transactions (rows without a company or department keep 0).
    PayTransactionEntry::Transactions FromGrid() const;
    void AddRateRow(const PayTransactionEntry::PayLine& line);

    QTableWidget* grdRates;
    QTableWidget* grdAdjustments;
    QLabel* lblAdjustments;

    void reject() override;

  protected:
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void grdRates_CellChanged(QTableWidgetItem* item);
    void FillDepartments(QComboBox* box, qint64 company) const;
    void grdRates_LeaveCell(int row, int column);
    // A new pay row below the last, charged to the last row's company, department and check
    // group; returns its index.
    int AddRowBelow();

    qint64 employee_ = 0;
    QStringList saved_; // the entries as loaded or last saved
    QList<PayTransactionEntry::AdjustmentLine> adjustments_;
    QList<QPair<qint64, QString>> companies_;
};
