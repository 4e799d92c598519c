// The windowed program; its start-up is built on the engine's start-up sequence.
#include <QApplication>
#include <QMessageBox>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QMessageBox::information(nullptr, QStringLiteral("Tolvar"), QStringLiteral("Tolvar"));
    return 0;
}
