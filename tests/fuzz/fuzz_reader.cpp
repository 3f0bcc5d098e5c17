// libFuzzer target for one reader of the data files (VELMORA_READER names it
// in the table of readers): any bytes are decoded as the program decodes a
// file and read, without touching the disk. Beyond not crashing (the address
// and undefined-behaviour sanitizers watch every read), a file read without
// damage must give the same records again once written back.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "store/codec.h"
#include "tests/support/referencereaders.h"
#include "tests/support/writeactions.h"

#ifndef VELMORA_READER
#error "VELMORA_READER must name a reader"
#endif

using namespace velmora;
using namespace velmora::testing;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const FileReader& reader = fileReader(QStringLiteral(VELMORA_READER));
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString text = decodeText(bytes);
    const ReadOutcome outcome = reader.read(text);
    const QString difference = outcomeDifference(outcome, referenceRead(reader.name, text));
    if (!difference.isEmpty()) {
        std::fprintf(stderr, "%s: the reader and the reference reader disagree: %s\n", VELMORA_READER,
                     qPrintable(difference));
        std::abort();
    }
    if (outcome.ok && reader.rewrite) {
        const ReadOutcome again = reader.read(reader.rewrite(outcome.records));
        if (!again.ok || again.records != outcome.records) {
            std::fprintf(stderr, "%s: %lld records read, written back and read again gave %lld (%s)\n",
                         VELMORA_READER, static_cast<long long>(outcome.records.size()),
                         static_cast<long long>(again.records.size()), again.ok ? "no damage" : "damage");
            std::abort();
        }
    }
    return 0;
}
