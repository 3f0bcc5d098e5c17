#include "toolkit/printjob.h"

// Windows prints through its own spooler (Qt's Windows print support): the
// queues of CUPS are the other systems' way.
#ifndef Q_OS_WIN
#include <cups/cups.h>
#endif

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPageLayout>

#include "services/sharedlibrary.h"

namespace velmora {

#ifndef Q_OS_WIN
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
    // Nothing answers. Only a print system that is set up here (a queue
    // configured, or a server named by the environment) makes that worth telling.
    if (!qEnvironmentVariableIsSet("CUPS_SERVER") && !printQueuesConfigured(cupsServerRootFolder())) return {};
    return QStringLiteral("El sistema de impresión no responde, así que no se pueden usar las impresoras "
                          "instaladas. El pedigree se guardará en un archivo PDF.");
}

#else
QString printSystemProblem() { return {}; }
#endif

QString cupsServerRootFolder() {
    const QString root = qEnvironmentVariable("CUPS_SERVERROOT");
    return root.isEmpty() ? QStringLiteral("/etc/cups") : root;
}

bool namesPrintQueue(const QByteArray& printersConf) {
    for (QByteArray line : printersConf.split('\n')) {
        line = line.trimmed();
        for (const QByteArray& opening : {QByteArray("<Printer "), QByteArray("<DefaultPrinter ")})
            if (line.startsWith(opening) && line.endsWith('>') && !line.mid(opening.size()).chopped(1).trimmed().isEmpty())
                return true;
    }
    return false;
}

bool printQueuesConfigured(const QString& serverRoot) {
    QFile conf(serverRoot + QStringLiteral("/printers.conf"));
    if (conf.open(QIODevice::ReadOnly)) return namesPrintQueue(conf.read(qint64(16) << 20));
    // Only the print system reads its queue list; each queue with a driver
    // also has its description in ppd/, which everyone may list.
    return !QDir(serverRoot + QStringLiteral("/ppd")).entryList({QStringLiteral("*.ppd")}, QDir::Files).isEmpty();
}

QString printingLibraryMessage(const QString& missing) {
    return QStringLiteral(
               "No se puede imprimir en las impresoras instaladas: %1. El pedigree se guardará en un "
               "archivo PDF.")
        .arg(missing);
}

QString pedigreeJobTitle(const QString& key) { return QStringLiteral("Pedigree - ") + key; }

}  // namespace velmora
