// SPDX-License-Identifier: GPL-3.0-or-later
// libFuzzer target for the list file format: any bytes are read without a
// crash, the list box's store reads what the reference reader reads, writes
// what the reference writer writes, and entries written and read back are
// the same entries.
#include "ReferenceListText.h"
#include "StoreText.h"
#include "store/TextEncoding.h"
#include "store/ListStore.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

using namespace marvolin;

namespace {
void Check(bool holds)
{
    if (!holds)
        std::abort();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view file(reinterpret_cast<const char *>(data), size);
    const std::vector<std::string> entries = ReferenceTextToList(file);

    // Small segments, so that entries span several, and deleted bytes
    // reclaimed a few at a time from the first removal on.
    ListStore read(3, Reclaiming{1, 16});
    auto buffer = ListStore::NewTextBuffer(size);
    std::memcpy(buffer.get(), data, size);
    Check(read.AppendText(std::move(buffer), size, SIZE_MAX) && read.Count() == entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i)
        Check(read.At(i) == entries[i]);
    // Each vector width the processor may use reads the same.
    for (const std::vector<std::string> &split : SplitEveryWay(file))
        Check(split == entries);
    for (const TextBytes told : ToldEveryWay(file))
        Check(told == ReferenceTold(file));
    const std::vector<std::vector<bool>> looking = LookingEveryWay(file);
    Check(looking.size() == SplitEveryWay(file).size());
    for (const std::vector<bool> &way : looking)
        Check(TellsEvery(way, ReferenceLooking(file)));

    // Read or added one by one, the store writes what the reference writes,
    // and that text reads back as the same entries.
    const std::string text = ReferenceListToText(entries);
    ListStore added(3);
    for (const std::string &entry : entries)
        Check(added.Append(entry));
    Check(WrittenText(read) == text && WrittenText(added) == text);
    Check(ReferenceTextToList(text) == entries);

    // Removing entries keeps the others intact, and out of the text.
    for (std::size_t i = read.Count(); i-- > 0;)
        if (i % 2 == 0)
            read.RemoveAt(i);
    std::vector<std::string> kept;
    for (std::size_t i = 1; i < entries.size(); i += 2)
        kept.push_back(entries[i]);
    Check(read.Count() == kept.size());
    for (std::size_t i = 0; i < kept.size(); ++i)
        Check(read.At(i) == kept[i]);
    Check(WrittenText(read) == ReferenceListToText(kept));

    // Any bytes, read as a file with a byte order mark would be, give a
    // list without a crash.
    auto marked = ListStore::NewTextBuffer(size);
    std::memcpy(marked.get(), data, size);
    const std::size_t converted = ToListText(marked, size);
    ListStore fromMarked(3);
    Check(fromMarked.AppendText(std::move(marked), converted, SIZE_MAX));

    // Emptied from the front, then added to again.
    while (read.Count() > 0)
        read.RemoveAt(0);
    for (const std::string &entry : kept)
        Check(read.Append(entry));
    Check(WrittenText(read) == ReferenceListToText(kept));
    return 0;
}
