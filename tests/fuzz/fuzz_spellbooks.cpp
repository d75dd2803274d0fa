// Fuzz target: the spell lists' block of a character block (the input laid
// over a zeroed block), read into the two lists and written back.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/character/character.h"
#include "engine/character/charsave.h"
#include "engine/data/bmread.h"
#include "engine/spells/spellbook.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/support/writers/table_writer.h"

static void body(const uint8_t *data, size_t size)
{
    std::vector<uint8_t> block(CHAR_SAVE_BLOCK_SIZE, 0);
    std::memcpy(block.data(), data, std::min(size, block.size()));
    zol_spell_books_from_record(block.data());
    zol_spell_books_to_record(block.data());
}

static void reset(void)
{
    zol_spell_books_record_reset();
    Zol_spell_book_n[0] = Zol_spell_book_n[1] = 0;
    Zol_spell_current = -1;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static bool ready = false;
    fuzz_setup("spellbooks");
    if (!ready) {
        fake_archive_install();
        bm_read_text(guarded_item_lines().c_str());
        Zol_char.valid = 1;
        Zol_char.class1 = 1, Zol_char.class2 = 0;
        ready = true;
    }
    // The table reader indexes a line's keys on their first lookup: the
    // index outlives the run.
    fuzz_run_keeping(data, size, body, reset);
    return 0;
}
