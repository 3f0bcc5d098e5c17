/*
 * Converts between the notebook's text and its file content, which has one more CR LF, and guards
 * saving with a stamp of the content last read or written. Reading through the class sets that
 * stamp; the free function leaves none, so it suits reading alone.
 */
#include "store/notebookfile.h"

#include "store/folderaccess.h"
#include "store/recordfile.h"

namespace velmora {

QString notebookTextOf(const QString& fileContent) {
    // Only one is dropped: a text that itself ends in a line break keeps it.
    if (fileContent.endsWith(kCrLf)) return fileContent.chopped(kCrLf.size());
    return fileContent;
}

QString notebookFileContentOf(const QString& text) { return text + kCrLf.toString(); }

IoResult readNotebook(const DataFolder& folder, QString* text, IoResult* access) {
    const QString& name = kNotebookFile;
    QString content;
    IoResult allowed;
    const IoResult result = readKeptFile(folder, name, &content, &allowed);
    // Handed over even when the read failed, while the text is left untouched then.
    if (access) *access = allowed;
    if (result.ok()) *text = notebookTextOf(content);
    return result;
}

IoResult NotebookFile::read(QString* text, IoResult* access) {
    QString content;
    IoResult allowed;
    const IoResult result = readKeptFile(folder_, kNotebookFile, &content, &allowed);
    if (access) *access = allowed;
    if (!result.ok()) return result;
    // Stamps the whole content, final CR LF included, since that is what the file holds.
    stamp_ = FileStamp::ofText(content);
    *text = notebookTextOf(content);
    return result;
}

IoResult NotebookFile::save(const QString& text) {
    const QString& name = kNotebookFile;
    const QString content = notebookFileContentOf(text);
    const IoResult result = rewriteIfUnchanged(folder_, name, content, &stamp_);
    // These two outcomes are final; other failures go on to the comparison below.
    if (result.ok() || result.code == IoResult::Unstorable || result.code == IoResult::ChangedOutside)
        return result;
    // A data folder that cannot be written (a read-only medium) must not keep
    // the user in a notebook they only read: what they see is already stored.
    QString stored;
    if (readDataFile(folder_, name, &stored).ok() && stored == content) {
        stamp_ = FileStamp::ofText(stored);
        return IoResult::success();
    }
    return result;
}

}  // namespace velmora
