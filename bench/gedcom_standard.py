#!/usr/bin/env python3
"""The persons and families of a compact GEDCOM file (as the export writes
it: a level digit, a two-letter tag, the value; CR line ends) as standard
GEDCOM 5.5, for importing the same persons into another genealogy program
(bench/lifelines.sh). Names, sex, birth, christening, death and burial with
their places, marriages; the system's own records (0ZZ) are left out.

  gedcom_standard.py COMPACT.GDC STANDARD.GED
"""
import sys

MONTHS = ["JAN", "FEB", "MAR", "APR", "MAY", "JUN", "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"]


def date(v):
    v = v.strip()
    if len(v) != 8 or not v.isdigit() or v == "00000000":
        return None
    y, m, d = int(v[:4]), int(v[4:6]), int(v[6:])
    if y == 0:
        return None
    if m < 1 or m > 12:
        return str(y)
    return (f"{d} " if d else "") + f"{MONTHS[m - 1]} {y}"


# compact tag -> (event, part) for the persons and the families
EVENTS = {"BD": ("BIRT", "DATE"), "BP": ("BIRT", "PLAC"), "CD": ("CHR", "DATE"), "CP": ("CHR", "PLAC"),
          "DD": ("DEAT", "DATE"), "DP": ("DEAT", "PLAC"), "UD": ("BURI", "DATE"), "UP": ("BURI", "PLAC")}
FAMILY_EVENTS = {"MD": ("MARR", "DATE"), "MP": ("MARR", "PLAC")}


def main():
    src, dst = sys.argv[1], sys.argv[2]
    data = open(src, "rb").read().decode("latin-1").replace("\r\n", "\r").replace("\n", "\r")
    # Each record: [kind, xref, lines, events]; a family record follows the
    # person it belongs to and is linked to that person as a spouse.
    records, rec = [], None
    for line in data.split("\r"):
        if len(line) < 3:
            continue
        level, tag, value = line[0], line[1:3], line[3:]
        if level == "0":
            rec = None
            if tag.startswith("@") and value.endswith("@II"):
                rec = ["INDI", "I" + tag[1:] + value[:-3].rstrip("@"), [], {}, "M"]
            elif tag.startswith("@") and value.endswith("@FI"):
                rec = ["FAM", "F" + tag[1:] + value[:-3].rstrip("@"), [], {}, ""]
            if rec:
                records.append(rec)
            continue
        if rec is None:
            continue
        table = EVENTS if rec[0] == "INDI" else FAMILY_EVENTS
        if rec[0] == "INDI" and tag == "NM" and value.strip():
            rec[2].append(f"1 NAME {value.strip()}")
        elif rec[0] == "INDI" and tag == "SX" and value.strip() in ("M", "F"):
            rec[2].append(f"1 SEX {value.strip()}")
            rec[4] = value.strip()
        elif tag in table:
            ev, part = table[tag]
            v = date(value) if part == "DATE" else value.strip().strip(",")
            if v:
                rec[3].setdefault(ev, []).append((part, v))
    for i, r in enumerate(records):
        if r[0] == "FAM" and i > 0 and records[i - 1][0] == "INDI":
            person = records[i - 1]
            r[2].append(f"1 {'WIFE' if person[4] == 'F' else 'HUSB'} @{person[1]}@")
            person[2].append(f"1 FAMS @{r[1]}@")
    out = ["0 HEAD", "1 SOUR GNXBENCH", "1 GEDC", "2 VERS 5.5", "2 FORM LINEAGE-LINKED", "1 CHAR ASCII"]
    for kind, xref, lines, events, _ in records:
        out.append(f"0 @{xref}@ {kind}")
        out.extend(lines)
        for ev, parts in events.items():
            out.append(f"1 {ev}")
            for part, v in parts:
                out.append(f"2 {part} {v}")
    out.append("0 TRLR")
    open(dst, "w", newline="\n").write("\n".join(out) + "\n")


main()
