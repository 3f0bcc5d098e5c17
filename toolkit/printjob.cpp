#include "toolkit/printjob.h"

#include <cups/cups.h>

#include <QFileInfo>
#include <QPageLayout>

#include "store/sharedlibrary.h"

namespace velmora {

namespace {

// libcups, loaded when the first page is printed on a queue: with it come
// Kerberos, GnuTLS and Avahi, which a program that never prints does not need.
struct CupsFunctions {
    VELMORA_FUNCTION(cupsAddOption);
    VELMORA_FUNCTION(cupsFreeOptions);
    VELMORA_FUNCTION(cupsPrintFile2);
    VELMORA_FUNCTION(cupsLastErrorString);
    VELMORA_FUNCTION(cupsSetServer);
    VELMORA_FUNCTION(cupsServer);
    VELMORA_FUNCTION(cupsEncryption);
    VELMORA_FUNCTION(ippPort);
    VELMORA_FUNCTION(httpConnect2);
    VELMORA_FUNCTION(httpClose);
};

bool bindCups(SymbolBinder& b, CupsFunctions& f) {
    return VELMORA_BIND(b, f, cupsAddOption) && VELMORA_BIND(b, f, cupsFreeOptions) &&
           VELMORA_BIND(b, f, cupsPrintFile2) && VELMORA_BIND(b, f, cupsLastErrorString) &&
           VELMORA_BIND(b, f, cupsSetServer) && VELMORA_BIND(b, f, cupsServer) &&
           VELMORA_BIND(b, f, cupsEncryption) && VELMORA_BIND(b, f, ippPort) &&
           VELMORA_BIND(b, f, httpConnect2) && VELMORA_BIND(b, f, httpClose);
}

const CupsFunctions* cupsLibrary(QString* problem) {
    static LibraryFunctions<CupsFunctions> functions(cupsLibraryName(), bindCups);
    return functions.get(problem);
}

}  // namespace

LibraryName cupsLibraryName() {
    return {QStringLiteral("libcups"), {QStringLiteral("libcups.so.2")}, QStringLiteral("libcups2")};
}

PrintJobResult submitPdfJob(const QString& queue, const QString& pdfPath, const QString& title,
                            const QPageLayout& layout) {
    PrintJobResult result;
    QString missing;
    const CupsFunctions* cups = cupsLibrary(&missing);
    if (!cups) {
        result.error = missing;
        result.libraryMissing = true;
        return result;
    }
    cups_option_t* options = nullptr;
    int count = 0;
    const QByteArray media = layout.pageSize().key().toUtf8();
    if (!media.isEmpty()) count = cups->cupsAddOption("media", media.constData(), count, &options);
    count = cups->cupsAddOption("orientation-requested",
                                layout.orientation() == QPageLayout::Landscape ? "4" : "3", count, &options);
    const QByteArray name = queue.toUtf8();
    const QByteArray file = QFileInfo(pdfPath).absoluteFilePath().toLocal8Bit();
    const QByteArray jobTitle = title.toUtf8();
    result.job = cups->cupsPrintFile2(CUPS_HTTP_DEFAULT, name.constData(), file.constData(),
                                      jobTitle.constData(), count, options);
    if (result.job <= 0) {
        result.job = 0;
        result.error = QString::fromUtf8(cups->cupsLastErrorString());
    }
    cups->cupsFreeOptions(count, options);
    return result;
}

QString printSystemProblem() {
    QString missing;
    const CupsFunctions* cups = cupsLibrary(&missing);
    if (!cups) return printingLibraryMessage(missing);
    cups->cupsSetServer(nullptr);  // the server as the environment and the settings name it now
    http_t* connection = cups->httpConnect2(cups->cupsServer(), cups->ippPort(), nullptr, AF_UNSPEC,
                                            cups->cupsEncryption(), 1, 3000, nullptr);
    if (connection) {
        cups->httpClose(connection);
        return {};
    }
    // Nothing answers. Only a print system that is set up here (queues
    // configured, or a server named) makes that worth telling.
    const QString server = QString::fromLocal8Bit(cups->cupsServer());
    const bool configured = QFileInfo::exists(QStringLiteral("/etc/cups/printers.conf")) ||
                            qEnvironmentVariableIsSet("CUPS_SERVER") ||
                            (server.startsWith(u'/') && QFileInfo::exists(server));
    if (!configured) return {};
    return QStringLiteral("El sistema de impresión no responde, así que no se pueden usar las impresoras "
                          "instaladas. El pedigree se guardará en un archivo PDF.");
}

QString printingLibraryMessage(const QString& missing) {
    return QStringLiteral(
               "No se puede imprimir en las impresoras instaladas: %1. El pedigree se guardará en un "
               "archivo PDF.")
        .arg(missing);
}

QString pedigreeJobTitle(const QString& key) { return QStringLiteral("Pedigree - ") + key; }

}  // namespace velmora
