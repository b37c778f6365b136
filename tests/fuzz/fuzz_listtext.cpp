// libFuzzer target for reading list files: any bytes read without a crash,
// the list box's store reads what the reference reader reads, and entries
// written and read back are the same entries.
#include "platform/ListStore.h"
#include "platform/ListText.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view file(reinterpret_cast<const char *>(data), size);
    const std::vector<std::string> entries = TextToList(file);

    ListStore store;
    auto buffer = ListStore::NewTextBuffer(size);
    std::memcpy(buffer.get(), data, size);
    if (!store.AppendText(std::move(buffer), size, SIZE_MAX) || store.Count() != entries.size())
        std::abort();
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (store.At(i) != entries[i])
            std::abort();

    // Read entries hold no CR, LF or NUL, so they survive a write and a read.
    const std::vector<std::string_view> views(entries.begin(), entries.end());
    if (TextToList(ListToText(views)) != entries)
        std::abort();

    // Removing entries keeps the others intact.
    for (std::size_t i = store.Count(); i-- > 0;)
        if (i % 2 == 0)
            store.RemoveAt(i);
    for (std::size_t i = 0; i < store.Count(); ++i)
        if (store.At(i) != entries[2 * i + 1])
            std::abort();
    return 0;
}
