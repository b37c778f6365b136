// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Old lists kept apart from the tests: game titles as players in each
// language of the old program's code pages type them, none of which the
// decision's rules or tables were made or tuned on. The bench reads each on
// its writer's own desktop and on English, unset and Russian ones, and
// reports the score; the tests never use them.
#include <string>
#include <vector>

namespace heldout {

// Pairs small groups of game titles with the Windows code page their writer's system would have
// used, as plain constant data with no logic of its own. Each record is one sample: a label, a
// code page number and the titles that belong together in one old list. The record type is also
// borrowed by the second set in OtherDesktopLists.h, so a change to its fields or their order
// touches both tables. Both fill it by position, label first, then code page, then titles.
struct List {
    // A label, not a key: "Czech" heads two separate samples, and variants such as "Russian,
    // capitals" are told apart only by this text. Points at a string literal, so nothing has to
    // free it.
    const char *language;
    // The number of a Windows code page, such as 1250 or 932. It can't be worked out from the
    // language's script: Serbian here is Cyrillic under 1251, while Croatian is Latin under 1250.
    int writtenIn;
    // Held as ordinary source text, not as bytes of writtenIn, so a title has to be converted
    // before it resembles an old file. Each character must exist in that code page: "Împărăţia"
    // has the cedilla ţ because 1250 has no comma-below ț. In 1258 a letter such as ề takes two
    // codes, ê and a combining grave.
    std::vector<std::string> titles;
};

// Rows are grouped by code page, and the array takes its length from them, so a new row needs no
// count changed. Samples hold two or three titles, so loops must go by titles.size(). The vectors
// are built during static initialization, before main in an ordinary program; another global's
// initializer shouldn't rely on them.
inline const List kLists[] = {
    // 1250
    {"Czech", 1250, {"Mafia: Město zatracených", "Kingdom Come: Vysvobození", "Hospodský"}},
    {"Czech", 1250, {"Operace Flashpoint: Studená válka", "Polda 4", "Vánoční koleda"}},
    {"Polish", 1250, {"Wiedźmin 3: Dziki Gon", "Gothic II: Noc Kruka", "Książę Persji"}},
    {"Polish", 1250, {"Ogniem i mieczem", "Heroes III: Odrodzenie Erathii", "Gorączka złota"}},
    {"Hungarian", 1250, {"Gyűrűk Ura: A király visszatér", "Honfoglaló", "Sötét erdő"}},
    {"Slovak", 1250, {"Pán prsteňov: Návrat kráľa", "Súboj tankov", "Vojna v Tichomorí"}},
    {"Croatian", 1250, {"Gospodar prstenova", "Čarobnjak iz Oza", "Zvjezdani ratovi: Stara republika"}},
    {"Romanian", 1250, {"Războiul stelelor", "Împărăţia", "Cavalerii mesei rotunde"}},
    {"Slovene", 1250, {"Gospodar prstanov", "Škrat in čarovnik", "Vojna zvezd"}},
    // 1251
    {"Russian", 1251, {"Космические рейнджеры 2", "Герои меча и магии III", "Ил-2 Штурмовик"}},
    {"Russian", 1251, {"Бесконечное лето", "Мор. Утопия", "Тургор"}},
    {"Russian, capitals", 1251, {"ГОТИКА 2", "«ВЕДЬМАК»", "ЁЖИК В ТУМАНЕ"}},
    {"Ukrainian", 1251, {"Козаки: Європейські війни", "S.T.A.L.K.E.R.: Тінь Чорнобиля"}},
    {"Bulgarian", 1251, {"Властелинът на пръстените", "Войната на звездите"}},
    {"Serbian", 1251, {"Господар прстенова", "Рат звезда"}},
    // 1252
    {"German", 1252, {"Die Siedler: Aufbruch der Kulturen", "Gothic – Die Rückkehr", "Drakensang: Am Fluss der Zeit"}},
    {"German", 1252, {"Anno 1602: Erschaffung einer neuen Welt", "Die Gilde: Europa 1400", "Spellforce – Schöpfung"}},
    {"French", 1252, {"Les Aventures de Tintin", "Astérix & Obélix XXL", "Rayman contre les Lapins Crétins"}},
    {"Spanish", 1252, {"La Tierra Media: Sombras de Mordor", "El Señor de los Anillos", "Detrás de las líneas"}},
    {"Portuguese", 1252, {"Coração Valente", "A Lenda de Zelda: Sopro da Natureza", "Missão Impossível"}},
    {"Italian", 1252, {"Il Signore degli Anelli", "Perché Mario?", "Città Perduta"}},
    {"Swedish", 1252, {"Sjörövarna", "Bröderna Lejonhjärta", "Pippi Långstrump"}},
    {"Danish", 1252, {"Drømmefangeren", "Kløvedal på eventyr"}},
    {"Norwegian", 1252, {"Søskensjokk", "Blåfjell"}},
    {"Dutch", 1252, {"Het geheim van de ezelsbrug", "Één tegen allen", "Efteling: Sprookjesbos"}},
    {"French, capitals", 1252, {"CAFÉ INTERNATIONAL", "LÉGENDES"}},
    // 1253
    {"Greek", 1253, {"Ο Άρχοντας των Δαχτυλιδιών", "Πόλεμος των Άστρων", "Η Επιστροφή του Βασιλιά"}},
    {"Greek, capitals", 1253, {"ΜΕΓΑΛΕΞΑΝΔΡΟΣ", "ΑΘΗΝΑ 2004", "ΠΟΔΟΣΦΑΙΡΟ"}},
    // 1254
    {"Turkish", 1254, {"Yüzüklerin Efendisi: Kralın Dönüşü", "Kurtlar Vadisi", "Çılgın Taksi"}},
    {"Turkish", 1254, {"Şövalyeler Ordusu", "İstanbul Kıyamet Vakti", "Gölge Savaşçı"}},
    // 1255
    {"Hebrew", 1255, {"שר הטבעות", "מלחמת הכוכבים", "הנסיך הפרסי"}},
    {"Hebrew", 1255, {"כוכב נולד", "מבצע סבתא"}},
    // 1256
    {"Arabic", 1256, {"سيد الخواتم", "حرب النجوم", "أمير بلاد فارس"}},
    {"Persian", 1256, {"جنگ ستارگان", "شاهزاده"}},
    // 1257
    {"Lithuanian", 1257, {"Žiedų valdovas: Karaliaus sugrįžimas", "Žvaigždžių karai"}},
    {"Latvian", 1257, {"Gredzenu pavēlnieks", "Zvaigžņu kari"}},
    {"Estonian", 1257, {"Sõrmuste isand", "Tähesõjad", "Kõrboja peremees"}},
    // 1258
    {"Vietnamese", 1258, {"Võ Lâm Truyền Kỳ", "Thiên Long Bát Bộ", "Đột Kích"}},
    {"Vietnamese", 1258, {"Chiến Tranh Giữa Các Vì Sao", "Hiệp Sĩ Bóng Đêm"}},
    // 874
    {"Thai", 874, {"สงครามอวกาศ", "ปังย่า", "ราชันย์แห่งสงคราม"}},
    {"Thai", 874, {"เดอะลอร์ดออฟเดอะริงส์", "ตำนานจอมยุทธ์"}},
    // 932
    {"Japanese", 932, {"ドラゴンクエストXI", "ファイナルファンタジーVII", "逆転裁判"}},
    {"Japanese", 932, {"大乱闘スマッシュブラザーズ", "ポケットモンスター 赤", "モンスターハンター"}},
    // 936
    {"Chinese, simplified", 936, {"仙剑奇侠传三", "梦幻西游", "QQ飞车"}},
    {"Chinese, simplified", 936, {"王者荣耀", "穿越火线", "传奇世界"}},
    // 949
    {"Korean", 949, {"카트라이더", "메이플스토리", "스타크래프트"}},
    {"Korean", 949, {"리니지 2", "던전앤파이터", "바람의나라"}},
    // 950
    {"Chinese, traditional", 950, {"天堂", "GTA俠盜獵車手", "魔獸世界"}},
    {"Chinese, traditional", 950, {"新絕代雙驕", "軒轅劍參", "金庸群俠傳"}},
};

} // namespace heldout
