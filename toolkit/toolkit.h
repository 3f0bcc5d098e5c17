#pragma once
// The program's seam to the window system: everything that waits on the user
// or touches the platform. Windows are given a Toolkit; tests give them a
// ScriptedToolkit that answers from a script and records what was shown.
#include <QFont>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

#include "store/datafile.h"

#include <QHash>
#include <functional>

class QWidget;
class QPrinter;
class QUrl;

namespace velmora {

// What a file dialog is for. Each kind opens in the folder last used for it
// during the run (the user's documents folder the first time); nothing is
// written anywhere for this, so the next run starts in the documents folder
// again. Any text names a kind: a new kind needs no entry here.
namespace dialogkind {
inline const QString kCertificate = QStringLiteral("certificado");     // certificates saved as PDF
inline const QString kChart = QStringLiteral("consanguinidad");        // the inbreeding chart and report as PDF
inline const QString kPedigreePdf = QStringLiteral("pedigree");        // the printed pedigree as PDF
inline const QString kBackup = QStringLiteral("copia");                // backups made and opened
inline const QString kExport = QStringLiteral("planilla");             // the spreadsheet export's folder
inline const QString kPicture = QStringLiteral("foto");                // dogs' pictures and the kennel's logo
inline const QString kImport = QStringLiteral("importar");             // pedigrees imported
inline const QString kPedigreeExport = QStringLiteral("exportar");     // pedigrees exported
inline const QString kCalendar = QStringLiteral("agenda");             // the calendar exported
inline const QString kHealth = QStringLiteral("salud");                // health results' attachments
}  // namespace dialogkind

enum class MessageIcon { Error, Question, Information };
enum class MessageButtons { Ok, YesNo };
enum class MessageAnswer { Ok, Yes, No };

// One filter of the file-open dialog: "Imágenes GIF (*.gif)" with "*.gif".
struct FileFilter {
    QString description;
    QString patterns;  // "*.bmp;*.dib"
};

// One copy the user may restore from: where it is, and how it is shown.
struct CopyChoice {
    QString path;     // a copy folder
    QString label;    // "miércoles, 16 de diciembre de 2026"
    QString details;  // what it holds, one short line
};

// A long task's progress, shown after a moment. Ends when destroyed.
class Progress {
public:
    virtual ~Progress() = default;
    // False when the user asked to stop.
    virtual bool update(qint64 done, qint64 total) = 0;
};

class Toolkit {
public:
    virtual ~Toolkit() = default;

    // A modal message box titled "Velmora".
    MessageAnswer message(QWidget* parent, const QString& text, MessageIcon icon,
                          MessageButtons buttons = MessageButtons::Ok) {
        return showMessage(parent, text, icon, buttons);
    }
    virtual MessageAnswer showMessage(QWidget* parent, const QString& text, MessageIcon icon,
                                      MessageButtons buttons) = 0;
    virtual void beep() = 0;
    // A modal file-open dialog for an existing file; the first filter is
    // selected. It opens in the folder of its kind (see dialogkind), which
    // then becomes the folder of the file chosen.
    std::optional<QString> chooseFile(QWidget* parent, const QList<FileFilter>& filters,
                                      const QString& kind = {});
    // A modal print set-up dialog (printer, paper, orientation). False when cancelled.
    virtual bool choosePrinter(QWidget* parent, QPrinter& printer) = 0;
    // Whether the system knows any printer (else printouts go to a PDF file).
    virtual bool hasPrinters() = 0;
    // Why the printers cannot be used now (a print system set up here that
    // does not answer), in Spanish; empty when there is nothing to tell.
    virtual QString printSystemProblem() { return {}; }
    // A modal file-save dialog: caption, one filter ("Documentos PDF (*.pdf)")
    // and the proposed file: where it is given the first time (a bare name in
    // the documents folder), then its name in the folder last chosen in a
    // dialog of its kind. Nothing when cancelled.
    std::optional<QString> chooseSaveFile(QWidget* parent, const QString& caption, const QString& filter,
                                          const QString& suggested, const QString& kind = {});
    // A modal dialog choosing an existing folder, opened in the folder of its
    // kind. Nothing when cancelled.
    std::optional<QString> chooseFolder(QWidget* parent, const QString& caption, const QString& kind = {});
    // Where the next file-open or folder dialog of the kind opens: the folder
    // last chosen in one during this run while it still exists, else the
    // documents folder.
    QString dialogFolder(const QString& kind) const;
    // The user's documents folder (the home folder when there is none).
    static QString documentsFolder();
    // The modal list of copies to restore from, which can also open a backup
    // .zip file: the chosen folder or file, nothing when cancelled.
    virtual std::optional<QString> chooseCopy(QWidget* parent, const QList<CopyChoice>& copies) = 0;
    // Starts the progress of a long task, with its text.
    virtual std::unique_ptr<Progress> startProgress(QWidget* parent, const QString& text) = 0;
    // The folder the program runs from; data live in its "Perros" folder.
    virtual QString applicationFolder() = 0;
    // The data folder every window and table works in: "Perros" in the
    // application folder, as start-up left it (a folder that start-up found
    // could not be written stays marked so).
    DataFolder dataFolder();
    void setDataFolder(const DataFolder& folder) { dataFolder_ = folder; }
    // Starts a program without waiting for it. False when it could not be started.
    virtual bool startDetached(const QString& program, const QStringList& arguments) = 0;
    // Opens a document with the desktop's viewer, without waiting. False on failure.
    virtual bool openDocument(const QString& path) = 0;
    // Opens a web or e-mail address (a link of the manual) with the system's
    // browser or mail program, without waiting. False on failure.
    virtual bool openAddress(const QUrl& address) = 0;
    // The folder holding the program's executable, where its manual lies.
    virtual QString programFolder();
    // Opens the manual at a section (the id of one of its headings; empty:
    // its top), for the window asking. The program says how (its help
    // window); until then nothing opens.
    using HelpOpener = std::function<void(QWidget* parent, const QString& section)>;
    void setHelpOpener(HelpOpener opener) { helpOpener_ = std::move(opener); }
    void showHelp(QWidget* parent, const QString& section);
    // Ends the program at once: windows close and none of their actions runs.
    virtual void endProgram() = 0;

    // Screen measures: twips (1/1440 inch) at the screen's logical resolution.
    virtual double logicalDpiX() const;
    virtual double logicalDpiY() const;
    int twipsToPixelsX(double twips) const;
    int twipsToPixelsY(double twips) const;
    // Width and height in twips of a text in a font; one line high for a text
    // without line breaks, one line more for each line break.
    double textWidthTwips(const QFont& font, const QString& text) const;
    double textHeightTwips(const QFont& font, const QString& text) const;

protected:
    // The dialogs themselves, given the folder they open in (for a save
    // dialog, the proposed file in it).
    virtual std::optional<QString> showOpenDialog(QWidget* parent, const QList<FileFilter>& filters,
                                                  const QString& folder) = 0;
    virtual std::optional<QString> showSaveDialog(QWidget* parent, const QString& caption, const QString& filter,
                                                  const QString& proposed) = 0;
    virtual std::optional<QString> showFolderDialog(QWidget* parent, const QString& caption,
                                                    const QString& folder) = 0;

private:
    std::optional<DataFolder> dataFolder_;
    QHash<QString, QString> dialogFolders_;  // kind -> the folder last chosen in it
    HelpOpener helpOpener_;
};

}  // namespace velmora
