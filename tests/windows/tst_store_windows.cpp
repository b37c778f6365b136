// The list file format on Windows: the store reads and writes what the
// plain reference does, by the same reading rules as everywhere.
#include "Check.h"
#include "ReadingRules.h"
#include "ReferenceListText.h"
#include "StoreText.h"

using namespace marvolin;

namespace {
// Brackets keep empty entries countable: {"", "A"} gives "[][A]".
std::string Joined(const std::vector<std::string> &entries)
{
    std::string text;
    for (const std::string &entry : entries)
        text += "[" + entry + "]";
    return text;
}
} // namespace

int main()
{
    return check::Run({
        {"reading rules",
         [] {
             // Store and reference are each held to the rule's expected entries, so a mistake they
             // shared would still show.
             for (const ReadingRule &rule : ReadingRules()) {
                 std::printf("  row: %s\n", rule.name);
                 CHECK_EQ(Joined(StoreReads(rule.file)), Joined(rule.entries));
                 CHECK_EQ(Joined(ReferenceTextToList(rule.file)), Joined(rule.entries));
             }
         }},
        {"what is read is written back in the format",
         [] {
             for (const ReadingRule &rule : ReadingRules()) {
                 std::string writtenBack;
                 StoreReads(rule.file, &writtenBack);
                 // Compared with the reference's text for the entries, not with the rule's file,
                 // which may be laid out differently from what is written.
                 CHECK_EQ(writtenBack, ReferenceListToText(rule.entries));
                 CHECK_EQ(StoreWrites(rule.entries), ReferenceListToText(rule.entries));
             }
         }},
        {"a long loaded text and entries added after it",
         [] {
             std::vector<std::string> entries;
             std::string text;
             // Each line takes 210 to 214 bytes, its line break included, so the whole text comes
             // to about 2.5 million bytes.
             for (int i = 0; i < 12000; ++i) {
                 entries.push_back("loaded " + std::to_string(i) + std::string(200, '.'));
                 text += entries.back() + "\r\n";
             }
             std::string writtenBack;
             CHECK_EQ(StoreReads(text, &writtenBack).size(), entries.size());
             // This text already ends each entry with "\r\n", so it must come back byte for byte.
             CHECK(writtenBack == text);
         }},
    });
}
