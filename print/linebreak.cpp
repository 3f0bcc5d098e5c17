#include "print/linebreak.h"

#include <algorithm>
#include <optional>

#include "store/recordfile.h"

namespace velmora {

namespace {

bool isBreakChar(QChar c) { return c == u' ' || c == u','; }

// The largest n in [lo, hi] for which fits(n) holds, when fits holds for
// every n up to some point and for none after it. fits(lo) is taken as true
// without asking. Asks first at guess, then gallops away from it and halves
// the last gap, so a good guess costs only a few questions.
template <class Fits>
qsizetype largestFitting(qsizetype lo, qsizetype hi, qsizetype guess, Fits&& fits) {
    if (hi <= lo) return lo;
    const qsizetype probe = std::clamp(guess, lo + 1, hi);
    if (fits(probe)) {
        lo = probe;
        for (qsizetype step = 1; lo < hi; step *= 2) {
            const qsizetype next = std::min(hi, lo + step);
            if (!fits(next)) {
                hi = next - 1;
                break;
            }
            lo = next;
        }
    } else {
        hi = probe - 1;
        for (qsizetype step = 1; lo < hi; step *= 2) {
            const qsizetype next = std::max(lo + 1, hi + 1 - step);
            if (fits(next)) {
                lo = next;
                break;
            }
            hi = next - 1;
        }
    }
    while (lo < hi) {
        const qsizetype mid = lo + (hi - lo + 1) / 2;
        if (fits(mid))
            lo = mid;
        else
            hi = mid - 1;
    }
    return lo;
}

}  // namespace

QStringList breakParagraph(const QString& paragraph, double wrapWidth, const WidthMeasure& width) {
    QStringList lines;
    const qsizetype size = paragraph.size();
    qsizetype start = 0;  // the rest of the paragraph still to place begins here
    const auto beginning = [&](qsizetype n) { return width(paragraph.mid(start, n)); };

    // Width of the whole rest, when it has been measured.
    std::optional<double> restWidth = width(paragraph);
    qsizetype guess = 0;
    if (*restWidth > wrapWidth && *restWidth > 0) guess = qsizetype(double(size) * wrapWidth / *restWidth);

    while (true) {
        const qsizetype rest = size - start;
        if (restWidth && !(*restWidth > wrapWidth)) break;

        // fit: the longest beginning narrower than the wrap width. The
        // shortest beginning found too wide, and its width, come along.
        qsizetype tooWideAt = rest + 1;
        double tooWideWidth = 0;
        if (restWidth) {
            tooWideAt = rest;
            tooWideWidth = *restWidth;
        }
        const qsizetype fit = largestFitting(0, restWidth ? rest - 1 : rest, guess, [&](qsizetype n) {
            const double w = beginning(n);
            if (w < wrapWidth) return true;
            if (n < tooWideAt) {
                tooWideAt = n;
                tooWideWidth = w;
            }
            return false;
        });

        if (!restWidth) {
            // Is the rest wider than the wrap width? Widths only grow, so a
            // beginning already wider answers for it.
            if (fit == rest) break;  // narrower: it is the last line
            if (tooWideAt == rest) {
                restWidth = tooWideWidth;
                if (!(tooWideWidth > wrapWidth)) break;
            } else if (!(tooWideWidth > wrapWidth)) {
                restWidth = beginning(rest);
                if (!(*restWidth > wrapWidth)) break;
            }
        }

        // After the last blank or comma within the fitting beginning.
        qsizetype taken = fit;
        while (taken > 0 && !isBreakChar(paragraph.at(start + taken - 1))) --taken;

        if (taken == 0) {
            // No place to break: cut the longest beginning narrower than kCutWidth.
            qsizetype lo = 0;
            qsizetype hi = rest;
            if (wrapWidth <= kCutWidth)
                lo = fit;  // narrower than the wrap width, so narrower than the cut
            else
                hi = fit;  // the next one is at least as wide as the wrap width
            if (tooWideAt <= rest && tooWideWidth < kCutWidth) lo = std::max(lo, tooWideAt);
            if (restWidth) {
                if (*restWidth < kCutWidth)
                    lo = rest;
                else
                    hi = std::min(hi, rest - 1);
            }
            const qsizetype cutGuess =
                wrapWidth <= kCutWidth ? lo + 1 : qsizetype(double(fit) * kCutWidth / wrapWidth);
            taken = largestFitting(lo, hi, cutGuess, [&](qsizetype n) { return beginning(n) < kCutWidth; });
            if (taken == 0) break;  // not even one character fits: the rest stays whole
        }

        lines.append(paragraph.mid(start, taken));
        start += taken;
        if (start == size) return lines;  // a cut took the whole rest
        restWidth.reset();
        guess = fit > 0 ? fit : taken;
    }
    lines.append(paragraph.mid(start));
    return lines;
}

QStringList breakParagraphPlain(const QString& paragraph, double wrapWidth, const WidthMeasure& width) {
    QStringList lines;
    QString line = paragraph;
    while (width(line) > wrapWidth) {
        qsizetype taken = 0;
        for (qsizetype i = line.size(); i >= 1; --i) {
            const QString piece = line.left(i);
            const bool atBreak = isBreakChar(piece.back());
            const double w = width(piece);
            if (atBreak && w < wrapWidth) {
                taken = i;
                break;
            }
        }
        if (taken == 0) {
            for (qsizetype i = line.size(); i >= 1; --i) {
                if (width(line.left(i)) < kCutWidth) {
                    taken = i;
                    break;
                }
            }
        }
        if (taken == 0) break;  // not even one character fits: the rest stays whole
        lines.append(line.left(taken));
        line = line.mid(taken);
        if (line.isEmpty()) return lines;  // a cut took the whole rest
    }
    lines.append(line);
    return lines;
}

QStringList breakCellText(const QString& boxText, double wrapWidth, const WidthMeasure& width) {
    QStringList lines;
    for (const QString& paragraph : splitLines(boxText + kCrLf.toString()))
        lines += breakParagraph(paragraph, wrapWidth, width);
    return lines;
}

}  // namespace velmora
