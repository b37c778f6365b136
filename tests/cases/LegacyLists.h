// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Lists the old Windows program wrote, each in the code page of its system,
// and the code page of the desktop that opens them: what telling the code
// page from the bytes must get right. The layers' tests hold the decision
// to them on Linux and under Wine; bench/codepage_detectors.cpp measures a
// general detector against them.
#include <string>
#include <vector>

namespace cases {

struct LegacyList {
    const char *name;
    int writtenIn;
    int desktop; // the code page of the language of the user who opens it
    std::vector<std::string> titles;
};

// Read as written on their writer's own desktop, and a Russian list on any.
inline const LegacyList kOwnDesktopLists[] = {
    {"Russian", 1251, 1251, {"Ведьмак 3", "Сталкер", "Герои меча и магии"}},
    {"Russian, one letter", 1251, 1251, {"Я"}},
    {"Russian, a letter after Latin words", 1251, 1251, {"FIFA 2004 с"}},
    {"Ukrainian", 1251, 1251, {"Ігри", "Козаки"}},
    {"German", 1252, 1252, {"Süße Früchte", "Größe", "Über Straße"}},
    {"Portuguese", 1252, 1252, {"Revolução", "Coração"}},
    {"French", 1252, 1252, {"L'Œil", "Café", "Père Noël"}},
    {"Spanish", 1252, 1252, {"Niño", "¿Dónde está?"}},
    {"Icelandic", 1252, 1252, {"Þórður", "Aðalsteinn"}},
    {"Polish", 1250, 1250, {"Książę", "Łódź", "Wiedźmin"}},
    {"Czech", 1250, 1250, {"Žluťoučký kůň", "Černá"}},
    {"Hungarian", 1250, 1250, {"Őrült", "Tűz"}},
    // Windows wrote Romanian's ş and ţ with a cedilla: its code page has no
    // comma below.
    {"Romanian", 1250, 1250, {"Ştefan cel Mare", "Învăţătura"}},
    {"Romanian, no ă", 1250, 1250, {"Ştiinţa şi tehnica", "Întâlnirea", "Poveşti"}},
    {"Romanian, ţ", 1250, 1250, {"Întâlnirea", "Ţinutul de gheaţă"}},
    {"Romanian, ş", 1250, 1250, {"Întâlnirea", "Poveşti şi basme"}},
    {"Greek", 1253, 1253, {"Ο Παράδεισος", "Η Επιστροφή"}},
    {"Turkish", 1254, 1254, {"Gülüşan", "Ağaç", "İstanbul"}},
    {"Hebrew", 1255, 1255, {"שלום עולם", "מלחמה"}},
    {"Arabic", 1256, 1256, {"مرحبا بالعالم", "الحرب"}},
    {"Lithuanian", 1257, 1257, {"Šiaurės pašvaistė", "Žalgiris"}},
    {"Latvian", 1257, 1257, {"Rīga", "Ķēniņš"}},
    {"Vietnamese", 1258, 1258, {"Đêm đông", "Cô gái"}},
    {"Thai", 874, 874, {"สวัสดี", "สงคราม"}},
    {"Japanese", 932, 932, {"ファイナルファンタジー", "ドラゴンクエスト", "大神"}},
    {"Chinese, simplified", 936, 936, {"仙剑奇侠传", "轩辕剑"}},
    {"Korean", 949, 949, {"바람의 나라", "리니지"}},
    {"Chinese, traditional", 950, 950, {"仙劍奇俠傳", "軒轅劍"}},
    {"Russian on a Western desktop", 1251, 1252, {"Ведьмак 3", "Doom"}},
    {"Russian, one three-letter word, on a Western desktop", 1251, 1252, {"Age of Empires", "Мор"}},
    {"Russian on a German desktop", 1251, 1252, {"Сталкер"}},
    {"Russian on a Central European desktop", 1251, 1250, {"Ведьмак 3", "Космические рейнджеры"}},
    {"Russian on a Turkish desktop", 1251, 1254, {"Ведьмак 3", "Сталкер"}},
    {"Russian on a Greek desktop", 1251, 1253, {"Ведьмак 3", "Сталкер"}},
    {"Russian on a Baltic desktop", 1251, 1257, {"Ведьмак 3", "Сталкер"}},
    {"Russian on a Chinese desktop", 1251, 936, {"Ведьмак 3", "Сталкер"}},
    {"Russian on a Japanese desktop", 1251, 932, {"Ведьмак 3", "Сталкер"}},
};

// Latin titles on a Russian desktop: each reads as written.
inline const LegacyList kLatinListsOnARussianDesktop[] = {
    {"German", 1252, 1251, {"Süße Früchte", "Größe"}},
    {"Pokémon", 1252, 1251, {"Pokémon", "Über Straße"}},
    {"Portuguese", 1252, 1251, {"Revolução", "Coração"}},
    {"French", 1252, 1251, {"L'Œil", "Café", "Père Noël"}},
    {"Spanish", 1252, 1251, {"Niño", "Señor de los Anillos"}},
    {"Swedish", 1252, 1251, {"Smörgåsbord", "Älvsjö"}},
    {"Polish", 1250, 1251, {"Książę", "Łódź"}},
    {"Czech", 1250, 1251, {"Žluťoučký kůň", "Černá"}},
    {"Turkish", 1254, 1251, {"Gülüşan", "Ağaç"}},
    {"Lithuanian", 1257, 1251, {"Šiaurės pašvaistė", "Ąžuolas"}},
    {"Italian", 1252, 1251, {"Città di Roma", "Perché no"}},
    {"Dutch", 1252, 1251, {"Één dag", "Sneeuwwitje"}},
    {"Finnish", 1252, 1251, {"Hääyö", "Kärpänen"}},
    {"Norwegian", 1252, 1251, {"Blåbærsyltetøy", "Ødegård"}},
    {"Danish", 1252, 1251, {"Rødgrød med fløde"}},
    {"Romanian", 1250, 1251, {"Ţară", "Învăţătură"}},
    {"Slovak", 1250, 1251, {"Ľudovít Štúr", "Kôň"}},
    {"Croatian", 1250, 1251, {"Đakovo", "Čakovec"}},
    {"Estonian", 1257, 1251, {"Õunapuu", "Jää"}},
    {"Latvian", 1257, 1251, {"Rīga", "Ķēniņš"}},
};

// The lists above that some desktop reads otherwise than as written, and
// why: every other list reads as written on its own desktop and on English
// (1252), unset and Russian (1251) ones.
struct KnownMisread {
    const char *name;
    int desktop;
    int readAs;
    const char *why;
};
inline const KnownMisread kKnownMisreads[] = {
    {"Russian, one letter", 1252, 1252,
     "a word of a letter or two says nothing of its language: the user's own stands"},
    {"Russian, a letter after Latin words", 1252, 1252,
     "a word of a letter or two says nothing of its language: the user's own stands"},
};

} // namespace cases
