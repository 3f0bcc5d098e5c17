/*
 * Finds the manual's file, words the messages about it, sorts its links, adapts its HTML to the
 * help window and turns typed text into a search expression. The functions keep no state between
 * calls. manualFilePath is the shared check: manualLinkKind builds on it, and ManualText asks it
 * before reading a page or a picture, so links and loads follow one rule.
 */
#include "app/help.h"

#include <QDir>
#include <QFileInfo>

namespace velmora {

// cleanPath works on the text alone and does not look at the disk: "/usr/bin" gives
// "/usr/bin/ayuda.html" and "/usr/share/velmora/ayuda.html".
QStringList helpFileCandidates(const QString& programFolder) {
    const QString manual = QStringLiteral("ayuda.html");
    return {QDir::cleanPath(programFolder + u'/' + manual),
            QDir::cleanPath(programFolder + QStringLiteral("/../share/velmora/") + manual)};
}

QString helpFilePath(const QString& programFolder) {
    const QStringList candidates = helpFileCandidates(programFolder);
    for (const QString& path : candidates) {
        if (QFileInfo(path).isFile()) return path;
    }
    // A returned path is therefore no proof that the file exists; HelpWindow::openManual tests it
    // again.
    return candidates.first();
}

QString helpFailureMessage(const QString& path) {
    return QStringLiteral("No se pudo abrir la ayuda.\n%1").arg(QDir::toNativeSeparators(path));
}

QString addressFailureMessage(const QString& address) {
    return QStringLiteral("No se pudo abrir «%1».\nCópiela y ábrala en su navegador o programa de correo.")
        .arg(address);
}

QString manualFilePath(const QString& manualFolder, const QUrl& file) {
    if (!file.isLocalFile() || manualFolder.isEmpty()) return {};
    // Both sides are made canonical, or a manual folder reached through a link would not match the
    // paths of its own files.
    const QString root = QFileInfo(manualFolder).canonicalFilePath();
    const QFileInfo info(file.toLocalFile());
    const QString path = info.canonicalFilePath();  // links followed; empty when it does not exist
    if (root.isEmpty() || path.isEmpty() || !QFileInfo(path).isFile()) return {};
    // The added slash keeps a sibling out: "/m/ayuda2/x.html" starts with "/m/ayuda" but not with
    // "/m/ayuda/".
    if (!path.startsWith(root + u'/')) return {};
    return path;
}

ManualLink manualLinkKind(const QString& manualFolder, const QUrl& target) {
    const QString scheme = target.scheme().toLower();
    if (scheme == u"http" || scheme == u"https" || scheme == u"mailto") return ManualLink::Address;
    const QString path = manualFilePath(manualFolder, target);
    const QString suffix = QFileInfo(path).suffix().toLower();
    // A file that is missing, outside the folder or of another suffix, such as a picture, falls
    // through to Refused.
    if (!path.isEmpty() && (suffix == u"html" || suffix == u"htm")) return ManualLink::Page;
    return ManualLink::Refused;
}

QString refusedLinkMessage(const QUrl& target) {
    const QString shown = target.isLocalFile() ? QDir::toNativeSeparators(target.toLocalFile())
                                               : target.toDisplayString();
    return QStringLiteral("Este enlace del manual no se abre: «%1» no es una página del manual ni una dirección de "
                          "Internet o de correo electrónico.")
        .arg(shown);
}

QString manualForHelpWindow(const QString& html) {
    struct Element {
        const char* name;
        const char* opening;  // what the opening tag becomes, its own attributes kept after it
        const char* closing;
    };
    // The openings lack their ">" because the original tag's remainder follows: <figure class="x">
    // becomes <div align="center" class="x">.
    static const Element elements[] = {
        {"figure", "<div align=\"center\"", "</div>"},
        {"figcaption", "<p align=\"center\" style=\"color: #555555; font-size: small;\"", "</p>"},
        {"nav", "<div", "</div>"},
    };
    QString text = html;
    // The text shows its own margin: the page's margins for a browser would
    // push its tables past the right edge. A table without a width of its own
    // stays inside the window.
    const QRegularExpression styleEnd(QStringLiteral("</style\\s*>"), QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch end = styleEnd.match(text);
    // Placed at the end of the first style sheet, so it overrides equal body rules before it. A
    // page without a closing style tag gets nothing.
    if (end.hasMatch()) text.insert(end.capturedStart(), QStringLiteral("body { margin: 0; padding: 0; }\n"));
    // The first lookahead skips a tag that already has a width; the second rejects longer element
    // names.
    text.replace(QRegularExpression(QStringLiteral("<table(?![^>]*\\swidth=)(?=[\\s>])"),
                                    QRegularExpression::CaseInsensitiveOption),
                 QStringLiteral("<table width=\"95%\""));
    for (const Element& e : elements) {
        const QString name = QString::fromLatin1(e.name);
        text.replace(QRegularExpression(QStringLiteral("<%1(?=[\\s>])").arg(name),
                                        QRegularExpression::CaseInsensitiveOption),
                     QString::fromLatin1(e.opening));
        text.replace(QRegularExpression(QStringLiteral("</%1\\s*>").arg(name), QRegularExpression::CaseInsensitiveOption),
                     QString::fromLatin1(e.closing));
    }
    return text;
}

namespace {

// The vowels of Spanish with the accents they may carry, capitals apart.
const QString kVowels[] = {
    QStringLiteral("aáàâäã"), QStringLiteral("eéèêë"), QStringLiteral("iíìîï"),
    QStringLiteral("oóòôöõ"), QStringLiteral("uúùûü"),
};

}  // namespace

// Builds the expression letter by letter: "Pedigrí 2" becomes P[eéèêë]d[iíìîï]gr[iíìîï]\s+2.
QRegularExpression searchPattern(const QString& typed) {
    const QString text = typed.simplified();
    // An empty pattern would be valid and match everywhere; HelpWindow::search stops on an invalid
    // one.
    if (text.isEmpty()) return QRegularExpression(QStringLiteral("("));  // invalid: nothing to find
    QString pattern;
    for (const QChar c : text) {
        if (c.isSpace()) {
            pattern += QStringLiteral("\\s+");
            continue;
        }
        // kVowels lists small letters only, so a capital is lowered before the lookup.
        const QChar lower = c.toLower();
        QString letters;
        for (const QString& vowel : kVowels)
            if (vowel.contains(lower)) letters = vowel;
        // Escaping makes a typed "." or "(" stand for itself.
        pattern += letters.isEmpty() ? QRegularExpression::escape(QString(c)) : u'[' + letters + u']';
    }
    // The Unicode option lets \s match a non-breaking space as well.
    return QRegularExpression(pattern, QRegularExpression::CaseInsensitiveOption |
                                           QRegularExpression::UseUnicodePropertiesOption);
}

}  // namespace velmora
