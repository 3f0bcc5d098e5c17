#include "toolkit/qttoolkit.h"

#include <QApplication>
#include <QProgressDialog>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPrinterInfo>
#include <QProcess>
#include <QTreeView>
#include <QUrl>

#include "toolkit/fonts.h"
#include "toolkit/printjob.h"
#include "toolkit/copychooser.h"
#include "toolkit/printsetup.h"

namespace velmora {

namespace {

// Qt's file dialog opens narrower than its columns need in Spanish: sizes,
// kinds and dates were cut ("25....KiB", "PN...ge"). It opens wider, and
// those columns take what they show, the name the rest.
void fitFileDialog(QFileDialog& dialog) {
    dialog.resize(dialog.sizeHint().expandedTo(QSize(820, 480)));
    auto* view = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
    if (!view) return;
    QHeaderView* header = view->header();
    header->setStretchLastSection(false);
    header->setSectionResizeMode(0, QHeaderView::Stretch);
    for (int column = 1; column < header->count(); ++column)
        header->setSectionResizeMode(column, QHeaderView::ResizeToContents);
}

}  // namespace

MessageAnswer QtToolkit::showMessage(QWidget* parent, const QString& text, MessageIcon icon, MessageButtons buttons) {
    QMessageBox box(parent);
    box.setWindowTitle(QStringLiteral("Velmora"));
    // Messages are plain text; they often quote what a data file holds,
    // which is never to be read as a page (an <img> would make Qt read the
    // file it names).
    box.setTextFormat(Qt::PlainText);
    box.setText(text);
    box.setIcon(icon == MessageIcon::Error      ? QMessageBox::Critical
                : icon == MessageIcon::Question ? QMessageBox::Question
                                                : QMessageBox::Information);
    if (buttons == MessageButtons::YesNo) {
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setDefaultButton(QMessageBox::Yes);
    } else {
        box.setStandardButtons(QMessageBox::Ok);
    }
    const int answer = box.exec();
    if (buttons == MessageButtons::Ok) return MessageAnswer::Ok;
    return answer == QMessageBox::Yes ? MessageAnswer::Yes : MessageAnswer::No;
}

void QtToolkit::beep() { QApplication::beep(); }

std::optional<QString> QtToolkit::showOpenDialog(QWidget* parent, const QList<FileFilter>& filters,
                                                 const QString& folder) {
    QStringList names;
    for (const FileFilter& f : filters) {
        QString patterns = f.patterns;
        names << QStringLiteral("%1 (%2)").arg(f.description, patterns.replace(u';', u' '));
    }
    QFileDialog dialog(parent);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    // The filters are shown by their own descriptions, which already name
    // their patterns ("Mapas de bits (*.bmp;*.dib)"); the patterns stay in effect.
    dialog.setOption(QFileDialog::HideNameFilterDetails, true);
    dialog.setNameFilters(names);
    if (!names.isEmpty()) dialog.selectNameFilter(names.first());
    dialog.setDirectory(folder);
    fitFileDialog(dialog);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    return dialog.selectedFiles().first();
}

bool QtToolkit::choosePrinter(QWidget* parent, QPrinter& printer) {
    PrintSetupDialog dialog(printer, QPrinterInfo::availablePrinterNames(), QPrinterInfo::defaultPrinterName(),
                            parent);
    // The choice reaches the caller's printer through applyTo only after acceptance.
    if (dialog.exec() != QDialog::Accepted) return false;
    dialog.applyTo(printer);
    return true;
}

bool QtToolkit::hasPrinters() { return !QPrinterInfo::availablePrinterNames().isEmpty(); }

// The qualified name reaches the free function; unqualified, it would find this method and recurse
// without end.
QString QtToolkit::printSystemProblem() { return velmora::printSystemProblem(); }

std::optional<QString> QtToolkit::showSaveDialog(QWidget* parent, const QString& caption, const QString& filter,
                                                 const QString& suggested) {
    QFileDialog dialog(parent, caption);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setNameFilter(filter);
    const QFileInfo proposed(suggested);
    if (!proposed.suffix().isEmpty()) dialog.setDefaultSuffix(proposed.suffix());
    if (proposed.isAbsolute()) dialog.setDirectory(proposed.absolutePath());
    dialog.selectFile(proposed.fileName());
    fitFileDialog(dialog);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    return dialog.selectedFiles().first();
}

std::optional<QString> QtToolkit::showFolderDialog(QWidget* parent, const QString& caption, const QString& folder) {
    QFileDialog dialog(parent, caption);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly, true);
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setDirectory(folder);
    fitFileDialog(dialog);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    return dialog.selectedFiles().first();
}

std::optional<QString> QtToolkit::chooseCopy(QWidget* parent, const QList<CopyChoice>& copies) {
    CopyChooser chooser(*this, copies, parent);
    if (chooser.exec() != QDialog::Accepted || chooser.chosen().isEmpty()) return std::nullopt;
    return chooser.chosen();
}

std::unique_ptr<Progress> QtToolkit::startProgress(QWidget* parent, const QString& text) {
    // Shown only when the task lasts longer than a moment.
    class Dialog : public Progress {
    public:
        Dialog(QWidget* parent, const QString& text) : dialog_(parent) {
            // The text may name a file: shown as written, never read as a page.
            auto* label = new QLabel(&dialog_);
            label->setTextFormat(Qt::PlainText);
            dialog_.setLabel(label);
            dialog_.setLabelText(text);
            dialog_.setCancelButtonText(QStringLiteral("Cancelar"));
            dialog_.setRange(0, 1000);
            dialog_.setWindowTitle(QStringLiteral("Velmora"));
            dialog_.setWindowModality(Qt::WindowModal);
            dialog_.setMinimumDuration(500);
            dialog_.setAutoClose(false);
            dialog_.setAutoReset(false);
            fitTitle(&dialog_);
        }
        bool update(qint64 done, qint64 total) override {
            dialog_.setValue(total > 0 ? int(done * 1000 / total) : 0);
            QCoreApplication::processEvents();
            return !dialog_.wasCanceled();
        }

    private:
        QProgressDialog dialog_;
    };
    return std::make_unique<Dialog>(parent, text);
}

bool QtToolkit::startDetached(const QString& program, const QStringList& arguments) {
    return QProcess::startDetached(program, arguments);
}

// Building the URL from a local path keeps characters such as "#" as part of the file name.
bool QtToolkit::openDocument(const QString& path) { return QDesktopServices::openUrl(QUrl::fromLocalFile(path)); }

bool QtToolkit::openAddress(const QUrl& address) { return QDesktopServices::openUrl(address); }

void QtToolkit::endProgram() {
    // Every change was written when it was made: hide every window at once and
    // leave the event loop; no window's close or return action runs.
    for (QWidget* window : QApplication::topLevelWidgets()) window->hide();
    // This only tells the event loops to end and then returns, so the caller's remaining
    // statements still run.
    QCoreApplication::exit(0);
}

}  // namespace velmora
