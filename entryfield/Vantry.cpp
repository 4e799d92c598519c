#include "Vantry.h"
Vantry::Vantry(QWidget* parent) : QWidget(parent) {}
