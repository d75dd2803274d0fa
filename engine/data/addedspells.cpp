// The spell lines and the weapon line added to every level's tables.
#include "engine/data/addedspells.h"

// Keeps extra table rows as constant text in the syntax of the level tables, so that the ordinary
// line parser can read them after a level's own lines. The loader asks for the spell lines by
// rising index until it gets null, and fetches the weapon line separately. It reads the spell
// number from the eighth character on, so each line must begin with "$SPELL " exactly.
static const char *const Port_lines[6] = {
    "$SPELL 56 name=\"Mirror Image\" picture=genscrol.bbm level=2 mage_use range=0 type=TARGET icon=200 uses=1 radius=16 weapon_vclip=123 value=300 player_light=8 size=3 modifier=1.0 cast_sound=2147 stackable stack_limit=10 cast_with_hands self_cast_ok inv_icon=143",
    "$SPELL 57 name=\"Minor Globe of Invulnerability\" picture=genscrol.bbm level=4 mage_use range=0 type=TARGET icon=201 uses=1 radius=16 weapon_vclip=121 value=1200 player_light=8 size=3 modifier=1.0 cast_sound=2126 stackable stack_limit=10 cast_with_hands self_cast_ok inv_icon=143",
    "$SPELL 58 name=\"Spiritual Hammer\" picture=genscrol.bbm level=2 cleric_use range=0 type=TARGET icon=202 uses=1 radius=16 weapon_vclip=86 value=300 player_light=8 size=3 modifier=1.0 cast_sound=2132 stackable stack_limit=10 cast_with_hands self_cast_ok inv_icon=142",
    "$SPELL 59 name=\"Flame Strike\" level=5 range=360 type=TARGET radius=0 weapon_vclip=14 weapon_vclip_size=3 fire_damage_dice=8 #fire_damage_dice=6 cast_sound=2115 monster_hit_vclip=111 size=3 modifier=1.0",
    "$SPELL 60 name=\"Mind Blast\" level=4 range=120 type=TARGET radius=0 weapon_vclip=24 cast_sound=2104 cast_on_top=133 size=3 modifier=1.0",
    "$SPELL 61 name=\"Protection From Good\" level=1 range=0 type=TARGET radius=0 self_cast_ok size=3 modifier=1.0",
};

// The loader parses a copy in a buffer of 1024 bytes, closing zero included, so the line has to
// stay shorter than that.
static const char *const Port_weapon_line =
    "$WEAPON weapon_name=\"Spiritual Hammer\" mass=0 picture=genham.bbm icon=202 weapon_pof=y_a.pof y_a01.bbm x_a01.bbm lifetime=3 player_light=0 lw_ratio=4.8 gravity=.0 fire_delay=5.0 matter=0 drag=0.0 size=3.0 damage_percent=25 thrown=1 modifier=1 speed=30 40 50 60 80 lighted=0 lightcast=0 all_use attack_type=PROJECTILE weapon_char=y uses=1 value=0 damage_dice=4 #Damage_dice=1 fire_wait=1.2 damage_bonus=1 magic flash_sound=2420 armor_hit_sound=2424 wall_hit_sound=2434 monster_hit_sound=2428";

const char *zol_spell_port_line(int n)
{
    // The null past the last line ends the loader's loop; the bound here must follow the size of
    // Port_lines.
    return n >= 0 && n < 6 ? Port_lines[n] : nullptr;
}

const char *zol_spell_port_weapon_line(void)
{
    return Port_weapon_line;
}
