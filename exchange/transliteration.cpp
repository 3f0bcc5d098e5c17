#include "exchange/transliteration.h"

#include <unicode/utrans.h>
#include <unicode/uvernum.h>

#include <QHash>
#include <QMutex>
#include <vector>

#include "services/sharedlibrary.h"
#include "store/codec.h"

namespace velmora {

namespace {

// ICU renames its functions by version ("utrans_openU_72"): the names are
// looked up as the headers spell them after renaming.
struct TransliteratorFunctions {
    decltype(&::utrans_openU) open = nullptr;
    decltype(&::utrans_transUChars) transform = nullptr;
    decltype(&::utrans_close) close = nullptr;
};

bool bindTransliterator(SymbolBinder& b, TransliteratorFunctions& f) {
    return b.bind(f.open, "utrans_openU_" U_ICU_VERSION_SHORT) &&
           b.bind(f.transform, "utrans_transUChars_" U_ICU_VERSION_SHORT) &&
           b.bind(f.close, "utrans_close_" U_ICU_VERSION_SHORT);
}

LibraryFunctions<TransliteratorFunctions>& icuLibrary() {
    static LibraryFunctions<TransliteratorFunctions> library(
#ifdef Q_OS_WIN
        // Built with the program from Debian's source (tools/build-windows), its data in icudt72.dll.
        {QStringLiteral("ICU"), {QStringLiteral("icuin" U_ICU_VERSION_SHORT ".dll")}, {}},
#else
        {QStringLiteral("ICU"), {QStringLiteral("libicui18n.so." U_ICU_VERSION_SHORT)},
         QStringLiteral("libicu" U_ICU_VERSION_SHORT)},
#endif
        bindTransliterator);
    return library;
}

// One transliterator for the program's run; ICU's are not to be shared
// between threads, and the import runs on one.
UTransliterator* transliterator(const TransliteratorFunctions* f) {
    static UTransliterator* made = [f] {
        const std::u16string id = u"Any-Latin; Latin-ASCII";
        UErrorCode status = U_ZERO_ERROR;
        UTransliterator* t = f->open(reinterpret_cast<const UChar*>(id.data()), int32_t(id.size()), UTRANS_FORWARD,
                                     nullptr, 0, nullptr, &status);
        return U_FAILURE(status) ? nullptr : t;
    }();
    return made;
}

QString transliterated(const QString& run) {
    const TransliteratorFunctions* f = icuLibrary().get();
    UTransliterator* t = transliterator(f);
    if (!t) return {};
    std::vector<UChar> buffer(size_t(run.size()) * 8 + 16);
    std::copy(run.utf16(), run.utf16() + run.size(), buffer.begin());
    int32_t length = int32_t(run.size());
    int32_t limit = length;
    UErrorCode status = U_ZERO_ERROR;
    f->transform(t, buffer.data(), &length, int32_t(buffer.size()), 0, &limit, &status);
    if (U_FAILURE(status)) return {};
    return QString(reinterpret_cast<const QChar*>(buffer.data()), length);
}

QString withIcu(const QString& run) {
    const TransliteratorFunctions* f = icuLibrary().get();
    if (!f) return {};
    return transliterated(run);
}

// Without ICU: the letter without its marks.
QString withoutMarks(const QString& run) {
    QString out;
    for (QChar c : run.normalized(QString::NormalizationForm_KD))
        if (c.category() != QChar::Mark_NonSpacing) out += c;
    return out;
}

// What a run of characters the code page lacks becomes: composed, a letter
// and its separate accent may be one letter of the code page; else ICU's Latin
// letters, or without ICU the letters without their marks; "?" for what is left.
QString latinOf(const QString& run) {
    const QString composed = run.normalized(QString::NormalizationForm_C);
    QString latin = isStorable(composed) ? composed : withIcu(composed);
    if (latin.isEmpty() || !isStorable(latin)) latin = withoutMarks(composed);
    for (QChar& c : latin)
        if (!isStorable(c)) c = u'?';
    return latin;
}

// A book spells the same few foreign letters again and again (Č, Ł, ő): with
// ICU each run is worked out once. The import runs on one thread at a time, as
// the transliterator itself asks.
QString storableRun(const QString& run) {
    if (!icuLibrary().get()) return latinOf(run);
    static QMutex mutex;
    static QHash<QString, QString> done;
    QMutexLocker lock(&mutex);
    if (const auto it = done.constFind(run); it != done.cend()) return *it;
    const QString latin = latinOf(run);
    if (done.size() >= 4096) done.clear();  // a file of every script at once: kept small
    done.insert(run, latin);
    return latin;
}

}  // namespace

bool transliteratorAvailable() { return icuLibrary().get() != nullptr; }

QString toStorable(const QString& text) {
    if (isStorable(text)) return text;
    QString out;
    out.reserve(text.size());
    qsizetype i = 0;
    while (i < text.size()) {
        if (isStorable(text[i]) && !(i + 1 < text.size() && text[i + 1].category() == QChar::Mark_NonSpacing &&
                                     !isStorable(text[i + 1]))) {
            out += text[i++];
            continue;
        }
        // A run of what cannot be stored, with the marks that go with its letters.
        qsizetype end = i + 1;
        while (end < text.size() && (!isStorable(text[end]) || text[end].category() == QChar::Mark_NonSpacing)) ++end;
        out += storableRun(text.mid(i, end - i));
        i = end;
    }
    return out;
}

}  // namespace velmora
