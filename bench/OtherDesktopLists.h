// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A second set of old lists kept apart from the tests, for desktops beyond
// English, unset and Russian: written in full, in one commit, before any
// decision was run on it, and never used to change a rule (a rule changes
// on the tests' own lists only). Game titles as players in each language
// of the old program's code pages type them. The bench reads each on its
// writer's own desktop and on every desktop of kDesktops but its own.
#include "HeldOutLists.h"

namespace otherdesktops {

using heldout::List;

// The desktops the lists are read on, by their code page.
struct Desktop {
    const char *name;
    int codePage;
};
inline const Desktop kDesktops[] = {
    {"German", 1252},  {"Polish", 1250}, {"Russian", 1251},    {"Greek", 1253},      {"Turkish", 1254},
    {"Hebrew", 1255},  {"Arabic", 1256}, {"Lithuanian", 1257}, {"Vietnamese", 1258}, {"Thai", 874},
    {"Japanese", 932}, {"Chinese", 936}, {"Korean", 949},      {"Taiwanese", 950},
};

inline const List kLists[] = {
    // 1250
    {"Polish", 1250, {"Wiedźmin 2 Zabójcy Królów", "Gothic 3 Zmierzch Bogów", "Heroes V: Kuźnia Przeznaczenia"}},
    {"Polish", 1250, {"Łowcy Smoków", "Książę i Tchórz", "Zew Cthulhu: Mroczne Zakątki Ziemi"}},
    {"Czech", 1250, {"Mafie II", "Bratři v triku: Cesta do Hlavní", "Zaklínač 3: Divoký hon", "Čtyřlístek"}},
    {"Hungarian", 1250, {"Honfoglalás", "A Gyűrűk Ura: Háború Északon", "Kisvakond kalandjai"}},
    {"Romanian", 1250, {"Lumea lui Wayne", "Întoarcerea regelui", "Cavalerii ştiinţei", "Fotbal: Steaua vs. Dinamo"}},
    {"Slovak", 1250, {"Zaklínač 2: Vrahovia kráľov", "Čierny Peter", "Ťažký život"}},
    // 1251
    {"Russian", 1251, {"Корсары: Город потерянных кораблей", "Вангеры", "Санитары подземелий", "Дальнобойщики 2"}},
    {"Russian", 1251, {"Аллоды Онлайн", "Ведьмак: Дикая Охота", "Князь: Легенды Лесной страны"}},
    {"Ukrainian", 1251, {"Козаки 3", "Метро 2033: Луч надії", "Сталкер: Поклик Прип'яті"}},
    {"Bulgarian", 1251, {"Рицарите на Старата Република", "Гладиатори"}},
    {"Belarusian", 1251, {"Паляўнічыя", "Чарадзей: Дзікае паляванне"}},
    // 1252
    {"German",
     1252,
     {"Die Sims 2: Nightlife", "Siedler III – Das Geheimnis der Amazonen", "Gothic II: Die Nacht des Raben",
      "Die Höhlenwelt-Saga"}},
    {"German",
     1252,
     {"Das Schwarze Auge: Satinavs Ketten", "Moorhuhn: Jäger", "Landwirtschafts-Simulator 2013", "Störtebeker"}},
    {"French", 1252, {"L'Odyssée d'Abe", "Les Chevaliers de Baphomet", "Léa Passion Vétérinaire"}},
    {"Spanish",
     1252,
     {"Commandos: Tras las líneas enemigas", "La Abadía del Crimen", "Pro Evolution Soccer 6 – Edición España",
      "Mortadelo y Filemón"}},
    {"Portuguese", 1252, {"Sonic: Aventura nas Estrelas", "Fórmula 1: Grande Prêmio", "Turma da Mônica"}},
    {"Italian", 1252, {"Mafia – La città perduta", "Lupin: Il tesoro", "Pinocchio: Così è"}},
    {"Icelandic", 1252, {"Þrautir", "Ævintýri Ísbjarnarins"}},
    {"Finnish", 1252, {"Herra Hakkarainen", "Pekka Töpöhäntä", "Rällikset"}},
    // 1253
    {"Greek", 1253, {"Το Κάστρο του Δράκουλα", "Πειρατές της Καραϊβικής", "Ποδόσφαιρο Μάνατζερ 2010"}},
    {"Greek, capitals", 1253, {"ΣΤΡΑΤΗΓΙΚΗ ΑΥΤΟΚΡΑΤΟΡΙΑ", "ΜΑΧΗ ΤΗΣ ΚΡΗΤΗΣ"}},
    {"Greek, no accents", 1253, {"Αλεξανδρος Ο Μεγας", "Θεοι του Ολυμπου", "Ηρωες"}},
    // 1254
    {"Turkish", 1254, {"Mount & Blade: Ateş ve Kılıç", "Kuzey Güney Savaşı", "Türk Okey", "Pişti"}},
    {"Turkish", 1254, {"Ağır Abi", "Maceracı Dostlar", "İmparatorluk Çağı 2"}},
    // 1255
    {"Hebrew", 1255, {"הארי פוטר והאבן החכמים", "סוניק הקיפוד", "דוד המלך"}},
    {"Hebrew", 1255, {"פיפא 2010", "מרוצי מכוניות", "השבט"}},
    // 1256
    {"Arabic", 1256, {"عصر الإمبراطوريات", "كابتن ماجد", "قتال الشوارع"}},
    {"Arabic", 1256, {"فيفا 2012", "الطريق إلى القدس", "الحرب العالمية"}},
    {"Persian", 1256, {"شاهنامه", "گرشاسپ"}},
    // 1257
    {"Lithuanian", 1257, {"Žiedų valdovas: Dviejų bokštų", "Kariai", "Šventasis karas"}},
    {"Latvian", 1257, {"Spēle bērniem", "Zvejnieku ciems", "Karš pēc kara"}},
    {"Estonian", 1257, {"Kalevipoeg", "Öökülm", "Ühe mehe sõda"}},
    // 1258
    {"Vietnamese", 1258, {"Kiếm Thế", "Gunny Online", "Tam Quốc Chí", "Nhất Kiếm Giang Hồ"}},
    {"Vietnamese", 1258, {"Ô Ăn Quan", "Đế Chế", "Phi Đội"}},
    // 874
    {"Thai", 874, {"เอจออฟเอ็มไพร์", "ฟีฟ่า 2010", "ร็อคแมน"}},
    {"Thai", 874, {"ตี่ตี่", "ครอสไฟร์", "แร็กนาร็อก"}},
    // 932
    {"Japanese", 932, {"ゼルダの伝説 時のオカリナ", "桃太郎電鉄", "信長の野望・天下創世", "ぷよぷよ"}},
    {"Japanese", 932, {"東方紅魔郷", "ひぐらしのなく頃に", "真・三國無双"}},
    {"Japanese", 932, {"太鼓の達人", "キングダムハーツ"}},
    // 936
    {"Chinese, simplified", 936, {"植物大战僵尸", "侠盗猎车手：圣安地列斯", "古剑奇谭", "红色警戒2"}},
    {"Chinese, simplified", 936, {"天龙八部", "问道", "征途"}},
    {"Chinese, simplified", 936, {"魔兽争霸3：冰封王座", "炉石传说"}},
    // 949
    {"Korean", 949, {"리그 오브 레전드", "서든어택", "마비노기", "창세기전"}},
    {"Korean", 949, {"테일즈위버", "라그나로크", "크레이지아케이드"}},
    {"Korean", 949, {"오버워치", "검은사막"}},
    // 950
    {"Chinese, traditional", 950, {"仙劍奇俠傳四", "大富翁", "三國志", "楓之谷"}},
    {"Chinese, traditional", 950, {"暗黑破壞神", "英雄聯盟", "天翼之鍊"}},
    {"Chinese, traditional", 950, {"軒轅劍外傳：蒼之濤", "魔力寶貝"}},
};

} // namespace otherdesktops
