#pragma once
// The kinship analysis in words, as the "Consanguinidad" window shows, copies
// and prints it: Spanish, figures as percentages with a decimal comma.
#include <QDate>
#include <QString>

#include "kinship/kinship.h"

namespace velmora {

// "6,25 %" for 0.0625.
QString percentText(double fraction);

// "A → B → A"; an unnamed ancestor is "(desconocido)".
QString loopText(const AncestryLoop& loop);
// The loop and the link cut from it, in a sentence.
QString loopCutText(const AncestryLoop& loop);
// "PADRE: el padre es B según PADRE, pero A según HIJO. Se usó B, que dice su propio pedigrí."
QString contradictionText(const ParentContradiction& contradiction);

// What the analysis cannot tell for lack of data, in Spanish: a parent not
// chosen, or one of whom the pedigrees know no ancestor ("No hay datos de REX
// en los pedigríes."). Empty when both parents have known ancestors.
QString missingDataText(const MatingAnalysis& analysis);

// Two names that are probably one dog, and why: "«A» y «B» se escriben igual
// salvo acentos, mayúsculas, espacios o signos, y tienen los mismos padres."
QString likelySameText(const LikelySameDog& same);
// What the analysis says of the names in its chart that are probably one dog,
// plainly: the COI shown counts them as two dogs, and (unless a button beside
// it says so) how to mend it. Empty when there are none.
QString likelySameNote(const MatingAnalysis& analysis, bool sayHowToMend = true);

// The COI as the window and the printout give it: "12,50 %", or "sin datos"
// when it is 0 for lack of data (never a bare 0 % that says nothing).
QString coiText(const MatingAnalysis& analysis);
// "COI (todas las generaciones: 15): 0,00 %": the COI over every generation the data hold.
QString wholeTreeCoiText(const MatingAnalysis& analysis);

// One generation's bars said in words, for the figures' hover text: how
// much of it is known, and the different ancestors of generations 1 to it
// ("antepasados distintos": 100 % when none repeats).
QString generationFiguresText(const GenerationStats& generation);

// The printed chart's note: "Criadero RÍO CLARO · 5 de marzo de 2026", or
// the date alone for a kennel without a name.
QString chartPrintedNote(const QString& kennelName, const QDate& date);

// The whole report of one mating: the COI, the generations complete, the loss
// of ancestors per generation, the common ancestors with their paths and share,
// and what the data got wrong (contradictions, loops, a damaged file).
QString kinshipReport(const MatingAnalysis& analysis);

}  // namespace velmora
