#!/usr/bin/env python3
"""The data files that tools/test-e2e's working day must leave behind, byte for byte.

Every expected file is built here from the file rules (Windows-1252, CR LF line
ends, "~~" record markers, counted text blocks) and from the values that the
script types, written out as the program must store them: upper-cased where the
windows upper-case, dates as dd/mm/yy, empty pedigree cells as "-".

    expected.py check DATADIR FILE STATE [--photo PATH] [--wait SECONDS]

compares DATADIR/FILE with the expected bytes of STATE, polling until they are
equal or the wait is over; on a difference it says where and exits 1.

    expected.py write DATADIR FILE STATE [--photo PATH]

writes the expected bytes of STATE over DATADIR/FILE, as another program would.
"""
import argparse
import sys
import time

CRLF = b"\r\n"


def enc(text):
    """A text as the files hold it: one Windows-1252 byte per character, CR LF line breaks."""
    return text.replace("\n", "\r\n").encode("cp1252")


def marker():
    return b"~~" + CRLF


def value(text):
    return enc(text) + CRLF


def boolean(flag):
    return (b"True" if flag else b"False") + CRLF


def block(text, bare=False):
    """A counted text block: the count of characters (CR and LF one each), the text, CR LF.

    Appended records write the count as a blank, the digits and a blank; the
    pedigree file's whole rewrite writes bare digits."""
    body = enc(text)
    count = b"%d" % len(body) if bare else b" %d " % len(body)
    return count + CRLF + body + CRLF


# ---------------------------------------------------------------- Perros.dat

def dog(name, male, tattoo, born, breeder, owner, address, consanguinity, siblings, exams, services, photo):
    return (marker() + value(name) + boolean(male) + value(tattoo) + value(born) + value(breeder) + value(owner)
            + value(address) + block(consanguinity) + block(siblings) + block(exams) + block(services)
            + value(photo))


def perros(state, photo):
    # Typed as "ñandú~" (the "~" is refused), "7/3/83", two lines of consanguinity, "monta ~ 2".
    nandu = dog("ÑANDÚ", True, "T-101", "07/03/83", "CRIADERO RÍO CLARO", "JOSÉ PÉREZ", "CALLE 5, N 3",
                "LÍNEA A\nLÍNEA B", "NINGUNO", "DISPLASIA: LIBRE", "MONTA ~ 2", photo)
    # Typed as "Áurea", "Femenino", "5/1/90"; no picture.
    aurea = dog("ÁUREA", False, "T-102", "05/01/90", "CRIADERO RÍO CLARO", "ANA NÚÑEZ", "AV. SOL 123",
                "NINGUNA", "BRISA, TRUENO", "OJOS: NORMALES", "NINGUNO", "-")
    rex = dog("REX", True, "T-103", "01/01/99", "OTRO", "LUIS GÓMEZ", "RUTA 2 KM 40",
              "NINGUNA", "NINGUNO", "NINGUNO", "NINGUNO", "-")
    # "no-rex": REX deleted, before the backup that holds it is restored.
    return {"nandu": nandu, "all": nandu + aurea + rex, "no-rex": nandu + aurea}[state]


# -------------------------------------------------------------- Pedigree.dat

def cells(**given):
    """Thirty cells, padre(0..14) and madre(0..14): given as p0=..., m3=...; the rest empty."""
    padre = [given.get("p%d" % k, "") for k in range(15)]
    madre = [given.get("m%d" % k, "") for k in range(15)]
    return padre, madre


# As typed in the pedigree window (cells are stored as typed, not upper-cased).
NANDU = cells(p0="Zeus del Río\nCampeón 1983", m0="Hera", p1="Cronos", p2="Rea", m1="Océano", m2="Tetis",
              p3="Urano", p4="Gea", p6="Febe", m5="Ponto", p7="Caos", m14="Nix")
# ÁUREA is a full sister of ÑANDÚ: the same sire (its first line) and dam.
AUREA = cells(p0="Zeus del Río", m0="Hera")
# Before printing, a third line is added to the sire's cell of ÑANDÚ.
NANDU_PRINTED = cells(p0="Zeus del Río\nCampeón 1983\nMejor de raza", m0="Hera", p1="Cronos", p2="Rea",
                      m1="Océano", m2="Tetis", p3="Urano", p4="Gea", p6="Febe", m5="Ponto", p7="Caos",
                      m14="Nix")


# REX's pedigree names his sire without the accent ÑANDÚ's and ÁUREA's give him;
# "Corregir un nombre en los pedigríes" then writes the name as the others
# name him, in the stored upper case.
REX = cells(p0="Zeus del Rio", m0="Hera")
REX_MENDED = cells(p0="ZEUS DEL RÍO", m0="Hera")


def litter(sire_name, sire, dam_name, dam):
    """A litter's pedigree put together from its parents': each parent becomes cell 0 of its side
    and its own generations I to III move one column to the right."""
    def side(name, parent):
        padre, madre = parent
        out = [""] * 15
        out[0] = name
        out[1], out[2] = padre[0], madre[0]
        out[3], out[4] = padre[1], padre[2]
        out[5], out[6] = madre[1], madre[2]
        out[7:11] = padre[3:7]
        out[11:15] = madre[3:7]
        return out
    return side(sire_name, sire), side(dam_name, dam)


PLAN_KEY = "ÑANDÚ - ÁUREA     [PRIMERA CRUZA]"
PLAN = litter("ÑANDÚ", NANDU, "ÁUREA", AUREA)


def entry(key, pedigree, bare=False):
    padre, madre = pedigree
    out = marker() + value(key)
    for k in range(15):
        for text in (padre[k], madre[k]):
            out += block(text if text else "-", bare)
    return out


def pedigree(state):
    entries = {
        "nandu": [("ÑANDÚ", NANDU)],
        "nandu-aurea": [("ÑANDÚ", NANDU), ("ÁUREA", AUREA)],
        "plan": [("ÑANDÚ", NANDU), ("ÁUREA", AUREA), (PLAN_KEY, PLAN)],
        "rex": [("ÑANDÚ", NANDU), ("ÁUREA", AUREA), (PLAN_KEY, PLAN), ("REX", REX)],
        # Mending a name, like accepting a pedigree that is already stored,
        # rewrites the whole file: every entry keeps its place, every count is
        # written as bare digits.
        "rex-mended": [("ÑANDÚ", NANDU), ("ÁUREA", AUREA), (PLAN_KEY, PLAN), ("REX", REX_MENDED)],
        "final": [("ÑANDÚ", NANDU_PRINTED), ("ÁUREA", AUREA), (PLAN_KEY, PLAN), ("REX", REX_MENDED)],
    }[state]
    bare = state in ("rex-mended", "final")
    return b"".join(entry(key, ped, bare) for key, ped in entries)


# ----------------------------------------------- litters and shows notebook

def planned():
    # Typed as "ñandú", "áurea", "primera cruza".
    return marker() + value("ÑANDÚ") + value("ÁUREA") + value("PRIMERA CRUZA")


def born():
    # Typed: sire "rex", dam "áurea", letter "1b" (the digit is refused), date "7/3/83",
    # males "x3" (the letter is refused), females "2", description "camada de otoño".
    # The file's order: letter, description, sire, dam, date, males, females.
    return (marker() + value("B") + value("CAMADA DE OTOÑO") + value("REX") + value("ÁUREA")
            + value("07/03/83") + value("3") + value("2"))


NOTEBOOK = 'Exposición de otoño: ÑANDÚ, 1er premio\nÁurea: "muy buena", 2ª ~~'


def expo():
    # The text as typed, with one CR LF added by the save.
    return enc(NOTEBOOK) + CRLF


# ------------------------------------------------------------ Criadero.dat

def criadero(photo):
    # As typed, the address on two lines; the logo lies in the documents of the
    # run's home, beside the folder of the dog's picture.
    logo = photo.rsplit("/", 2)[0] + "/home/Documentos/Criadero/logo.png"
    return (marker() + value("Criadero Río Claro") + value("José Pérez")
            + block("Camino del Río 7\n41370 Cazalla de la Sierra") + value("Cazalla de la Sierra")
            + value("954 88 12 34") + value("jose@rioclaro.example") + value("www.rioclaro.example") + value(logo))


# ---------------------------------------------------------------- Salud.dat

def result(dog, kind, scheme, grade, date, test="", examiner=""):
    # Eleven value lines (dog, kind, test, scheme, left, right, result, date,
    # examiner, certificate, attachment) and the note's block.
    return (marker() + value(dog) + value(kind) + value(test) + value(scheme) + value("") + value("")
            + value(grade) + value(date) + value(examiner) + value("") + value("-") + block(""))


def salud(state):
    # Typed in "Salud y pruebas": HD (FCI, the dog's grade), ED and the CEA test
    # of each of ÑANDÚ and ÁUREA; the dates typed as d/m/yyyy.
    nandu = (result("ÑANDÚ", "HD", "FCI", "A", "05/03/2024", examiner="Dr. Ruiz")
             + result("ÑANDÚ", "ED", "IEWG", "0", "05/03/2024")
             + result("ÑANDÚ", "ADN", "", "portador (N/m)", "10/01/2024", test="CEA"))
    aurea = (result("ÁUREA", "HD", "FCI", "B", "06/03/2024")
             + result("ÁUREA", "ED", "IEWG", "1", "06/03/2024")
             + result("ÁUREA", "ADN", "", "portador (N/m)", "11/01/2024", test="CEA"))
    return {"nandu": nandu, "two-dogs": nandu + aurea}[state]
# ------------------------------------------------------------ Reglamento.dat

EXAMPLE = "Ejemplo (no es el reglamento de ningún club)"
EXAMPLE_NOTE = ("Valores de ejemplo para ver cómo funciona el reglamento de cría. No son las reglas de ningún "
                "club: copie este reglamento y ponga los valores del reglamento de su club.")
# The example's rules as the manual gives them: word, on, value, unit.
EXAMPLE_RULES = [
    ("EDAD MINIMA PADRE", True, "12", "MESES"), ("EDAD MAXIMA PADRE", False, "10", "AÑOS"),
    ("EDAD MINIMA MADRE", True, "18", "MESES"), ("EDAD MAXIMA MADRE", True, "8", "AÑOS"),
    ("CAMADAS MADRE", True, "5", ""), ("INTERVALO MADRE", True, "12", ""), ("COI", True, "6.25", "8"),
    ("AVK", True, "27", ""), ("CADERAS", True, "B", ""), ("CODOS", True, "1", ""), ("OJOS", True, "12", ""),
    ("ADN", True, "PRA-prcd", ""), ("CAMADAS PADRE AÑO", True, "6", ""), ("CAMADAS PADRE", False, "40", ""),
]


def reglamento():
    # "Agregar el ejemplo" on a kennel without rules: the example, the kennel's set.
    def record(word, on, val, unit, note=""):
        return marker() + value(EXAMPLE) + value(word) + boolean(on) + value(val) + value(unit) + block(note)
    return record("REGLAMENTO", True, "", "", EXAMPLE_NOTE) + b"".join(record(*rule) for rule in EXAMPLE_RULES)


def expected(file, state, photo):
    if file == "Perros.dat":
        return perros(state, photo)
    if file == "Pedigree.dat":
        return pedigree(state)
    if file == "Criasplanificadas.dat":
        return planned()
    if file == "Criasnacidas.dat":
        return born()
    if file == "Expo.dat":
        return expo()
    if file == "Criadero.dat":
        return criadero(photo)
    if file == "Salud.dat":
        return salud(state)
    if file == "Reglamento.dat":
        return reglamento()
    raise SystemExit("expected.py: no expected content for %s" % file)


def difference(want, got):
    """Where two byte strings first differ, line by line."""
    if not got:
        return "the file is empty"
    want_lines = want.split(b"\n")
    got_lines = got.split(b"\n")
    for number, (w, g) in enumerate(zip(want_lines, got_lines), start=1):
        if w != g:
            return "line %d: expected %r, found %r" % (number, w + b"\n", g + b"\n")
    if len(want) != len(got):
        return "expected %d bytes, found %d (%s)" % (
            len(want), len(got), "file ends early" if len(got) < len(want) else "extra bytes at the end: %r"
            % got[len(want):len(want) + 80])
    return "no difference"


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("command", choices=["check", "write"])
    parser.add_argument("datadir")
    parser.add_argument("file")
    parser.add_argument("state")
    parser.add_argument("--photo", default="-")
    parser.add_argument("--wait", type=float, default=0.0)
    args = parser.parse_args()

    want = expected(args.file, args.state, args.photo)
    path = "%s/%s" % (args.datadir, args.file)
    if args.command == "write":
        # Another program (an editor, a copy put back by hand) writes the state
        # over the file in place, as such programs do.
        with open(path, "wb") as f:
            f.write(want)
        return 0
    deadline = time.monotonic() + args.wait
    while True:
        try:
            with open(path, "rb") as f:
                got = f.read()
        except FileNotFoundError:
            got = None
        if got == want:
            return 0
        if time.monotonic() >= deadline:
            break
        time.sleep(0.05)
    if got is None:
        print("%s (%s): the file does not exist" % (args.file, args.state), file=sys.stderr)
    else:
        print("%s (%s): %s" % (args.file, args.state, difference(want, got)), file=sys.stderr)
    return 1


if __name__ == "__main__":
    sys.exit(main())
