#pragma once
#include <QWidget>

// Placeholder until the control lands.
class Vantry : public QWidget {
    Q_OBJECT
public:
    explicit Vantry(QWidget* parent = nullptr);
};
