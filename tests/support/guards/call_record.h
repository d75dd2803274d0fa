#pragma once
// Records the calls that the stand-ins report (engine/base/calltrace.h)
// while an instance lives: "name" or "name detail" per call.
#include <algorithm>
#include <string>
#include <vector>

#include "engine/base/calltrace.h"

struct CallRecord {
    std::vector<std::string> calls;
    CallRecord()
    {
        Current() = this;
        Call_trace = hook;
    }
    ~CallRecord()
    {
        Call_trace = nullptr;
        Current() = nullptr;
    }
    CallRecord(const CallRecord &) = delete;
    CallRecord &operator=(const CallRecord &) = delete;

    // The calls of one name (the details given with them).
    std::vector<std::string> of(const std::string &name) const
    {
        std::vector<std::string> r;
        for (const std::string &c : calls)
            if (c == name || c.compare(0, name.size() + 1, name + " ") == 0)
                r.push_back(c.size() > name.size() ? c.substr(name.size() + 1) : "");
        return r;
    }
    int count(const std::string &name) const { return (int)of(name).size(); }
    // The recorded calls whose names are among `names`, in their order.
    std::vector<std::string> only(const std::vector<std::string> &names) const
    {
        std::vector<std::string> r;
        for (const std::string &c : calls) {
            std::string n = c.substr(0, c.find(' '));
            if (std::find(names.begin(), names.end(), n) != names.end())
                r.push_back(n);
        }
        return r;
    }
    void clear() { calls.clear(); }

private:
    static CallRecord *&Current()
    {
        static CallRecord *c;
        return c;
    }
    static void hook(const char *name, const char *detail)
    {
        if (!Current())
            return;
        std::string s = name;
        if (detail && *detail)
            s += std::string(" ") + detail;
        Current()->calls.push_back(s);
    }
};
