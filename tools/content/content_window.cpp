// The content manager's window. Until it is built the program without a
// verb shows its usage text.
#include "tools/content/content.h"

int content_window_main(void)
{
    return content_usage();
}
