#pragma once
// An environment variable for a scope (a null value unsets it), and the
// one a test before left back at its end. SDL reads its own copy of the
// environment, taken at its first look: the variable is set in both.
#include <SDL3/SDL.h>

#include <cstdlib>
#include <string>

struct EnvVar {
    std::string name, kept;
    bool had;
    EnvVar(const char *var, const char *value) : name(var)
    {
        const char *old = std::getenv(var);
        had = old != nullptr;
        if (old)
            kept = old;
        set(value);
    }
    ~EnvVar() { set(had ? kept.c_str() : nullptr); }
    void set(const char *value)
    {
        SDL_Environment *sdl = SDL_GetEnvironment();
        if (value) {
            setenv(name.c_str(), value, 1);
            SDL_SetEnvironmentVariable(sdl, name.c_str(), value, true);
        } else {
            unsetenv(name.c_str());
            SDL_UnsetEnvironmentVariable(sdl, name.c_str());
        }
    }
    EnvVar(const EnvVar &) = delete;
    EnvVar &operator=(const EnvVar &) = delete;
};
