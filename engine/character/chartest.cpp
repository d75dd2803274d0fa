// The character frame and its test commands.
#include "engine/character/chartest.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/base/args.h"
#include "engine/character/character_standin.h"
#include "engine/creatures/hurtcreature.h"
#include "engine/creatures/scenery.h"
#include "engine/world/object.h"

int Char_frame;

void zol_char_frame(void)
{
    Char_frame++;
    const char *list = zol_arg_value("-chartest");
    while (list && *list) {
        size_t n = std::strcspn(list, ",");
        char item[80];
        std::snprintf(item, sizeof item, "%.*s", (int)(n < 79 ? n : 79), list);
        list += n + (list[n] == ',');
        char *colon = std::strchr(item, ':');
        if (!colon || std::atoi(item) != Char_frame)
            continue;
        char *argument = std::strchr(colon + 1, '=');
        if (argument)
            *argument++ = 0;
        zol_char_test_command(colon + 1, argument);
    }
}

void zol_char_test_command(const char *command, const char *argument)
{
    int a = argument ? std::atoi(argument) : 0;
    zol_char_log("script: %s %s", command, argument ? argument : "");
    if (std::strcmp(command, "kill") != 0 || a < 0 || a > Highest_object_index)
        return;
    object *obj = &Objects[a];
    if (obj->type == OBJ_DRESSING && a != 0)
        zol_break_dressing(obj, ConsoleObject, 0);
    else if (obj->type == OBJ_ROBOT)
        zol_damage_creature_direct(obj, ConsoleObject, 10000 * F1_0);
}
