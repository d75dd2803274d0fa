// The one compiled copy of the stb_image decoder (PNG and the other
// formats it reads). Callers include <stb/stb_image.h> for the interface.
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>
