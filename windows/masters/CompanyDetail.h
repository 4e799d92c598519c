#pragma once
// CompanyDetail ("Company"): one company's fields. Adding when it is given no company;
// otherwise it edits the given company and its number field stays disabled (and so is never
// written back). A save is told to the list windows through RecordNotice.
#include "windows/app/ChildWindow.h"

#include <optional>

class QPushButton;
class Vantry;

class CompanyDetail : public ChildWindow {
    Q_OBJECT
  public:
    static inline const QString Caption = QStringLiteral("Company");
    // companyNumber: the company to edit; none: a new company.
    explicit CompanyDetail(std::optional<int> companyNumber, QWidget* parent = nullptr);

    // False when the company to edit could not be read (the window should not be shown).
    bool Loaded() const { return loaded_; }
    bool Adding() const { return adding_; }

    void cmdSave_Click();
    void cmdExit_Click();
    // The entry checks of the fiscal-year fields; false (after the message, with the focus
    // back in the field) when the text is refused.
    bool Field_LostFocus(Vantry* field);

    Vantry* txtCompanyNumber;
    Vantry* txtFiscalYearEnd;
    Vantry* txtCurrentFiscalYear;
    QPushButton* cmdSave;
    QPushButton* cmdExit;

  private:
    bool adding_;
    bool loaded_ = true;
    int companyNumber_;
};
