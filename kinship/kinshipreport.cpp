/*
 * Puts the results of a kinship analysis into Spanish sentences and tables. The functions build
 * their text from the figures they are given and share no state but a fixed locale.
 * kinshipReport() lays out the whole report, taking much of its wording from the shorter
 * functions, which can also be called alone through the header. missingDataText() steers both it
 * and coiText(): a COI of 0 is shown as a figure only when that function has nothing to say about
 * missing data.
 */
#include "kinship/kinshipreport.h"

#include <QLocale>

namespace velmora {

namespace {

// Set to Spain whatever the system's language, so that the decimal comma and the month names agree
// with the Spanish wording around them. Built at the first call and shared after it.
const QLocale& spanish() {
    static const QLocale locale(QLocale::Spanish, QLocale::Spain);
    return locale;
}

QString parentWord(ParentSide side) { return side == ParentSide::Sire ? QStringLiteral("el padre") : QStringLiteral("la madre"); }

// leftJustified() does not cut here: a text longer than the width is kept whole and pushes the
// following columns to the right.
QString padded(const QString& text, int width) { return text.leftJustified(width, u' '); }

}  // namespace

QString generationFiguresText(const GenerationStats& s) {
    const QString known = QStringLiteral("Generación %1: se conoce %2 (%3 de %4 lugares).")
                              .arg(s.generation)
                              .arg(percentText(s.completeness))
                              .arg(s.known)
                              .arg(s.positions);
    const QString span = s.generation == 1 ? QStringLiteral("en la generación 1")
                                           : QStringLiteral("de la generación 1 a la %1").arg(s.generation);
    // The first sentence is about this generation alone, the second about generations 1 to it. For
    // the litter of full siblings, generation 2 reads 100,00 % (4 de 4) and then 66,67 % (4 perros
    // distintos en 6 lugares).
    return known + u'\n' +
           QStringLiteral("Antepasados distintos %1: %2 (%3 perros distintos en %4 lugares; 100 % = ninguno "
                          "repetido, menos = perros que se repiten o lugares desconocidos).")
               .arg(span, percentText(s.avk))
               .arg(s.distinctSoFar)
               .arg(s.positionsSoFar);
}

QString chartPrintedNote(const QString& kennelName, const QDate& date) {
    // The quotes keep "de" as plain text; bare, its d would be read as the day.
    const QString day = spanish().toString(date, QStringLiteral("d 'de' MMMM 'de' yyyy"));
    const QString kennel = kennelName.trimmed();
    if (kennel.isEmpty()) return day;
    // "RÍO CLARO" is the kennel's affix; "Criadero Río Claro" already says it.
    if (kennel.startsWith(QStringLiteral("criadero"), Qt::CaseInsensitive))
        return QStringLiteral("%1 · %2").arg(kennel, day);
    return QStringLiteral("Criadero %1 · %2").arg(kennel, day);
}

QString loopText(const AncestryLoop& loop) {
    QStringList names;
    for (const QString& name : loop.cycle) names << (name.isEmpty() ? QStringLiteral("(desconocido)") : name);
    return names.join(QStringLiteral(" → "));
}

// "A, B, C, D, E y 12 más": the pedigrees that say so, a long list cut short.
QString entriesText(const QStringList& keys) {
    // Six keys are still listed in full, so the text never ends in "y 1 más"; seven give five
    // names and "y 2 más".
    constexpr qsizetype kNamed = 5;
    if (keys.size() <= kNamed + 1) return keys.join(QStringLiteral(", "));
    return QStringLiteral("%1 y %2 más").arg(keys.first(kNamed).join(QStringLiteral(", "))).arg(keys.size() - kNamed);
}

QString contradictionText(const ParentContradiction& c) {
    // The texts go in through a single arg() call, so a % followed by a digit inside a name is not
    // taken for a place marker. %3 appears twice and both get the kept parent; %7 is empty unless
    // the dog's own entry backs the choice.
    return QStringLiteral("%1: %2 es %3 según %4, pero %5 según %6. Se usó %3%7.")
        .arg(c.individual, parentWord(c.parent), c.kept, entriesText(c.keptBy), c.rejected, entriesText(c.rejectedBy),
             c.keptByOwnEntry ? QStringLiteral(", que dice su propio pedigrí") : QString());
}

QString loopCutText(const AncestryLoop& loop) {
    const auto shown = [](const QString& name) { return name.isEmpty() ? QStringLiteral("(desconocido)") : name; };
    // The cycle runs from child to parent and the cut link is its last step. For A → B → A, n is
    // 3: the entry at n - 1 (A) is the parent set aside, the one at n - 2 (B) the child. Fewer
    // than two entries hold no link, hence the empty text.
    const qsizetype n = loop.cycle.size();
    if (n < 2) return {};
    return QStringLiteral("Aparece como antepasado de sí mismo: %1. Se dejó de lado que %2 sea %3 de %4.")
        .arg(loopText(loop), shown(loop.cycle[n - 1]),
             loop.droppedParent == ParentSide::Sire ? QStringLiteral("el padre") : QStringLiteral("la madre"),
             shown(loop.cycle[n - 2]));
}

// Two decimals hide small figures: one pair of lines worth (1/2)^15, about 0.00003, reads "0,00
// %". A test for a COI of 0 must therefore use the number, not this text.
QString percentText(double fraction) { return spanish().toString(fraction * 100.0, 'f', 2) + QStringLiteral(" %"); }

QString missingDataText(const MatingAnalysis& a) {
    if (a.ofDog) {
        if (a.dog.isEmpty()) return QStringLiteral("Elija o escriba el perro.");
        if (!a.dogKnown) return QStringLiteral("No hay datos de %1 en los pedigríes.").arg(a.dog);
        if (a.sireIndividual < 0 && a.damIndividual < 0)
            return QStringLiteral("No hay datos de los padres de %1 en los pedigríes.").arg(a.dog);
    }
    if (a.sire.isEmpty() && a.dam.isEmpty())
        return a.ofDog ? QString() : QStringLiteral("Elija o escriba el padre y la madre.");
    // A dog's parent may be unknown and still have known ancestors (an unnamed one).
    const auto absent = [&](const QString& name, int individual) {
        return a.ofDog ? individual < 0 : name.isEmpty();
    };
    QStringList without;
    // The returns above have dealt with both parents being absent, so at most one is absent here
    // and the second assignment cannot overwrite the first.
    QString lacking;
    if (absent(a.sire, a.sireIndividual))
        lacking = a.ofDog ? QStringLiteral("No se conoce el padre de %1.").arg(a.dog) : QStringLiteral("Falta el padre.");
    else if (!a.sireHasData && !a.sire.isEmpty())
        without << a.sire;
    if (absent(a.dam, a.damIndividual))
        lacking = a.ofDog ? QStringLiteral("No se conoce la madre de %1.").arg(a.dog) : QStringLiteral("Falta la madre.");
    else if (!a.damHasData && !a.dam.isEmpty())
        without << a.dam;
    QString text = lacking;
    if (!without.isEmpty()) {
        if (!text.isEmpty()) text += u' ';
        text += QStringLiteral("No hay datos de %1 en los pedigríes.").arg(without.join(QStringLiteral(" ni de ")));
    }
    return text;
}

QString likelySameText(const LikelySameDog& same) {
    const QString how = same.likeness == NameLikeness::OneLetter
                            ? QStringLiteral("se diferencian en una sola letra")
                            : QStringLiteral("se escriben igual salvo acentos, mayúsculas, espacios o signos");
    const QString parents = same.sameParents ? QStringLiteral("y tienen los mismos padres")
                                             : QStringLiteral("y sus padres, donde se conocen, no los distinguen");
    return QStringLiteral("«%1» y «%2» %3, %4.").arg(same.firstName, same.secondName, how, parents);
}

QString likelySameNote(const MatingAnalysis& a, bool sayHowToMend) {
    if (a.likelySame.isEmpty()) return {};
    QStringList sentences;
    for (const LikelySameDog& same : a.likelySame) sentences << likelySameText(same);
    const bool one = a.likelySame.size() == 1;
    QString note = QStringLiteral("¿El mismo perro? %1 El COI mostrado, %2, %3 como dos perros distintos: si %4, el "
                                  "COI real puede ser más alto.")
                       .arg(sentences.join(u' '), percentText(a.coi),
                            one ? QStringLiteral("los cuenta") : QStringLiteral("cuenta a cada par"),
                            one ? QStringLiteral("son el mismo perro") : QStringLiteral("alguno es un solo perro"));
    if (sayHowToMend)
        note += QStringLiteral(" Para contarlos como uno, corrija el nombre en los pedigríes (Archivo, «Corregir un "
                               "nombre en los pedigríes...») y calcule otra vez.");
    return note;
}

QString coiText(const MatingAnalysis& a) {
    // Only a 0 is doubtful: a COI above 0 stands even with data missing. A sire without recorded
    // parents mated to his own daughter still gives (1/2)^(0+1+1), or 25,00 %.
    if (a.coi == 0.0 && !missingDataText(a).isEmpty()) return QStringLiteral("sin datos");
    return percentText(a.coi);
}

QString wholeTreeCoiText(const MatingAnalysis& a) {
    return QStringLiteral("COI (todas las generaciones: %1): %2").arg(a.wholeTreeGenerations).arg(percentText(a.wholeTreeCoi));
}

QString kinshipReport(const MatingAnalysis& a) {
    const QString unknown = QStringLiteral("(desconocido)");
    const QString parents =
        QStringLiteral("%1 × %2").arg(a.sire.isEmpty() ? unknown : a.sire, a.dam.isEmpty() ? unknown : a.dam);
    QString r;
    if (a.ofDog)
        r += QStringLiteral("Perro: %1\nPadres: %2\n").arg(a.dog.isEmpty() ? unknown : a.dog, parents);
    else
        r += QStringLiteral("Cruza: %1\n").arg(parents);
    r += QStringLiteral("Generaciones analizadas: %1%2\n\n")
             .arg(a.generations)
             .arg(a.allGenerations ? QStringLiteral(" en el gráfico; todas (%1) en el COI de todas las generaciones")
                                         .arg(a.wholeTreeGenerations)
                                   : QString());
    const QString missing = missingDataText(a);
    // The same test as in coiText(), so that the report and the short figure agree; change both
    // together.
    if (a.coi == 0.0 && !missing.isEmpty()) {
        r += QStringLiteral("COI: no se puede calcular.\n%1\n").arg(missing);
    } else {
        r += QStringLiteral("COI: %1\n").arg(percentText(a.coi));
        if (!missing.isEmpty()) r += QStringLiteral("%1 El COI real puede ser mayor.\n").arg(missing);
    }
    if (const QString same = likelySameNote(a); !same.isEmpty()) r += same + u'\n';
    r += QStringLiteral("Generaciones completas: %1 de %2\n").arg(a.completeGenerations).arg(a.generations);
    r += QStringLiteral("Datos conocidos: %1 de los antepasados posibles\n").arg(percentText(a.completeness));
    if (a.completeness < 1.0)
        r += QStringLiteral("Atención: con datos incompletos el COI real puede ser mayor.\n");
    // Beyond the chart: every generation the pedigrees hold.
    if (a.wholeTreeGenerations > 0) r += wholeTreeCoiText(a) + u'\n';

    r += QStringLiteral("\nCompletitud y pérdida de antepasados (AVK de la generación 1 a la n):\n");
    // The widths given to padded() below, 6, 12, 11, 11 and 22, are those of these headings with
    // the blanks after them; change them together. The count of different dogs is for that
    // generation alone while the AVK is cumulative, so a row's AVK cannot be worked out from its
    // own counts.
    r += QStringLiteral("  Gen.  Posiciones  Conocidos  Completa   Distintos en la gen.  AVK\n");
    for (const GenerationStats& g : a.perGeneration)
        r += QStringLiteral("  %1%2%3%4%5%6\n")
                 .arg(padded(QString::number(g.generation), 6), padded(QString::number(g.positions), 12),
                      padded(QString::number(g.known), 11), padded(percentText(g.completeness), 11),
                      padded(QString::number(g.distinct), 22), percentText(g.avk));

    r += QStringLiteral("\nAntepasados comunes:\n");
    if (a.commonAncestors.isEmpty()) {
        r += QStringLiteral("  Ninguno en las generaciones analizadas.\n");
    } else {
        r += QStringLiteral("  %1%2%3%4\n")
                 .arg(padded(QStringLiteral("Antepasado"), 34), padded(QStringLiteral("Caminos"), 9),
                      padded(QStringLiteral("Aporte"), 11), QStringLiteral("Parte del COI"));
        // In the litter of full siblings whose parents are unrelated and not inbred, each of those
        // two parents shows a contribution of (1/2)^3, or 12,50 %, and a share of 50,00 % of the
        // COI of 25,00 %.
        for (const CommonAncestor& c : a.commonAncestors)
            r += QStringLiteral("  %1%2%3%4\n")
                     .arg(padded(c.name, 34), padded(QString::number(c.pathPairs), 9),
                          padded(percentText(c.contribution), 11), percentText(c.share));
    }

    if (!a.contradictions.isEmpty()) {
        r += QStringLiteral("\nDatos que no coinciden (revise estos pedigríes):\n");
        for (const ParentContradiction& c : a.contradictions) r += QStringLiteral("  %1\n").arg(contradictionText(c));
    }
    if (!a.loops.isEmpty()) {
        r += QStringLiteral("\nPerros que aparecen como antepasados de sí mismos (se cortó el círculo):\n");
        for (const AncestryLoop& l : a.loops) r += QStringLiteral("  %1\n").arg(loopText(l));
    }
    // A read that failed part way does not stop the report; the closing message warns that the
    // figures rest on what was read.
    if (!a.source.result.ok())
        r += u'\n' + userMessage(a.source.result) + QStringLiteral(" El análisis usa lo leído hasta ahí.\n");
    return r;
}

}  // namespace velmora
