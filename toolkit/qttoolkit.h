/*
 * Carries out the Toolkit's requests with real Qt windows, printers and processes. Callers hold to
 * the Toolkit interface, and each dialog runs to its end before its method returns. Dismissing a
 * file, folder or copy dialog gives nullopt, which callers must tell from a chosen path.
 */
#pragma once
#include "toolkit/toolkit.h"

namespace velmora {

// The toolkit on the real window system.
class QtToolkit : public Toolkit {
public:
    explicit QtToolkit(QString applicationFolder) : applicationFolder_(std::move(applicationFolder)) {}
    MessageAnswer showMessage(QWidget* parent, const QString& text, MessageIcon icon,
                              MessageButtons buttons) override;
    void beep() override;
    // The printer is changed only on acceptance; false leaves it as it was handed in.
    bool choosePrinter(QWidget* parent, QPrinter& printer) override;
    bool hasPrinters() override;
    QString printSystemProblem() override;
    std::optional<QString> chooseCopy(QWidget* parent, const QList<CopyChoice>& copies) override;
    // The caller owns the result and must keep calling its update, which moves the bar, lets the
    // window respond and returns false once cancelled.
    std::unique_ptr<Progress> startProgress(QWidget* parent, const QString& text) override;
    QString applicationFolder() override { return applicationFolder_; }
    bool startDetached(const QString& program, const QStringList& arguments) override;
    bool openDocument(const QString& path) override;
    bool openAddress(const QUrl& address) override;
    // Returns to its caller: the event loop ends only when control gets back to it.
    void endProgram() override;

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
