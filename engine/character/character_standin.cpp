// Stand-in for the character record; the character module replaces it.
#include "engine/character/character_standin.h"

zol_char Zol_char;
int Zol_gold;
