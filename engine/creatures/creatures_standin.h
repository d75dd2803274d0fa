#pragma once
// Stand-in for the role-playing object layer (replaced by its start-up, the
// object drawing helpers and the new gear tables): the drawing tint, the
// object set-up's model switches, the caster-AI answer and the gear tables;
// the bodies, the pass-through flags of the creature and scenery tables and
// the item test that the vector cast reads; the damage to the player; the
// drawing hooks and the light questions of the renderer.
#include <cstdint>

#include "engine/base/vecmat.h"
#include "engine/data/tblhooks.h"

struct object;
struct polymodel;

// 1 while the role-playing object layer runs (set by zol_objects_init).
extern int Zol_objects_enabled;

void zol_set_tint(int tint);
int zol_get_tint(void);
// "-origobj" clears Zol_fix_model_mapper, Zol_fix_ogre_legs and
// Zol_fix_rat_die, "-origogrelegs" Zol_fix_ogre_legs; called once before the
// models load. Zol_objects_enabled becomes 1, 0 with "-noobjects".
void zol_objects_init(void);

// The loaded polygon model that draws the object (render type 1), or null.
const polymodel *zol_object_model(const object *obj);
// The body cylinder of an object: centre, radius and half height. A model
// with torso data gives them per animation frame (for the walking player
// body model 16 at the arm view's frame); otherwise zol_get_body_size at
// the object's position.
void zol_get_body_cylinder(const object *obj, fix_vector *centre, fix *radius, fix *half_height);
// Radius and half height: 2.5 and 6.25 for the player, the model's first
// body width and height, or the object's size for both.
void zol_get_body_size(const object *obj, fix *radius, fix *half_height);
// 1 when the solid scenery bodies are on: improved physics, the walking
// player and the role-playing objects.
int zol_solid_on(void);
// 1 for an item lying in the level: a WEAPON drawn as an item, immortal.
int zol_weapon_is_item(const object *obj);
// The pass-through flag of a creature type (Monster_info bit 0x2000) and
// of a scenery type (Dressing_info); 0 for a type outside its table.
int zol_monster_pass_through(int id);
int zol_dressing_pass_through(int id);

// 1 when the CasterAI setting is on and neither -origobj nor -origcasterai
// is given (the options are looked at once, at the first call).
int zol_caster_ai(void);
// Forgets the answer of zol_caster_ai (tests).
void zol_caster_ai_reset(void);

extern int Zol_gear_loaded;
extern int Zol_class_gear_loaded;
// The new gear is not added yet (Zol_gear_loaded 0).
void zol_gear_tables(const tblfix_io *io, tbl_text_reader reader);

struct object;
// Damage to the player (the creature combat replaces it): the player's hit
// points fall to 0.
void zol_damage_player(object *player, object *attacker, fix damage);
// ---- The per-step work and the level set-up of the role-playing objects
// (replaced by the layer's step, creature physics and death handling) ----

// Once per step before any object moves (corpses, the layer's missiles,
// moving scenery, logs).
void zol_objects_frame(void);
// The layer's set-up for the loaded level.
void zol_objects_level_setup(void);
// Records the cause for the removal log line and flags the object
// should-be-dead.
void zol_creature_remove(object *obj, const char *cause);
// A creature's move of one step.
void zol_creature_physics_sim(object *obj);
// 1 while the character is dead.
extern int Zol_player_dead;
// Once per frame: the character's death (fade, death music, front end).
void zol_player_death_frame(void);
// Non-zero while the character is dead and the game waits for a key.
int zol_player_death_wait(void);

// ---- Drawing hooks of the object drawing and the lighting ----

// 1 for one of the last water splashes (none yet).
int zol_is_water_splash(const object *obj);
// The light of a missile: its weapon type's light, 0 beyond the table.
fix zol_missile_light(const object *obj);
// 1 when the object looks magic to a viewer that detects magic (never yet).
int zol_magic_look(const object *obj);
// A role-playing polygon object: drawn through the engine's model drawing
// until the layer's own (corpses, foot placement) exists.
void zol_draw_polygon_object(object *obj, fix light, const fix *glow, const uint16_t *textures);
// An item lying in the world and a scenery object shown as a clip: nothing
// is drawn until the layer's drawing exists.
void zol_draw_item(object *obj);
void zol_draw_dressing_vclip(object *obj);
// A missile shown as a clip: the engine's clip weapon drawing.
void zol_draw_missile_vclip(object *obj);
// The tint of an object's drawing: the current tint is returned (and the
// magic tint would be set for a magic-looking object); end restores it.
int zol_object_tint_begin(const object *obj);
void zol_object_tint_end(int saved);
