// Not a test: a small program that the folder tests copy into folders of odd
// names and run there. It chooses its application folder as the program does
// (from its own executable) and prints, one per line: the folder as the user
// knows it, whether the data folder may be written, and the names of the dogs
// it reads there. Usage: folderprobe <per-user folder>
#include <QCoreApplication>
#include <cstdio>

#include "store/dogtable.h"
#include "store/folderaccess.h"

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    if (argc < 2) return 2;
    using namespace velmora;
    const QString folder = chooseApplicationFolder(executableFolder(), QString::fromLocal8Bit(argv[1]));
    DogTable dogs{DataFolder(folder)};
    if (!dogs.load().ok()) return 1;
    QByteArray out = displayPath(folder).toUtf8() + '\n';
    out += (dogs.isReadOnly() ? "read-only" : "writable") + QByteArray("\n");
    for (int entry = 1; entry <= dogs.dogCount(); ++entry) out += dogs.dogAt(entry).name.toUtf8() + '\n';
    std::fwrite(out.constData(), 1, size_t(out.size()), stdout);
    return 0;
}
