#pragma once
// The toolkit tests use: dialogs are answered from queues filled by the test,
// and every message, beep, started program and end of program is recorded.
#include <QList>
#include <QQueue>
#include <QUrl>
#include <functional>

#include "toolkit/toolkit.h"

namespace velmora {

class ScriptedToolkit : public Toolkit {
public:
    struct Shown {
        QString text;
        MessageIcon icon;
        MessageButtons buttons;
    };
    struct Started {
        QString program;
        QStringList arguments;
    };

    explicit ScriptedToolkit(QString applicationFolder = {}) : applicationFolder_(std::move(applicationFolder)) {}

    // Script: answers for the next message boxes (Ok when none is queued),
    // file choices (nullopt = cancel) and printer dialogs.
    QQueue<MessageAnswer> answers;
    QQueue<std::optional<QString>> fileChoices;
    // Each printer dialog runs the next function on the printer (to set its
    // output file, say) and is accepted when it returns true; cancelled when none is queued.
    QQueue<std::function<bool(QPrinter&)>> printerChoices;
    // Whether printers are installed, and the answers of file-save dialogs (nullopt = cancel).
    bool printersInstalled = true;
    QQueue<std::optional<QString>> saveChoices;
    bool startSucceeds = true;

    // Record.
    QList<Shown> messages;
    QList<QList<FileFilter>> fileDialogs;
    QStringList fileDialogFolders;  // the folder each file-open dialog opened in
    int printerDialogs = 0;
    struct SaveDialog {
        QString caption;
        QString filter;
        QString suggested;  // the file proposed, in the folder of the dialog's kind
    };
    QList<SaveDialog> saveDialogs;
    int beeps = 0;
    QList<Started> started;
    QStringList openedDocuments;
    QList<QUrl> openedAddresses;
    int endings = 0;

    MessageAnswer showMessage(QWidget* parent, const QString& text, MessageIcon icon,
                              MessageButtons buttons) override;
    void beep() override { ++beeps; }
    bool choosePrinter(QWidget* parent, QPrinter& printer) override;
    bool hasPrinters() override { return printersInstalled; }
    // What the print system is said to answer (empty: nothing to tell).
    QString printSystemSays;
    QString printSystemProblem() override { return printSystemSays; }
    // Answers of folder dialogs and of the list of copies (nullopt = cancel),
    // the lists of copies shown, and the progress reported.
    QQueue<std::optional<QString>> folderChoices;
    QQueue<std::optional<QString>> copyChoices;
    QList<QList<CopyChoice>> copyLists;
    QStringList folderDialogFolders;  // the folder each folder dialog opened in
    QList<QString> progressTexts;
    int progressUpdates = 0;
    bool cancelProgress = false;  // the user stops every long task
    std::optional<QString> chooseCopy(QWidget*, const QList<CopyChoice>& copies) override {
        copyLists << copies;
        return copyChoices.isEmpty() ? std::nullopt : copyChoices.dequeue();
    }
    std::unique_ptr<Progress> startProgress(QWidget*, const QString& text) override;
    QString applicationFolder() override { return applicationFolder_; }
    bool startDetached(const QString& program, const QStringList& arguments) override;
    bool openDocument(const QString& path) override;
    bool openAddress(const QUrl& address) override;
    void endProgram() override { ++endings; }
    // Where the program's own files (its manual) are looked for.
    QString programFolderPath;
    QString programFolder() override { return programFolderPath; }

    // Fixed 96 dpi, as on the offscreen platform, so measures do not depend on the machine.
    double logicalDpiX() const override { return 96.0; }
    double logicalDpiY() const override { return 96.0; }

protected:
    std::optional<QString> showOpenDialog(QWidget* parent, const QList<FileFilter>& filters,
                                          const QString& folder) override;
    std::optional<QString> showSaveDialog(QWidget* parent, const QString& caption, const QString& filter,
                                          const QString& proposed) override;
    std::optional<QString> showFolderDialog(QWidget* parent, const QString& caption, const QString& folder) override;

private:
    QString applicationFolder_;
};

}  // namespace velmora
