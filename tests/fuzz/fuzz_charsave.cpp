// Fuzz target: the character block of a save slot file, loaded into the
// character (items on the fixture's item rows) and packed again.
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/character/character.h"
#include "engine/character/charsave.h"
#include "engine/creatures/inventory.h"
#include "engine/data/bmread.h"
#include "engine/world/object.h"
#include "engine/spells/spellbook.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/support/writers/table_writer.h"

static void body(const uint8_t *data, size_t size)
{
    // The player invisible with Find Traps at every input: the derived
    // values' steps on the player's effects run, the same for each input
    // whatever the items of the one before left on the player.
    if (ConsoleObject)
        ConsoleObject->effects = (1u << 17) | (1u << 20);
    if (zol_char_load_save_bytes(data, size, "fuzz")) {
        std::vector<uint8_t> block(CHAR_SAVE_BLOCK_SIZE);
        zol_char_pack(block.data());
    }
}

static void reset(void)
{
    std::memset(&Zol_char, 0, sizeof Zol_char);
    std::memset(Potion, 0, sizeof Potion);
    zol_inventory_clear();
    zol_char_save_record_reset();
    Zol_spell_book_n[0] = Zol_spell_book_n[1] = 0;
    Zol_spell_current = -1;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static bool ready = false;
    fuzz_setup("charsave");
    if (!ready) {
        Char_options_read = 1;
        fake_archive_install();
        bm_read_text(guarded_item_lines().c_str());
        ready = true;
    }
    // The table reader indexes a line's keys on their first lookup: the
    // index outlives the run.
    fuzz_run_keeping(data, size, body, reset);
    return 0;
}
