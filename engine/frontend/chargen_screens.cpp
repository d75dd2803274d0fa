// Character creation's four picture screens.
#include "engine/frontend/chargen.h"

int fe_new_character(void)
{
    return 1;
}
