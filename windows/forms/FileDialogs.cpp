#include "windows/forms/FileDialogs.h"

#include "engine/core/LogError.h"
#include "engine/core/TolvarGlobal.h"

#include <QAbstractFileIconProvider>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QStandardPaths>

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
    // A bare file name starts in the folder last used, or else the user's documents folder,
    // never the program's working folder.
    const QFileInfo start(QFileInfo(path).isAbsolute() ? path
                                                       : QDir(FileDialogs::StartFolder()).filePath(path));
    if (start.isDir()) {
        dialog.setDirectory(path);
    } else {
        if (!start.path().isEmpty()) dialog.setDirectory(start.absolutePath());
        dialog.selectFile(start.fileName());
    }
    if (dialog.exec() != QDialog::Accepted) return QString();
    const QString chosen = dialog.selectedFiles().value(0);
    if (!chosen.isEmpty()) {
        try {
            TolvarGlobal::SaveSetting(QStringLiteral("Tolvar"), QStringLiteral("Settings"),
                                      QStringLiteral("LastFolder"), QFileInfo(chosen).absolutePath());
        } catch (const TolvarError&) {
            // The next dialog then starts in the documents folder.
        }
    }
    return chosen;
}
} // namespace

namespace FileDialogs {

QString StartFolder() {
    const QString last = TolvarGlobal::GetSetting(QStringLiteral("Tolvar"), QStringLiteral("Settings"),
                                                  QStringLiteral("LastFolder"));
    if (!last.isEmpty() && QFileInfo(last).isDir()) return last;
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!documents.isEmpty() && QFileInfo(documents).isDir()) return documents;
    return QDir::homePath();
}

QString SaveFileName(QWidget* parent, const QString& caption, const QString& path, const QString& filter) {
    return Run(parent, caption, path, filter, QFileDialog::AcceptSave);
}

QString OpenFileName(QWidget* parent, const QString& caption, const QString& path, const QString& filter) {
    return Run(parent, caption, path, filter, QFileDialog::AcceptOpen);
}

} // namespace FileDialogs
