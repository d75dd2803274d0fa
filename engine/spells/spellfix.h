#pragma once
// Repairs of the casting rules that -origcombat clears with the combat's
// (1 by default): Stoneskin joins the effect word, a cure keeps Aid's extra
// hit points, blind types are not blinded by a fire blast, Dispel Magic
// spares the peaceful and the caster, the Haste counter, the creatures'
// Burning Hands reach (-origcreatureburn too) and the Color Spray records
// (-origcolorspray too).
extern int Zol_fix_stoneskin_word, Zol_fix_cure_aid, Zol_fix_fireball_blind, Zol_fix_dispel_peace, Zol_fix_dispel_self,
    Zol_fix_haste_count, Zol_fix_creature_burning_hands, Zol_fix_color_spray;
