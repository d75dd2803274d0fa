// The player character record and the gold counter.
#include "engine/main/zolchar_min.h"

zol_char Zol_char;
int Zol_gold;
