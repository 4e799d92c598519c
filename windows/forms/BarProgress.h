#pragma once
// BarProgress: an engine step's progress on a window's bar, with each phase's name in a banner
// when the window has one and a status line when the step gives one. The window is repainted
// as the step goes, at most every RepaintMs (the first and last value of each phase always),
// so a step of many rows costs no more for being watched; the operator's input waits until the
// step is over.
#include "engine/core/Progress.h"

#include <QElapsedTimer>

class QLabel;
class QProgressBar;

class BarProgress : public Progress {
  public:
    static constexpr int RepaintMs = 100;

    // banner: shows the name each phase starts with (Start's what); none: the names are not shown.
    explicit BarProgress(QProgressBar* bar, QLabel* banner = nullptr);
    // A status text not shown yet is put in its label (the window paints it when it next can).
    ~BarProgress() override;

    void Start(const QString& what, int total) override;
    void Step(int done) override;
    void Finish() override;
    // Puts text into label at the next repaint (the bar's or the one it makes once due): a step
    // that names every row changes the label no more often than the bar.
    void Status(QLabel* label, const QString& text);

  private:
    // Sets the bar and the waiting status text, and lets the window paint them.
    void Repaint();
    QProgressBar* bar_;
    QLabel* banner_;
    QLabel* statusLabel_ = nullptr;
    QString status_;
    bool statusWaiting_ = false;
    int done_ = 0;
    QElapsedTimer sincePaint_;
};
