#include "windows/forms/FileDialogs.h"

#include <QAbstractFileIconProvider>
#include <QFileDialog>
#include <QFileInfo>

namespace {
// Icons and type names from the name alone: the standard provider reads a file's first bytes
// to tell its type.
class NameOnlyIconProvider : public QAbstractFileIconProvider {
  public:
    QIcon icon(IconType type) const override { return QAbstractFileIconProvider::icon(type); }
    QIcon icon(const QFileInfo& info) const override {
        return QAbstractFileIconProvider::icon(info.isDir() ? Folder : File);
    }
    QString type(const QFileInfo& info) const override {
        if (info.isDir()) return QStringLiteral("Folder");
        const QString suffix = info.suffix();
        return suffix.isEmpty() ? QStringLiteral("File") : suffix.toUpper() + QStringLiteral(" File");
    }
};

QString Run(QWidget* parent, const QString& caption, const QString& path, const QString& filter,
            QFileDialog::AcceptMode mode) {
    static NameOnlyIconProvider provider;
    QFileDialog dialog(parent, caption);
    // A desktop's own dialog would inspect the files with its own code; Qt's dialog lets the
    // provider above answer for them.
    dialog.setOptions(QFileDialog::DontUseNativeDialog | QFileDialog::DontUseCustomDirectoryIcons);
    dialog.setIconProvider(&provider);
    dialog.setAcceptMode(mode);
    dialog.setFileMode(mode == QFileDialog::AcceptSave ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setNameFilter(filter);
    const QFileInfo start(path);
    if (start.isDir()) {
        dialog.setDirectory(path);
    } else {
        if (!start.path().isEmpty()) dialog.setDirectory(start.absolutePath());
        dialog.selectFile(start.fileName());
    }
    if (dialog.exec() != QDialog::Accepted) return QString();
    return dialog.selectedFiles().value(0);
}
} // namespace

namespace FileDialogs {

QString SaveFileName(QWidget* parent, const QString& caption, const QString& path, const QString& filter) {
    return Run(parent, caption, path, filter, QFileDialog::AcceptSave);
}

QString OpenFileName(QWidget* parent, const QString& caption, const QString& path, const QString& filter) {
    return Run(parent, caption, path, filter, QFileDialog::AcceptOpen);
}

} // namespace FileDialogs
