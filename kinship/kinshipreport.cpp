#include "kinship/kinshipreport.h"

#include <QLocale>

namespace velmora {

namespace {

const QLocale& spanish() {
    static const QLocale locale(QLocale::Spanish, QLocale::Spain);
    return locale;
}

QString parentWord(ParentSide side) { return side == ParentSide::Sire ? QStringLiteral("padre") : QStringLiteral("madre"); }

QString padded(const QString& text, int width) { return text.leftJustified(width, u' '); }

}  // namespace

QString loopText(const AncestryLoop& loop) {
    QStringList names;
    for (const QString& name : loop.cycle) names << (name.isEmpty() ? QStringLiteral("(desconocido)") : name);
    return names.join(QStringLiteral(" → "));
}

QString percentText(double fraction) { return spanish().toString(fraction * 100.0, 'f', 2) + QStringLiteral(" %"); }

QString kinshipReport(const MatingAnalysis& a) {
    const QString unknown = QStringLiteral("(desconocido)");
    QString r;
    r += QStringLiteral("Cruza: %1 × %2\n").arg(a.sire.isEmpty() ? unknown : a.sire, a.dam.isEmpty() ? unknown : a.dam);
    r += QStringLiteral("Generaciones analizadas: %1\n\n").arg(a.generations);
    r += QStringLiteral("COI: %1\n").arg(percentText(a.coi));
    r += QStringLiteral("Generaciones completas: %1 de %2\n").arg(a.completeGenerations).arg(a.generations);
    r += QStringLiteral("Datos conocidos: %1 de los antepasados posibles\n").arg(percentText(a.completeness));
    if (a.completeness < 1.0)
        r += QStringLiteral("Atención: con datos incompletos el COI real puede ser mayor.\n");

    r += QStringLiteral("\nCompletitud y pérdida de antepasados (AVK de la generación 1 a la n):\n");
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
        for (const CommonAncestor& c : a.commonAncestors)
            r += QStringLiteral("  %1%2%3%4\n")
                     .arg(padded(c.name, 34), padded(QString::number(c.pathPairs), 9),
                          padded(percentText(c.contribution), 11), percentText(c.share));
    }

    if (!a.contradictions.isEmpty()) {
        r += QStringLiteral("\nDatos que no coinciden (revise estos pedigríes):\n");
        for (const ParentContradiction& c : a.contradictions)
            r += QStringLiteral("  %1: el %2 es %3 según %4, pero %5 según %6. Se usó %3%7.\n")
                     .arg(c.individual, parentWord(c.parent), c.kept, c.keptBy.join(QStringLiteral(", ")),
                          c.rejected, c.rejectedBy.join(QStringLiteral(", ")),
                          c.keptByOwnEntry ? QStringLiteral(", que dice su propio pedigrí") : QString());
    }
    if (!a.loops.isEmpty()) {
        r += QStringLiteral("\nPerros que aparecen como antepasados de sí mismos (se cortó el círculo):\n");
        for (const AncestryLoop& l : a.loops) r += QStringLiteral("  %1\n").arg(loopText(l));
    }
    if (!a.source.result.ok())
        r += u'\n' + userMessage(a.source.result) + QStringLiteral(" El análisis usa lo leído hasta ahí.\n");
    return r;
}

}  // namespace velmora
