#pragma once
// Shows ShowError's messages and questions as message boxes: style 16 with the critical icon,
// 4 and 20 with Yes and No.
#include "engine/core/LogError.h"

class MessageBoxPresenter : public Presenter {
  public:
    int Show(const QString& text, int buttons, const QString& title) override;
};
