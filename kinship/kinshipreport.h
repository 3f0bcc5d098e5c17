#pragma once
// The kinship analysis in words, as the "Consanguinidad" window shows, copies
// and prints it: Spanish, figures as percentages with a decimal comma.
#include <QString>

#include "kinship/kinship.h"

namespace velmora {

// "6,25 %" for 0.0625.
QString percentText(double fraction);

// "A → B → A"; an unnamed ancestor is "(desconocido)".
QString loopText(const AncestryLoop& loop);

// The whole report of one mating: the COI, the generations complete, the loss
// of ancestors per generation, the common ancestors with their paths and share,
// and what the data got wrong (contradictions, loops, a damaged file).
QString kinshipReport(const MatingAnalysis& analysis);

}  // namespace velmora
