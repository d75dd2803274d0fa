// The player's attack roll and weapon damage.
#include "engine/character/charcombat.h"

#include "engine/base/calltrace.h"
#include "engine/base/zrand.h"
#include "engine/creatures/attack.h"
#include "engine/creatures/objrec.h"
#include "engine/world/object.h"

int zol_char_attack_roll(object *target, int weapon)
{
    call_tracef("zol_char_attack_roll", "%d %d", target ? (int)(target - Objects) : -1, weapon);
    int n = zol_rand() % 20 + 1;
    if (n == 20)
        return 2;
    if (n == 1)
        return -1;
    int ac;
    return zol_hit_test_vs(target, ConsoleObject, n + weapon_int(weapon, "to_hit_bonus", 0), 20, &ac,
                           zol_hit_by_missile());
}

int zol_char_weapon_damage(int weapon, object *)
{
    int count = weapon_int(weapon, "#damage_dice", 1), sides = weapon_int(weapon, "damage_dice", 6);
    if (count <= 0)
        count = 1;
    if (sides <= 0)
        sides = 1;
    int sum = 0;
    for (int i = 0; i < count; i++)
        sum += zol_rand() % sides + 1;
    return sum + weapon_int(weapon, "damage_bonus", 0);
}
