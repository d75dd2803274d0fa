#pragma once
// Set-ups of the role-playing object layer's tests: a folder of their own
// with the table writer's fake archive, tables read from a text, model
// slots with body data, a row of cubes as the mine, and the object log
// written to a file and read back line by line.
#include <string>
#include <vector>

#include "engine/base/vecmat.h"

struct object;

// Once per test program: the folder "<tmp>/<prefix>-<pid>" (see
// table_test_root_make); removed at the end.
void objlayer_root(const std::string &prefix);

// Start of a test: no arguments, every switch at its default, empty
// tables, the layer's state reset, the clock at 0, the object log open
// into a fresh file. The end closes the log and puts things back.
void objlayer_begin(void);
void objlayer_end(void);

// Reads a table text (lines of $MONSTER, $OBJECT ...). Models named by the
// lines are the fake archive's: add them with objlayer_model first.
void objlayer_tables(const std::string &text);

// Model slot m as a loaded model of radius rad with `frames` frames and
// body data (resting radius r, half height hh); the fake archive knows it
// by name. Its arrays stay valid until the next objlayer_begin.
struct objlayer_model_data {
    int slot;
    std::vector<uint8_t> code;
    std::vector<fix> body_radius, body_height;
    std::vector<fix_vector> body_center;
    std::vector<fix_vector> frame_mins, frame_maxs;
    std::vector<fix_angles> angles;
};
objlayer_model_data &objlayer_model(const std::string &name, fix rad, int frames, fix r, fix hh);

// A row of n cubes of 20 units along z (floor at y = -10) loaded as the
// mine, the player in segment 0 at (0, 0, 10).
void objlayer_mine(int n);
// A level of the level writer's: its objects, or the player alone as above
// when it has none.
struct lw_level;
void objlayer_mine_level(const lw_level &L);
// A new object of the type at the point (found in its segment).
object *objlayer_object(uint8_t type, uint8_t id, fix_vector pos, uint8_t control, uint8_t movement, uint8_t render);

// The object log's lines so far (each with its time and frame prefix).
std::vector<std::string> objlog_lines(void);
// The lines without their prefix.
std::vector<std::string> objlog_messages(void);
// Number of messages that begin with prefix.
int objlog_count(const std::string &prefix);

fix_vector objlayer_v(double x, double y, double z);
