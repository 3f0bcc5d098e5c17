#pragma once
// The shows notebook file "Expo.dat": one free text, stored as typed (line
// breaks CR LF, Windows-1252) followed by one CR LF that saving adds. No
// marker, no count. A file of 0 bytes is an empty notebook. Every byte of the
// file is the notebook's text, whatever it holds: there is no record to find,
// so no content is damage (a file of garbage shows as that text, and is
// written over only with the text the user leaves in the window).
#include <QString>

#include "store/datafile.h"
#include "store/filenames.h"
#include "store/filestamp.h"

namespace velmora {

// The notebook's text held by the file's content: the one CR LF that saving
// added is dropped, nothing else.
QString notebookTextOf(const QString& fileContent);
// What saving writes for a text: the text unchanged, then CR LF.
QString notebookFileContentOf(const QString& text);

// Reads the notebook under the open-or-create rule: a missing file (or data
// folder) is created and the notebook is empty. In a data folder that cannot
// be written nothing is created: a missing file is an empty notebook.
// `access`, when given, receives whether the notebook may be saved
// (store/folderaccess.h).
IoResult readNotebook(const DataFolder& folder, QString* text, IoResult* access = nullptr);

// The notebook file as the notebook window holds it: it remembers what it
// read, so that saving never overwrites a text another program put in the
// file meanwhile.
class NotebookFile {
public:
    explicit NotebookFile(DataFolder folder) : folder_(std::move(folder)) {}

    // Reads the notebook as readNotebook does and remembers what the file held.
    IoResult read(QString* text, IoResult* access = nullptr);

    // Replaces the file atomically with the text and its CR LF; a data folder
    // removed meanwhile is created again. When another program changed the
    // file since it was read (or last saved), nothing is written:
    // ChangedOutside; read() then takes the file as it is now, and a save
    // after it replaces that. When the write fails but the file already holds
    // exactly that content, nothing is lost and the save counts as done.
    IoResult save(const QString& text);

private:
    DataFolder folder_;
    FileStamp stamp_;
};

}  // namespace velmora
