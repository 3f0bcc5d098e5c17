#include "toolkit/printjob.h"

#include <cups/cups.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPageLayout>

namespace velmora {

PrintJobResult submitPdfJob(const QString& queue, const QString& pdfPath, const QString& title,
                            const QPageLayout& layout) {
    cups_option_t* options = nullptr;
    int count = 0;
    const QByteArray media = layout.pageSize().key().toUtf8();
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
        result.job = 0;
        result.error = QString::fromUtf8(cupsLastErrorString());
    }
    cupsFreeOptions(count, options);
    return result;
}

QString printSystemProblem() {
    cupsSetServer(nullptr);  // the server as the environment and the settings name it now
    http_t* connection =
        httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, 3000, nullptr);
    if (connection) {
        httpClose(connection);
        return {};
    }
    // Nothing answers. Only a print system that is set up here (a queue
    // configured, or a server named by the environment) makes that worth telling.
    if (!qEnvironmentVariableIsSet("CUPS_SERVER") && !printQueuesConfigured(cupsServerRootFolder())) return {};
    return QStringLiteral("El sistema de impresión no responde, así que no se pueden usar las impresoras "
                          "instaladas. El pedigree se guardará en un archivo PDF.");
}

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

QString pedigreeJobTitle(const QString& key) { return QStringLiteral("Pedigree - ") + key; }

}  // namespace velmora
