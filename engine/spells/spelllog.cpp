// The spell log: one bounded line into the object log.
#include "engine/spells/spelllog.h"

#include <cstdarg>
#include <cstdio>

#include "engine/creatures/objinit.h"
#include "engine/creatures/objlog.h"

void zol_spell_log(const char *format, ...)
{
    if (!Obj_log)
        return; // nothing to format for
    char line[400];
    va_list ap;
    va_start(ap, format);
    std::vsnprintf(line, sizeof line, format, ap);
    va_end(ap);
    const char *p = line;
    while (*p == ' ' || *p == '\t')
        p++;
    zol_obj_log("%s", p);
}
