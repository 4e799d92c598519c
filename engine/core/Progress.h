#pragma once
// How long engine steps tell their caller how far they are: the program drives a progress
// bar, tolvar-cli prints a line, tests may count.
#include <QString>

class Progress {
  public:
    virtual ~Progress() = default;
    virtual void Start(const QString& what, int total) = 0;
    virtual void Step(int done) = 0;
    virtual void Finish() = 0;
};

// Reports nothing.
class NoProgress : public Progress {
  public:
    void Start(const QString&, int) override {}
    void Step(int) override {}
    void Finish() override {}
};
