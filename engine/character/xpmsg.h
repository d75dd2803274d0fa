#pragma once
// The experience layer's event-log lines: the refusal line of engine
// damage or an engine explosion on a creature.
struct object;

// The line "Creature: stopped ..." with the creature's shown name, at most
// ZOL_XP_STOPPED_LINES a run.
constexpr int ZOL_XP_STOPPED_LINES = 100;
void zol_xp_creature_stopped(const object *obj, const char *what);
extern int Zol_xp_stopped_lines;
