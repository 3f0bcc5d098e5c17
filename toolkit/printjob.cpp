/*
 * Talks to CUPS: submitPdfJob queues a finished PDF file, and printSystemProblem tests whether the
 * server can be reached. The two share no state, and neither shows anything; results and sentences
 * go back to the caller.
 */
#include "toolkit/printjob.h"

#include <cups/cups.h>

#include <QFileInfo>
#include <QPageLayout>

namespace velmora {

PrintJobResult submitPdfJob(const QString& queue, const QString& pdfPath, const QString& title,
                            const QPageLayout& layout) {
    cups_option_t* options = nullptr;
    int count = 0;
    const QByteArray media = layout.pageSize().key().toUtf8();
    // cupsAddOption may reallocate the array, hence the pointer to options and the new count taken
    // from each call.
    if (!media.isEmpty()) count = cupsAddOption("media", media.constData(), count, &options);
    count = cupsAddOption("orientation-requested",
                          layout.orientation() == QPageLayout::Landscape ? "4" : "3", count, &options);
    const QByteArray name = queue.toUtf8();
    const QByteArray file = QFileInfo(pdfPath).absoluteFilePath().toLocal8Bit();
    const QByteArray jobTitle = title.toUtf8();
    PrintJobResult result;
    result.job = cupsPrintFile2(CUPS_HTTP_DEFAULT, name.constData(), file.constData(), jobTitle.constData(), count,
                                options);
    if (result.job <= 0) {
        // Failure is brought to the single value 0, and the error text is read before another CUPS
        // call can replace it.
        result.job = 0;
        result.error = QString::fromUtf8(cupsLastErrorString());
    }
    cupsFreeOptions(count, options);
    return result;
}

QString printSystemProblem() {
    cupsSetServer(nullptr);  // the server as the environment and the settings name it now
    // Waits at most 3000 ms, so an unreachable server cannot hold up the caller for long.
    http_t* connection =
        httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, 3000, nullptr);
    if (connection) {
        httpClose(connection);
        return {};
    }
    // Nothing answers. Only a print system that is set up here (queues
    // configured, or a server named) makes that worth telling.
    const QString server = QString::fromLocal8Bit(cupsServer());
    // One sign is enough. A server given as a path such as /run/cups/cups.sock counts when that
    // socket exists; plain "localhost" with no printers.conf and no CUPS_SERVER does not.
    const bool configured = QFileInfo::exists(QStringLiteral("/etc/cups/printers.conf")) ||
                            qEnvironmentVariableIsSet("CUPS_SERVER") ||
                            (server.startsWith(u'/') && QFileInfo::exists(server));
    if (!configured) return {};
    return QStringLiteral("El sistema de impresión no responde, así que no se pueden usar las impresoras "
                          "instaladas. El pedigree se guardará en un archivo PDF.");
}

QString pedigreeJobTitle(const QString& key) { return QStringLiteral("Pedigree - ") + key; }

}  // namespace velmora
