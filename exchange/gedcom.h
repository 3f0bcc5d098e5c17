#pragma once
// Genealogy files in GEDCOM 5.5.1 and 7.0, the exchange format genealogy
// programs share, read as dogs: an individual (INDI) with its name (NAME, the
// slashes around a surname dropped), sex (SEX), birth date (BIRT.DATE),
// registration number (REFN), titles (TITL) and description (DSCR, taken as
// the colour); a family (FAM) whose husband (HUSB) is the sire, wife (WIFE)
// the dam and children (CHIL) the litter. A value goes on in CONT (a new line)
// and CONC (the same line) lines. The bytes are UTF-8 (with or without a
// byte-order mark), UTF-16 with its mark, or ANSEL, ASCII or ANSI (Windows-1252)
// where the header's CHAR says so; GEDCOM 7.0 is always UTF-8.
//
// Written: GEDCOM 5.5.1 in UTF-8, one individual per dog and one family per
// pair of parents, lines of at most 255 characters (longer values go on in CONC).
#include <QByteArray>
#include <QList>
#include <QString>

#include "exchange/importsource.h"

namespace velmora {

// ANSEL (ANSI Z39.47, as GEDCOM 5.5.1 uses it) to Unicode: a combining
// diacritic stands before the letter it marks in ANSEL and after it in
// Unicode; the text comes out composed (NFC).
QString decodeAnsel(QByteArrayView bytes);

ImportSource readGedcom(const QByteArray& bytes, const ReadProgress& progress = {});

// The version the header gives ("5.5.1", "7.0"), and the character set it
// declares; empty when missing.
struct GedcomHeader {
    QString version;
    QString charset;
};
GedcomHeader gedcomHeader(const QByteArray& bytes);

// Whether the bytes begin as a GEDCOM file does ("0 HEAD").
bool looksLikeGedcom(const QByteArray& bytes);

// The dogs as GEDCOM 5.5.1, UTF-8. A dog's birthDate in dd/mm/yy or
// dd/mm/yyyy becomes "7 MAR 1983"; any other text stays as it is.
QByteArray writeGedcom(const QList<ImportedDog>& dogs, const QString& submitter);

// "7 MAR 1983" (and "07 MAR 1983", "MAR 1983", "1983", "ABT 1983"...) as
// dd/mm/yyyy where the day, month and year are given; the text as it is otherwise.
QString dateFromGedcom(const QString& date);
QString dateToGedcom(const QString& date);

}  // namespace velmora
