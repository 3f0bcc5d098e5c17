/*
 * Stands in for real dialogs and program starts, so code under test runs with no user present.
 * Each method first records its call, then takes the oldest scripted reply from its own queue or
 * reads a shared flag. Replies must therefore be queued before the call, in the order the dialogs
 * will appear.
 */
#include "tests/support/scriptedtoolkit.h"

namespace velmora {

MessageAnswer ScriptedToolkit::showMessage(QWidget*, const QString& text, MessageIcon icon, MessageButtons buttons) {
    messages.append({text, icon, buttons});
    // An Ok-only box leaves the queue alone: with one answer queued, such a box followed by a
    // question still gives that answer to the question.
    if (buttons == MessageButtons::Ok) return MessageAnswer::Ok;
    return answers.isEmpty() ? MessageAnswer::No : answers.dequeue();
}

std::optional<QString> ScriptedToolkit::showOpenDialog(QWidget*, const QList<FileFilter>& filters,
                                                       const QString& folder) {
    fileDialogs.append(filters);
    fileDialogFolders.append(folder);
    return fileChoices.isEmpty() ? std::nullopt : fileChoices.dequeue();
}

bool ScriptedToolkit::choosePrinter(QWidget*, QPrinter& printer) {
    ++printerDialogs;
    if (printerChoices.isEmpty()) return false;
    // The function works on the caller's own printer, so its settings stay even when it returns
    // false.
    return printerChoices.dequeue()(printer);
}

std::optional<QString> ScriptedToolkit::showSaveDialog(QWidget*, const QString& caption, const QString& filter,
                                                       const QString& proposed) {
    saveDialogs.append({caption, filter, proposed});
    return saveChoices.isEmpty() ? std::nullopt : saveChoices.dequeue();
}

std::optional<QString> ScriptedToolkit::showFolderDialog(QWidget*, const QString&, const QString& folder) {
    folderDialogFolders.append(folder);
    return folderChoices.isEmpty() ? std::nullopt : folderChoices.dequeue();
}

bool ScriptedToolkit::startDetached(const QString& program, const QStringList& arguments) {
    started.append({program, arguments});
    // One flag decides this result and those of openDocument and openAddress; failed attempts are
    // recorded too.
    return startSucceeds;
}

bool ScriptedToolkit::openDocument(const QString& path) {
    openedDocuments.append(path);
    return startSucceeds;
}

bool ScriptedToolkit::openAddress(const QUrl& address) {
    openedAddresses.append(address);
    return startSucceeds;
}

std::unique_ptr<Progress> ScriptedToolkit::startProgress(QWidget*, const QString& text) {
    progressTexts << text;
    class Recorded : public Progress {
    public:
        explicit Recorded(ScriptedToolkit& tk) : tk_(tk) {}
        bool update(qint64, qint64) override {
            ++tk_.progressUpdates;
            // Read afresh on every update, so a test can cancel midway; the cancelled update is
            // still counted.
            return !tk_.cancelProgress;
        }

    private:
        // The toolkit must outlive the progress object it hands out.
        ScriptedToolkit& tk_;
    };
    return std::make_unique<Recorded>(*this);
}

}  // namespace velmora
