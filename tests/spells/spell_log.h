#pragma once
// The spell log's lines ("spell: ...") that the object log got since the
// reader was made.
#include <string>
#include <vector>

#include "tests/support/setups/objlayer.h"

struct SpellLog {
    size_t start = objlog_messages().size();
    std::vector<std::string> lines() const
    {
        std::vector<std::string> all = objlog_messages(), out;
        for (size_t i = start; i < all.size(); i++)
            if (all[i].compare(0, 7, "spell: ") == 0)
                out.push_back(all[i]);
        return out;
    }
};
