// The class gear of the traders' shop scripts.
#include "engine/saves/classgear.h"

#include "engine/creatures/gear.h"

int zol_class_gear_key(void)
{
    return (zol_class_gear_on() ? 1 : 0) | (Zol_class_gear_loaded ? 2 : 0);
}

// The shop blocks are not attached yet: the bodies stay as decoded.
void zol_class_gear_selvine(uint8_t **, int32_t *) {}
void zol_class_gear_patch(int, uint8_t **, int32_t *) {}
