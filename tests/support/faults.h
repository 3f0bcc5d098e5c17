#pragma once
// Makes chosen file operations fail, as a full disk, an I/O error or a
// read-only file would.
#include <QSet>

#include "store/faults.h"

namespace velmora::testing {

class ScriptedFaults : public FaultInjector {
public:
    QSet<Op> failing;
    qint64 writeLimit = -1;  // bytes a write may put before failing (-1: no limit)
    int hits = 0;

    bool fails(Op op, const QString&) override {
        if (!failing.contains(op)) return false;
        ++hits;
        return true;
    }
    qint64 writable(const QString&, qint64 requested) override {
        return writeLimit < 0 ? requested : std::min(requested, writeLimit);
    }
};

}  // namespace velmora::testing
