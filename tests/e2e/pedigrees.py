#!/usr/bin/env python3
"""Pedigrees for the end-to-end day's import, and checks of what it left.

    pedigrees.py make FOLDER       writes perros.csv (Windows-1252, ";") and perros.ged (GEDCOM 5.5.1, UTF-8)
    pedigrees.py entries DATA      prints the number of entries of DATA/Pedigree.dat
    pedigrees.py entry DATA KEY    prints the first lines of the 30 cells of KEY's entry, "|" between them
    pedigrees.py gedcom FILE       prints the number of individuals and families, then the names, one a line

The spreadsheet: a kennel's book of 300 dogs over eight generations, and two
lines from one pair of founders: ARCO 1 and BRUMA 1 are full siblings
(FUNDADOR x FUNDADORA); ARCO 2..5 each the son of the one before, BRUMA 2..5
each the daughter of the one before, every other parent from outside. The
litter of ARCO 5 and BRUMA 5 has its common ancestors in its sixth generation:
two pairs of lines of 5 + 5 steps, COI = 2 x (1/2)^11 = 0.0977 %, none of it
within four generations. One row has no name and one is repeated.
"""
import sys

NAMES = ["ALBA", "BRISA", "CANELA", "DUQUE", "ESTRELLA", "FARAÓN", "GITANA", "HALCÓN", "IRIS", "JARA",
         "LUNA", "MORO", "NIÑA", "ORO", "PERLA", "RAYO", "SULTÁN", "TRUENO"]


def book():
    rows = []  # name, sire, dam, sex
    per = 36
    generations = 8
    for g in range(generations):
        for i in range(per):
            n = g * per + i
            name = f"{NAMES[n % len(NAMES)]} DE LA SIERRA {n}"
            sex = "M" if i % 2 == 0 else "H"
            sire = dam = ""
            if g > 0:
                base = (g - 1) * per
                sire = f"{NAMES[(base + (i * 7) % per // 2 * 2) % len(NAMES)]} DE LA SIERRA {base + (i * 7) % per // 2 * 2}"
                d = base + ((i * 5) % (per // 2)) * 2 + 1
                dam = f"{NAMES[d % len(NAMES)]} DE LA SIERRA {d}"
            rows.append((name, sire, dam, sex))
    rows.append(("FUNDADOR", "", "", "M"))
    rows.append(("FUNDADORA", "", "", "H"))
    rows.append(("ARCO 1", "FUNDADOR", "FUNDADORA", "M"))
    rows.append(("BRUMA 1", "FUNDADOR", "FUNDADORA", "H"))
    for k in range(2, 6):
        rows.append((f"ARCO {k}", f"ARCO {k - 1}", f"MADRE DE ARCO {k}", "M"))
        rows.append((f"BRUMA {k}", f"PADRE DE BRUMA {k}", f"BRUMA {k - 1}", "H"))
    return rows


def make(folder):
    rows = book()
    lines = ["Nombre;Padre;Madre;Sexo"]
    for name, sire, dam, sex in rows:
        lines.append(f"{name};{sire};{dam};{sex}")
    lines.insert(20, ";ALGUIEN;ALGUNA;M")  # no name: not read
    lines.insert(30, lines[29])            # the row before, again
    with open(f"{folder}/perros.csv", "wb") as f:
        f.write(("\r\n".join(lines) + "\r\n").encode("cp1252"))
    # A small German line, in GEDCOM.
    ged = ["0 HEAD", "1 GEDC", "2 VERS 5.5.1", "2 FORM LINEAGE-LINKED", "1 CHAR UTF-8"]
    dogs = [("I1", "Bäro vom Wäldchen", "M"), ("I2", "Cilly vom Wäldchen", "F"), ("I3", "Dörte vom Wäldchen", "F"),
            ("I4", "Emil vom Wäldchen", "M"), ("I5", "Frida vom Wäldchen", "F")]
    for ref, name, sex in dogs:
        ged += [f"0 @{ref}@ INDI", f"1 NAME {name}", f"1 SEX {sex}"]
    ged += ["0 @F1@ FAM", "1 HUSB @I1@", "1 WIFE @I2@", "1 CHIL @I3@", "1 CHIL @I4@",
            "0 @F2@ FAM", "1 HUSB @I4@", "1 WIFE @I3@", "1 CHIL @I5@", "0 TRLR"]
    with open(f"{folder}/perros.ged", "wb") as f:
        f.write(("\r\n".join(ged) + "\r\n").encode("utf-8"))


def entries(data):
    """Keys and cells of Pedigree.dat, read as the program writes it."""
    text = open(f"{data}/Pedigree.dat", "rb").read().decode("cp1252")
    pos, found = 0, {}
    while pos < len(text):
        end = text.find("\r\n", pos)
        line = text[pos:end]
        pos = end + 2
        if line != "~~":
            continue
        end = text.find("\r\n", pos)
        key = text[pos:end]
        pos = end + 2
        cells = []
        for _ in range(30):
            end = text.find("\r\n", pos)
            count = int(text[pos:end].strip())
            pos = end + 2
            cells.append(text[pos:pos + count])
            pos += count + 2
        padre, madre = cells[0::2], cells[1::2]
        found[key] = padre + madre
    return found


def main():
    command = sys.argv[1]
    if command == "make":
        make(sys.argv[2])
    elif command == "entries":
        print(len(entries(sys.argv[2])))
    elif command == "entry":
        cells = entries(sys.argv[2])[sys.argv[3]]
        print("|".join(c.split("\r\n")[0] for c in cells))
    elif command == "gedcom":
        lines = open(sys.argv[2], encoding="utf-8-sig").read().splitlines()
        people = [l for l in lines if l.startswith("0 @I") and l.endswith(" INDI")]
        families = [l for l in lines if l.startswith("0 @F") and l.endswith(" FAM")]
        print(len(people), len(families))
        for l in lines:
            if l.startswith("1 NAME "):
                print(l[7:])
    else:
        sys.exit(f"pedigrees.py: unknown command {command}")


if __name__ == "__main__":
    main()
