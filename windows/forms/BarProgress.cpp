/*
 * Throttles progress painting. Step and Status only store the value or text, and repaint when
 * RepaintMs has passed since the last repaint; Start and Finish always repaint. Status text not
 * yet painted stays pending. It is written on the next repaint, when Status moves to another
 * label, or in the destructor.
 */
#include "windows/forms/BarProgress.h"

#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>

BarProgress::BarProgress(QProgressBar* bar, QLabel* banner) : bar_(bar), banner_(banner) {}

BarProgress::~BarProgress() {
    if (statusWaiting_ && statusLabel_) statusLabel_->setText(status_);
}

void BarProgress::Start(const QString& what, int total) {
    if (banner_) banner_->setText(what);
    // qMax keeps the maximum at least 1, so a phase of zero rows still gets a usable range.
    bar_->setRange(0, qMax(total, 1));
    bar_->setVisible(true);
    done_ = 0;
    Repaint();
}

void BarProgress::Step(int done) {
    done_ = qBound(0, done, bar_->maximum());
    if (!sincePaint_.isValid() || sincePaint_.hasExpired(RepaintMs)) Repaint();
}

void BarProgress::Finish() {
    done_ = bar_->maximum();
    Repaint();
}

void BarProgress::Status(QLabel* label, const QString& text) {
    // Moving to another label first writes the pending text into the old one, so that text is not
    // lost.
    if (statusWaiting_ && statusLabel_ && statusLabel_ != label) statusLabel_->setText(status_);
    statusLabel_ = label;
    status_ = text;
    statusWaiting_ = true;
    if (!sincePaint_.isValid() || sincePaint_.hasExpired(RepaintMs)) Repaint();
}

void BarProgress::Repaint() {
    bar_->setValue(done_);
    if (statusWaiting_ && statusLabel_) statusLabel_->setText(status_);
    statusWaiting_ = false;
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    sincePaint_.restart();
}
