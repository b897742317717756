#!/usr/bin/env python3
"""Derives the reader-path fixtures in tests/data/reader_paths/ from real CIFs in tests/data/.

Each fixture is a real file with its operator loop removed and only one space-group name
kept (operators then come from the Hall symbol, the Hermann-Mauguin symbol or the number),
or with its _atom_site_type_symbol column removed (elements then come from the labels).
The reader must give the same structure as from the original file, up to the order of the
operators. Run from the repository root: python3 tools/gen_reader_path_fixtures.py
"""

import pathlib

DATA = pathlib.Path("tests/data")
OUT = DATA / "reader_paths"

OPERATOR_TAGS = ("_space_group_symop_", "_symmetry_equiv_pos_")
NAME_TAGS = {
    "hall": ("_space_group_name_hall", "_symmetry_space_group_name_hall"),
    "hm": ("_space_group_name_h-m_alt", "_symmetry_space_group_name_h-m"),
    "number": ("_space_group_it_number", "_symmetry_int_tables_number"),
}

# (original, path, what the fixture keeps)
FIXTURES = [
    ("Ti_hcp.cif", "hall", "Hall symbol '-P 6c 2c'"),
    ("Al2O3_corundum.cif", "hall", "Hall symbol '-R 3 2\"c' (rhombohedral centring, hexagonal axes)"),
    ("Lu_complex_Pna21.cif", "hall", "Hall symbol 'P 2c -2n'"),
    ("NaCl_rocksalt.cif", "hm", "H-M 'F m -3 m'"),
    ("As_R-3m_rhombohedral.cif", "hm", "H-M 'R -3 m :R'"),
    ("Al2O3_corundum.cif", "hm", "full H-M with a remark, 'R -3 2/c (hexagonal axes)'"),
    ("Fe_bcc_alpha.cif", "hm", "full H-M 'I 4/m -3 2/m'"),
    ("TiO_A112m.cif", "hm", "H-M 'A 1 1 2/m' (unique axis c)"),
    ("MgB2_AlB2type.cif", "number", "number 191"),
    ("TiO_A112m.cif", "number", "number 12, unique axis c from the cell"),
    ("As_R-3m_rhombohedral.cif", "number", "number 166, rhombohedral axes from the cell"),
    ("NaCl_rocksalt.cif", "labels", "no _atom_site_type_symbol column"),
    ("Lu_complex_Pna21.cif", "labels", "no _atom_site_type_symbol column"),
]


def loop_spans(lines):
    """(start, end, tags) of every loop: start at 'loop_', end after its last value line."""
    spans = []
    i = 0
    while i < len(lines):
        if lines[i].strip().lower() == "loop_":
            start = i
            i += 1
            tags = []
            while i < len(lines) and lines[i].strip().startswith("_"):
                tags.append(lines[i].strip().lower())
                i += 1
            while i < len(lines):
                text = lines[i].strip()
                if text.lower().startswith(("loop_", "data_")) or text.startswith(("_", "#", ";")):
                    break
                i += 1
            spans.append((start, i, tags))
        else:
            i += 1
    return spans


def without_operators(lines, keep):
    spans = [s for s in loop_spans(lines) if any(t.startswith(OPERATOR_TAGS) for t in s[2])]
    assert len(spans) == 1, "one operator loop expected"
    start, end, _ = spans[0]
    lines = lines[:start] + lines[end:]
    dropped = {tag for path, tags in NAME_TAGS.items() if path != keep for tag in tags}
    kept = [line for line in lines if line.split()[:1] == [] or line.split()[0].lower() not in dropped]
    assert any(line.split()[:1] and line.split()[0].lower() in NAME_TAGS[keep] for line in kept), keep
    return kept


def without_type_symbols(lines):
    spans = [s for s in loop_spans(lines) if "_atom_site_label" in s[2] and "_atom_site_fract_x" in s[2]]
    assert len(spans) == 1, "one atom table expected"
    start, end, tags = spans[0]
    column = tags.index("_atom_site_type_symbol")
    result = lines[:start + 1]
    for k, tag_line in enumerate(lines[start + 1:start + 1 + len(tags)]):
        if k != column:
            result.append(tag_line)
    for row in lines[start + 1 + len(tags):end]:
        fields = row.split()
        if not fields:
            continue
        assert len(fields) == len(tags), "one row per line expected: " + row
        del fields[column]
        result.append(" ".join(fields) + "\n")
    return result + lines[end:]


def main():
    OUT.mkdir(exist_ok=True)
    for original, path, what in FIXTURES:
        lines = (DATA / original).read_text(encoding="latin-1").splitlines(keepends=True)
        if path == "labels":
            lines = without_type_symbols(lines)
            change = "its _atom_site_type_symbol column removed"
        else:
            lines = without_operators(lines, path)
            change = "its operator loop and the other space-group names removed"
        stem = original[:-len(".cif")]
        header = (f"# Derived from tests/data/{original} by tools/gen_reader_path_fixtures.py:\n"
                  f"# {change}; {what}.\n")
        (OUT / f"{stem}.{path}.cif").write_text(header + "".join(lines), encoding="latin-1")


if __name__ == "__main__":
    main()
