#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Writes LetterTables.h: for each of the old program's code pages, the
letters its languages write and the pairs of letters their words hold, from
public data at build time (never typed by hand):

  - CLDR's exemplar characters (Debian's unicode-cldr-core): the letters of
    each language, and for Chinese and Japanese the characters in common use;
  - the word lists of Debian's hunspell dictionaries: which two letters stand
    side by side in a language's words (for Korean, its syllables in use);
  - Python's own Unicode data: the canonical compositions (NFC) of the
    letters and marks a code page writes apart.

    make_letter_tables.py CLDR_MAIN_FOLDER HUNSPELL_FOLDER OUTPUT
"""
import collections
import os
import re
import sys
import unicodedata

# The code pages' languages: CLDR's codes, and the dictionaries' names.
CODE_PAGES = [
    (1250, "cs pl hu sk sl hr ro sq", "cs_CZ pl_PL hu_HU sk_SK sl_SI hr_HR ro_RO"),
    (1251, "ru uk be bg sr mk", "ru_RU uk_UA bg_BG sr_RS"),
    (1252, "en de fr es pt it nl da sv nb fi is ca", "de_DE fr_FR es_ES pt_PT it_IT nl_NL sv_SE da_DK nb_NO is_IS ca_ES"),
    (1253, "el", "el_GR"),
    (1254, "tr az", "tr_TR"),
    (1255, "he", "he_IL"),
    (1256, "ar fa ur", "ar"),
    (1257, "et lv lt", "lt_LT lv_LV et_EE"),
    (1258, "vi", "vi_VN"),
    (874, "th", "th_TH"),
    (932, "ja", ""),
    (936, "zh", ""),
    (949, "ko", "ko"),
    (950, "zh_Hant", ""),
]
DOUBLE_BYTE = {932, 936, 949, 950}
# Romanian's s and t with a comma below, as CLDR and the dictionary write
# them, are in no Windows code page: Windows wrote them with a cedilla.
LEGACY_FORMS = str.maketrans("șțȘȚ", "şţŞŢ")
# A pair of letters is kept where it is at least this share of a language's
# pairs, and weighed by the next shares; at most so many a code page.
PAIR_SHARE = (1 / 5000, 1 / 1000, 1 / 200)
PAIRS_KEPT = 4000
# Korean syllables in use: the most common of the dictionary's words.
SYLLABLES_KEPT = 2400


def exemplars(cldr, language):
    """The main and auxiliary exemplar characters of a language."""
    with open(os.path.join(cldr, language + ".xml"), encoding="utf-8") as file:
        text = file.read()
    letters = set()
    for kind, body in re.findall(r'<exemplarCharacters(?: type="(\w+)")?>([^<]*)<', text):
        if kind not in ("", "auxiliary"):
            continue
        body = body.strip()[1:-1]
        body = re.sub(r"\{[^}]*\}", "", body)  # sequences: not single letters
        body = re.sub(r"\\u([0-9A-Fa-f]{4})", lambda m: chr(int(m.group(1), 16)), body)
        body = body.replace("\\", "")
        items = body.split()
        for item in items:
            if len(item) == 3 and item[1] == "-":
                letters.update(chr(c) for c in range(ord(item[0]), ord(item[2]) + 1))
            else:
                letters.update(item)
    letters = {c.translate(LEGACY_FORMS) for c in letters}
    return {c for c in letters if unicodedata.category(c).startswith("L") or unicodedata.category(c) == "Mn"}


def words(hunspell, name):
    """A dictionary's words (their stems), in the encoding its .aff names."""
    encoding = "utf-8"
    with open(os.path.join(hunspell, name + ".aff"), "rb") as aff:
        for line in aff:
            if line.startswith(b"SET "):
                encoding = line.split()[1].decode("ascii")
                break
    with open(os.path.join(hunspell, name + ".dic"), "rb") as dic:
        next(dic)  # the count
        for line in dic:
            word = line.decode(encoding, "replace").split("/")[0].split("\t")[0].strip()
            if word:
                yield unicodedata.normalize("NFC", word)


def letters_of(word):
    """A word's letters in the order they stand, marks left out (the
    decision reads a mark as part of the letter before it)."""
    return [c for c in word.lower().translate(LEGACY_FORMS) if unicodedata.category(c).startswith("L")]


def pairs_of(hunspell, names):
    """The pairs of letters (one beyond ASCII at least) the languages' words
    hold: (first << 16 | second, tier, languages), where tier says how common
    the pair is in the language it is most common in (3: one pair in 200 or
    more, 2: one in 1,000, 1: one in 5,000) and languages which of the code
    page's languages write it so often."""
    shares = collections.defaultdict(dict)
    for index, name in enumerate(names.split()):
        mine = collections.Counter()
        for word in words(hunspell, name):
            letters = letters_of(word)
            for a, b in zip(letters, letters[1:]):
                if (ord(a) >= 0x80 or ord(b) >= 0x80) and ord(a) < 0x10000 and ord(b) < 0x10000:
                    mine[(a, b)] += 1
        total = sum(mine.values()) or 1
        for pair, count in mine.items():
            shares[pair][index] = count / total
    kept = []
    for (a, b), by_language in shares.items():
        top = max(by_language.values())
        if top < PAIR_SHARE[0]:
            continue
        tier = sum(top >= share for share in PAIR_SHARE)
        languages = sum(1 << index for index, share in by_language.items() if share >= PAIR_SHARE[0])
        kept.append((top, ord(a) << 16 | ord(b), tier, languages))
    kept = sorted(kept, reverse=True)[:PAIRS_KEPT]
    return sorted((key, tier, languages) for _, key, tier, languages in kept)


def syllables_of(hunspell, name):
    counts = collections.Counter()
    for word in words(hunspell, name):
        counts.update(c for c in word if 0xAC00 <= ord(c) <= 0xD7A3)
    return {c for c, _ in counts.most_common(SYLLABLES_KEPT)}


def compositions():
    """Canonical compositions of a letter and a mark both in the basic plane:
    (first << 16 | second, composed), as NFC makes them."""
    found = []
    for code in range(0xC0, 0x10000):
        c = chr(code)
        parts = unicodedata.decomposition(c)
        if not parts or parts.startswith("<"):
            continue
        parts = [int(p, 16) for p in parts.split()]
        if len(parts) != 2 or unicodedata.normalize("NFC", chr(parts[0]) + chr(parts[1])) != c:
            continue
        found.append((parts[0] << 16 | parts[1], code))
    return sorted(found)


def array(name, kind, values, per_line=8):
    lines = []
    for i in range(0, len(values), per_line):
        lines.append("    " + ", ".join(values[i:i + per_line]) + ",")
    return "inline constexpr %s %s[] = {\n%s\n};\n" % (kind, name, "\n".join(lines) or "    0,")


def main():
    cldr, hunspell, output = sys.argv[1:4]
    parts = ["// Made by make_letter_tables.py from CLDR's exemplar characters, Debian's",
             "// hunspell word lists and Python's Unicode data. Do not edit.",
             "#pragma once", "", "#include <cstddef>", "#include <cstdint>", "", "namespace marvolin::letters {", ""]
    rows = []
    total = 0
    for page, languages, dictionaries in CODE_PAGES:
        letters = set()
        for language in languages.split():
            letters |= exemplars(cldr, language)
        if page == 949:
            letters = syllables_of(hunspell, dictionaries)
        letters |= {c.upper() for c in letters if len(c.upper()) == 1}
        letters = sorted(ord(c) for c in letters if 0x80 <= ord(c) < 0x10000)
        pairs = [] if page in DOUBLE_BYTE else pairs_of(hunspell, dictionaries)
        parts.append(array("kLetters%d" % page, "char16_t", ["0x%04X" % c for c in letters], 12))
        parts.append(array("kPairs%d" % page, "std::uint32_t", ["0x%08X" % p[0] for p in pairs]))
        parts.append(array("kPairInfo%d" % page, "std::uint16_t", ["0x%04X" % (p[1] << 12 | p[2]) for p in pairs], 12))
        total += 2 * len(letters) + 6 * len(pairs)
        rows.append("    {%d, kLetters%d, %d, kPairs%d, kPairInfo%d, %d}," % (page, page, len(letters), page, page, len(pairs)))
    composed = compositions()
    parts.append(array("kCompositions", "std::uint32_t", ["0x%08X, 0x%04X" % c for c in composed], 4))
    total += 8 * len(composed)
    # The combining classes of the marks U+0300 to U+036F: the order NFC
    # puts marks in before it composes.
    classes = [str(unicodedata.combining(chr(0x300 + i))) for i in range(0x70)]
    parts.append(array("kMarkClasses", "std::uint8_t", classes, 16))
    total += len(classes)
    parts += ["struct Table {", "    int codePage;", "    const char16_t *letters; // sorted", "    std::size_t letterCount;",
              "    const std::uint32_t *pairs; // sorted: first << 16 | second, small letters",
              "    const std::uint16_t *pairInfo; // each pair's tier << 12 | the languages (bits) that write it",
              "    std::size_t pairCount;",
              "};", "inline constexpr Table kTables[] = {"] + rows + ["};",
              "inline constexpr std::size_t kCompositionCount = %d;" % len(composed),
              "// What the tables take, in bytes.",
              "inline constexpr std::size_t kTableBytes = %d;" % total, "", "} // namespace marvolin::letters", ""]
    with open(output, "w", encoding="utf-8") as file:
        file.write("\n".join(parts))


main()
