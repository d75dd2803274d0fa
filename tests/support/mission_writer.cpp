/*
 * Builds mission files as text from a mission_spec and supplies the fixture's two missions, which
 * share level files. Both counts come from the lists, so they cannot disagree with the lines that
 * follow.
 */
#include "tests/support/mission_writer.h"

#include <filesystem>

#include "tests/support/bytes.h"

const char *const Fixture_levels[2] = {"GSINN.LVL", "CELLAR.LVL"};

std::string mission_text(const mission_spec &m)
{
    const std::string &e = m.eol;
    // Extra is inserted untouched, so it must carry its own line ends, or the level count joins
    // its last line.
    std::string t = "name = " + m.name + e + "type = " + m.type + e + m.extra;
    t += "num_levels = " + std::to_string(m.levels.size()) + e;
    for (const std::string &l : m.levels)
        t += l + e;
    if (!m.secrets.empty()) {
        t += "num_secrets = " + std::to_string(m.secrets.size()) + e;
        for (const mission_secret &s : m.secrets)
            t += s.name + "," + std::to_string(s.from) + e;
    }
    return t;
}

mission_spec fixture_mission(void)
{
    mission_spec m;
    m.name = "Hollowdarkmor";
    m.levels = {Fixture_levels[0], Fixture_levels[1], FIXTURE_DOORS_LEVEL};
    m.secrets = {{FIXTURE_SECRET_LEVEL, FIXTURE_SECRET_FROM}};
    return m;
}

void write_fixture_second_mission(const std::string &fixture_dir)
{
    mission_spec second;
    second.name = FIXTURE_SECOND_MISSION_NAME;
    // The same two levels as the built-in mission starts with, in reverse order.
    second.levels = {Fixture_levels[1], Fixture_levels[0]};
    std::filesystem::create_directories(fixture_dir + "/" + FIXTURE_CWD);
    write_file(fixture_dir + "/" + FIXTURE_CWD + "/" + FIXTURE_SECOND_MISSION, mission_text(second));
}
