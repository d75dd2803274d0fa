// Stand-in for the front end's later screens; they replace it.
#include "engine/frontend/frontend_standin.h"

int Fe_olbrisk_blurb;
