// The game log's line about the current character.
#include "engine/character/charlog.h"

#include <cstdio>
#include <cstring>

#include "engine/base/eventlog.h"
#include "engine/character/character.h"
#include "engine/creatures/inventory.h"

// Builds one log line from the current character and hands it to the game log, doing nothing while
// the log is closed. Race and class numbers become words, with fallbacks for numbers outside the
// tables.
constexpr int CHAR_LINE_SIZE = 400; // 399 characters and the terminator

// Null outside 0 to 3 lets the caller print the number instead.
static const char *zollog_class_name(int c)
{
    static const char *const names[4] = {"cleric", "mage", "fighter", "thief"};
    return c >= 0 && c <= 3 ? names[c] : nullptr;
}

void zollog_character(const char *label)
{
    if (!zollog_is_open())
        return;
    if (!label)
        label = "";
    const zol_char &c = Zol_char;
    char line[CHAR_LINE_SIZE];
    if (!c.valid) {
        std::snprintf(line, sizeof line, "Character (%s): none (a start without the front end)", label);
        zollog_write_line(line);
        return;
    }
    static const char *const races[6] = {"human", "dwarf", "elf", "dark elf", "halfling", "half-elf"};
    const char *race = "?";
    // Race 0 with flag bit 1 is a half-elf, so this test comes before the table, which would say
    // human.
    if (c.race == 0 && (c.flags & 1))
        race = "half-elf";
    else if (c.race >= 0 && c.race <= 5)
        race = races[(int)c.race];

    char cls[80];
    // Levels are stored from 0: a stored 2 prints as 3.
    if (const char *n1 = zollog_class_name(c.class1))
        std::snprintf(cls, sizeof cls, "%s %d", n1, c.level1 + 1);
    else
        std::snprintf(cls, sizeof cls, "class %d", c.class1);
    if (const char *n2 = zollog_class_name(c.class2)) {
        // An equal second class means a single-class character.
        if (c.class2 != c.class1) {
            size_t len = std::strlen(cls);
            std::snprintf(cls + len, sizeof cls - len, " / %s %d", n2, c.level2 + 1);
        }
    }
    // The extra byte ends a name that fills its whole field.
    char name[sizeof c.name + 1];
    std::memcpy(name, c.name, sizeof c.name);
    name[sizeof c.name] = 0;
    std::snprintf(line, sizeof line, "Character (%s): '%s', %s %s, %s, hit points %d of %d, experience %d/%d, gold %d",
                  label, name, c.sex ? "female" : "male", race, cls, c.hp, c.max_hp, c.xp1, c.xp2, Zol_gold);
    zollog_write_line(line);
}
