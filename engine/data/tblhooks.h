#pragma once
// The callbacks that the load of a level's tables hands to the creature,
// spell and behaviour layers' table hooks.
#include "engine/data/tblfix.h"

// Reads a table text through the line parser.
typedef void (*tbl_text_reader)(const char *text);
// Parses one table line in place.
typedef void (*tbl_line_parser)(char *line);
